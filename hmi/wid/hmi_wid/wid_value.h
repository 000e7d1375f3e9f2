/**
 * @file wid_value.h
 * The variable widget (type 22 "value"): a named number ("type" 0, "val") or text ("type" 1, "str") of
 * the page for scripts and command lines. It draws nothing; its record rides on a holder object.
 */
#pragma once

#include "hmi/wid/wid_com/wid_com_attr.h"

/** The variable widget's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base; /**< changes are stored, not applied */
    u8 type;              /**< 0 a number, 1 a text; read-only */
    i32 val;              /**< the number */
    wid_str_t str;        /**< the text; its `size` (read-only) is the capacity */
} wid_value_t;
static_assert(sizeof(wid_value_t) == 32, "variable record");

void *wid_value_attr_init(void *attr, int flag);
lv_obj_t *wid_value_create(lv_obj_t *parent, void *attr);
void wid_value_attr_free(void *attr, lv_obj_t *obj);
i32 wid_value_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_value_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_value_start(void *attr, lv_obj_t *obj);
void wid_value_pic_cache(void *attr, u8 flag);
