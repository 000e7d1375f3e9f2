/**
 * @file lv_draw_line.h
 * Drawing lines.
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
    lv_coord_t dash_width;
    lv_coord_t dash_gap;
    lv_opa_t opa;
    lv_blend_mode_t blend_mode : 2;
    uint8_t round_start : 1;
    uint8_t round_end : 1;
    uint8_t raw_end : 1; /**< do not round or extend the ends (for joined segments) */
} lv_draw_line_dsc_t;

/** Defaults: black, width 1, opaque. */
void lv_draw_line_dsc_init(lv_draw_line_dsc_t *dsc);
/** Draw a line from point1 to point2 inside clip. */
void lv_draw_line(const lv_point_t *point1, const lv_point_t *point2, const lv_area_t *clip,
                  const lv_draw_line_dsc_t *dsc);
