/**
 * @file wid_txt_scroll.h
 * The scrolling-text type (type 13 "txt_scroll"): the text field's box whose label runs across it in one
 * of four directions at a set speed, over and over, clipped to the box. A click asks a picture keyboard
 * page for a new text. It scrolls only once its page is started.
 */
#pragma once

#include "hmi/wid/hmi_wid/wid_txt.h"

/** The scrolling text's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_txt2_head_t head;
    u8 kb;               /**< picture keyboard page opened by a click; 255 none */
    u8 dir;              /**< 0 left to right, 1 right to left, 2 top to bottom, 3 bottom to top */
    u16 speed;           /**< px per second; 0 stands still */
    u8 en;               /**< 1: scrolling on */
    wid_event_t kb_evnt; /**< after a keyboard result (script event id 12) */
} wid_txt_scroll_t;
static_assert(sizeof(wid_txt_scroll_t) == 76, "scrolling text record");

void *wid_txt_scroll_attr_init(void *attr, int flag);
lv_obj_t *wid_txt_scroll_create(lv_obj_t *parent, void *attr);
void wid_txt_scroll_attr_free(void *attr, lv_obj_t *obj);
i32 wid_txt_scroll_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_txt_scroll_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_txt_scroll_start(void *attr, lv_obj_t *obj);
void wid_txt_scroll_pic_cache(void *attr, u8 flag);
