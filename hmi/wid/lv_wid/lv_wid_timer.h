/**
 * @file lv_wid_timer.h
 * The timer widget's class. This build has only the release of a timer object's LVGL timer, which does
 * nothing yet.
 */
#pragma once

#include "lvgl.h"

/** Delete the object's LVGL timer and forget it. */
void lv_wid_timer_del(lv_obj_t *obj);
