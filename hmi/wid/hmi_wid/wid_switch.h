/**
 * @file wid_switch.h
 * The switch widget (type 4 "switch"): a rounded track with a round knob at one end when off and at the
 * other when on, toggled by touch, with one event code for switching on and one for switching off. It
 * stands upright when higher than wide.
 */
#pragma once

#include "hmi/wid/hmi_wid/wid_checkbox.h"

/** The switch's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord;
    wid_color2_t bg;  /**< track and knob colours when off */
    wid_color2_t bg2; /**< track and knob colours when on */
    wid_load_t load;
    wid_event_t off_evnt; /**< runs when the switch turns off (script event id 0) */
    wid_event_t on_evnt;  /**< runs when it turns on (script event id 1) */
    u8 size;              /**< knob size in percent of the shorter side */
    u8 val;               /**< 1 on */
} wid_switch_t;
static_assert(sizeof(wid_switch_t) == 53, "switch record");

void *wid_switch_attr_init(void *attr, int flag);
lv_obj_t *wid_switch_create(lv_obj_t *parent, void *attr);
void wid_switch_attr_free(void *attr, lv_obj_t *obj);
i32 wid_switch_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_switch_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_switch_start(void *attr, lv_obj_t *obj);
void wid_switch_pic_cache(void *attr, u8 flag);
