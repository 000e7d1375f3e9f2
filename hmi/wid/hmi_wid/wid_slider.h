/**
 * @file wid_slider.h
 * The slider widget (type 5 "slider"): a bar with a knob that the user drags to set a value within a
 * range, in colours or pictures, with click, press and value-changed code (the last reads the new "val").
 */
#pragma once

#include "hmi/wid/wid_com/wid_com_attr.h"
#include "hmi/wid/wid_com/wid_com_event.h"

/** The slider's background group: type, then track, indicator and knob (colours or picture ids). */
typedef struct __attribute__((packed)) {
    u8 type; /**< 0 colours, 1 pictures */
    u16 color;
    u16 color1;
    u16 color2;
} wid_slider_bg_t;
static_assert(sizeof(wid_slider_bg_t) == 7, "slider background group");

/** The slider's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord;
    wid_slider_bg_t bg;
    wid_load_t load;
    wid_event_t click_evnt;
    wid_event_t press_evnt;
    wid_event_t value_evnt; /**< script event id 4 */
    u8 bgw;                 /**< track thickness in percent of the shorter side */
    u8 shape;               /**< knob: 0 round, 1 rectangular */
    u8 size;                /**< knob size in percent of the shorter side */
    u8 rad;                 /**< track radius in percent */
    u8 dir;                 /**< as the bar's */
    u16 min;
    u16 max;
    u16 val; /**< kept within min..max */
} wid_slider_t;
static_assert(sizeof(wid_slider_t) == 67, "slider record");

void *wid_slider_attr_init(void *attr, int flag);
lv_obj_t *wid_slider_create(lv_obj_t *parent, void *attr);
void wid_slider_attr_free(void *attr, lv_obj_t *obj);
i32 wid_slider_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_slider_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_slider_start(void *attr, lv_obj_t *obj);
void wid_slider_pic_cache(void *attr, u8 flag);
