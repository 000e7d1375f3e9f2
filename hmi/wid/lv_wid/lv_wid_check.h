/**
 * @file lv_wid_check.h
 * The check square: a checkable object that draws a centred square mark (the indicator part) over its
 * background; the mark is transparent until the object is checked.
 */
#pragma once

#include "lvgl.h"

extern const lv_obj_class_t lv_wid_check_class;

/** A check square on parent; null without memory. */
lv_obj_t *lv_wid_check_create(lv_obj_t *parent);
/** The mark's area for the object's coordinates: the middle half of each side. */
void lv_wid_check_get_mark_area(const lv_obj_t *obj, lv_area_t *area);
