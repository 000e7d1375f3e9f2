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

/** A string attribute made ready when its record is loaded: "size" becomes "len" when it is 0 and, with
 *  a range {default, min, max}, is corrected by it; then the package text goes into a pool buffer of
 *  that capacity (null stored when the pool has no room). */
void wid_value_str_init(wid_str_t *s, const i32 *size_range);
/** Free a string attribute's buffer and forget it. */
void wid_value_str_free(wid_str_t *s);

void *wid_value_attr_init(void *attr, int flag);
lv_obj_t *wid_value_create(lv_obj_t *parent, void *attr);
void wid_value_attr_free(void *attr, lv_obj_t *obj);
i32 wid_value_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_value_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_value_start(void *attr, lv_obj_t *obj);
void wid_value_pic_cache(void *attr, u8 flag);
