/**
 * @file lvgl_port_draw.h
 * The system's own steps inside the renderer: background-picture placement, mask-line reversal and the
 * effective draw rotation.
 */
#pragma once

#include <stdint.h>
#include "lv_conf.h"
#include "lv_draw_rect.h"

/**
 * The background-picture step of the rectangle renderer. dsc->bg_img_tiled is the placement: 0 centred,
 * 1 tiled from the top-left corner, 3 at (x1 - bg_img_ofs_x, y1 - bg_img_ofs_y), any other value at the
 * top-left corner. A symbol source is centred in its font and recolour. The picture stays inside the object,
 * the clip area and the screen.
 */
void lvgl_port_draw_bg_img(const lv_area_t *coords, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc);

/** Reverse len bytes of a mask line in place. */
void lvgl_port_mask_line_reverse(lv_opa_t *mask, lv_coord_t len);

/**
 * The rotation (0..3) the renderer draws in: the default display's rotation when its draw-rotated flag (the
 * 32-bit integer behind the driver's user data) is non-zero, else 0. A display without user data counts as
 * flag 0.
 */
int lvgl_port_draw_rotation(void);
/** 1 or 3 when the renderer draws straight into a panel turned by 90 or 270 degrees, else 0. */
int lvgl_port_draw_turn(void);
/** The default display's draw-rotated flag (0 without a display or user data). */
int32_t lvgl_port_draw_get_rotated(void);
/** Set the default display's draw-rotated flag; nothing without a display or user data. */
void lvgl_port_draw_set_rotated(int32_t value);
/**
 * An arc angle (degrees) in panel terms for turn 1 (90 degrees less, 360 added below 0) or 3 (90 degrees
 * more, 360 taken above 360); any other turn leaves it.
 */
int32_t lvgl_port_draw_arc_angle_turn(int32_t angle, int turn);
