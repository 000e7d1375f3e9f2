/**
 * @file wid_roller.h
 * The roller widget (type 20 "roller"): a vertical wheel of options on an lv_wid_roller object, normal
 * or endless ("mode" 1), spun by dragging; the option in the middle band is the selected one. Whenever
 * the user settles on an option, "val" and "str" (a pool copy owned by the record) take the selection.
 */
#pragma once

#include "hmi/wid/hmi_wid/wid_list.h"

/** The roller's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord;
    wid_bg_t bg;
    wid_load_t load;
    wid_event_t click_evnt;
    wid_event_t press_evnt;
    wid_list_opts_t txt;
    u8 val;    /**< selected option */
    u32 str;   /**< pool address of the selected option's text, read-only */
    u8 show;   /**< 1 lines above and below the selected band */
    u16 color; /**< RGB565 colour of those lines */
    u8 space;  /**< line spacing of the options, px */
    u8 mode;   /**< 0 normal, 1 endless */
} wid_roller_t;
static_assert(sizeof(wid_roller_t) == 70, "roller record");

void *wid_roller_attr_init(void *attr, int flag);
lv_obj_t *wid_roller_create(lv_obj_t *parent, void *attr);
void wid_roller_attr_free(void *attr, lv_obj_t *obj);
i32 wid_roller_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_roller_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_roller_start(void *attr, lv_obj_t *obj);
void wid_roller_pic_cache(void *attr, u8 flag);
