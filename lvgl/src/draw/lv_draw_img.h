/**
 * @file lv_draw_img.h
 * Drawing images, with rotation and zoom about a pivot and recolouring.
 */
#pragma once

#include <stdint.h>
#include "lv_conf.h"
#include "lv_img_decoder.h"
#include "lv_img_buf.h"
#include "../misc/lv_style.h"

typedef struct {
    uint16_t angle; /**< rotation in 0.1 degree */
    uint16_t zoom;  /**< 256: no zoom */
    lv_point_t pivot;
    lv_color_t recolor;
    lv_opa_t recolor_opa;
    lv_opa_t opa;
    lv_blend_mode_t blend_mode : 4;
    int32_t frame_id;
    uint8_t antialias : 1;
} lv_draw_img_dsc_t;

/** Defaults: opaque, no rotation, zoom 256, no recolour. */
void lv_draw_img_dsc_init(lv_draw_img_dsc_t *dsc);
/** Draw an image source (lv_img_dsc_t, file name or symbol) in coords, clipped to mask; "No\ndata" on failure. */
void lv_draw_img(const lv_area_t *coords, const lv_area_t *mask, const void *src, const lv_draw_img_dsc_t *dsc);
/** VARIABLE when the first byte is below 0x20, SYMBOL when it is 0x80 or above, else FILE. */
lv_img_src_t lv_img_src_get_type(const void *src);
/** Bits per pixel of a colour format. */
uint8_t lv_img_cf_get_px_size(lv_img_cf_t cf);
bool lv_img_cf_is_chroma_keyed(lv_img_cf_t cf);
bool lv_img_cf_has_alpha(lv_img_cf_t cf);

/** Sine and cosine of an angle in 0.1 degree, scaled to 32768 (exact at multiples of 90 degrees). */
void _lv_img_trigo(int32_t angle, int32_t *sin_out, int32_t *cos_out);
