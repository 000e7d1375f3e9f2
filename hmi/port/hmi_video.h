/**
 * @file hmi_video.h
 * The video-playback interface. Without a registered record the operations do nothing and return -1
 * (results) or 0 (queries).
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "hmi/port/hmi_audio.h"

typedef struct {
    int (*play)(i16 x, i16 y, u16 w, u16 h, const hmi_media_src_t *src);
    int (*stop)(const hmi_media_src_t *src);
    int (*pause)(const hmi_media_src_t *src);
    void (*set_end_cb)(hmi_media_end_cb_t cb, void *arg);
    void (*set_area)(int x, int y, u16 w, u16 h);
    void (*set_loop)(const hmi_media_src_t *src, u8 on);
    int (*seek)(const hmi_media_src_t *src, u32 seconds);
    void (*set_volume)(u8 volume);
    u8 (*get_volume)(void);
    u8 (*get_loop)(void);
    u8 (*get_state)(const hmi_media_src_t *src);
    u32 (*get_total_time)(const hmi_media_src_t *src);
    u32 (*get_cur_time)(const hmi_media_src_t *src);
} hmi_video_ops_t;

/** Register the binding; null is refused with -1. */
int hmi_video_register(const hmi_video_ops_t *ops);

/** The window travels as 16-bit values (x and y signed). */
int hmi_video_play(int x, int y, int w, int h, const hmi_media_src_t *src);
int hmi_video_stop(const hmi_media_src_t *src);
int hmi_video_pause(const hmi_media_src_t *src);
void hmi_video_set_end_cb(hmi_media_end_cb_t cb, void *arg);
void hmi_video_set_area(int x, int y, u16 w, u16 h);
void hmi_video_set_loop(const hmi_media_src_t *src, u8 on);
int hmi_video_seek(const hmi_media_src_t *src, u32 seconds);
void hmi_video_set_volume(u8 volume);
u8 hmi_video_get_volume(void);
u8 hmi_video_get_loop(void);
u8 hmi_video_get_state(const hmi_media_src_t *src);
u32 hmi_video_get_total_time(const hmi_media_src_t *src);
u32 hmi_video_get_cur_time(const hmi_media_src_t *src);
