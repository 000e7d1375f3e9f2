/**
 * @file lv_draw_sw_line.cpp
 * Lines in software. Horizontal and vertical lines are rectangles (with dashes); sloped lines are the band
 * between two parallel line masks, cut by two end masks. Rounded ends are circles on the end points.
 */
#include "lv_draw_sw.h"

#include <math.h>
#include <stddef.h>

#include "../lvgl_port_draw.h"
#include "../../misc/lv_math.h"
#include "../../misc/lv_mem.h"

static void draw_line_hor(const lv_point_t *point1, const lv_point_t *point2, const lv_area_t *clip,
                          const lv_draw_line_dsc_t *dsc);
static void draw_line_ver(const lv_point_t *point1, const lv_point_t *point2, const lv_area_t *clip,
                          const lv_draw_line_dsc_t *dsc);
static void draw_line_skew(const lv_point_t *point1, const lv_point_t *point2, const lv_area_t *clip,
                           const lv_draw_line_dsc_t *dsc);

void lv_draw_sw_line(const lv_point_t *point1, const lv_point_t *point2, const lv_area_t *clip,
                     const lv_draw_line_dsc_t *dsc)
{
    if (dsc->width == 0 || dsc->opa <= LV_OPA_MIN)
        return;
    if (point1->x == point2->x && point1->y == point2->y)
        return;

    lv_area_t clip_line;
    clip_line.x1 = (lv_coord_t)(LV_MIN(point1->x, point2->x) - dsc->width / 2);
    clip_line.x2 = (lv_coord_t)(LV_MAX(point1->x, point2->x) + dsc->width / 2);
    clip_line.y1 = (lv_coord_t)(LV_MIN(point1->y, point2->y) - dsc->width / 2);
    clip_line.y2 = (lv_coord_t)(LV_MAX(point1->y, point2->y) + dsc->width / 2);
    lv_area_t c;
    if (!_lv_area_intersect(&c, &clip_line, clip))
        return;

    if (point1->y == point2->y)
        draw_line_hor(point1, point2, &c, dsc);
    else if (point1->x == point2->x)
        draw_line_ver(point1, point2, &c, dsc);
    else
        draw_line_skew(point1, point2, &c, dsc);

    if (dsc->round_end || dsc->round_start) {
        lv_draw_rect_dsc_t cir_dsc;
        lv_draw_rect_dsc_init(&cir_dsc);
        cir_dsc.bg_color = dsc->color;
        cir_dsc.radius = LV_RADIUS_CIRCLE;
        cir_dsc.bg_opa = dsc->opa;
        cir_dsc.blend_mode = dsc->blend_mode;
        int32_t r = dsc->width >> 1;
        int32_t r_corr = (dsc->width & 1) ? 0 : 1;
        lv_area_t cir_area;
        if (dsc->round_start) {
            lv_area_set(&cir_area, (lv_coord_t)(point1->x - r), (lv_coord_t)(point1->y - r),
                        (lv_coord_t)(point1->x + r - r_corr), (lv_coord_t)(point1->y + r - r_corr));
            lv_draw_rect(&cir_area, clip, &cir_dsc);
        }
        if (dsc->round_end) {
            lv_area_set(&cir_area, (lv_coord_t)(point2->x - r), (lv_coord_t)(point2->y - r),
                        (lv_coord_t)(point2->x + r - r_corr), (lv_coord_t)(point2->y + r - r_corr));
            lv_draw_rect(&cir_area, clip, &cir_dsc);
        }
    }
}

/* Fill area through the mask stack, keeping only the dashes along x (dash_hor) or y. */
static void fill_dashed(const lv_area_t *area, const lv_area_t *clip, const lv_draw_line_dsc_t *dsc, bool dash_hor,
                        lv_coord_t dash_origin)
{
    bool dashed = dsc->dash_gap && dsc->dash_width;
    if (!dashed) {
        _lv_draw_sw_fill_masked(area, clip, dsc->color, dsc->opa, dsc->blend_mode);
        return;
    }
    lv_area_t d;
    if (!_lv_area_intersect(&d, area, clip))
        return;
    int32_t period = dsc->dash_width + dsc->dash_gap;
    lv_coord_t w = lv_area_get_width(&d);
    lv_opa_t *mask_buf = (lv_opa_t *)_lv_mem_buf_get((uint32_t)w);
    if (mask_buf == NULL)
        return;
    lv_area_t row;
    row.x1 = d.x1;
    row.x2 = d.x2;
    for (lv_coord_t y = d.y1; y <= d.y2; y++) {
        if (!dash_hor && ((y - dash_origin) % period + period) % period >= dsc->dash_width)
            continue;
        lv_memset_ff(mask_buf, (size_t)w);
        if (dash_hor) {
            for (lv_coord_t i = 0; i < w; i++)
                if (((d.x1 + i - dash_origin) % period + period) % period >= dsc->dash_width)
                    mask_buf[i] = 0;
        }
        lv_draw_mask_res_t res = lv_draw_mask_apply(mask_buf, d.x1, y, w);
        if (res == LV_DRAW_MASK_RES_TRANSP)
            continue;
        row.y1 = y;
        row.y2 = y;
        _lv_draw_sw_blend_row(clip, &row, dsc->color, mask_buf, LV_DRAW_MASK_RES_CHANGED, dsc->opa, dsc->blend_mode);
    }
    _lv_mem_buf_release(mask_buf);
}

static void draw_line_hor(const lv_point_t *point1, const lv_point_t *point2, const lv_area_t *clip,
                          const lv_draw_line_dsc_t *dsc)
{
    int32_t w = dsc->width - 1;
    int32_t w_half0 = w >> 1;
    int32_t w_half1 = w_half0 + (w & 0x1);
    lv_area_t a;
    a.x1 = LV_MIN(point1->x, point2->x);
    a.x2 = (lv_coord_t)(LV_MAX(point1->x, point2->x) - 1);
    a.y1 = (lv_coord_t)(point1->y - w_half1);
    a.y2 = (lv_coord_t)(point1->y + w_half0);
    fill_dashed(&a, clip, dsc, true, a.x1);
}

static void draw_line_ver(const lv_point_t *point1, const lv_point_t *point2, const lv_area_t *clip,
                          const lv_draw_line_dsc_t *dsc)
{
    int32_t w = dsc->width - 1;
    int32_t w_half0 = w >> 1;
    int32_t w_half1 = w_half0 + (w & 0x1);
    lv_area_t a;
    a.x1 = (lv_coord_t)(point1->x - w_half1);
    a.x2 = (lv_coord_t)(point1->x + w_half0);
    a.y1 = LV_MIN(point1->y, point2->y);
    a.y2 = (lv_coord_t)(LV_MAX(point1->y, point2->y) - 1);
    fill_dashed(&a, clip, dsc, false, a.y1);
}

static void draw_line_skew_masked(const lv_point_t *point1, const lv_point_t *point2, const lv_area_t *clip,
                                  const lv_draw_line_dsc_t *dsc, int turn);

/* On a turned panel the line's masks and fills are worked out in panel coordinates: the flag is off meanwhile,
 * so that the fills are not turned a second time, and on again afterwards. */
static void draw_line_skew(const lv_point_t *point1, const lv_point_t *point2, const lv_area_t *clip,
                           const lv_draw_line_dsc_t *dsc)
{
    int turn = lvgl_port_draw_turn();
    if (turn == 0) {
        draw_line_skew_masked(point1, point2, clip, dsc, 0);
        return;
    }
    lvgl_port_draw_set_rotated(0);
    lv_area_t c = *clip;
    lv_area_rotate_disp(&c, turn);
    draw_line_skew_masked(point1, point2, &c, dsc, turn);
    lvgl_port_draw_set_rotated(1);
}

/* A line mask of logical coordinates seen from a turned panel: each panel pixel takes the mask's opacity at
 * its logical place, so that the line's pixels are those of the unturned line. */
typedef struct {
    _lv_draw_mask_common_dsc_t dsc;
    const lv_draw_mask_line_param_t *logical;
    int turn;
} turned_line_mask_t;

static lv_draw_mask_res_t turned_line_mask_cb(lv_opa_t *mask_buf, lv_coord_t abs_x, lv_coord_t abs_y, lv_coord_t len,
                                              void *param)
{
    const turned_line_mask_t *t = (const turned_line_mask_t *)param;
    bool any = false;
    for (lv_coord_t i = 0; i < len; i++) {
        lv_coord_t lx, ly;
        _lv_draw_sw_panel_to_logical((lv_coord_t)(abs_x + i), abs_y, t->turn, &lx, &ly);
        lv_opa_t m = mask_buf[i];
        if (t->logical->dsc.cb(&m, lx, ly, 1, (void *)t->logical) == LV_DRAW_MASK_RES_TRANSP)
            m = 0;
        mask_buf[i] = m;
        any = any || m != 0;
    }
    return any ? LV_DRAW_MASK_RES_CHANGED : LV_DRAW_MASK_RES_TRANSP;
}

/* Push a line mask, seen from the turned panel when turn is 1 or 3. */
static int16_t line_mask_push(lv_draw_mask_line_param_t *param, turned_line_mask_t *turned, int turn)
{
    if (turn == 0)
        return lv_draw_mask_add(param, NULL);
    turned->dsc.cb = turned_line_mask_cb;
    turned->dsc.type = LV_DRAW_MASK_TYPE_LINE;
    turned->logical = param;
    turned->turn = turn;
    return lv_draw_mask_add(turned, NULL);
}

/* The integer square root (a band's reach needs no more than a close bound). */
static int64_t isqrt_line(int64_t v)
{
    int64_t r = (int64_t)sqrt((double)v);
    while (r > 0 && r * r > v)
        r--;
    while ((r + 1) * (r + 1) <= v)
        r++;
    return r;
}

/* The masked fill of a sloped line's box, each row only over the part the band can reach: the band's half
 * width and 2 px of margin either side of the centre line (x1, y1) + t (dx, dy), in doubled coordinates. The
 * masks give 0 elsewhere, so the pixels are those of the whole rows. */
static void fill_band(const lv_area_t *a, const lv_area_t *clip, const lv_draw_line_dsc_t *dsc, int32_t x1, int32_t y1,
                      int32_t dx, int32_t dy)
{
    lv_area_t d;
    if (!_lv_area_intersect(&d, a, clip))
        return;
    lv_opa_t *mask_buf = (lv_opa_t *)_lv_mem_buf_get((uint32_t)lv_area_get_width(&d));
    if (mask_buf == NULL)
        return;
    int64_t len = isqrt_line((int64_t)dx * dx + (int64_t)dy * dy);
    int64_t ady = LV_ABS(dy);
    int64_t half2 = ((int64_t)(2 * dsc->width + 8) * len) / ady + 4;
    lv_area_t row;
    for (lv_coord_t y = d.y1; y <= d.y2; y++) {
        int64_t xc2 = x1 + ((int64_t)(2 * y + 1 - y1) * dx) / dy;
        int64_t xa = ((xc2 - half2) >> 1) - 1, xb = ((xc2 + half2) >> 1) + 1;
        lv_area_set(&row, (lv_coord_t)LV_MAX((int64_t)d.x1, xa), y, (lv_coord_t)LV_MIN((int64_t)d.x2, xb), y);
        if (row.x1 > row.x2)
            continue;
        lv_coord_t w = lv_area_get_width(&row);
        lv_memset_ff(mask_buf, (size_t)w);
        lv_draw_mask_res_t res = lv_draw_mask_apply(mask_buf, row.x1, y, w);
        if (res == LV_DRAW_MASK_RES_TRANSP)
            continue;
        /* A whole row always holds uncovered pixels: its covered ones are blended through the mask. */
        _lv_draw_sw_blend_row(clip, &row, dsc->color, mask_buf, LV_DRAW_MASK_RES_CHANGED, dsc->opa, dsc->blend_mode);
    }
    _lv_mem_buf_release(mask_buf);
}

/* The width across the walked axis of a line whose slope is i / 32 (0..32): 128 * sqrt(1 + (i / 32)^2). */
static const uint8_t line_width_corr[33] = {128, 128, 128, 129, 129, 130, 130, 131, 132, 133, 134,
                                            135, 137, 138, 140, 141, 143, 145, 147, 149, 151, 153,
                                            155, 158, 160, 162, 165, 167, 170, 173, 175, 178, 181};

static void draw_line_skew_masked(const lv_point_t *point1, const lv_point_t *point2, const lv_area_t *clip,
                                  const lv_draw_line_dsc_t *dsc, int turn)
{
    /* From the upper point down. */
    lv_point_t p1 = point1->y < point2->y ? *point1 : *point2;
    lv_point_t p2 = point1->y < point2->y ? *point2 : *point1;
    int32_t xdiff = p2.x - p1.x, ydiff = p2.y - p1.y;
    bool flat = LV_ABS(xdiff) > LV_ABS(ydiff);
    /* The band's two edges lie half the width measured along the walked axis off the points. */
    int32_t corr_i = flat ? (LV_ABS(ydiff) << 5) / LV_ABS(xdiff) : (LV_ABS(xdiff) << 5) / LV_ABS(ydiff);
    int32_t w = (dsc->width * line_width_corr[corr_i] + 63) >> 7;
    int32_t w_half0 = w >> 1, w_half1 = w_half0 + (w & 1);

    lv_draw_mask_line_param_t left, right, top, bottom;
    if (flat) {
        int32_t l = xdiff > 0 ? -w_half0 : w_half1, r = xdiff > 0 ? w_half1 : -w_half0;
        lv_draw_mask_line_points_init(&left, p1.x, (lv_coord_t)(p1.y + l), p2.x, (lv_coord_t)(p2.y + l),
                                      LV_DRAW_MASK_LINE_SIDE_LEFT);
        lv_draw_mask_line_points_init(&right, p1.x, (lv_coord_t)(p1.y + r), p2.x, (lv_coord_t)(p2.y + r),
                                      LV_DRAW_MASK_LINE_SIDE_RIGHT);
    } else {
        lv_draw_mask_line_points_init(&left, (lv_coord_t)(p1.x + w_half1), p1.y, (lv_coord_t)(p2.x + w_half1), p2.y,
                                      LV_DRAW_MASK_LINE_SIDE_LEFT);
        lv_draw_mask_line_points_init(&right, (lv_coord_t)(p1.x - w_half0), p1.y, (lv_coord_t)(p2.x - w_half0), p2.y,
                                      LV_DRAW_MASK_LINE_SIDE_RIGHT);
    }
    turned_line_mask_t turned[4];
    int16_t ids[4] = {line_mask_push(&left, &turned[0], turn), line_mask_push(&right, &turned[1], turn), LV_MASK_ID_INV,
                      LV_MASK_ID_INV};
    if (!dsc->raw_end) {
        /* Flat ends across the line through the end points. */
        lv_draw_mask_line_points_init(&top, p1.x, p1.y, (lv_coord_t)(p1.x - ydiff), (lv_coord_t)(p1.y + xdiff),
                                      LV_DRAW_MASK_LINE_SIDE_BOTTOM);
        lv_draw_mask_line_points_init(&bottom, p2.x, p2.y, (lv_coord_t)(p2.x - ydiff), (lv_coord_t)(p2.y + xdiff),
                                      LV_DRAW_MASK_LINE_SIDE_TOP);
        ids[2] = line_mask_push(&top, &turned[2], turn);
        ids[3] = line_mask_push(&bottom, &turned[3], turn);
    }

    /* The box and the band's centre line, in panel coordinates on a turned panel. */
    lv_area_t a;
    a.x1 = (lv_coord_t)(LV_MIN(p1.x, p2.x) - w);
    a.x2 = (lv_coord_t)(LV_MAX(p1.x, p2.x) + w);
    a.y1 = (lv_coord_t)(p1.y - w);
    a.y2 = (lv_coord_t)(p2.y + w);
    lv_point_t b1 = p1, b2 = p2;
    lv_area_rotate_disp(&a, turn);
    lv_point_rotate_disp(&b1, turn);
    lv_point_rotate_disp(&b2, turn);
    fill_band(&a, clip, dsc, 2 * b1.x + 1, 2 * b1.y + 1, 2 * (b2.x - b1.x), 2 * (b2.y - b1.y));

    for (int k = 3; k >= 0; k--)
        if (ids[k] != LV_MASK_ID_INV)
            lv_draw_mask_remove_id(ids[k]);
}
