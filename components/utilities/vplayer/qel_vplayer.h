/**
 * @file qel_vplayer.h
 * The video player: feeds the frames of an AVI file to the board's video output and its sound to the
 * audio output.
 */
#pragma once

#include "components/utilities/aplayer/qel_aplayer.h"
#include "components/utilities/qel_def.h"
#include "soc/pc/driver/inc/drv_audio.h"
#include "soc/pc/driver/inc/drv_video.h"

/** A software JPEG decoder for boards whose video output takes pixels; this board's output decodes. */
typedef struct qel_vplayer_jpeg_ops qel_vplayer_jpeg_ops_t;
/** Shows decoded pixels on boards without a video output that decodes. */
typedef void (*qel_vplayer_disp_cb_t)(void *cb, i32 x, i32 y, u16 w, u16 h, const void *pixels);

/** Bind the player to its devices; each of codec, jpeg and disp may be null. 0. */
int qel_vplayer_init(drv_video_t *video, drv_audio_t *audio, const drv_codec_ops_t *codec,
                     const qel_vplayer_jpeg_ops_t *jpeg, qel_vplayer_disp_cb_t disp);
