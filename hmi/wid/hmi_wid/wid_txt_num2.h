/**
 * @file wid_txt_num2.h
 * The combined number field (type 29 "txt_num2"): a value shown with "fl" decimals or "il" zero-padded
 * digits, with thousands separators or in hexadecimal; a click opens the picture keyboard page "kb", and
 * a result runs the keyboard-done code.
 */
#pragma once

#include "hmi/wid/hmi_wid/wid_txt_num.h"

/** The combined number field's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_txt_num_head_t head;
    i32 val;             /**< the value in units of 10^-fl */
    u8 fmt;              /**< as the integer field's */
    u8 il;               /**< integer digits when fl is 0 */
    u8 fl;               /**< decimals */
    u8 kb;               /**< picture keyboard page; 255 none */
    wid_event_t kb_evnt; /**< after a keyboard result (script event id 12) */
} wid_txt_num2_t;
static_assert(sizeof(wid_txt_num2_t) == 71, "combined number field record");

/** The thousands format of the combined field (the integer field's). */
u8 wid_txt_num2_thousands(char *out, i32 value);

void *wid_txt_num2_attr_init(void *attr, int flag);
lv_obj_t *wid_txt_num2_create(lv_obj_t *parent, void *attr);
void wid_txt_num2_attr_free(void *attr, lv_obj_t *obj);
i32 wid_txt_num2_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_txt_num2_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_txt_num2_start(void *attr, lv_obj_t *obj);
void wid_txt_num2_pic_cache(void *attr, u8 flag);
