/**
 * @file lv_wid_media.h
 * What the sound and the video classes share: their instance record (an object and its own copy of a
 * media source), the source copy and the constructor's start state.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "hmi/port/hmi_audio.h"
#include "lvgl.h"

/** Instance of the sound and the video classes. */
typedef struct {
    lv_obj_t obj;
    hmi_media_src_t *src; /**< the object's copy (lv_mem_alloc), null for none */
} lv_wid_media_t;

/** A copy of src from LVGL memory: 4 bytes of a resource record (first byte 0xFF; the caller guarantees
 *  four bytes), else the text and its terminator. Null for a null source or without memory. */
hmi_media_src_t *lv_wid_media_src_dup(const hmi_media_src_t *src);
/** Replace the object's copy: the old one is freed, then src copied (a failed copy leaves none). */
void lv_wid_media_set_src(lv_wid_media_t *m, const hmi_media_src_t *src);
/** Every style removed, at (-horizontal, -vertical resolution) of the default display, no source. */
void lv_wid_media_obj_init(lv_wid_media_t *m);

/** The interface operations a class uses on its source (the sound's or the video's). */
typedef struct {
    int (*stop)(const hmi_media_src_t *src);
    int (*pause)(const hmi_media_src_t *src);
    void (*set_loop)(const hmi_media_src_t *src, u8 on);
    int (*seek)(const hmi_media_src_t *src, u32 seconds);
    u8 (*get_state)(const hmi_media_src_t *src);
    u32 (*get_total_time)(const hmi_media_src_t *src);
    u32 (*get_cur_time)(const hmi_media_src_t *src);
} lv_wid_media_ops_t;

/** With a source: the operation on it; the getters answer 0 without one (m may be null). */
void lv_wid_media_set_loop(const lv_wid_media_t *m, const lv_wid_media_ops_t *ops, u8 on);
void lv_wid_media_seek(const lv_wid_media_t *m, const lv_wid_media_ops_t *ops, u32 seconds);
u8 lv_wid_media_get_state(const lv_wid_media_t *m, const lv_wid_media_ops_t *ops);
u32 lv_wid_media_get_total_time(const lv_wid_media_t *m, const lv_wid_media_ops_t *ops);
u32 lv_wid_media_get_cur_time(const lv_wid_media_t *m, const lv_wid_media_ops_t *ops);
/** Play modes 2 (pause) and others but 1 (stop) with a source. */
void lv_wid_media_pause_stop(const lv_wid_media_t *m, const lv_wid_media_ops_t *ops, u8 mode);
