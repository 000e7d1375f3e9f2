/**
 * @file lv_draw_rect.h
 * Drawing rectangles: shadow, background (colour, gradient, picture), border and outline.
 */
#pragma once

#include <stdint.h>
#include "lv_conf.h"
#include "../misc/lv_area.h"
#include "../misc/lv_color.h"
#include "../misc/lv_style.h"

#define LV_RADIUS_CIRCLE 0x7FFF /**< a radius that makes a circle or pill */

typedef struct {
    lv_coord_t radius;
    lv_blend_mode_t blend_mode;

    /* Background */
    lv_opa_t bg_opa;
    lv_color_t bg_color;
    lv_color_t bg_grad_color;
    uint8_t bg_main_color_stop;
    uint8_t bg_grad_color_stop;
    lv_grad_dir_t bg_grad_dir : 3;

    /* Background picture */
    const void *bg_img_src;
    const void *bg_img_symbol_font;
    lv_color_t bg_img_recolor;
    lv_opa_t bg_img_opa;
    lv_opa_t bg_img_recolor_opa;
    uint8_t bg_img_tiled; /**< placement of the picture, 0..3 */
    int16_t bg_img_ofs_x; /**< offset of the picture for placement 3 */
    int16_t bg_img_ofs_y;

    /* Border */
    lv_color_t border_color;
    lv_coord_t border_width;
    lv_opa_t border_opa;
    uint8_t border_post : 1; /**< draw the border after the children */
    lv_border_side_t border_side : 5;

    /* Outline */
    lv_color_t outline_color;
    lv_coord_t outline_width;
    lv_coord_t outline_pad;
    lv_opa_t outline_opa;

    /* Shadow */
    lv_color_t shadow_color;
    lv_coord_t shadow_width;
    lv_coord_t shadow_ofs_x;
    lv_coord_t shadow_ofs_y;
    lv_coord_t shadow_spread;
    lv_opa_t shadow_opa;
} lv_draw_rect_dsc_t;

/** Defaults: opaque white background, black border of width 0, full border sides, picture offsets 0. */
void lv_draw_rect_dsc_init(lv_draw_rect_dsc_t *dsc);
/** Draw a rectangle inside the clip area. */
void lv_draw_rect(const lv_area_t *coords, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc);
