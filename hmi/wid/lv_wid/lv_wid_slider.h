/**
 * @file lv_wid_slider.h
 * The slider: a bar with a knob at the indicator's end that the pointer drags. The knob is as large as the
 * shorter side, shrunk by its pad styles.
 */
#pragma once

#include "hmi/wid/lv_wid/lv_wid_bar.h"

typedef struct {
    lv_wid_bar_t bar;
    lv_area_t knob_area; /**< the knob as last drawn */
    i32 *value_to_set;   /**< the value being dragged, null when not dragging */
    u8 dragging : 1;
} lv_wid_slider_t;

extern const lv_obj_class_t lv_wid_slider_class;

/** A slider on parent (the bar's defaults, extra click area LV_DPX(8)); null without memory. */
lv_obj_t *lv_wid_slider_create(lv_obj_t *parent);
/** The knob's area for the slider's indicator as last computed. */
void lv_wid_slider_get_knob_area(lv_obj_t *slider, lv_area_t *area);
/**
 * The value the pointer point p selects, before clamping into the range; false when the slider's length
 * between its pads is 0 or less (then nothing can be selected).
 */
bool lv_wid_slider_point_to_value(lv_obj_t *slider, const lv_point_t *p, i32 *value);
