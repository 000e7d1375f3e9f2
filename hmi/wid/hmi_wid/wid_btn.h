/**
 * @file wid_btn.h
 * The push button (type 1 "btn"): a plain object with a text label, a background with a pressed value,
 * a corner radius, click, press and long-press code, and the press feedback. Also what the lock button
 * (wid_btn_lock.h) builds on: both records begin with the same six groups.
 */
#pragma once

#include <cstddef>

#include "components/utilities/qel_def.h"
#include "hmi/wid/wid_com/wid_com_attr.h"
#include "hmi/wid/wid_com/wid_com_event.h"
#include "hmi/wid/wid_com/wid_com_txt.h"
#include "lvgl.h"

/** The groups both button records begin with (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord;
    wid_bg2_t bg;       /**< released (unchecked) and pressed (checked) value */
    wid_load_t load;    /**< entrance effect */
    wid_anim_t trans;   /**< press feedback, read-only */
    wid_txt_attr_t txt; /**< the label (layout A) */
} wid_btn_com_t;
static_assert(sizeof(wid_btn_com_t) == 60, "button groups");

/** The push button's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_btn_com_t com;
    wid_event_t click_evnt; /**< script event id 0 */
    wid_event_t press_evnt; /**< script event id 1 */
    wid_event_t lp_evnt;    /**< long press, script event id 1; attached only with an lptime */
    u8 rad;                 /**< corner radius, percent of half the shorter side, 0..100 */
    u8 repeat;              /**< read-only; 1: the long-press code repeats while held */
    u16 lptime;             /**< read-only; hold time in ms before the long-press code; 0 none */
    u16 rptime;             /**< read-only; repeat period in ms, 50..65535 */
} wid_btn_t;
static_assert(sizeof(wid_btn_t) == 84, "button record");
static_assert(offsetof(wid_btn_t, rad) == 78 && offsetof(wid_btn_t, repeat) == 79 && offsetof(wid_btn_t, lptime) == 80,
              "the long-press repeat reads these offsets");

/** Show `len` bytes of `text` (at most the record's text size, whole characters) as the widget's text.
 *  Nothing for an object that is no button or has no text buffer. */
void wid_btn_set_text(lv_obj_t *obj, const char *text, u32 len);

void *wid_btn_attr_init(void *attr, int flag);
lv_obj_t *wid_btn_create(lv_obj_t *parent, void *attr);
void wid_btn_attr_free(void *attr, lv_obj_t *obj);
i32 wid_btn_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_btn_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_btn_start(void *attr, lv_obj_t *obj);
void wid_btn_pic_cache(void *attr, u8 flag);

/* ---- shared with the lock button ---- */

/** The label text moves from the package into a pool buffer of max(len, size) + 1 bytes; a size of 0
 *  becomes the length. A failed read leaves an empty text and a warning naming the widget. */
void wid_btn_com_attr_init(wid_btn_com_t *com);
/** Free the label text; the field is left empty, so a second call frees nothing. */
void wid_btn_com_attr_free(wid_btn_com_t *com);
/** The object with the record as user data and no styles, not scrollable; its opacity and touch, place,
 *  background, and label. Null without memory. */
lv_obj_t *wid_btn_com_create(lv_obj_t *parent, wid_btn_com_t *com);
/** The press feedback, for colour backgrounds only (the last creation step). */
void wid_btn_com_anim_set(lv_obj_t *obj, const wid_btn_com_t *com);
/** The entrance effect of a shown page. */
void wid_btn_com_start(lv_obj_t *obj, const wid_btn_com_t *com);
/** Open one background picture in the image cache: nothing with flag 1 and no entrance effect, nor for
 *  a background that is no picture. */
void wid_btn_com_pic_cache(const wid_btn_com_t *com, u16 pic, u8 flag);
