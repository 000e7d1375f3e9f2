/**
 * @file pc_drv_pic.h
 * The picture-decode binding.
 */
#pragma once

/** Register the decoder registry as the picture-decode binding; 0. */
int pc_drv_pic_init(void);
