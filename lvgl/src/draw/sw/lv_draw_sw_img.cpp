/**
 * @file lv_draw_sw_img.cpp
 * Decoded images in software: each line of the visible part becomes a colour line and an opacity line
 * (image alpha, chroma key, the mask stack), then one map blend. Rotation and zoom sample the source
 * through the inverse transform about the pivot, from each pixel's corner, mixing the nearer neighbours. On
 * a turned panel the lines are panel rows, each pixel sampled at its logical place.
 */
#include "lv_draw_sw.h"

#include <stddef.h>

#include "../lvgl_port_draw.h"
#include "../../misc/lv_math.h"
#include "../../misc/lv_mem.h"

#define IMG_TRIGO_SHIFT 10     /* fraction bits of the transform's sine and cosine */
#define IMG_ZOOM_INV_UPSCALE 5 /* extra bits of the inverse zoom */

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
    int32_t sinma, cosma; /* of the inverse rotation, 1 << 10 for 1 */
    int32_t zoom_inv;     /* 256 * 256 * 32 / zoom */
    int32_t pivot_x_256, pivot_y_256;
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
    /* The inverse rotation, interpolated between whole degrees and cut to 10 fraction bits. */
    int32_t angle_low = dsc->angle / 10, angle_rem = dsc->angle - angle_low * 10;
    int32_t s1 = lv_trigo_sin((int16_t)-angle_low), s2 = lv_trigo_sin((int16_t)(-angle_low - 1));
    int32_t c1 = lv_trigo_sin((int16_t)(-angle_low + 90)), c2 = lv_trigo_sin((int16_t)(-angle_low - 1 + 90));
    sm->sinma = ((s1 * (10 - angle_rem) + s2 * angle_rem) / 10) >> (LV_TRIGO_SHIFT - IMG_TRIGO_SHIFT);
    sm->cosma = ((c1 * (10 - angle_rem) + c2 * angle_rem) / 10) >> (LV_TRIGO_SHIFT - IMG_TRIGO_SHIFT);
    sm->zoom_inv = dsc->zoom ? (int32_t)(((256 * 256) << IMG_ZOOM_INV_UPSCALE) / dsc->zoom) : 0;
    sm->pivot_x_256 = dsc->pivot.x * 256;
    sm->pivot_y_256 = dsc->pivot.y * 256;
}

static inline lv_color_t src_color(const uint8_t *px)
{
    lv_color_t c;
    c.full = (uint16_t)(px[0] | (px[1] << 8));
    return c;
}

/* Mix ratio and neighbour offset on one axis from the fraction of the source position: near the pixel's
 * middle the pixel alone, else mixed with the neighbour on the near side (none past the edge). */
static inline void aa_axis(int32_t fract, int32_t pos, int32_t len, int32_t *n, lv_opa_t *r)
{
    if (fract < 0x70) {
        *n = pos > 0 ? -1 : 0;
        *r = (lv_opa_t)(fract + 0x80);
    } else if (fract > 0x90) {
        *n = pos + 1 < len ? 1 : 0;
        *r = (lv_opa_t)((0xFF - fract) + 0x80);
    } else {
        *n = 0;
        *r = 0xFF;
    }
}

static inline lv_color_t mix_or_pick(lv_color_t a, lv_color_t b, lv_opa_t r)
{
    if (r == LV_OPA_TRANSP)
        return b;
    if (r == LV_OPA_COVER)
        return a;
    return lv_color_mix(a, b, r);
}

/* The transformed image at pixel (x, y) relative to the image's top-left: the source position in 1/256 px
 * through the inverse rotation and zoom about the pivot, its pixel mixed with the nearer neighbours by the
 * position's fraction. False where the position lies outside the image or on a chroma-keyed pixel. */
static bool sample_transformed(const img_sampler_t *sm, int32_t x, int32_t y, lv_color_t *col, lv_opa_t *a)
{
    const lv_draw_img_dsc_t *dsc = sm->dsc;
    int32_t xt = x - dsc->pivot.x, yt = y - dsc->pivot.y;
    int32_t xs, ys;
    if (dsc->zoom == LV_IMG_ZOOM_NONE) {
        xs = ((sm->cosma * xt - sm->sinma * yt) >> (IMG_TRIGO_SHIFT - 8)) + sm->pivot_x_256;
        ys = ((sm->sinma * xt + sm->cosma * yt) >> (IMG_TRIGO_SHIFT - 8)) + sm->pivot_y_256;
    } else {
        xt = (xt * sm->zoom_inv) >> IMG_ZOOM_INV_UPSCALE;
        yt = (yt * sm->zoom_inv) >> IMG_ZOOM_INV_UPSCALE;
        if (dsc->angle == 0) {
            xs = xt + sm->pivot_x_256;
            ys = yt + sm->pivot_y_256;
        } else {
            xs = ((sm->cosma * xt - sm->sinma * yt) >> IMG_TRIGO_SHIFT) + sm->pivot_x_256;
            ys = ((sm->sinma * xt + sm->cosma * yt) >> IMG_TRIGO_SHIFT) + sm->pivot_y_256;
        }
    }
    int32_t xi = xs >> 8, yi = ys >> 8;
    if (xi < 0 || xi >= sm->map_w || yi < 0 || yi >= sm->map_h)
        return false;
    int32_t px_size = sm->px_size;
    bool has_alpha = px_size == LV_IMG_PX_SIZE_ALPHA_BYTE;
    const uint8_t *p00 = sm->map_p + ((size_t)yi * sm->map_w + xi) * px_size;
    lv_color_t c00 = src_color(p00);
    lv_opa_t a00 = has_alpha ? p00[2] : (lv_opa_t)LV_OPA_COVER;
    if (sm->chroma_key && c00.full == sm->chroma.full)
        return false;
    if (!dsc->antialias) {
        *col = c00;
        *a = a00;
        return true;
    }

    int32_t xn, yn;
    lv_opa_t xr, yr;
    aa_axis(xs & 0xFF, xi, sm->map_w, &xn, &xr);
    aa_axis(ys & 0xFF, yi, sm->map_h, &yn, &yr);
    const uint8_t *px_x = p00 + (ptrdiff_t)px_size * xn;                             /* the neighbour in x */
    const uint8_t *px_y = p00 + (ptrdiff_t)sm->map_w * px_size * yn;                 /* in y */
    const uint8_t *px_xy = p00 + (ptrdiff_t)sm->map_w * px_size * yn + px_size * xn; /* both */
    lv_color_t cx = src_color(px_x), cy = src_color(px_y), cxy = src_color(px_xy);
    lv_opa_t xr0 = xr, xr1 = xr;
    if (has_alpha) {
        lv_opa_t ax = px_x[2], ay = px_y[2], axy = px_xy[2];
        lv_opa_t a0 = (lv_opa_t)((a00 * xr + ax * (255 - xr)) >> 8);
        lv_opa_t a1 = (lv_opa_t)((ay * xr + axy * (255 - xr)) >> 8);
        *a = (lv_opa_t)((a0 * yr + a1 * (255 - yr)) >> 8);
        if (a0 <= LV_OPA_MIN && a1 <= LV_OPA_MIN)
            return false;
        /* A transparent neighbour lends no colour. */
        if (a0 <= LV_OPA_MIN)
            yr = LV_OPA_TRANSP;
        if (a1 <= LV_OPA_MIN)
            yr = LV_OPA_COVER;
        if (a00 <= LV_OPA_MIN)
            xr0 = LV_OPA_TRANSP;
        if (ax <= LV_OPA_MIN)
            xr0 = LV_OPA_COVER;
        if (ay <= LV_OPA_MIN)
            xr1 = LV_OPA_TRANSP;
        if (axy <= LV_OPA_MIN)
            xr1 = LV_OPA_COVER;
    } else {
        *a = LV_OPA_COVER;
    }
    lv_color_t c0 = mix_or_pick(c00, cx, xr0);
    lv_color_t c1 = mix_or_pick(cy, cxy, xr1);
    *col = mix_or_pick(c0, c1, yr);
    return true;
}

/* Colour and opacity of the image at logical screen pixel (x, y). */
static void sample_px(const img_sampler_t *sm, lv_coord_t x, lv_coord_t y, lv_color_t *col_out, lv_opa_t *a_out)
{
    lv_color_t col;
    lv_opa_t a;
    if (sm->transform) {
        if (!sample_transformed(sm, x - sm->map_area->x1, y - sm->map_area->y1, &col, &a)) {
            col_out->full = 0;
            *a_out = 0;
            return;
        }
    } else {
        read_px(sm->map_p, sm->map_w, sm->map_h, sm->px_size, x - sm->map_area->x1, y - sm->map_area->y1,
                sm->chroma_key, sm->chroma, &col, &a);
    }
    if (sm->recolor)
        col = lv_color_mix_premult(sm->recolor_premult, col, sm->recolor_inv);
    *col_out = col;
    *a_out = a;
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
                _lv_draw_sw_panel_to_logical(x, y, turn, &lx, &ly);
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
