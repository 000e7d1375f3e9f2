/**
 * @file wid_txt_float.h
 * The fixed-point field (type 15 "txt_float"): the stored integer shown with a decimal point before its
 * last "len" digits; a click opens the number pad, the full or the English keyboard.
 */
#pragma once

#include "hmi/wid/hmi_wid/wid_txt_num.h"

/** The fixed-point field's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_txt_num_head_t head;
    u8 kb;   /**< 1 number pad, 2 full keyboard, 3 English keyboard, other none */
    i32 val; /**< the value in units of 10^-len */
    u8 len;  /**< decimals, at most 8 */
} wid_txt_float_t;
static_assert(sizeof(wid_txt_float_t) == 63, "fixed-point field record");

void *wid_txt_float_attr_init(void *attr, int flag);
lv_obj_t *wid_txt_float_create(lv_obj_t *parent, void *attr);
void wid_txt_float_attr_free(void *attr, lv_obj_t *obj);
i32 wid_txt_float_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_txt_float_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_txt_float_start(void *attr, lv_obj_t *obj);
void wid_txt_float_pic_cache(void *attr, u8 flag);
