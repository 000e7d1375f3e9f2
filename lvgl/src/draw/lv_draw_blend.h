/**
 * @file lv_draw_blend.h
 * Blending a colour or a pixel map into the display buffer through a mask buffer.
 */
#pragma once

#include <stdint.h>
#include "lv_conf.h"
#include "../misc/lv_area.h"
#include "../misc/lv_color.h"
#include "../misc/lv_style.h"
#include "lv_draw_mask.h"

/**
 * Fill fill_area (clipped to clip_area) with color. On a panel turned by 90 or 270 degrees (the draw-rotated
 * flag on) both areas are turned into panel coordinates first; the mask is then read in panel order.
 * @param mask     opacities of the area's pixels, or null
 * @param mask_res LV_DRAW_MASK_RES_CHANGED when mask is to be used, FULL_COVER when not, TRANSP: nothing to do
 */
void lv_draw_blend_fill(const lv_area_t *clip_area, const lv_area_t *fill_area, lv_color_t color, lv_opa_t *mask,
                        lv_draw_mask_res_t mask_res, lv_opa_t opa, lv_blend_mode_t mode);

/** Copy a pixel map covering map_area (clipped to clip_area) into the buffer. */
void lv_draw_blend_map(const lv_area_t *clip_area, const lv_area_t *map_area, const lv_color_t *map_buf, lv_opa_t *mask,
                       lv_draw_mask_res_t mask_res, lv_opa_t opa, lv_blend_mode_t mode);
