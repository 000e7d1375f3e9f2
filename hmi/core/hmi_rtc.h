/**
 * @file hmi_rtc.h
 * The clock tick: an LVGL timer that reads the board's real-time clock once a second and hands the
 * time to the clock widgets and clock-hand gauges of the page shown and of the shown sleep page. At
 * start it repairs a clock that holds an impossible date. Refresh thread, under the global HMI lock.
 */
#pragma once

#include <ctime>

#include "components/utilities/qel_def.h"

/** Period of the tick. */
#define HMI_RTC_TICK_MS 1000u

/** Create the tick (after hmi_rtc_deinit) and read the clock, setting an impossible date to
 * 2000-01-01 00:00:00 (the other fields as read) on the device. 0, or -1 without a timer. */
int hmi_rtc_init(void);
/** Delete the tick and zero the reading. Safe twice. */
void hmi_rtc_deinit(void);
/** The last reading (zeroed without a clock device). */
struct tm hmi_rtc_get_time(void);
