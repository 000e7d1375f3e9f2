/**
 * @file lv_draw_sw_img.cpp
 * Decoded images in software: each line of the visible part becomes a colour line and an opacity line
 * (image alpha, chroma key, the mask stack), then one map blend. Rotation and zoom sample the source
 * through the inverse transform about the pivot, pixel centre by pixel centre.
 */
#include "lv_draw_sw.h"

#include <stddef.h>

#include "../lvgl_port_draw.h"
#include "../../misc/lv_math.h"
#include "../../misc/lv_mem.h"

static inline int64_t floor_div(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

/* Colour and alpha of source pixel (x, y); outside the image it is transparent. */
static inline void read_px(const uint8_t *map_p, int32_t map_w, int32_t map_h, int32_t px_size, int32_t x, int32_t y,
                           bool chroma_key, lv_color_t chroma, lv_color_t *col, lv_opa_t *a)
{
    if (x < 0 || y < 0 || x >= map_w || y >= map_h) {
        col->full = 0;
        *a = 0;
        return;
    }
    const uint8_t *px = map_p + ((size_t)y * map_w + x) * px_size;
    col->full = (uint16_t)(px[0] | (px[1] << 8));
    *a = px_size == LV_IMG_PX_SIZE_ALPHA_BYTE ? px[2] : (lv_opa_t)LV_OPA_COVER;
    if (chroma_key && col->full == chroma.full)
        *a = 0;
}

/* What sampling one image needs: the source, its place and the inverse transform. */
typedef struct {
    const uint8_t *map_p;
    const lv_area_t *map_area;
    const lv_draw_img_dsc_t *dsc;
    int32_t map_w, map_h, px_size;
    bool transform, chroma_key, recolor;
    lv_color_t chroma;
    uint16_t recolor_premult[3];
    lv_opa_t recolor_inv;
    int32_t s, c;
    int64_t pivx2, pivy2, den;
} img_sampler_t;

static void sampler_init(img_sampler_t *sm, const lv_area_t *map_area, const uint8_t *map_p,
                         const lv_draw_img_dsc_t *dsc, bool chroma_key, bool alpha_byte)
{
    sm->map_p = map_p;
    sm->map_area = map_area;
    sm->dsc = dsc;
    sm->map_w = lv_area_get_width(map_area);
    sm->map_h = lv_area_get_height(map_area);
    sm->px_size = alpha_byte ? LV_IMG_PX_SIZE_ALPHA_BYTE : 2;
    sm->transform = dsc->angle != 0 || dsc->zoom != LV_IMG_ZOOM_NONE;
    sm->chroma_key = chroma_key;
    sm->chroma = LV_COLOR_CHROMA_KEY;
    sm->recolor = dsc->recolor_opa > LV_OPA_MIN;
    sm->recolor_inv = (lv_opa_t)(255 - dsc->recolor_opa);
    if (sm->recolor)
        lv_color_premult(dsc->recolor, dsc->recolor_opa, sm->recolor_premult);
    /* Inverse transform in doubled coordinates: source = pivot + R(-angle) * (dest - pivot) * 256 / zoom. */
    sm->s = 0;
    sm->c = 32768;
    if (sm->transform)
        _lv_img_trigo(dsc->angle, &sm->s, &sm->c);
    sm->pivx2 = 2 * (int64_t)(map_area->x1 + dsc->pivot.x);
    sm->pivy2 = 2 * (int64_t)(map_area->y1 + dsc->pivot.y);
    sm->den = (int64_t)dsc->zoom * 32768;
}

/* Colour and opacity of the image at logical screen pixel (x, y). */
static void sample_px(const img_sampler_t *sm, lv_coord_t x, lv_coord_t y, lv_color_t *col_out, lv_opa_t *a_out)
{
    const lv_draw_img_dsc_t *dsc = sm->dsc;
    const uint8_t *map_p = sm->map_p;
    int32_t map_w = sm->map_w, map_h = sm->map_h, px_size = sm->px_size;
    bool chroma_key = sm->chroma_key;
    lv_color_t chroma = sm->chroma;
    lv_color_t col;
    lv_opa_t a;
    if (sm->transform) {
        int32_t s = sm->s, c = sm->c;
        int64_t den = sm->den;
        int64_t dx2 = 2 * (int64_t)x + 1 - sm->pivx2, dy2 = 2 * (int64_t)y + 1 - sm->pivy2;
        int64_t ux = (c * dx2 + s * dy2) * 256, uy = (-s * dx2 + c * dy2) * 256;
        if (dsc->antialias) {
            /* The source position in 1/256 px from the image's top-left edge. */
            int64_t px256 = floor_div(ux * 128, den) + 256 * (int64_t)dsc->pivot.x;
            int64_t py256 = floor_div(uy * 128, den) + 256 * (int64_t)dsc->pivot.y;
            /* Edge coverage: the distance inside the image, in destination pixels, ramps over one. */
            int64_t in_x = LV_MIN(px256, (int64_t)map_w * 256 - px256);
            int64_t in_y = LV_MIN(py256, (int64_t)map_h * 256 - py256);
            int64_t cov_x = LV_CLAMP(0, 128 + in_x * dsc->zoom / 256, 256);
            int64_t cov_y = LV_CLAMP(0, 128 + in_y * dsc->zoom / 256, 256);
            int32_t cov = (int32_t)(cov_x * cov_y / 256);
            if (cov == 0) {
                col_out->full = 0;
                *a_out = 0;
                return;
            }
            /* Blend the four pixels around the position (from the pixel centres, edges clamped). */
            int64_t u = px256 - 128, v = py256 - 128;
            int32_t i0 = (int32_t)floor_div(u, 256), j0 = (int32_t)floor_div(v, 256);
            int32_t fx = (int32_t)(u - (int64_t)i0 * 256), fy = (int32_t)(v - (int64_t)j0 * 256);
            int32_t xs[2] = {LV_CLAMP(0, i0, map_w - 1), LV_CLAMP(0, i0 + 1, map_w - 1)};
            int32_t ys[2] = {LV_CLAMP(0, j0, map_h - 1), LV_CLAMP(0, j0 + 1, map_h - 1)};
            if (fx == 0 && fy == 0) {
                read_px(map_p, map_w, map_h, px_size, xs[0], ys[0], chroma_key, chroma, &col, &a);
            } else {
                const int32_t wts[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
                uint32_t sa = 0, sr = 0, sg = 0, sb = 0;
                for (int k = 0; k < 4; k++) {
                    if (wts[k] == 0)
                        continue;
                    lv_color_t pc;
                    lv_opa_t pa;
                    read_px(map_p, map_w, map_h, px_size, xs[k & 1], ys[k >> 1], chroma_key, chroma, &pc, &pa);
                    uint32_t wa = ((uint32_t)wts[k] * pa) >> 8; /* sums to at most 65280 */
                    sa += wa;
                    sr += wa * pc.ch.red;
                    sg += wa * pc.ch.green;
                    sb += wa * pc.ch.blue;
                }
                a = (lv_opa_t)(sa >> 8);
                if (sa) {
                    col.ch.red = (uint16_t)((sr + sa / 2) / sa);
                    col.ch.green = (uint16_t)((sg + sa / 2) / sa);
                    col.ch.blue = (uint16_t)((sb + sa / 2) / sa);
                } else {
                    col.full = 0;
                }
            }
            if (cov < 256)
                a = (lv_opa_t)((a * cov) >> 8);
        } else {
            /* absolute source position, doubled, relative to the image's top-left */
            int64_t sx2 = floor_div(ux, den) + 2 * dsc->pivot.x;
            int64_t sy2 = floor_div(uy, den) + 2 * dsc->pivot.y;
            read_px(map_p, map_w, map_h, px_size, (int32_t)floor_div(sx2, 2), (int32_t)floor_div(sy2, 2), chroma_key,
                    chroma, &col, &a);
        }
        if (a == 0) {
            col_out->full = 0;
            *a_out = 0;
            return;
        }
    } else {
        read_px(map_p, map_w, map_h, px_size, x - sm->map_area->x1, y - sm->map_area->y1, chroma_key, chroma, &col, &a);
    }
    if (sm->recolor)
        col = lv_color_mix_premult(sm->recolor_premult, col, sm->recolor_inv);
    *col_out = col;
    *a_out = a;
}

/* The logical pixel shown at panel pixel (px, py) of a panel turned by turn 1 or 3. */
static inline void panel_to_logical(lv_coord_t px, lv_coord_t py, int turn, lv_coord_t *x, lv_coord_t *y)
{
    if (turn == 1) {
        *x = (lv_coord_t)(lv_disp_get_hor_res(NULL) - 1 - py);
        *y = px;
    } else {
        *x = py;
        *y = (lv_coord_t)(lv_disp_get_ver_res(NULL) - 1 - px);
    }
}

void lv_draw_sw_img_decoded(const lv_area_t *map_area, const lv_area_t *clip_area, const uint8_t *map_p,
                            const lv_draw_img_dsc_t *dsc, bool chroma_key, bool alpha_byte)
{
    lv_area_t draw_area;
    lv_area_t full;
    bool transform = dsc->angle != 0 || dsc->zoom != LV_IMG_ZOOM_NONE;
    if (transform) {
        if (dsc->zoom == 0)
            return;
        lv_area_copy(&full, clip_area);
    } else {
        lv_area_copy(&full, map_area);
    }
    if (!_lv_area_intersect(&draw_area, clip_area, &full))
        return;

    /* On a turned panel the image is drawn in panel rows, each pixel sampled at its logical place; the masks
     * then work in panel coordinates. */
    int turn = lvgl_port_draw_turn();
    lv_area_t blend_clip = *clip_area;
    if (turn != 0) {
        lv_area_rotate_disp(&draw_area, turn);
        lv_area_rotate_disp(&blend_clip, turn);
    }

    img_sampler_t sm;
    sampler_init(&sm, map_area, map_p, dsc, chroma_key, alpha_byte);
    lv_coord_t w = lv_area_get_width(&draw_area);
    lv_color_t *color_buf = (lv_color_t *)_lv_mem_buf_get((uint32_t)(w * sizeof(lv_color_t)));
    lv_opa_t *mask_buf = (lv_opa_t *)_lv_mem_buf_get((uint32_t)w);
    if (color_buf == NULL || mask_buf == NULL) {
        if (color_buf)
            _lv_mem_buf_release(color_buf);
        if (mask_buf)
            _lv_mem_buf_release(mask_buf);
        return;
    }
    bool mask_any = lv_draw_mask_is_any(&draw_area);

    lv_area_t line;
    line.x1 = draw_area.x1;
    line.x2 = draw_area.x2;
    for (lv_coord_t y = draw_area.y1; y <= draw_area.y2; y++) {
        bool any = false;
        for (lv_coord_t i = 0; i < w; i++) {
            lv_coord_t x = (lv_coord_t)(draw_area.x1 + i), lx = x, ly = y;
            if (turn != 0)
                panel_to_logical(x, y, turn, &lx, &ly);
            sample_px(&sm, lx, ly, &color_buf[i], &mask_buf[i]);
            if (mask_buf[i])
                any = true;
        }
        if (!any)
            continue;
        lv_draw_mask_res_t res = LV_DRAW_MASK_RES_CHANGED;
        if (mask_any) {
            res = lv_draw_mask_apply(mask_buf, draw_area.x1, y, w);
            if (res == LV_DRAW_MASK_RES_TRANSP)
                continue;
            res = LV_DRAW_MASK_RES_CHANGED;
        }
        line.y1 = y;
        line.y2 = y;
        lv_draw_blend_map(&blend_clip, &line, color_buf, mask_buf, res, dsc->opa, dsc->blend_mode);
    }
    _lv_mem_buf_release(mask_buf);
    _lv_mem_buf_release(color_buf);
}
