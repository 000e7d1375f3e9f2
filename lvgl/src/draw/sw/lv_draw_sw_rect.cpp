/**
 * @file lv_draw_sw_rect.cpp
 * Rectangles in software: shadow, background (colour or gradient, rounded through a radius mask), the
 * background picture through the port's placement step, border and outline.
 */
#include "lv_draw_sw.h"

#include <stddef.h>

#include "../lvgl_port_draw.h"
#include "../../misc/lv_math.h"
#include "../../misc/lv_mem.h"

static void draw_shadow(const lv_area_t *coords, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc);
static void draw_bg(const lv_area_t *coords, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc);
static void draw_border(const lv_area_t *coords, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc);
static void draw_outline(const lv_area_t *coords, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc);

void lv_draw_sw_rect(const lv_area_t *coords, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc)
{
    draw_shadow(coords, clip, dsc);
    draw_bg(coords, clip, dsc);
    lvgl_port_draw_bg_img(coords, clip, dsc);
    draw_border(coords, clip, dsc);
    draw_outline(coords, clip, dsc);
}

static lv_coord_t cap_radius(const lv_area_t *a, lv_coord_t r)
{
    lv_coord_t short_side = LV_MIN(lv_area_get_width(a), lv_area_get_height(a));
    if (r > short_side / 2)
        r = (lv_coord_t)(short_side / 2);
    return r < 0 ? 0 : r;
}

void _lv_draw_sw_blend_row(const lv_area_t *clip, const lv_area_t *row, lv_color_t color, lv_opa_t *mask,
                           lv_draw_mask_res_t res, lv_opa_t opa, lv_blend_mode_t mode)
{
    if (res == LV_DRAW_MASK_RES_CHANGED && mask != NULL && lvgl_port_draw_rotation() == 1)
        lvgl_port_mask_line_reverse(mask, lv_area_get_width(row));
    lv_draw_blend_fill(clip, row, color, res == LV_DRAW_MASK_RES_CHANGED ? mask : NULL, res, opa, mode);
}

void _lv_draw_sw_fill_masked(const lv_area_t *area, const lv_area_t *clip, lv_color_t color, lv_opa_t opa,
                             lv_blend_mode_t mode)
{
    lv_area_t d;
    if (!_lv_area_intersect(&d, area, clip))
        return;
    if (!lv_draw_mask_is_any(&d)) {
        lv_draw_blend_fill(clip, &d, color, NULL, LV_DRAW_MASK_RES_FULL_COVER, opa, mode);
        return;
    }
    lv_coord_t w = lv_area_get_width(&d);
    lv_opa_t *mask_buf = (lv_opa_t *)_lv_mem_buf_get((uint32_t)w);
    if (mask_buf == NULL)
        return;
    lv_area_t row;
    row.x1 = d.x1;
    row.x2 = d.x2;
    for (lv_coord_t y = d.y1; y <= d.y2; y++) {
        row.y1 = y;
        row.y2 = y;
        lv_memset_ff(mask_buf, (size_t)w);
        lv_draw_mask_res_t res = lv_draw_mask_apply(mask_buf, d.x1, y, w);
        if (res == LV_DRAW_MASK_RES_TRANSP)
            continue;
        _lv_draw_sw_blend_row(clip, &row, color, mask_buf, res, opa, mode);
    }
    _lv_mem_buf_release(mask_buf);
}

/* Colour of position i of a gradient of size positions. */
static lv_color_t grad_color(const lv_draw_rect_dsc_t *dsc, int32_t i, int32_t size)
{
    int32_t min = (dsc->bg_main_color_stop * size) >> 8;
    int32_t max = (dsc->bg_grad_color_stop * size) >> 8;
    if (i <= min)
        return dsc->bg_color;
    if (i >= max)
        return dsc->bg_grad_color;
    int32_t mix = ((i - min) * 255) / (max - min);
    return lv_color_mix(dsc->bg_grad_color, dsc->bg_color, (uint8_t)mix);
}

static void draw_bg(const lv_area_t *coords, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc)
{
    if (dsc->bg_opa <= LV_OPA_MIN)
        return;
    lv_area_t bg_coords = *coords;
    /* An opaque border hides the background's anti-aliased edge: keep the background 1 px inside it. */
    if (dsc->border_width > 1 && dsc->border_opa >= LV_OPA_MAX && dsc->radius != 0) {
        if (dsc->border_side & LV_BORDER_SIDE_TOP)
            bg_coords.y1++;
        if (dsc->border_side & LV_BORDER_SIDE_BOTTOM)
            bg_coords.y2--;
        if (dsc->border_side & LV_BORDER_SIDE_LEFT)
            bg_coords.x1++;
        if (dsc->border_side & LV_BORDER_SIDE_RIGHT)
            bg_coords.x2--;
    }
    lv_area_t d;
    if (!_lv_area_intersect(&d, &bg_coords, clip))
        return;

    lv_grad_dir_t grad_dir = dsc->bg_grad_dir;
    if (dsc->bg_color.full == dsc->bg_grad_color.full)
        grad_dir = LV_GRAD_DIR_NONE;
    lv_coord_t rout = cap_radius(&bg_coords, dsc->radius);

    lv_draw_mask_radius_param_t mask_rout_param;
    int16_t mask_rout_id = LV_MASK_ID_INV;
    if (rout > 0) {
        lv_draw_mask_radius_init(&mask_rout_param, &bg_coords, rout, false);
        mask_rout_id = lv_draw_mask_add(&mask_rout_param, NULL);
    }
    bool mask_any = lv_draw_mask_is_any(&d);

    if (!mask_any && grad_dir == LV_GRAD_DIR_NONE) {
        lv_draw_blend_fill(clip, &d, dsc->bg_color, NULL, LV_DRAW_MASK_RES_FULL_COVER, dsc->bg_opa, dsc->blend_mode);
    } else {
        lv_coord_t w = lv_area_get_width(&d);
        lv_opa_t *mask_buf = (lv_opa_t *)_lv_mem_buf_get((uint32_t)w);
        lv_color_t *grad_map = NULL;
        if (grad_dir == LV_GRAD_DIR_HOR) {
            grad_map = (lv_color_t *)_lv_mem_buf_get((uint32_t)(w * sizeof(lv_color_t)));
            if (grad_map) {
                int32_t gw = lv_area_get_width(&bg_coords);
                for (lv_coord_t i = 0; i < w; i++)
                    grad_map[i] = grad_color(dsc, d.x1 - bg_coords.x1 + i, gw);
            }
        }
        if (mask_buf && (grad_dir != LV_GRAD_DIR_HOR || grad_map)) {
            int32_t gh = lv_area_get_height(&bg_coords);
            lv_area_t row;
            row.x1 = d.x1;
            row.x2 = d.x2;
            for (lv_coord_t y = d.y1; y <= d.y2; y++) {
                row.y1 = y;
                row.y2 = y;
                lv_draw_mask_res_t res = LV_DRAW_MASK_RES_FULL_COVER;
                if (mask_any) {
                    lv_memset_ff(mask_buf, (size_t)w);
                    res = lv_draw_mask_apply(mask_buf, d.x1, y, w);
                    if (res == LV_DRAW_MASK_RES_TRANSP)
                        continue;
                    if (res == LV_DRAW_MASK_RES_CHANGED && lvgl_port_draw_rotation() == 1)
                        lvgl_port_mask_line_reverse(mask_buf, w);
                }
                lv_opa_t *m = res == LV_DRAW_MASK_RES_CHANGED ? mask_buf : NULL;
                if (grad_dir == LV_GRAD_DIR_HOR) {
                    lv_draw_blend_map(clip, &row, grad_map, m, res, dsc->bg_opa, dsc->blend_mode);
                } else {
                    lv_color_t c = grad_dir == LV_GRAD_DIR_VER ? grad_color(dsc, y - bg_coords.y1, gh) : dsc->bg_color;
                    lv_draw_blend_fill(clip, &row, c, m, res, dsc->bg_opa, dsc->blend_mode);
                }
            }
        }
        if (grad_map)
            _lv_mem_buf_release(grad_map);
        if (mask_buf)
            _lv_mem_buf_release(mask_buf);
    }

    if (mask_rout_id != LV_MASK_ID_INV) {
        lv_draw_mask_remove_id(mask_rout_id);
        lv_draw_mask_free_param(&mask_rout_param);
    }
}

/* The ring between an outer and an inner rounded rectangle, filled through the mask stack. */
static void draw_ring(const lv_area_t *outer, lv_coord_t rout, const lv_area_t *inner, lv_coord_t rin,
                      const lv_area_t *clip, lv_color_t color, lv_opa_t opa, lv_blend_mode_t mode)
{
    lv_draw_mask_radius_param_t out_param, in_param;
    lv_draw_mask_radius_init(&out_param, outer, rout, false);
    lv_draw_mask_radius_init(&in_param, inner, rin, true);
    int16_t out_id = lv_draw_mask_add(&out_param, NULL);
    int16_t in_id = lv_draw_mask_add(&in_param, NULL);

    lv_area_t d;
    if (_lv_area_intersect(&d, outer, clip)) {
        /* The inside rows only need their two side parts. */
        lv_area_t part;
        lv_coord_t band_top = (lv_coord_t)(inner->y1 + rin), band_bottom = (lv_coord_t)(inner->y2 - rin);
        if (band_top <= band_bottom && inner->x1 <= inner->x2) {
            /* rows above the straight inner band */
            lv_area_set(&part, outer->x1, outer->y1, outer->x2, (lv_coord_t)(band_top - 1));
            _lv_draw_sw_fill_masked(&part, clip, color, opa, mode);
            lv_area_set(&part, outer->x1, band_top, (lv_coord_t)(inner->x1 - 1), band_bottom);
            _lv_draw_sw_fill_masked(&part, clip, color, opa, mode);
            lv_area_set(&part, (lv_coord_t)(inner->x2 + 1), band_top, outer->x2, band_bottom);
            _lv_draw_sw_fill_masked(&part, clip, color, opa, mode);
            lv_area_set(&part, outer->x1, (lv_coord_t)(band_bottom + 1), outer->x2, outer->y2);
            _lv_draw_sw_fill_masked(&part, clip, color, opa, mode);
        } else {
            _lv_draw_sw_fill_masked(outer, clip, color, opa, mode);
        }
    }

    lv_draw_mask_remove_id(in_id);
    lv_draw_mask_remove_id(out_id);
    lv_draw_mask_free_param(&in_param);
    lv_draw_mask_free_param(&out_param);
}

static void draw_border(const lv_area_t *coords, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc)
{
    if (dsc->border_opa <= LV_OPA_MIN || dsc->border_width == 0 || dsc->border_side == LV_BORDER_SIDE_NONE ||
        dsc->border_post)
        return;
    lv_coord_t rout = cap_radius(coords, dsc->radius);
    lv_coord_t bw = dsc->border_width;
    lv_area_t inner = *coords;
    /* A side without border pushes the inner edge out past the outer one. */
    lv_coord_t far = (lv_coord_t)(rout + bw + 1);
    inner.x1 = (lv_coord_t)(inner.x1 + ((dsc->border_side & LV_BORDER_SIDE_LEFT) ? bw : -far));
    inner.x2 = (lv_coord_t)(inner.x2 - ((dsc->border_side & LV_BORDER_SIDE_RIGHT) ? bw : -far));
    inner.y1 = (lv_coord_t)(inner.y1 + ((dsc->border_side & LV_BORDER_SIDE_TOP) ? bw : -far));
    inner.y2 = (lv_coord_t)(inner.y2 - ((dsc->border_side & LV_BORDER_SIDE_BOTTOM) ? bw : -far));
    lv_coord_t rin = (lv_coord_t)LV_MAX(rout - bw, 0);
    if (inner.x1 > inner.x2 || inner.y1 > inner.y2) {
        /* The border fills the whole rectangle. */
        lv_draw_mask_radius_param_t out_param;
        lv_draw_mask_radius_init(&out_param, coords, rout, false);
        int16_t id = rout > 0 ? lv_draw_mask_add(&out_param, NULL) : LV_MASK_ID_INV;
        _lv_draw_sw_fill_masked(coords, clip, dsc->border_color, dsc->border_opa, dsc->blend_mode);
        if (id != LV_MASK_ID_INV)
            lv_draw_mask_remove_id(id);
        lv_draw_mask_free_param(&out_param);
        return;
    }
    draw_ring(coords, rout, &inner, rin, clip, dsc->border_color, dsc->border_opa, dsc->blend_mode);
}

static void draw_outline(const lv_area_t *coords, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc)
{
    if (dsc->outline_opa <= LV_OPA_MIN || dsc->outline_width == 0)
        return;
    lv_area_t inner = *coords;
    lv_area_increase(&inner, dsc->outline_pad, dsc->outline_pad);
    lv_area_t outer = inner;
    lv_area_increase(&outer, dsc->outline_width, dsc->outline_width);
    lv_coord_t rin = cap_radius(&inner, dsc->radius);
    if (dsc->radius > 0 && rin > 0)
        rin = cap_radius(&inner, (lv_coord_t)(cap_radius(coords, dsc->radius) + dsc->outline_pad));
    lv_coord_t rout = rin > 0 ? cap_radius(&outer, (lv_coord_t)(rin + dsc->outline_width)) : 0;
    draw_ring(&outer, rout, &inner, rin, clip, dsc->outline_color, dsc->outline_opa, dsc->blend_mode);
}

/* Shadow */

static uint32_t isqrt32(uint32_t v)
{
    uint32_t r = 0, bit = 1u << 30;
    while (bit > v)
        bit >>= 2;
    while (bit) {
        if (v >= r + bit) {
            v -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return r;
}

/* Signed distance (in 1/16 px) of the pixel centre (px2, py2, doubled) from a rounded rectangle given by its
 * doubled edges and doubled radius; negative inside. */
static int32_t rrect_dist16(int32_t px2, int32_t py2, int32_t x1_2, int32_t y1_2, int32_t x2_2, int32_t y2_2,
                            int32_t r2)
{
    int32_t cx1 = x1_2 + r2, cx2 = x2_2 - r2, cy1 = y1_2 + r2, cy2 = y2_2 - r2;
    int32_t qx = px2 < cx1 ? cx1 - px2 : (px2 > cx2 ? px2 - cx2 : 0);
    int32_t qy = py2 < cy1 ? cy1 - py2 : (py2 > cy2 ? py2 - cy2 : 0);
    int32_t d2; /* doubled distance * 8 */
    if (qx == 0 && qy == 0) {
        /* inside the inner rectangle: distance to the nearest edge, negative */
        int32_t dx = LV_MIN(px2 - x1_2, x2_2 - px2), dy = LV_MIN(py2 - y1_2, y2_2 - py2);
        return -LV_MIN(dx, dy) * 8;
    }
    if (qx == 0)
        d2 = qy * 8;
    else if (qy == 0)
        d2 = qx * 8;
    else
        d2 = (int32_t)isqrt32((uint32_t)(qx * qx + qy * qy) * 64);
    return d2 - r2 * 8;
}

static void draw_shadow(const lv_area_t *coords, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc)
{
    if (dsc->shadow_width == 0 || dsc->shadow_opa <= LV_OPA_MIN)
        return;
    if (dsc->shadow_width == 1 && dsc->shadow_spread <= 0 && dsc->shadow_ofs_x == 0 && dsc->shadow_ofs_y == 0)
        return;

    lv_area_t core = *coords;
    lv_area_move(&core, dsc->shadow_ofs_x, dsc->shadow_ofs_y);
    lv_area_increase(&core, dsc->shadow_spread, dsc->shadow_spread);
    if (core.x1 > core.x2 || core.y1 > core.y2)
        return;
    lv_coord_t sw = dsc->shadow_width;
    lv_area_t sh_area = core;
    lv_area_increase(&sh_area, (lv_coord_t)(sw / 2 + 1), (lv_coord_t)(sw / 2 + 1));
    lv_area_t d;
    if (!_lv_area_intersect(&d, &sh_area, clip))
        return;

    lv_coord_t r_obj = cap_radius(coords, dsc->radius);
    lv_coord_t r_core = cap_radius(&core, (lv_coord_t)(r_obj + dsc->shadow_spread));

    /* Not under the object itself. */
    lv_draw_mask_radius_param_t obj_param;
    lv_draw_mask_radius_init(&obj_param, coords, r_obj, true);
    int16_t obj_id = lv_draw_mask_add(&obj_param, NULL);

    lv_coord_t w = lv_area_get_width(&d);
    lv_opa_t *mask_buf = (lv_opa_t *)_lv_mem_buf_get((uint32_t)w);
    if (mask_buf) {
        int32_t x1_2 = 2 * core.x1, x2_2 = 2 * (core.x2 + 1), y1_2 = 2 * core.y1, y2_2 = 2 * (core.y2 + 1);
        int32_t r2 = 2 * r_core;
        int32_t half16 = sw * 8; /* sw / 2 in 1/16 px */
        lv_area_t row;
        row.x1 = d.x1;
        row.x2 = d.x2;
        for (lv_coord_t y = d.y1; y <= d.y2; y++) {
            bool any = false;
            /* The object's own pixels on this row get no shadow: skip working them out. */
            int32_t skip1 = INT32_MAX, skip2 = INT32_MIN;
            if (y >= coords->y1 && y <= coords->y2) {
                bool corner_row = y < coords->y1 + r_obj || y > coords->y2 - r_obj;
                skip1 = coords->x1 + (corner_row ? r_obj : 0);
                skip2 = coords->x2 - (corner_row ? r_obj : 0);
            }
            for (lv_coord_t i = 0; i < w; i++) {
                if (d.x1 + i >= skip1 && d.x1 + i <= skip2) {
                    mask_buf[i] = 0;
                    continue;
                }
                int32_t dist = rrect_dist16(2 * (d.x1 + i) + 1, 2 * y + 1, x1_2, y1_2, x2_2, y2_2, r2);
                /* Linear fall-off across the blur width, centred on the edge. */
                int32_t v = half16 - dist; /* 0 .. 2 * half16 */
                lv_opa_t o;
                if (v <= 0)
                    o = 0;
                else if (v >= 2 * half16)
                    o = 255;
                else
                    o = (lv_opa_t)((v * 255) / (2 * half16));
                mask_buf[i] = o;
                if (o)
                    any = true;
            }
            if (!any)
                continue;
            lv_draw_mask_res_t res = lv_draw_mask_apply(mask_buf, d.x1, y, w);
            if (res == LV_DRAW_MASK_RES_TRANSP)
                continue;
            row.y1 = y;
            row.y2 = y;
            _lv_draw_sw_blend_row(clip, &row, dsc->shadow_color, mask_buf, LV_DRAW_MASK_RES_CHANGED, dsc->shadow_opa,
                                  dsc->blend_mode);
        }
        _lv_mem_buf_release(mask_buf);
    }
    lv_draw_mask_remove_id(obj_id);
    lv_draw_mask_free_param(&obj_param);
}
