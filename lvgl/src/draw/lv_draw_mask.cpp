/**
 * @file lv_draw_mask.cpp
 * The mask stack and the mask types. Every mask works on one line of opacities at a time: it multiplies
 * the line by its own coverage and tells whether the line became transparent, stayed untouched or changed.
 *
 * Line masks are half-planes kept as a * X + b * Y + c with doubled coordinates (pixel centres are odd) and
 * (a, b) scaled to a length of 256, so the value is the signed distance in 1/512 pixel; one pixel of
 * anti-aliasing is laid across the edge.
 */
#include "lv_draw_mask.h"

#include <stddef.h>

#include "../misc/lv_math.h"
#include "../misc/lv_mem.h"

static _lv_draw_mask_saved_arr_t mask_list;

/* Exact integer square root. */
static uint32_t isqrt64(uint64_t v)
{
    uint64_t r = 0, bit = 1ULL << 62;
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
    return (uint32_t)r;
}

int16_t lv_draw_mask_add(void *param, void *custom_id)
{
    if (param == NULL)
        return LV_MASK_ID_INV;
    for (int16_t i = 0; i < _LV_MASK_MAX_NUM; i++) {
        if (mask_list[i].param == NULL) {
            mask_list[i].param = param;
            mask_list[i].custom_id = custom_id;
            return i;
        }
    }
    return LV_MASK_ID_INV;
}

lv_draw_mask_res_t lv_draw_mask_apply(lv_opa_t *mask_buf, lv_coord_t abs_x, lv_coord_t abs_y, lv_coord_t len)
{
    bool changed = false;
    for (int i = 0; i < _LV_MASK_MAX_NUM; i++) {
        _lv_draw_mask_common_dsc_t *dsc = (_lv_draw_mask_common_dsc_t *)mask_list[i].param;
        if (dsc == NULL || dsc->cb == NULL)
            continue;
        lv_draw_mask_res_t res = dsc->cb(mask_buf, abs_x, abs_y, len, dsc);
        if (res == LV_DRAW_MASK_RES_TRANSP)
            return LV_DRAW_MASK_RES_TRANSP;
        if (res == LV_DRAW_MASK_RES_CHANGED)
            changed = true;
    }
    return changed ? LV_DRAW_MASK_RES_CHANGED : LV_DRAW_MASK_RES_FULL_COVER;
}

lv_draw_mask_res_t lv_draw_mask_apply_ids(lv_opa_t *mask_buf, lv_coord_t abs_x, lv_coord_t abs_y, lv_coord_t len,
                                          const int16_t *ids, int16_t ids_count)
{
    bool changed = false;
    for (int16_t k = 0; k < ids_count; k++) {
        int16_t id = ids[k];
        if (id < 0 || id >= _LV_MASK_MAX_NUM || mask_list[id].param == NULL)
            continue;
        _lv_draw_mask_common_dsc_t *dsc = (_lv_draw_mask_common_dsc_t *)mask_list[id].param;
        if (dsc->cb == NULL)
            continue;
        lv_draw_mask_res_t res = dsc->cb(mask_buf, abs_x, abs_y, len, dsc);
        if (res == LV_DRAW_MASK_RES_TRANSP)
            return LV_DRAW_MASK_RES_TRANSP;
        if (res == LV_DRAW_MASK_RES_CHANGED)
            changed = true;
    }
    return changed ? LV_DRAW_MASK_RES_CHANGED : LV_DRAW_MASK_RES_FULL_COVER;
}

void *lv_draw_mask_remove_id(int16_t id)
{
    if (id < 0 || id >= _LV_MASK_MAX_NUM)
        return NULL;
    void *p = mask_list[id].param;
    mask_list[id].param = NULL;
    mask_list[id].custom_id = NULL;
    return p;
}

void *lv_draw_mask_remove_custom(void *custom_id)
{
    void *p = NULL;
    for (int i = 0; i < _LV_MASK_MAX_NUM; i++) {
        if (mask_list[i].param && mask_list[i].custom_id == custom_id) {
            p = mask_list[i].param;
            mask_list[i].param = NULL;
            mask_list[i].custom_id = NULL;
        }
    }
    return p;
}

void lv_draw_mask_free_param(void *p)
{
    if (p == NULL)
        return;
    _lv_draw_mask_common_dsc_t *dsc = (_lv_draw_mask_common_dsc_t *)p;
    if (dsc->type == LV_DRAW_MASK_TYPE_RADIUS) {
        lv_draw_mask_radius_param_t *r = (lv_draw_mask_radius_param_t *)p;
        r->circle = NULL; /* the coverage is computed directly, no circle cache is held */
    } else if (dsc->type == LV_DRAW_MASK_TYPE_POLYGON) {
        lv_draw_mask_polygon_param_t *pp = (lv_draw_mask_polygon_param_t *)p;
        lv_mem_free(pp->cfg.points);
        pp->cfg.points = NULL;
        pp->cfg.point_cnt = 0;
    }
}

void _lv_draw_mask_cleanup(void) {}

uint8_t lv_draw_mask_get_cnt(void)
{
    uint8_t cnt = 0;
    for (int i = 0; i < _LV_MASK_MAX_NUM; i++)
        if (mask_list[i].param)
            cnt++;
    return cnt;
}

bool lv_draw_mask_is_any(const lv_area_t *a)
{
    if (a == NULL)
        return lv_draw_mask_get_cnt() > 0;
    for (int i = 0; i < _LV_MASK_MAX_NUM; i++) {
        _lv_draw_mask_common_dsc_t *dsc = (_lv_draw_mask_common_dsc_t *)mask_list[i].param;
        if (dsc == NULL)
            continue;
        if (dsc->type == LV_DRAW_MASK_TYPE_RADIUS) {
            const lv_draw_mask_radius_param_t *r = (const lv_draw_mask_radius_param_t *)dsc;
            if (r->cfg.outer) {
                if (!_lv_area_is_out(a, &r->cfg.rect, r->cfg.radius))
                    return true;
            } else if (!_lv_area_is_in(a, &r->cfg.rect, r->cfg.radius)) {
                return true;
            }
        } else {
            return true;
        }
    }
    return false;
}

/* Line masks */

static inline lv_opa_t line_cov(int32_t v)
{
    /* v: signed distance in 1/512 px, positive on the kept side; coverage ramps over one pixel. */
    int32_t c = 256 + v;
    if (c <= 0)
        return 0;
    if (c >= 512)
        return 255;
    return (lv_opa_t)((c * 255) >> 9);
}

static lv_draw_mask_res_t line_mask_cb(lv_opa_t *mask_buf, lv_coord_t abs_x, lv_coord_t abs_y, lv_coord_t len, void *p)
{
    lv_draw_mask_line_param_t *lp = (lv_draw_mask_line_param_t *)p;
    int32_t a = lp->xy_steep, b = lp->yx_steep, c = lp->steep;
    int32_t v = a * (2 * abs_x + 1) + b * (2 * abs_y + 1) + c;
    int32_t v_end = v + a * 2 * (len - 1);
    int32_t vmin = LV_MIN(v, v_end), vmax = LV_MAX(v, v_end);
    if (vmin >= 256)
        return LV_DRAW_MASK_RES_FULL_COVER;
    if (vmax <= -256) {
        lv_memset_00(mask_buf, (size_t)len);
        return LV_DRAW_MASK_RES_TRANSP;
    }
    int32_t step = 2 * a;
    for (lv_coord_t i = 0; i < len; i++, v += step)
        mask_buf[i] = _lv_draw_mask_mix(mask_buf[i], line_cov(v));
    return LV_DRAW_MASK_RES_CHANGED;
}

/* Set a half-plane from a normal (nx, ny), a point on its edge (doubled) and the kept side sign. */
static void line_set(lv_draw_mask_line_param_t *param, int64_t nx, int64_t ny, int32_t px2, int32_t py2)
{
    uint32_t len = isqrt64((uint64_t)(nx * nx + ny * ny));
    int32_t a = 0, b = 0;
    if (len) {
        a = (int32_t)((nx * 256) / (int64_t)len);
        b = (int32_t)((ny * 256) / (int64_t)len);
    }
    param->xy_steep = a;
    param->yx_steep = b;
    param->steep = -(a * px2 + b * py2);
    param->flat = (LV_ABS(ny) >= LV_ABS(nx)) ? 1 : 0;
    param->inv = 0;
    param->spx = 0;
    param->dsc.cb = line_mask_cb;
    param->dsc.type = LV_DRAW_MASK_TYPE_LINE;
}

void _lv_draw_mask_line_points_init_x2(lv_draw_mask_line_param_t *param, int32_t x1_2, int32_t y1_2, int32_t x2_2,
                                       int32_t y2_2, lv_draw_mask_line_side_t side)
{
    lv_memset_00(param, sizeof(*param));
    param->cfg.p1.x = (lv_coord_t)(x1_2 / 2);
    param->cfg.p1.y = (lv_coord_t)(y1_2 / 2);
    param->cfg.p2.x = (lv_coord_t)(x2_2 / 2);
    param->cfg.p2.y = (lv_coord_t)(y2_2 / 2);
    param->cfg.side = side;
    param->origo = param->cfg.p1;
    int64_t dx = x2_2 - x1_2, dy = y2_2 - y1_2;
    int64_t nx = dy, ny = -dx;
    /* A horizontal line has no left or right: those sides mean top and bottom; a vertical one the reverse. */
    if (nx == 0 && (side == LV_DRAW_MASK_LINE_SIDE_LEFT || side == LV_DRAW_MASK_LINE_SIDE_RIGHT))
        side = side == LV_DRAW_MASK_LINE_SIDE_LEFT ? LV_DRAW_MASK_LINE_SIDE_TOP : LV_DRAW_MASK_LINE_SIDE_BOTTOM;
    if (ny == 0 && (side == LV_DRAW_MASK_LINE_SIDE_TOP || side == LV_DRAW_MASK_LINE_SIDE_BOTTOM))
        side = side == LV_DRAW_MASK_LINE_SIDE_TOP ? LV_DRAW_MASK_LINE_SIDE_LEFT : LV_DRAW_MASK_LINE_SIDE_RIGHT;
    bool flip = false;
    switch (side) {
        case LV_DRAW_MASK_LINE_SIDE_LEFT:
            flip = nx > 0;
            break;
        case LV_DRAW_MASK_LINE_SIDE_RIGHT:
            flip = nx < 0;
            break;
        case LV_DRAW_MASK_LINE_SIDE_TOP:
            flip = ny > 0;
            break;
        default:
            flip = ny < 0;
            break;
    }
    if (flip) {
        nx = -nx;
        ny = -ny;
    }
    line_set(param, nx, ny, x1_2, y1_2);
}

void _lv_draw_mask_line_shift(lv_draw_mask_line_param_t *param, int32_t dist_256)
{
    param->steep += dist_256 * 2;
}

void lv_draw_mask_line_points_init(lv_draw_mask_line_param_t *param, lv_coord_t p1x, lv_coord_t p1y, lv_coord_t p2x,
                                   lv_coord_t p2y, lv_draw_mask_line_side_t side)
{
    _lv_draw_mask_line_points_init_x2(param, 2 * p1x, 2 * p1y, 2 * p2x, 2 * p2y, side);
    param->cfg.p1.x = p1x;
    param->cfg.p1.y = p1y;
    param->cfg.p2.x = p2x;
    param->cfg.p2.y = p2y;
}

void lv_draw_mask_line_angle_init(lv_draw_mask_line_param_t *param, lv_coord_t p1x, lv_coord_t py, int16_t angle,
                                  lv_draw_mask_line_side_t side)
{
    /* A long segment in the angle's direction gives the same half-plane. */
    int32_t dx = lv_trigo_cos(angle), dy = lv_trigo_sin(angle);
    _lv_draw_mask_line_points_init_x2(param, 2 * p1x, 2 * py, 2 * p1x + dx / 4, 2 * py + dy / 4, side);
}

/* Angle mask: the wedge from start_angle clockwise to end_angle (0 = right, y down). */

static lv_draw_mask_res_t angle_mask_cb(lv_opa_t *mask_buf, lv_coord_t abs_x, lv_coord_t abs_y, lv_coord_t len, void *p)
{
    lv_draw_mask_angle_param_t *ap = (lv_draw_mask_angle_param_t *)p;
    const lv_draw_mask_line_param_t *s = &ap->start_line;
    const lv_draw_mask_line_param_t *e = &ap->end_line;
    int32_t vs = s->xy_steep * (2 * abs_x + 1) + s->yx_steep * (2 * abs_y + 1) + s->steep;
    int32_t ve = e->xy_steep * (2 * abs_x + 1) + e->yx_steep * (2 * abs_y + 1) + e->steep;
    int32_t ss = 2 * s->xy_steep, se = 2 * e->xy_steep;
    bool wide = ap->delta_deg > 180;
    bool all_zero = true;
    for (lv_coord_t i = 0; i < len; i++, vs += ss, ve += se) {
        lv_opa_t cs = line_cov(vs), ce = line_cov(ve);
        lv_opa_t c = wide ? LV_MAX(cs, ce) : _lv_draw_mask_mix(cs, ce);
        mask_buf[i] = _lv_draw_mask_mix(mask_buf[i], c);
        if (mask_buf[i])
            all_zero = false;
    }
    return all_zero ? LV_DRAW_MASK_RES_TRANSP : LV_DRAW_MASK_RES_CHANGED;
}

void lv_draw_mask_angle_init(lv_draw_mask_angle_param_t *param, lv_coord_t vertex_x, lv_coord_t vertex_y,
                             lv_coord_t start_angle, lv_coord_t end_angle)
{
    lv_memset_00(param, sizeof(*param));
    while (start_angle < 0)
        start_angle = (lv_coord_t)(start_angle + 360);
    while (end_angle < 0)
        end_angle = (lv_coord_t)(end_angle + 360);
    start_angle = (lv_coord_t)(start_angle % 360);
    end_angle = (lv_coord_t)(end_angle % 360);
    param->cfg.vertex_p.x = vertex_x;
    param->cfg.vertex_p.y = vertex_y;
    param->cfg.start_angle = start_angle;
    param->cfg.end_angle = end_angle;
    int32_t delta = end_angle - start_angle;
    if (delta < 0)
        delta += 360;
    param->delta_deg = (uint16_t)delta;

    /* The vertex is the pixel corner (vertex_x, vertex_y). Kept: clockwise of the start ray, and
     * counter-clockwise of the end ray. With y down a positive cross product is clockwise. */
    int32_t cs = lv_trigo_cos(start_angle), ss = lv_trigo_sin(start_angle);
    int32_t ce = lv_trigo_cos(end_angle), se = lv_trigo_sin(end_angle);
    line_set(&param->start_line, -ss, cs, 2 * vertex_x, 2 * vertex_y);
    line_set(&param->end_line, se, -ce, 2 * vertex_x, 2 * vertex_y);
    param->dsc.cb = angle_mask_cb;
    param->dsc.type = LV_DRAW_MASK_TYPE_ANGLE;
}

/* Radius mask: a rounded rectangle, anti-aliased on its corners. */

/* Coverage 0..255 of the pixel whose centre is (px2, py2) (doubled) by a circle of radius r2 (doubled)
 * about (cx2, cy2) (doubled). */
static lv_opa_t circle_cov(int32_t px2, int32_t py2, int32_t cx2, int32_t cy2, int32_t r2)
{
    int64_t dx = px2 - cx2, dy = py2 - cy2;
    uint64_t d2 = (uint64_t)(dx * dx + dy * dy);
    int64_t rin = r2 - 1, rout = r2 + 1;
    if (rin > 0 && d2 <= (uint64_t)(rin * rin))
        return 255;
    if (d2 >= (uint64_t)(rout * rout))
        return 0;
    /* distance in 1/256 doubled units */
    uint32_t d256 = isqrt64(d2 << 16);
    int32_t c = (int32_t)(rout * 256) - (int32_t)d256; /* 0..512 */
    if (c <= 0)
        return 0;
    if (c >= 512)
        return 255;
    return (lv_opa_t)((c * 255) >> 9);
}

static lv_draw_mask_res_t radius_mask_cb(lv_opa_t *mask_buf, lv_coord_t abs_x, lv_coord_t abs_y, lv_coord_t len,
                                         void *p)
{
    lv_draw_mask_radius_param_t *rp = (lv_draw_mask_radius_param_t *)p;
    const lv_area_t *r = &rp->cfg.rect;
    int32_t rad = rp->cfg.radius;
    bool outer = rp->cfg.outer;
    int32_t x_end = abs_x + len - 1;

    if (abs_y < r->y1 || abs_y > r->y2) {
        if (outer)
            return LV_DRAW_MASK_RES_FULL_COVER;
        lv_memset_00(mask_buf, (size_t)len);
        return LV_DRAW_MASK_RES_TRANSP;
    }

    /* The straight band: everything between x1 and x2 is covered. */
    bool in_corner_rows = abs_y < r->y1 + rad || abs_y > r->y2 - rad;
    if (!in_corner_rows || rad == 0) {
        if (!outer) {
            if (abs_x >= r->x1 && x_end <= r->x2)
                return LV_DRAW_MASK_RES_FULL_COVER;
            if (x_end < r->x1 || abs_x > r->x2) {
                lv_memset_00(mask_buf, (size_t)len);
                return LV_DRAW_MASK_RES_TRANSP;
            }
            for (int32_t x = abs_x; x <= x_end; x++)
                if (x < r->x1 || x > r->x2)
                    mask_buf[x - abs_x] = 0;
            return LV_DRAW_MASK_RES_CHANGED;
        }
        if (x_end < r->x1 || abs_x > r->x2)
            return LV_DRAW_MASK_RES_FULL_COVER;
        int32_t a = LV_MAX(abs_x, r->x1), b = LV_MIN(x_end, r->x2);
        lv_memset_00(&mask_buf[a - abs_x], (size_t)(b - a + 1));
        return LV_DRAW_MASK_RES_CHANGED;
    }

    /* A row through the corners: circle centres at the corners moved in by the radius. */
    int32_t cxl2 = 2 * (r->x1 + rad), cxr2 = 2 * (r->x2 + 1 - rad);
    int32_t cy2 = abs_y < r->y1 + rad ? 2 * (r->y1 + rad) : 2 * (r->y2 + 1 - rad);
    int32_t py2 = 2 * abs_y + 1;
    /* On this row, pixels within in_hw of a centre are covered and beyond out_hw uncovered (the same
     * bounds circle_cov tests); only those between need the distance. */
    int64_t dy = py2 - cy2, dy2 = dy * dy;
    int64_t rin = 2 * rad - 1, rout = 2 * rad + 1;
    int64_t in_hw = (rin > 0 && rin * rin >= dy2) ? isqrt64((uint64_t)(rin * rin - dy2)) : -1;
    int64_t out_hw = rout * rout >= dy2 ? isqrt64((uint64_t)(rout * rout - dy2)) : -1;
    /* The run between the two circles' covered parts is fully covered. */
    int64_t full_l = LV_MAX((int64_t)r->x1, (cxl2 - in_hw) >> 1),
            full_r = LV_MIN((int64_t)r->x2, (cxr2 + in_hw - 1) >> 1);
    for (int32_t x = abs_x; x <= x_end; x++) {
        if (x >= full_l && x <= full_r) {
            int32_t run_end = (int32_t)LV_MIN((int64_t)x_end, full_r);
            if (outer)
                lv_memset_00(&mask_buf[x - abs_x], (size_t)(run_end - x + 1));
            x = run_end;
            continue;
        }
        lv_opa_t c;
        if (x < r->x1 || x > r->x2)
            c = 0;
        else {
            int32_t px2 = 2 * x + 1;
            int32_t cx2 = px2 < cxl2 ? cxl2 : (px2 > cxr2 ? cxr2 : px2);
            int64_t adx = px2 > cx2 ? px2 - cx2 : cx2 - px2;
            if (adx <= in_hw)
                c = 255;
            else if (adx > out_hw)
                c = 0;
            else
                c = circle_cov(px2, py2, cx2, cy2, 2 * rad);
        }
        if (outer)
            c = (lv_opa_t)(255 - c);
        mask_buf[x - abs_x] = _lv_draw_mask_mix(mask_buf[x - abs_x], c);
    }
    return LV_DRAW_MASK_RES_CHANGED;
}

void lv_draw_mask_radius_init(lv_draw_mask_radius_param_t *param, const lv_area_t *rect, lv_coord_t radius, bool inv)
{
    lv_memset_00(param, sizeof(*param));
    lv_coord_t w = lv_area_get_width(rect), h = lv_area_get_height(rect);
    int32_t short_side = LV_MIN(w, h);
    if (short_side < 0)
        short_side = 0;
    if (radius < 0)
        radius = 0;
    if (radius > short_side / 2)
        radius = (lv_coord_t)(short_side / 2);
    lv_area_copy(&param->cfg.rect, rect);
    param->cfg.radius = radius;
    param->cfg.outer = inv ? 1 : 0;
    param->circle = NULL;
    param->dsc.cb = radius_mask_cb;
    param->dsc.type = LV_DRAW_MASK_TYPE_RADIUS;
}

/* Fade mask: opacity changes linearly from opa_top at y_top to opa_bottom at y_bottom. */

static lv_draw_mask_res_t fade_mask_cb(lv_opa_t *mask_buf, lv_coord_t abs_x, lv_coord_t abs_y, lv_coord_t len, void *p)
{
    lv_draw_mask_fade_param_t *fp = (lv_draw_mask_fade_param_t *)p;
    const lv_area_t *c = &fp->cfg.coords;
    if (abs_y < c->y1 || abs_y > c->y2)
        return LV_DRAW_MASK_RES_FULL_COVER;
    lv_opa_t opa;
    if (abs_y <= fp->cfg.y_top)
        opa = fp->cfg.opa_top;
    else if (abs_y >= fp->cfg.y_bottom)
        opa = fp->cfg.opa_bottom;
    else
        opa = (lv_opa_t)lv_map(abs_y, fp->cfg.y_top, fp->cfg.y_bottom, fp->cfg.opa_top, fp->cfg.opa_bottom);
    int32_t x1 = LV_MAX(abs_x, c->x1), x2 = LV_MIN(abs_x + len - 1, c->x2);
    if (x1 > x2 || opa >= LV_OPA_MAX)
        return LV_DRAW_MASK_RES_FULL_COVER;
    for (int32_t x = x1; x <= x2; x++)
        mask_buf[x - abs_x] = _lv_draw_mask_mix(mask_buf[x - abs_x], opa);
    return LV_DRAW_MASK_RES_CHANGED;
}

void lv_draw_mask_fade_init(lv_draw_mask_fade_param_t *param, const lv_area_t *coords, lv_opa_t opa_top,
                            lv_coord_t y_top, lv_opa_t opa_bottom, lv_coord_t y_bottom)
{
    lv_memset_00(param, sizeof(*param));
    lv_area_copy(&param->cfg.coords, coords);
    param->cfg.opa_top = opa_top;
    param->cfg.opa_bottom = opa_bottom;
    param->cfg.y_top = y_top;
    param->cfg.y_bottom = y_bottom;
    param->dsc.cb = fade_mask_cb;
    param->dsc.type = LV_DRAW_MASK_TYPE_FADE;
}

/* Map mask: an opacity map over an area; outside the area nothing is kept. */

static lv_draw_mask_res_t map_mask_cb(lv_opa_t *mask_buf, lv_coord_t abs_x, lv_coord_t abs_y, lv_coord_t len, void *p)
{
    lv_draw_mask_map_param_t *mp = (lv_draw_mask_map_param_t *)p;
    const lv_area_t *c = &mp->cfg.coords;
    if (abs_y < c->y1 || abs_y > c->y2 || abs_x + len - 1 < c->x1 || abs_x > c->x2) {
        lv_memset_00(mask_buf, (size_t)len);
        return LV_DRAW_MASK_RES_TRANSP;
    }
    const lv_opa_t *row = mp->cfg.map + (size_t)(abs_y - c->y1) * lv_area_get_width(c);
    for (int32_t x = abs_x; x < abs_x + len; x++) {
        lv_opa_t m = (x < c->x1 || x > c->x2) ? 0 : row[x - c->x1];
        mask_buf[x - abs_x] = _lv_draw_mask_mix(mask_buf[x - abs_x], m);
    }
    return LV_DRAW_MASK_RES_CHANGED;
}

void lv_draw_mask_map_init(lv_draw_mask_map_param_t *param, const lv_area_t *coords, const lv_opa_t *map)
{
    lv_memset_00(param, sizeof(*param));
    lv_area_copy(&param->cfg.coords, coords);
    param->cfg.map = map;
    param->dsc.cb = map_mask_cb;
    param->dsc.type = LV_DRAW_MASK_TYPE_MAP;
}

/* Polygon mask: pixels whose centre is inside the polygon (even-odd rule). */

static lv_draw_mask_res_t polygon_mask_cb(lv_opa_t *mask_buf, lv_coord_t abs_x, lv_coord_t abs_y, lv_coord_t len,
                                          void *p)
{
    lv_draw_mask_polygon_param_t *pp = (lv_draw_mask_polygon_param_t *)p;
    const lv_point_t *pt = pp->cfg.points;
    uint16_t n = pp->cfg.point_cnt;
    int32_t py2 = 2 * abs_y + 1;
    for (lv_coord_t i = 0; i < len; i++) {
        int32_t px2 = 2 * (abs_x + i) + 1;
        bool in = false;
        for (uint16_t k = 0, j = (uint16_t)(n - 1); k < n; j = k++) {
            int32_t yi = 2 * pt[k].y, yj = 2 * pt[j].y, xi = 2 * pt[k].x, xj = 2 * pt[j].x;
            if ((yi > py2) != (yj > py2)) {
                int64_t xcross = xi + (int64_t)(xj - xi) * (py2 - yi) / (yj - yi);
                if (px2 < xcross)
                    in = !in;
            }
        }
        if (!in)
            mask_buf[i] = 0;
    }
    return LV_DRAW_MASK_RES_CHANGED;
}

void lv_draw_mask_polygon_init(lv_draw_mask_polygon_param_t *param, const lv_point_t *points, uint16_t point_cnt)
{
    lv_memset_00(param, sizeof(*param));
    if (points == NULL || point_cnt < 3)
        return;
    lv_point_t *copy = (lv_point_t *)lv_mem_alloc(sizeof(lv_point_t) * point_cnt);
    if (copy == NULL)
        return;
    lv_memcpy(copy, points, sizeof(lv_point_t) * point_cnt);
    param->cfg.points = copy;
    param->cfg.point_cnt = point_cnt;
    param->dsc.cb = polygon_mask_cb;
    param->dsc.type = LV_DRAW_MASK_TYPE_POLYGON;
}
