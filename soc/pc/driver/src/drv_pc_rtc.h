/**
 * @file drv_pc_rtc.h
 * The real-time clock of the PC: reads the host's local time; setting it changes nothing.
 */
#pragma once

#include "soc/pc/driver/inc/drv_rtc.h"

/** Set the ops. Returns r, or null for null. */
drv_rtc_t *drv_pc_rtc_init(drv_rtc_t *r);
