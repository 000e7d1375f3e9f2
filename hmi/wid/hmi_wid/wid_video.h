/**
 * @file wid_video.h
 * The video widget (type 11 "video"): a package video or a file of "/QEL_HMI/VIDEO/" shown in its own
 * rectangle on the video layer, with play, loop and position attributes, its length read from the media
 * head, and click, press and end code.
 */
#pragma once

#include "hmi/wid/hmi_wid/wid_audio.h"

/** The video widget's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord; /**< x, y writable; w, h follow the video */
    wid_event_t click_evnt;
    wid_event_t press_evnt;
    wid_event_t end_evnt;
    wid_media_pri_t pri; /**< the path's capacity is also the attribute "size" */
} wid_video_t;
static_assert(sizeof(wid_video_t) == 60, "video record");

void *wid_video_attr_init(void *attr, int flag);
lv_obj_t *wid_video_create(lv_obj_t *parent, void *attr);
void wid_video_attr_free(void *attr, lv_obj_t *obj);
i32 wid_video_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_video_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_video_start(void *attr, lv_obj_t *obj);
void wid_video_pic_cache(void *attr, u8 flag);
