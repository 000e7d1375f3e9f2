/**
 * @file lv_hal.h
 * The hardware layer: display and input drivers and the tick.
 */
#pragma once

#include "lv_hal_disp.h"
#include "lv_hal_indev.h"
#include "lv_hal_tick.h"
