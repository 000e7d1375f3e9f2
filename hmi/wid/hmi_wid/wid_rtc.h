/**
 * @file wid_rtc.h
 * The clock and counter widget type. For now only the clock tick's entry, which shows nothing.
 */
#pragma once

#include <ctime>

#include "lvgl.h"

/** A new reading of the real-time clock for the clock widget `obj` (every second). */
void wid_rtc_update(lv_obj_t *obj, const struct tm *time);
