/**
 * @file lv_wid_arc.h
 * The arc slider: a background arc, an indicator arc showing a value within a range and a knob the pointer
 * drags around, on the arc's instance record and styled by the theme as an arc. Angles: 0 degrees right,
 * growing clockwise. Modes NORMAL (the indicator grows from the background's start) and REVERSE (it grows
 * from the background's end back towards its start). The knob may run on a circle of its own radius.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "lvgl.h"

/** The value before one is set. */
#define LV_WID_ARC_VALUE_UNSET INT16_MIN

typedef struct {
    lv_arc_t arc;
    i16 knob_r; /**< radius of the knob's circle, -1: the indicator's middle */
} lv_wid_arc_t;

extern const lv_obj_class_t lv_wid_arc_class;

/** An arc on parent: background 135..45, indicator 135..270, range 0..100, no value; null without memory. */
lv_obj_t *lv_wid_arc_create(lv_obj_t *parent);
/** The background's angles (each reduced below 361); the indicator follows the value. */
void lv_wid_arc_set_bg_angles(lv_obj_t *arc, u16 start, u16 end);
/** The indicator's angles, as the value would set them. */
void lv_wid_arc_set_angles(lv_obj_t *arc, u16 start, u16 end);
/** Degrees added to every angle when drawn. */
void lv_wid_arc_set_rotation(lv_obj_t *arc, u16 rotation);
/** Set the mode; the value is kept (an unset one becomes the minimum). */
void lv_wid_arc_set_mode(lv_obj_t *arc, lv_arc_mode_t mode);
/** Set the value clamped into the range; nothing when unchanged. */
void lv_wid_arc_set_value(lv_obj_t *arc, i16 value);
/** Set the range and clamp the value into it; nothing when both ends are the current ones. */
void lv_wid_arc_set_range(lv_obj_t *arc, i16 min, i16 max);
/** The radius of the knob's circle (negative: none, the knob on the indicator's middle). */
void lv_wid_arc_set_knob_radius(lv_obj_t *arc, i16 r);
i16 lv_wid_arc_get_value(const lv_obj_t *arc);

/** The arc's centre and outer radius from its size and the main part's pads. */
void lv_wid_arc_get_center(lv_obj_t *arc, lv_point_t *center, lv_coord_t *r);
/** The knob's area for the current angles, mode, styles and knob radius. */
void lv_wid_arc_get_knob_area(lv_obj_t *arc, lv_area_t *area);
