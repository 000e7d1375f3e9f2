/**
 * @file wid_touch.h
 * The touch-area widget (type 25 "touch"): an invisible rectangle with click and press code. With
 * "touch" 0 it takes no touches and they reach what lies beneath.
 */
#pragma once

#include "hmi/wid/wid_com/wid_com_attr.h"
#include "hmi/wid/wid_com/wid_com_event.h"

/** The touch area's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord;
    wid_event_t click_evnt;
    wid_event_t press_evnt;
} wid_touch_t;
static_assert(sizeof(wid_touch_t) == 39, "touch-area record");

void *wid_touch_attr_init(void *attr, int flag);
lv_obj_t *wid_touch_create(lv_obj_t *parent, void *attr);
void wid_touch_attr_free(void *attr, lv_obj_t *obj);
i32 wid_touch_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_touch_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_touch_start(void *attr, lv_obj_t *obj);
void wid_touch_pic_cache(void *attr, u8 flag);
