/**
 * @file wid_img_num.h
 * The picture number (type 18 "img_num"): a number drawn with twelve consecutive package pictures (the
 * digits 0 to 9 from "pic", then the point and the minus sign), aligned left, centred or right in its
 * box. A click can open a picture keyboard page to enter a new value.
 */
#pragma once

#include <cstddef>

#include "hmi/wid/wid_com/wid_com_attr.h"
#include "hmi/wid/wid_com/wid_com_event.h"
#include "hmi/wid/wid_com/wid_com_keyboard.h"

/** Offsets from "pic" of the point's and the minus sign's pictures. */
#define WID_IMG_NUM_POINT 10
#define WID_IMG_NUM_MINUS 11
/** "pic" that shows nothing. */
#define WID_IMG_NUM_NONE 0xFFFF

/** The picture number's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord;
    wid_load_t load;
    wid_event_t click_evnt; /**< script event id 0 */
    wid_event_t press_evnt; /**< script event id 1 */
    u16 pic;                /**< read-only: picture of the digit 0 */
    i32 val;                /**< in units of 10^-fl */
    u8 il;                  /**< integer digits when fl is 0, 0..11 */
    u8 fl;                  /**< decimals, 0..8 */
    u8 kb;                  /**< read-only: picture keyboard page; 255 none */
    u8 alx;                 /**< 0 left, 1 centre, 2 right */
    wid_event_t kb_evnt;    /**< after the keyboard wrote a value (script event id 12) */
} wid_img_num_t;
static_assert(sizeof(wid_img_num_t) == 59, "picture number record");
static_assert(offsetof(wid_img_num_t, pic) == 43 && offsetof(wid_img_num_t, kb_evnt) == 53, "picture number layout");

void *wid_img_num_attr_init(void *attr, int flag);
lv_obj_t *wid_img_num_create(lv_obj_t *parent, void *attr);
void wid_img_num_attr_free(void *attr, lv_obj_t *obj);
i32 wid_img_num_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_img_num_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_img_num_start(void *attr, lv_obj_t *obj);
void wid_img_num_pic_cache(void *attr, u8 flag);
