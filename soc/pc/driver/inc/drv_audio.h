/**
 * @file drv_audio.h
 * The PCM audio output device record and its parameter record.
 */
#pragma once

#include <SDL_audio.h>

#include "components/utilities/qel_def.h"

/** Output parameters, handed over with ioctl DRV_AUDIO_CMD_SET and read back with DRV_AUDIO_CMD_GET. */
typedef struct {
    u32 sample_rate;
    u16 channels;
    u16 bits;
    u32 buffer_size; /**< bytes per write */
    u32 data_offset;
    u32 data_size;
    u32 duration; /**< seconds */
} drv_audio_param_t;
static_assert(sizeof(drv_audio_param_t) == 24, "audio parameters are 24 bytes");

#define DRV_AUDIO_CMD_SET 1 /**< ioctl: set the parameters and open the output */
#define DRV_AUDIO_CMD_GET 2 /**< ioctl: copy the stored parameters out */
#define DRV_AUDIO_VOL_SET 1 /**< volume: set from a percentage */
#define DRV_AUDIO_VOL_GET 2 /**< volume: write the percentage to an int */

typedef struct drv_audio drv_audio_t;

typedef struct {
    int (*open)(drv_audio_t *d);
    int (*ioctl)(drv_audio_t *d, int cmd, drv_audio_param_t *p);
    int (*start)(drv_audio_t *d);
    int (*close)(drv_audio_t *d);
    int (*write)(drv_audio_t *d, const void *pcm, int reserved, u32 len);
    int (*volume)(drv_audio_t *d, int cmd, void *arg);
    /** -1 while queued sound remains, 0 when the queue is empty. */
    int (*busy)(drv_audio_t *d);
} drv_audio_ops_t;

struct drv_audio {
    const drv_audio_ops_t *ops;
    drv_audio_param_t param;
    SDL_AudioSpec spec;
    i32 volume; /**< 0..128 */
    void *mix_buf;
    u32 sdl_dev;  /**< the opened SDL audio device, 0 while closed */
    u8 sdl_audio; /**< 1 while the device holds a reference on SDL's audio subsystem */
};
