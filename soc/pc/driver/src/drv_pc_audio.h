/**
 * @file drv_pc_audio.h
 * The PCM audio output of the PC: SDL's queued audio on a device of its own, mixed at a software volume.
 * The output takes its own reference on SDL's audio subsystem, so opening and closing it never touches
 * another user of SDL audio (the beeper).
 */
#pragma once

#include "soc/pc/driver/inc/drv_audio.h"

/** Writes are refused while this many buffers of buffer_size bytes are still queued. */
#define PC_AUDIO_QUEUE_BUFFERS 6
/** The volume of a fresh device on SDL's 0..128 scale. */
#define PC_AUDIO_VOLUME_INIT 100

/** Set the ops, no mix buffer, closed, volume 100 on SDL's scale. Returns d, or null for null. */
drv_audio_t *drv_pc_audio_init(drv_audio_t *d);
