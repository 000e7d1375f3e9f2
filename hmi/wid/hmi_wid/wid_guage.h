/**
 * @file wid_guage.h
 * The gauge widget type. For now only the clock tick's entry, which moves no hand.
 */
#pragma once

#include <ctime>

#include "lvgl.h"

/** A new reading of the real-time clock for the gauge `obj` in clock-hand mode (every second). */
void wid_guage_rtc_update(lv_obj_t *obj, const struct tm *time);
