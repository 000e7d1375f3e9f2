/**
 * @file hmi_audio.h
 * The sound-playback interface and the media source type shared with video. Without a registered
 * record the operations do nothing and return -1 (results) or 0 (queries).
 */
#pragma once

#include "components/utilities/qel_def.h"

/** A play source, passed as a pointer to its first byte: a NUL-terminated file name, or a 4-byte
 * resource record {0xFF, 0xFF, id low, id high}. */
typedef char hmi_media_src_t;

/** Player states. */
#define HMI_MEDIA_STATE_STOP 0
#define HMI_MEDIA_STATE_PLAY 1
#define HMI_MEDIA_STATE_PAUSE 2

typedef void (*hmi_media_end_cb_t)(void *arg);

/** 1 when src is null or a resource record (first byte 0xFF), 0 for a file name. */
int hmi_media_src_is_id(const hmi_media_src_t *src);

typedef struct {
    int (*play)(const hmi_media_src_t *src);
    int (*stop)(const hmi_media_src_t *src);
    int (*pause)(const hmi_media_src_t *src);
    void (*set_end_cb)(hmi_media_end_cb_t cb, void *arg);
    void (*set_volume)(u8 volume);
    void (*set_loop)(const hmi_media_src_t *src, u8 on);
    int (*seek)(const hmi_media_src_t *src, u32 seconds);
    u8 (*get_volume)(void);
    u8 (*get_loop)(void);
    u8 (*get_state)(const hmi_media_src_t *src);
    u32 (*get_total_time)(const hmi_media_src_t *src);
    u32 (*get_cur_time)(const hmi_media_src_t *src);
} hmi_audio_ops_t;

/** Register the binding; null is refused with -1. */
int hmi_audio_register(const hmi_audio_ops_t *ops);

int hmi_audio_play(const hmi_media_src_t *src);
int hmi_audio_stop(const hmi_media_src_t *src);
int hmi_audio_pause(const hmi_media_src_t *src);
void hmi_audio_set_end_cb(hmi_media_end_cb_t cb, void *arg);
void hmi_audio_set_volume(u8 volume);
void hmi_audio_set_loop(const hmi_media_src_t *src, u8 on);
int hmi_audio_seek(const hmi_media_src_t *src, u32 seconds);
u8 hmi_audio_get_volume(void);
u8 hmi_audio_get_loop(void);
u8 hmi_audio_get_state(const hmi_media_src_t *src);
u32 hmi_audio_get_total_time(const hmi_media_src_t *src);
u32 hmi_audio_get_cur_time(const hmi_media_src_t *src);
