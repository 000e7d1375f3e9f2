/**
 * @file lv_wid_audio.h
 * The sound class: an invisible object (it never draws) that keeps its own copy of a sound source and
 * plays it through the sound interface. When a file ends the object gets LV_EVENT_VALUE_CHANGED on the
 * player task, under the global HMI lock; an object deleted meanwhile is never reached.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "hmi/port/hmi_audio.h"
#include "hmi/wid/lv_wid/lv_wid_media.h"
#include "lvgl.h"

extern const lv_obj_class_t lv_wid_audio_class;

/** A sound object on parent: 1 x 1 at (-hor, -ver), no styles, no source; null without memory. */
lv_obj_t *lv_wid_audio_create(lv_obj_t *parent);
/** Replace the source copy (null: none). */
void lv_wid_audio_set_src(lv_obj_t *obj, const hmi_media_src_t *src);
/** Without a source nothing. 1 play (the end event registered for this object), 2 pause, else stop. */
void lv_wid_audio_play(lv_obj_t *obj, u8 mode);
void lv_wid_audio_set_loop(lv_obj_t *obj, u8 on);
void lv_wid_audio_seek(lv_obj_t *obj, u32 seconds);
u8 lv_wid_audio_get_loop(void);
/** The service's answers for the object's source; 0 without one. */
u32 lv_wid_audio_get_total_time(lv_obj_t *obj);
u32 lv_wid_audio_get_cur_time(lv_obj_t *obj);
u8 lv_wid_audio_get_state(lv_obj_t *obj);
void lv_wid_audio_set_volume(u8 volume);
u8 lv_wid_audio_get_volume(void);
/** The object's copy, or null. */
const hmi_media_src_t *lv_wid_audio_get_src(lv_obj_t *obj);
