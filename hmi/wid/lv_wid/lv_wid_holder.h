/**
 * @file lv_wid_holder.h
 * The holder: a 1 x 1 object parked off the screen that only carries a widget's record in its user data.
 * It draws nothing and reacts to nothing.
 */
#pragma once

#include "lvgl.h"

extern const lv_obj_class_t lv_wid_holder_class;

/** A holder on parent at (-horizontal, -vertical resolution) of the default display; null without memory. */
lv_obj_t *lv_wid_holder_create(lv_obj_t *parent);
