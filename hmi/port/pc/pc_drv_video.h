/**
 * @file pc_drv_video.h
 * The video binding of the PC: every operation is the media-player service's with player type 2.
 */
#pragma once

/** Register the video operations. 0. */
int pc_drv_video_init(void);
