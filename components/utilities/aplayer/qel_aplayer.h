/**
 * @file qel_aplayer.h
 * The audio player: decodes sound files into PCM for the board's audio output.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "soc/pc/driver/inc/drv_audio.h"

/** An optional hardware codec in front of the output; this board has none. */
typedef struct drv_codec_ops drv_codec_ops_t;

/** Bind the player to its output device and codec (null: none). 0, or -1 without a device. */
int qel_aplayer_init(drv_audio_t *dev, const drv_codec_ops_t *codec);
