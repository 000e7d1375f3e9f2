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

/** The rotation (0..3) the renderer draws in: always 0, the renderer draws in logical orientation. */
int lvgl_port_draw_rotation(void);
