/**
 * @file wid_audio.h
 * The sound widget (type 10 "audio"): an invisible widget playing a package sound or a file of
 * "/QEL_HMI/AUDIO/", with play, loop and position attributes, its length read from the media head,
 * and end code run when playback of the source ends.
 */
#pragma once

#include "hmi/wid/wid_com/wid_com_attr.h"
#include "hmi/wid/wid_com/wid_com_event.h"

/** Length of the media head in front of a sound or video source. */
#define WID_MEDIA_HEAD_LEN 12

/** Where a sound or video widget's source is named: a resource id (from 0) or a file name (from 1). */
typedef union __attribute__((packed)) {
    u32 num; /**< low 16 bits: an id of the audio or video section */
    wid_str_t path;
} wid_media_src_t;
static_assert(sizeof(wid_media_src_t) == 8, "media source field");

/** The private group of the sound and the video widget (package layout). */
typedef struct __attribute__((packed)) {
    u8 from; /**< 0 resource `num`, 1 file `path` */
    wid_media_src_t src;
    u8 play;   /**< 0 stop, 1 play, 2 pause */
    u8 loop;   /**< 1: start again at the end */
    u16 time;  /**< seconds: written a seek target, read the position */
    u16 atime; /**< length in seconds, from the media head */
} wid_media_pri_t;
static_assert(sizeof(wid_media_pri_t) == 15, "media private group");

/** The sound widget's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_event_t end_evnt; /**< attach kind 5 */
    wid_media_pri_t pri;
} wid_audio_t;
static_assert(sizeof(wid_audio_t) == 40, "audio record");

void *wid_audio_attr_init(void *attr, int flag);
lv_obj_t *wid_audio_create(lv_obj_t *parent, void *attr);
void wid_audio_attr_free(void *attr, lv_obj_t *obj);
i32 wid_audio_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_audio_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_audio_start(void *attr, lv_obj_t *obj);
void wid_audio_pic_cache(void *attr, u8 flag);
