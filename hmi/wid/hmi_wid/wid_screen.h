/**
 * @file wid_screen.h
 * The screen widget (type 26 "screen"): widget 0 of the sleep page, its background, with the sleep
 * settings the sleep screen reads.
 */
#pragma once

#include "hmi/wid/wid_com/wid_com_attr.h"
#include "hmi/wid/wid_com/wid_com_event.h"

/** The screen widget's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord;
    wid_bg_t bg;
    wid_event_t enter_evnt; /**< runs when the sleep screen is shown */
    wid_event_t exit_evnt;  /**< runs when it is left */
    u8 trig;                /**< wake sources: bit 0 touch, bit 1 command line */
    u16 time;               /**< seconds without activity before sleeping */
    u8 bl;                  /**< backlight while sleeping; 255 keeps it */
} wid_screen_t;
static_assert(sizeof(wid_screen_t) == 46, "screen record");

void *wid_screen_attr_init(void *attr, int flag);
lv_obj_t *wid_screen_create(lv_obj_t *parent, void *attr);
void wid_screen_attr_free(void *attr, lv_obj_t *obj);
i32 wid_screen_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_screen_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_screen_start(void *attr, lv_obj_t *obj);
void wid_screen_pic_cache(void *attr, u8 flag);
