/**
 * @file lvgl_port_disp.h
 * The LVGL display port: two full-frame RGB565 draw buffers, a full redraw on every refresh, and each
 * finished frame handed to the frame-buffer device by swapping its layer-0 buffer, without a copy. With a
 * frame-buffer device the first draw buffer is the device's own layer-0 buffer (borrowed, never freed).
 * Everything here runs under the global HMI lock.
 */
#pragma once

#include "components/utilities/qel_def.h"

/** Alignment of the draw buffers the port allocates. */
#define LVGL_PORT_DISP_ALIGN 1024

/**
 * Set up the draw buffers for a w x h screen and create (or update) the LVGL display. The old buffers
 * stay until both new ones are had. 0, or -1 when a buffer cannot be had (the frame-buffer device gives
 * no layer-0 buffer, or the pool is short) or LVGL cannot register the display; the display then keeps
 * its earlier buffers, or none is registered.
 */
int lvgl_port_disp_init(u16 w, u16 h);
/** Remove the LVGL display with its screens, hand the device its own layer-0 buffer back and free the
 * port's own buffers. Safe twice. */
void lvgl_port_disp_deinit(void);
/** 1: LVGL draws in the panel's orientation (the rotated drawing reads the flag through the display
 * driver's user_data). lvgl_port_disp_init resets it to 0. */
void lvgl_port_disp_set_rotated(i32 flag);
/** The draw-rotated flag. */
i32 lvgl_port_disp_get_rotated(void);
