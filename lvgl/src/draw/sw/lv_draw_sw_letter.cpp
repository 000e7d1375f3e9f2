/**
 * @file lv_draw_sw_letter.cpp
 * Letters in software: the glyph's visible part is turned into one opacity buffer (through the bpp opacity
 * table, with the letter's opacity folded in), passed row by row through the active masks, and blended with
 * one fill.
 */
#include "lv_draw_sw.h"

#include <stddef.h>

#include "../lvgl_port_draw.h"
#include "../../misc/lv_mem.h"
#include "../../misc/lv_math.h"

static const uint8_t bpp1_opa_table[2] = {0, 255};
static const uint8_t bpp2_opa_table[4] = {0, 85, 170, 255};
static const uint8_t bpp4_opa_table[16] = {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255};

/* The panel-order index of visible column c of visible row r of a glyph of rows x cols visible pixels: turn 1
 * runs the logical rows up the panel columns, turn 3 down them, right to left. */
uint32_t _lv_draw_sw_letter_index(int32_t r, int32_t c, int32_t rows, int32_t cols, int turn)
{
    if (turn == 1)
        return (uint32_t)(rows * (cols - 1 - c) + r);
    if (turn == 3)
        return (uint32_t)(rows * c + (rows - 1 - r));
    return (uint32_t)(r * cols + c);
}

static void glyph_row_turn(lv_opa_t *mask_buf, const lv_opa_t *row, int32_t r, int32_t rows, int32_t cols, int turn)
{
    for (int32_t c = 0; c < cols; c++)
        mask_buf[_lv_draw_sw_letter_index(r, c, rows, cols, turn)] = row[c];
}

static void draw_letter_normal(lv_coord_t pos_x, lv_coord_t pos_y, const lv_font_glyph_dsc_t *g,
                               const lv_area_t *clip_area, const uint8_t *map_p, lv_color_t color, lv_opa_t opa,
                               lv_blend_mode_t blend_mode)
{
    uint32_t bpp = g->bpp;
    const uint8_t *table;
    uint8_t table_buf[256];
    uint32_t levels;
    switch (bpp) {
        case 1:
            table = bpp1_opa_table;
            levels = 2;
            break;
        case 2:
            table = bpp2_opa_table;
            levels = 4;
            break;
        case 4:
            table = bpp4_opa_table;
            levels = 16;
            break;
        case 8:
            table = NULL;
            levels = 256;
            break;
        default:
            return; /* no other depth is drawn */
    }
    for (uint32_t k = 0; k < levels; k++) {
        uint32_t v = table ? table[k] : k;
        table_buf[k] = opa >= LV_OPA_MAX ? (uint8_t)v : (uint8_t)((v * opa) >> 8);
    }

    int32_t box_w = g->box_w, box_h = g->box_h;
    /* The visible part of the glyph box. */
    int32_t col_start = pos_x >= clip_area->x1 ? 0 : clip_area->x1 - pos_x;
    int32_t col_end = pos_x + box_w <= clip_area->x2 ? box_w : clip_area->x2 - pos_x + 1;
    int32_t row_start = pos_y >= clip_area->y1 ? 0 : clip_area->y1 - pos_y;
    int32_t row_end = pos_y + box_h <= clip_area->y2 ? box_h : clip_area->y2 - pos_y + 1;
    int32_t cols = col_end - col_start, rows = row_end - row_start;
    if (cols <= 0 || rows <= 0)
        return;

    lv_opa_t *mask_buf = (lv_opa_t *)_lv_mem_buf_get((uint32_t)(box_w * box_h));
    if (mask_buf == NULL)
        return;
    /* On a turned panel the rows are scattered into panel order: each is made in a row buffer first. */
    int turn = lvgl_port_draw_turn();
    lv_opa_t *row_buf = turn != 0 ? (lv_opa_t *)_lv_mem_buf_get((uint32_t)cols) : NULL;
    if (turn != 0 && row_buf == NULL) {
        _lv_mem_buf_release(mask_buf);
        return;
    }

    lv_area_t fill_area;
    fill_area.x1 = (lv_coord_t)(pos_x + col_start);
    fill_area.x2 = (lv_coord_t)(pos_x + col_end - 1);
    fill_area.y1 = (lv_coord_t)(pos_y + row_start);
    fill_area.y2 = (lv_coord_t)(pos_y + row_end - 1);
    bool mask_any = lv_draw_mask_is_any(&fill_area);
    uint32_t bit_mask = (1u << bpp) - 1;

    for (int32_t r = 0; r < rows; r++) {
        lv_opa_t *dst = turn != 0 ? row_buf : &mask_buf[r * cols];
        uint32_t bit_pos = (uint32_t)(((row_start + r) * box_w + col_start)) * bpp;
        if (bpp == 4) {
            /* Two pixels a byte: the high nibble first. */
            int32_t c = 0;
            const uint8_t *src = &map_p[bit_pos >> 3];
            if (bit_pos & 4) {
                dst[c++] = table_buf[*src++ & 0xF];
            }
            for (; c + 1 < cols; c += 2, src++) {
                dst[c] = table_buf[*src >> 4];
                dst[c + 1] = table_buf[*src & 0xF];
            }
            if (c < cols)
                dst[c] = table_buf[*src >> 4];
        } else {
            for (int32_t c = 0; c < cols; c++, bit_pos += bpp) {
                uint8_t byte = map_p[bit_pos >> 3];
                uint32_t shift = 8 - bpp - (bit_pos & 7);
                dst[c] = table_buf[(byte >> shift) & bit_mask];
            }
        }
        if (mask_any) {
            lv_draw_mask_res_t res =
                lv_draw_mask_apply(dst, fill_area.x1, (lv_coord_t)(fill_area.y1 + r), (lv_coord_t)cols);
            if (res == LV_DRAW_MASK_RES_TRANSP)
                lv_memset_00(dst, (size_t)cols);
        }
        if (turn != 0)
            glyph_row_turn(mask_buf, row_buf, r, rows, cols, turn);
    }
    lv_draw_blend_fill(clip_area, &fill_area, color, mask_buf, LV_DRAW_MASK_RES_CHANGED, LV_OPA_COVER, blend_mode);
    if (row_buf != NULL)
        _lv_mem_buf_release(row_buf);
    _lv_mem_buf_release(mask_buf);
}

void lv_draw_sw_letter(const lv_point_t *pos_p, const lv_area_t *clip_area, const lv_font_t *font_p, uint32_t letter,
                       lv_color_t color, lv_opa_t opa, lv_blend_mode_t blend_mode)
{
    if (opa < LV_OPA_MIN || font_p == NULL)
        return;
    if (opa > LV_OPA_MAX)
        opa = LV_OPA_COVER;
    lv_font_glyph_dsc_t g;
    if (!lv_font_get_glyph_dsc(font_p, &g, letter, '\0'))
        return;
    /* Zero-width and invisible glyphs draw nothing. */
    if (g.box_h == 0 || g.box_w == 0)
        return;

    int32_t pos_x = pos_p->x + g.ofs_x;
    int32_t pos_y = pos_p->y + (font_p->line_height - font_p->base_line) - g.box_h - g.ofs_y;
    if (pos_x + g.box_w < clip_area->x1 || pos_x > clip_area->x2 || pos_y + g.box_h < clip_area->y1 ||
        pos_y > clip_area->y2)
        return;
    const uint8_t *map_p = lv_font_get_glyph_bitmap(font_p, letter);
    if (map_p == NULL)
        return;
    draw_letter_normal((lv_coord_t)pos_x, (lv_coord_t)pos_y, &g, clip_area, map_p, color, opa, blend_mode);
}
