/**
 * @file lv_wid_switch.h
 * The switch: a checkable track (the main part's background) with a knob at one end when off and at the
 * other when on. It lies when at least as wide as high (off left, on right) and stands otherwise (off at
 * the bottom, on at the top). The knob's pads grow its area; negative pads shrink it.
 */
#pragma once

#include "lvgl.h"

/** The knob animation's states. */
#define LV_WID_SWITCH_ANIM_STATE_INV (-1)
#define LV_WID_SWITCH_ANIM_STATE_START 0
#define LV_WID_SWITCH_ANIM_STATE_END 256

extern const lv_obj_class_t lv_wid_switch_class;

/** A switch on parent (52 x 30, no styles but round ends); null without memory. */
lv_obj_t *lv_wid_switch_create(lv_obj_t *parent);
/** The knob's area for the object's coordinates, checked state and knob pads. */
void lv_wid_switch_get_knob_area(lv_obj_t *obj, lv_area_t *area);
