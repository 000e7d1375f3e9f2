/**
 * @file lv_draw_blend.cpp
 * Blending into the draw buffer of the display being refreshed. A mask buffer holds one opacity per pixel of
 * the area passed in (fill_area or map_area, row after row); only the part inside the clip area and the
 * buffer's own area is touched.
 */
#include "lv_draw_blend.h"

#include <stddef.h>
#include <string.h>

#include "lvgl_port_draw.h"
#include "sw/lv_draw_sw.h"
#include "../misc/lv_math.h"

/* A plain row fill: a few pixels one by one, then the filled part copied onto the rest, doubling. */
static inline void fill_row(lv_color_t *dst, lv_color_t color, int32_t n)
{
    int32_t done = n < 16 ? n : 16;
    for (int32_t i = 0; i < done; i++)
        dst[i] = color;
    while (done < n) {
        int32_t k = done <= n - done ? done : n - done;
        memcpy(&dst[done], dst, (size_t)k * sizeof(lv_color_t));
        done += k;
    }
}

static inline lv_color_t blend_px(lv_color_t fg, lv_color_t bg, lv_opa_t opa, lv_blend_mode_t mode)
{
    lv_color_t c = fg;
    switch (mode) {
        case LV_BLEND_MODE_ADDITIVE:
            c.ch.red = (uint16_t)LV_MIN(bg.ch.red + fg.ch.red, 31);
            c.ch.green = (uint16_t)LV_MIN(bg.ch.green + fg.ch.green, 63);
            c.ch.blue = (uint16_t)LV_MIN(bg.ch.blue + fg.ch.blue, 31);
            break;
        case LV_BLEND_MODE_SUBTRACTIVE:
            c.ch.red = (uint16_t)LV_MAX((int)bg.ch.red - (int)fg.ch.red, 0);
            c.ch.green = (uint16_t)LV_MAX((int)bg.ch.green - (int)fg.ch.green, 0);
            c.ch.blue = (uint16_t)LV_MAX((int)bg.ch.blue - (int)fg.ch.blue, 0);
            break;
        case LV_BLEND_MODE_MULTIPLY:
            c.ch.red = (uint16_t)((bg.ch.red * fg.ch.red) / 31);
            c.ch.green = (uint16_t)((bg.ch.green * fg.ch.green) / 63);
            c.ch.blue = (uint16_t)((bg.ch.blue * fg.ch.blue) / 31);
            break;
        default:
            break;
    }
    if (opa >= LV_OPA_MAX)
        return c;
    return lv_color_mix(c, bg, opa);
}

/* The mask's opacity of a pixel scaled by the fill's opacity. */
static inline lv_opa_t mask_opa(lv_opa_t m, lv_opa_t opa)
{
    return m == LV_OPA_COVER ? opa : (lv_opa_t)((m * opa) >> 8);
}

/* The end of the run of mask bytes equal to v (0 or 255) from x on, at most x2 + 1: eight at a time. */
static inline int32_t mask_run_end(const lv_opa_t *mrow, int32_t x, int32_t x2, lv_opa_t v)
{
    const uint64_t all = v ? ~(uint64_t)0 : 0;
    while (x + 7 <= x2) {
        uint64_t eight;
        memcpy(&eight, &mrow[x], 8);
        if (eight != all)
            break;
        x += 8;
    }
    while (x <= x2 && mrow[x] == v)
        x++;
    return x;
}

/* One row of a plain colour through its mask, x1..x2: transparent runs skipped, opaque runs filled, the rest
 * mixed pixel by pixel (a pixel mixed like its left neighbour reuses that result). */
static void fill_masked_row(lv_color_t *row, const lv_opa_t *mrow, int32_t x1, int32_t x2, lv_color_t color,
                            lv_opa_t opa)
{
    bool cover = opa >= LV_OPA_MAX;
    lv_opa_t last_m = 0;
    lv_color_t last_bg = lv_color_black(), last_res = lv_color_black();
    int32_t x = x1;
    while (x <= x2) {
        lv_opa_t m = mrow[x];
        if (m == 0) {
            x = mask_run_end(mrow, x + 1, x2, 0);
            continue;
        }
        if (m == LV_OPA_COVER && cover) {
            int32_t end = mask_run_end(mrow, x + 1, x2, LV_OPA_COVER);
            fill_row(&row[x], color, end - x);
            x = end;
            continue;
        }
        lv_opa_t o = cover ? m : mask_opa(m, opa);
        if (o == LV_OPA_COVER) {
            row[x] = color;
        } else {
            if (m != last_m || row[x].full != last_bg.full) {
                last_m = m;
                last_bg = row[x];
                last_res = lv_color_mix(color, last_bg, o);
            }
            row[x] = last_res;
        }
        x++;
    }
}

/* One column of a plain colour through its mask (a logical row on a turned panel): each pixel as a masked row
 * mixes it, stride pixels apart. */
static void fill_masked_column(lv_color_t *px, int32_t stride, const lv_opa_t *mask, int32_t n, lv_color_t color,
                               lv_opa_t opa)
{
    bool cover = opa >= LV_OPA_MAX;
    for (int32_t i = 0; i < n; i++, px += stride) {
        lv_opa_t m = mask[i];
        if (m == 0)
            continue;
        lv_opa_t o = cover ? m : mask_opa(m, opa);
        *px = o == LV_OPA_COVER ? color : lv_color_mix(color, *px, o);
    }
}

/* The draw buffer, its area and the part of area_in it may touch (relative to the buffer); false: nothing. */
static bool blend_target(const lv_area_t *clip_area, const lv_area_t *area_in, lv_disp_t **disp_out,
                         lv_color_t **buf_out, lv_area_t *draw_abs)
{
    lv_disp_t *disp = _lv_refr_get_disp_refreshing();
    if (disp == NULL)
        return false;
    lv_disp_draw_buf_t *draw_buf = lv_disp_get_draw_buf(disp);
    if (draw_buf == NULL || draw_buf->buf_act == NULL)
        return false;
    lv_area_t a;
    if (!_lv_area_intersect(&a, clip_area, area_in))
        return false;
    if (!_lv_area_intersect(draw_abs, &a, &draw_buf->area))
        return false;
    *disp_out = disp;
    *buf_out = (lv_color_t *)draw_buf->buf_act;
    return true;
}

void lv_draw_blend_fill(const lv_area_t *clip_area, const lv_area_t *fill_area, lv_color_t color, lv_opa_t *mask,
                        lv_draw_mask_res_t mask_res, lv_opa_t opa, lv_blend_mode_t mode)
{
    if (opa < LV_OPA_MIN || mask_res == LV_DRAW_MASK_RES_TRANSP)
        return;
    if (clip_area == NULL || fill_area == NULL)
        return;
    /* On a turned panel the logical areas become panel areas; the mask comes in panel order. */
    lv_area_t clip_turned, fill_turned;
    int turn = lvgl_port_draw_turn();
    if (turn != 0) {
        clip_turned = *clip_area;
        fill_turned = *fill_area;
        lv_area_rotate_disp(&clip_turned, turn);
        lv_area_rotate_disp(&fill_turned, turn);
        clip_area = &clip_turned;
        fill_area = &fill_turned;
    }
    lv_disp_t *disp;
    lv_color_t *buf;
    lv_area_t d;
    if (!blend_target(clip_area, fill_area, &disp, &buf, &d))
        return;
    lv_disp_draw_buf_t *draw_buf = lv_disp_get_draw_buf(disp);
    const lv_area_t *ba = &draw_buf->area;
    int32_t buf_w = lv_area_get_width(ba);
    bool use_mask = mask != NULL && mask_res == LV_DRAW_MASK_RES_CHANGED;
    int32_t mask_w = lv_area_get_width(fill_area);
    bool aa = disp->driver == NULL || disp->driver->antialiasing;
    lv_disp_drv_t *drv = disp->driver;

    /* A plain column (a logical row on a turned panel): pixel by pixel down the column, as its one-pixel rows
     * would be. */
    if (!use_mask && d.x1 == d.x2 && mode == LV_BLEND_MODE_NORMAL && !(drv && drv->set_px_cb)) {
        lv_color_t *px = buf + (size_t)(d.y1 - ba->y1) * buf_w - ba->x1 + d.x1;
        int32_t n = d.y2 - d.y1 + 1;
        if (opa >= LV_OPA_MAX) {
            for (int32_t i = 0; i < n; i++, px += buf_w)
                *px = color;
            return;
        }
        uint16_t pre[3];
        lv_color_premult(color, opa, pre);
        lv_opa_t inv = (lv_opa_t)(255 - opa);
        lv_color_t on_black = lv_color_mix(color, lv_color_black(), opa);
        for (int32_t i = 0; i < n; i++, px += buf_w)
            *px = px->full == 0 ? on_black : lv_color_mix_premult(pre, *px, inv);
        return;
    }

    /* Opaque plain fill: the first row is filled, the others are copies of it. */
    if (!use_mask && opa >= LV_OPA_MAX && mode == LV_BLEND_MODE_NORMAL && !(drv && drv->set_px_cb)) {
        lv_color_t *first = buf + (size_t)(d.y1 - ba->y1) * buf_w - ba->x1 + d.x1;
        int32_t n = d.x2 - d.x1 + 1;
        fill_row(first, color, n);
        for (int32_t y = d.y1 + 1; y <= d.y2; y++)
            memcpy(first + (size_t)(y - d.y1) * buf_w, first, (size_t)n * sizeof(lv_color_t));
        return;
    }

    if (use_mask && d.x1 == d.x2 && aa && mode == LV_BLEND_MODE_NORMAL && !(drv && drv->set_px_cb)) {
        lv_color_t *px = buf + (size_t)(d.y1 - ba->y1) * buf_w - ba->x1 + d.x1;
        const lv_opa_t *m = mask + (size_t)(d.y1 - fill_area->y1) * mask_w + (d.x1 - fill_area->x1);
        if (mask_w == 1) {
            fill_masked_column(px, buf_w, m, d.y2 - d.y1 + 1, color, opa);
            return;
        }
    }

    for (int32_t y = d.y1; y <= d.y2; y++) {
        lv_color_t *row = buf + (size_t)(y - ba->y1) * buf_w - ba->x1;
        const lv_opa_t *mrow = use_mask ? mask + (size_t)(y - fill_area->y1) * mask_w - fill_area->x1 : NULL;
        if (drv && drv->set_px_cb) {
            for (int32_t x = d.x1; x <= d.x2; x++) {
                lv_opa_t o = opa;
                if (mrow)
                    o = _lv_draw_mask_mix(mrow[x], opa);
                if (o <= LV_OPA_MIN)
                    continue;
                drv->set_px_cb(drv, (uint8_t *)buf, (lv_coord_t)buf_w, (lv_coord_t)(x - ba->x1),
                               (lv_coord_t)(y - ba->y1), color, o);
            }
            continue;
        }
        if (mrow == NULL) {
            if (opa >= LV_OPA_MAX && mode == LV_BLEND_MODE_NORMAL) {
                fill_row(&row[d.x1], color, d.x2 - d.x1 + 1);
            } else if (mode == LV_BLEND_MODE_NORMAL) {
                uint16_t pre[3];
                lv_color_premult(color, opa, pre);
                lv_opa_t inv = (lv_opa_t)(255 - opa);
                /* The first result stands for a black background, mixed plainly. */
                lv_color_t last_bg = lv_color_black(), last_res = lv_color_mix(color, last_bg, opa);
                for (int32_t x = d.x1; x <= d.x2; x++) {
                    if (row[x].full != last_bg.full) {
                        last_bg = row[x];
                        last_res = lv_color_mix_premult(pre, last_bg, inv);
                    }
                    row[x] = last_res;
                }
            } else {
                for (int32_t x = d.x1; x <= d.x2; x++)
                    row[x] = blend_px(color, row[x], opa, mode);
            }
            continue;
        }
        if (aa && mode == LV_BLEND_MODE_NORMAL) {
            fill_masked_row(row, mrow, d.x1, d.x2, color, opa);
            continue;
        }
        for (int32_t x = d.x1; x <= d.x2; x++) {
            lv_opa_t m = mrow[x];
            if (!aa)
                m = m > 128 ? LV_OPA_COVER : LV_OPA_TRANSP;
            lv_opa_t o = _lv_draw_mask_mix(m, opa);
            if (o <= LV_OPA_MIN)
                continue;
            row[x] = blend_px(color, row[x], o, mode);
        }
    }
}

void lv_draw_blend_map(const lv_area_t *clip_area, const lv_area_t *map_area, const lv_color_t *map_buf, lv_opa_t *mask,
                       lv_draw_mask_res_t mask_res, lv_opa_t opa, lv_blend_mode_t mode)
{
    if (opa < LV_OPA_MIN || mask_res == LV_DRAW_MASK_RES_TRANSP)
        return;
    if (clip_area == NULL || map_area == NULL || map_buf == NULL)
        return;
    lv_disp_t *disp;
    lv_color_t *buf;
    lv_area_t d;
    if (!blend_target(clip_area, map_area, &disp, &buf, &d))
        return;
    lv_disp_draw_buf_t *draw_buf = lv_disp_get_draw_buf(disp);
    const lv_area_t *ba = &draw_buf->area;
    int32_t buf_w = lv_area_get_width(ba);
    int32_t map_w = lv_area_get_width(map_area);
    bool use_mask = mask != NULL && mask_res == LV_DRAW_MASK_RES_CHANGED;
    bool aa = disp->driver == NULL || disp->driver->antialiasing;
    lv_disp_drv_t *drv = disp->driver;

    for (int32_t y = d.y1; y <= d.y2; y++) {
        lv_color_t *row = buf + (size_t)(y - ba->y1) * buf_w - ba->x1;
        size_t ofs = (size_t)(y - map_area->y1) * map_w;
        const lv_color_t *mp = map_buf + ofs - map_area->x1;
        const lv_opa_t *mrow = use_mask ? mask + ofs - map_area->x1 : NULL;
        for (int32_t x = d.x1; x <= d.x2; x++) {
            lv_opa_t o = opa;
            if (mrow) {
                lv_opa_t m = mrow[x];
                if (!aa)
                    m = m > 128 ? LV_OPA_COVER : LV_OPA_TRANSP;
                o = _lv_draw_mask_mix(m, opa);
            }
            if (o <= LV_OPA_MIN)
                continue;
            if (drv && drv->set_px_cb) {
                drv->set_px_cb(drv, (uint8_t *)buf, (lv_coord_t)buf_w, (lv_coord_t)(x - ba->x1),
                               (lv_coord_t)(y - ba->y1), mp[x], o);
                continue;
            }
            if (o >= LV_OPA_MAX && mode == LV_BLEND_MODE_NORMAL)
                row[x] = mp[x];
            else
                row[x] = blend_px(mp[x], row[x], o, mode);
        }
    }
}
