/**
 * @file drv_pc_touch.h
 * The touch device of the PC: left mouse button and finger events of the window become the pointer
 * state that the LVGL input port reads.
 */
#pragma once

#include "soc/pc/driver/inc/drv_touch.h"

union SDL_Event;

/** Set the ops and clear the state (x, y, state 0); t becomes the device the event pump updates.
 * Returns t, or null for null. */
drv_touch_t *drv_pc_touch_init(drv_touch_t *t);

/** Apply one window event to the current touch device; w and h scale finger coordinates (0..1). */
void pc_touch_event(const union SDL_Event *e, u16 w, u16 h);
