/**
 * @file wid_arc.h
 * The arc widget (type 16 "arc"): a circular slider, a background arc, an indicator arc showing a value
 * within a range and a knob dragged around, clockwise or counter-clockwise, in colours or with three
 * pictures (background, indicator texture, knob on a circle of its own radius). Square at creation.
 */
#pragma once

#include "hmi/wid/hmi_wid/wid_slider.h"

/** The arc's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord;
    wid_slider_bg_t bg; /**< type (read-only), background arc, indicator, knob */
    wid_load_t load;
    wid_event_t click_evnt;
    wid_event_t press_evnt;
    wid_event_t value_evnt; /**< script event id 4 */
    u16 barw;               /**< arc width (colour arc), at most half the width */
    u16 kbw;                /**< knob size (colour arc), at most half the width */
    u16 start;              /**< start angle, degrees */
    u16 angle;              /**< span, degrees */
    u8 dir;                 /**< 0 clockwise, 1 counter-clockwise */
    u8 rad;                 /**< 1: rounded ends (colour arc) */
    u16 knob_r;             /**< radius of the knob's circle (picture arc), at most half the width */
    u16 min;
    u16 max;
    u16 val; /**< kept within min..max */
} wid_arc_t;
static_assert(sizeof(wid_arc_t) == 74, "arc record");

void *wid_arc_attr_init(void *attr, int flag);
lv_obj_t *wid_arc_create(lv_obj_t *parent, void *attr);
void wid_arc_attr_free(void *attr, lv_obj_t *obj);
i32 wid_arc_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_arc_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_arc_start(void *attr, lv_obj_t *obj);
void wid_arc_pic_cache(void *attr, u8 flag);
