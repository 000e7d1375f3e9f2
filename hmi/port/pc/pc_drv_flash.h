/**
 * @file pc_drv_flash.h
 * The package-file binding: one host file, opened for reading and writing, read and written by offset.
 */
#pragma once

/** Register the binding; 0. */
int pc_drv_flash_init(void);
