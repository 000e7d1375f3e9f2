/**
 * @file pc_drv_pic.h
 * The picture-decode binding.
 */
#pragma once

/** Register the picture decoder; 0. */
int pc_drv_pic_init(void);
