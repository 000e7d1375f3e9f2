/**
 * @file lv_wid_bar.h
 * The bar: a track (the main part) and an indicator filled in proportion to a 32-bit value within a range,
 * along the longer side, from the left or bottom (from the right or top with the RTL base direction). Both
 * are drawn at a thickness in percent of the shorter side.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "lvgl.h"

typedef struct {
    lv_obj_t obj;
    i32 cur_value;
    i32 min_value;
    i32 max_value;
    lv_area_t indic_area; /**< the indicator as last drawn */
    u8 width_pct;         /**< thickness in percent of the shorter side */
} lv_wid_bar_t;

extern const lv_obj_class_t lv_wid_bar_class;

/** A bar on parent (260 x 13, range 0..100, thickness 100 %, no styles); null without memory. */
lv_obj_t *lv_wid_bar_create(lv_obj_t *parent);
/** The thickness in percent of the shorter side, capped at 100; stored only. */
void lv_wid_bar_set_width_pct(lv_obj_t *bar, u8 pct);
/** Set the value clamped into the range and invalidate; nothing when it equals the current one. */
void lv_wid_bar_set_value(lv_obj_t *bar, i32 value);
/** Set the range and clamp the value into it; nothing when both ends are the current ones. */
void lv_wid_bar_set_range(lv_obj_t *bar, i32 min, i32 max);
i32 lv_wid_bar_get_value(const lv_obj_t *bar);
i32 lv_wid_bar_get_min(const lv_obj_t *bar);
i32 lv_wid_bar_get_max(const lv_obj_t *bar);

/**
 * The thickness rule: area shrunk across its shorter side (hor: the height) to pct percent, at both edges
 * alike; 100 leaves it, 0 leaves an empty line in the middle.
 */
void lv_wid_bar_thickness_area(lv_area_t *area, u8 pct, bool hor);
/** The indicator's area for the bar's size, value, range, thickness and base direction. */
void lv_wid_bar_get_indic_area(lv_obj_t *bar, lv_area_t *area);
