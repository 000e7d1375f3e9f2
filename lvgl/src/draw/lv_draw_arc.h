/**
 * @file lv_draw_arc.h
 * Drawing arcs.
 */
#pragma once

#include <stdint.h>
#include "lv_conf.h"
#include "../misc/lv_area.h"
#include "../misc/lv_color.h"
#include "../misc/lv_style.h"

typedef struct {
    lv_color_t color;
    lv_coord_t width;
    const void *img_src; /**< an image that textures the arc, or null */
    lv_opa_t opa;
    lv_blend_mode_t blend_mode : 2;
    uint8_t rounded : 1;
} lv_draw_arc_dsc_t;

/** Defaults: black, width 1, opaque. */
void lv_draw_arc_dsc_init(lv_draw_arc_dsc_t *dsc);
/** Draw an arc about (center_x, center_y) from start_angle to end_angle (degrees, 0 = right, clockwise). */
void lv_draw_arc(lv_coord_t center_x, lv_coord_t center_y, uint16_t radius, uint16_t start_angle, uint16_t end_angle,
                 const lv_area_t *clip_area, const lv_draw_arc_dsc_t *dsc);
/** The area an arc covers. */
void lv_draw_arc_get_area(lv_coord_t x, lv_coord_t y, uint16_t radius, uint16_t start_angle, uint16_t end_angle,
                          lv_coord_t w, bool rounded, lv_area_t *area);
