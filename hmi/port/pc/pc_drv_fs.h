/**
 * @file pc_drv_fs.h
 * The file-system binding over the file-system layer: a handle variable receives a pool holder that
 * holds the driver's open file.
 */
#pragma once

/** Register the binding; 0. */
int pc_drv_fs_init(void);
