/**
 * @file lv_draw_sw.h
 * The software renderer's entry points behind the draw API, and what its parts share.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "../lv_draw.h"
#include "../../core/lv_refr.h"
#include "../../hal/lv_hal_disp.h"

/** Rectangle: shadow, background, background picture (the port's placement hook), border, outline. */
void lv_draw_sw_rect(const lv_area_t *coords, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc);
/** Arc about (center_x, center_y); an image source textures it. */
void lv_draw_sw_arc(lv_coord_t center_x, lv_coord_t center_y, uint16_t radius, uint16_t start_angle, uint16_t end_angle,
                    const lv_area_t *clip_area, const lv_draw_arc_dsc_t *dsc);
/** Line from point1 to point2. */
void lv_draw_sw_line(const lv_point_t *point1, const lv_point_t *point2, const lv_area_t *clip,
                     const lv_draw_line_dsc_t *dsc);
/** One letter with its line box's top-left at pos_p. */
void lv_draw_sw_letter(const lv_point_t *pos_p, const lv_area_t *clip_area, const lv_font_t *font_p, uint32_t letter,
                       lv_color_t color, lv_opa_t opa, lv_blend_mode_t blend_mode);
/**
 * A decoded image (2-byte colours, optionally followed by an alpha byte per pixel) at map_area, rotated and
 * zoomed about the pivot as dsc says.
 */
void lv_draw_sw_img_decoded(const lv_area_t *map_area, const lv_area_t *clip_area, const uint8_t *map_p,
                            const lv_draw_img_dsc_t *dsc, bool chroma_key, bool alpha_byte);

/**
 * Fill area (clipped) with colour through the mask stack, row by row: rows the masks leave untouched are
 * filled plainly, changed rows through their mask.
 */
void _lv_draw_sw_fill_masked(const lv_area_t *area, const lv_area_t *clip, lv_color_t color, lv_opa_t opa,
                             lv_blend_mode_t mode);
/**
 * Blend one logical row (row.y1 == row.y2) with its mask. On a panel turned by 90 degrees the row runs up a
 * panel column, so a changed mask is reversed in place first.
 */
void _lv_draw_sw_blend_row(const lv_area_t *clip, const lv_area_t *row, lv_color_t color, lv_opa_t *mask,
                           lv_draw_mask_res_t res, lv_opa_t opa, lv_blend_mode_t mode);
/**
 * Where the opacity of visible column c of visible row r of a glyph with rows x cols visible pixels goes in
 * its buffer: r * cols + c, or in panel order on a panel turned by turn 1 or 3.
 */
uint32_t _lv_draw_sw_letter_index(int32_t r, int32_t c, int32_t rows, int32_t cols, int turn);

/** The logical pixel shown at panel pixel (px, py) of a panel turned by turn 1 or 3. */
static inline void _lv_draw_sw_panel_to_logical(lv_coord_t px, lv_coord_t py, int turn, lv_coord_t *x, lv_coord_t *y)
{
    if (turn == 1) {
        *x = (lv_coord_t)(lv_disp_get_hor_res(NULL) - 1 - py);
        *y = px;
    } else {
        *x = py;
        *y = (lv_coord_t)(lv_disp_get_ver_res(NULL) - 1 - px);
    }
}
