/**
 * @file lv_area.cpp
 */
#include "lv_area.h"

#include <stddef.h>

#include "lv_math.h"
#include "../hal/lv_hal_disp.h"

// Geometry for rectangles and points in 16-bit pixel coordinates: resizing, moving, clipping, hit
// tests, alignment, zoom and rotation. Both corners belong to an area, so a length is end - start
// + 1 and an end below its start means an empty area. The overlap tests settle the plain
// rectangles first and look at rounded corners only when a radius is given. Alignment turns a
// table row into one position per axis and then adds the base's corner. The functions keep no
// state, but the display rotations read the default display's current resolution.
void lv_area_set(lv_area_t *area_p, lv_coord_t x1, lv_coord_t y1, lv_coord_t x2, lv_coord_t y2)
{
    area_p->x1 = x1;
    area_p->y1 = y1;
    area_p->x2 = x2;
    area_p->y2 = y2;
}

// A width of 0 puts x2 one below x1, which reads back as width 0.
void lv_area_set_width(lv_area_t *area_p, lv_coord_t w)
{
    area_p->x2 = (lv_coord_t)(area_p->x1 + w - 1);
}

void lv_area_set_height(lv_area_t *area_p, lv_coord_t h)
{
    area_p->y2 = (lv_coord_t)(area_p->y1 + h - 1);
}

void _lv_area_set_pos(lv_area_t *area_p, lv_coord_t x, lv_coord_t y)
{
    // Both lengths are derived from the corners, so they must be read before x1 and y1 are
    // overwritten.
    lv_coord_t w = lv_area_get_width(area_p);
    lv_coord_t h = lv_area_get_height(area_p);
    area_p->x1 = x;
    area_p->y1 = y;
    lv_area_set_width(area_p, w);
    lv_area_set_height(area_p, h);
}

uint32_t lv_area_get_size(const lv_area_t *area_p)
{
    // Computed in 32 bits, since a span such as -20000..20000 does not fit lv_coord_t.
    int32_t w = area_p->x2 - area_p->x1 + 1;
    int32_t h = area_p->y2 - area_p->y1 + 1;
    // Without this check two negative sides would multiply to a positive pixel count.
    if (w <= 0 || h <= 0)
        return 0;
    return (uint32_t)w * (uint32_t)h;
}

// Negative extras shrink the area and nothing is clamped: 0..9 with an extra of -6 becomes 6..3,
// an empty area.
void lv_area_increase(lv_area_t *area, lv_coord_t w_extra, lv_coord_t h_extra)
{
    area->x1 = (lv_coord_t)(area->x1 - w_extra);
    area->x2 = (lv_coord_t)(area->x2 + w_extra);
    area->y1 = (lv_coord_t)(area->y1 - h_extra);
    area->y2 = (lv_coord_t)(area->y2 + h_extra);
}

void lv_area_move(lv_area_t *area, lv_coord_t x_ofs, lv_coord_t y_ofs)
{
    area->x1 = (lv_coord_t)(area->x1 + x_ofs);
    area->x2 = (lv_coord_t)(area->x2 + x_ofs);
    area->y1 = (lv_coord_t)(area->y1 + y_ofs);
    area->y2 = (lv_coord_t)(area->y2 + y_ofs);
}

bool _lv_area_intersect(lv_area_t *res_p, const lv_area_t *a1_p, const lv_area_t *a2_p)
{
    lv_area_t r;
    r.x1 = LV_MAX(a1_p->x1, a2_p->x1);
    r.y1 = LV_MAX(a1_p->y1, a2_p->y1);
    r.x2 = LV_MIN(a1_p->x2, a2_p->x2);
    r.y2 = LV_MIN(a1_p->y2, a2_p->y2);
    *res_p = r;
    return r.x1 <= r.x2 && r.y1 <= r.y2;
}

// The result also covers any gap between the two: 0..4 and 10..14 give 0..14. An empty input is
// not skipped, its corners count as they are.
void _lv_area_join(lv_area_t *a_res_p, const lv_area_t *a1_p, const lv_area_t *a2_p)
{
    lv_area_t r;
    r.x1 = LV_MIN(a1_p->x1, a2_p->x1);
    r.y1 = LV_MIN(a1_p->y1, a2_p->y1);
    r.x2 = LV_MAX(a1_p->x2, a2_p->x2);
    r.y2 = LV_MAX(a1_p->y2, a2_p->y2);
    *a_res_p = r;
}

/* Whether p lies inside the circle of radius r about (cx, cy). */
static bool in_circle(int32_t cx, int32_t cy, int32_t r, const lv_point_t *p)
{
    int32_t dx = p->x - cx;
    int32_t dy = p->y - cy;
    // Comparing squares avoids a square root; a point exactly on the circle counts as inside.
    return dx * dx + dy * dy <= r * r;
}

bool _lv_area_is_point_on(const lv_area_t *a_p, const lv_point_t *p_p, lv_coord_t radius)
{
    if (p_p->x < a_p->x1 || p_p->x > a_p->x2 || p_p->y < a_p->y1 || p_p->y > a_p->y2)
        return false;
    if (radius <= 0)
        return true;
    int32_t w = (a_p->x2 - a_p->x1 + 1) / 2;
    int32_t h = (a_p->y2 - a_p->y1 + 1) / 2;
    // The radius is limited to half the shorter side, so an oversized one cannot push the arc
    // centres past the middle.
    int32_t r = LV_MIN((int32_t)radius, LV_MIN(w, h));
    // These four lines hold the arc centres. Only a point beyond them on both axes is in a corner
    // square and needs the circle test. With 0..9 on both axes and radius 3, (1,1) is tested about
    // (3,3): 4 + 4 <= 9, so it is on; (0,0) gives 18 and is off.
    int32_t left = a_p->x1 + r;
    int32_t right = a_p->x2 - r;
    int32_t top = a_p->y1 + r;
    int32_t bottom = a_p->y2 - r;
    if (p_p->x < left && p_p->y < top)
        return in_circle(left, top, r, p_p);
    if (p_p->x > right && p_p->y < top)
        return in_circle(right, top, r, p_p);
    if (p_p->x < left && p_p->y > bottom)
        return in_circle(left, bottom, r, p_p);
    if (p_p->x > right && p_p->y > bottom)
        return in_circle(right, bottom, r, p_p);
    return true;
}

// Ends are inclusive, so 0..4 and 4..8 overlap in one column while 0..4 and 5..9 only touch.
bool _lv_area_is_on(const lv_area_t *a1_p, const lv_area_t *a2_p)
{
    return a1_p->x1 <= a2_p->x2 && a1_p->x2 >= a2_p->x1 && a1_p->y1 <= a2_p->y2 && a1_p->y2 >= a2_p->y1;
}

bool _lv_area_is_in(const lv_area_t *ain_p, const lv_area_t *aholder_p, lv_coord_t radius)
{
    if (ain_p->x1 < aholder_p->x1 || ain_p->y1 < aholder_p->y1 || ain_p->x2 > aholder_p->x2 ||
        ain_p->y2 > aholder_p->y2)
        return false;
    if (radius == 0)
        return true;
    // A rounded rectangle is convex, so testing the four corners is enough. In a holder of 0..99
    // with radius 10, an area of 3..96 fits (49 + 49 <= 100), but one of 0..99 does not.
    const lv_point_t corners[4] = {
        {ain_p->x1, ain_p->y1}, {ain_p->x2, ain_p->y1}, {ain_p->x1, ain_p->y2}, {ain_p->x2, ain_p->y2}};
    for (const lv_point_t &p : corners)
        if (!_lv_area_is_point_on(aholder_p, &p, radius))
            return false;
    return true;
}

bool _lv_area_is_out(const lv_area_t *aout_p, const lv_area_t *aholder_p, lv_coord_t radius)
{
    // With no common pixel the radius cannot matter.
    if (!_lv_area_is_on(aout_p, aholder_p))
        return true;
    if (radius == 0)
        return false;
    lv_area_t common;
    _lv_area_intersect(&common, aout_p, aholder_p);
    const lv_point_t corners[4] = {
        {common.x1, common.y1}, {common.x2, common.y1}, {common.x1, common.y2}, {common.x2, common.y2}};
    for (const lv_point_t &p : corners)
        if (_lv_area_is_point_on(aholder_p, &p, radius))
            return false;
    return true;
}

bool _lv_area_is_equal(const lv_area_t *a, const lv_area_t *b)
{
    return a->x1 == b->x1 && a->x2 == b->x2 && a->y1 == b->y1 && a->y2 == b->y2;
}

/* Where an alignment puts a box on each axis: at the start, middle or end of the base (inside it, or along
 * its side for the outer alignments), or before or after it. */
enum { ALIGN_START, ALIGN_MID, ALIGN_END, ALIGN_BEFORE, ALIGN_AFTER };
typedef struct {
    uint8_t x;
    uint8_t y;
    // Selects the box to measure against: the outer one, starting at 0, or the inner one, starting
    // at in_ofs.
    bool outer;
} align_place_t;

// Indexed directly by lv_align_t, so the rows must keep the order of that enum. LV_ALIGN_DEFAULT
// has the same row as LV_ALIGN_TOP_LEFT.
static constexpr align_place_t align_places[] = {
    {ALIGN_START, ALIGN_START, false}, /* LV_ALIGN_DEFAULT */
    {ALIGN_START, ALIGN_START, false}, /* LV_ALIGN_TOP_LEFT */
    {ALIGN_MID, ALIGN_START, false},   /* LV_ALIGN_TOP_MID */
    {ALIGN_END, ALIGN_START, false},   /* LV_ALIGN_TOP_RIGHT */
    {ALIGN_START, ALIGN_END, false},   /* LV_ALIGN_BOTTOM_LEFT */
    {ALIGN_MID, ALIGN_END, false},     /* LV_ALIGN_BOTTOM_MID */
    {ALIGN_END, ALIGN_END, false},     /* LV_ALIGN_BOTTOM_RIGHT */
    {ALIGN_START, ALIGN_MID, false},   /* LV_ALIGN_LEFT_MID */
    {ALIGN_END, ALIGN_MID, false},     /* LV_ALIGN_RIGHT_MID */
    {ALIGN_MID, ALIGN_MID, false},     /* LV_ALIGN_CENTER */
    {ALIGN_START, ALIGN_BEFORE, true}, /* LV_ALIGN_OUT_TOP_LEFT */
    {ALIGN_MID, ALIGN_BEFORE, true},   /* LV_ALIGN_OUT_TOP_MID */
    {ALIGN_END, ALIGN_BEFORE, true},   /* LV_ALIGN_OUT_TOP_RIGHT */
    {ALIGN_START, ALIGN_AFTER, true},  /* LV_ALIGN_OUT_BOTTOM_LEFT */
    {ALIGN_MID, ALIGN_AFTER, true},    /* LV_ALIGN_OUT_BOTTOM_MID */
    {ALIGN_END, ALIGN_AFTER, true},    /* LV_ALIGN_OUT_BOTTOM_RIGHT */
    {ALIGN_BEFORE, ALIGN_START, true}, /* LV_ALIGN_OUT_LEFT_TOP */
    {ALIGN_BEFORE, ALIGN_MID, true},   /* LV_ALIGN_OUT_LEFT_MID */
    {ALIGN_BEFORE, ALIGN_END, true},   /* LV_ALIGN_OUT_LEFT_BOTTOM */
    {ALIGN_AFTER, ALIGN_START, true},  /* LV_ALIGN_OUT_RIGHT_TOP */
    {ALIGN_AFTER, ALIGN_MID, true},    /* LV_ALIGN_OUT_RIGHT_MID */
    {ALIGN_AFTER, ALIGN_END, true},    /* LV_ALIGN_OUT_RIGHT_BOTTOM */
};
// Catches a missing or extra row, but not two rows swapped.
static_assert(sizeof(align_places) / sizeof(align_places[0]) == LV_ALIGN_OUT_RIGHT_BOTTOM + 1,
              "one place per alignment");

lv_coord_t _lv_align_axis_pos(lv_align_t align, bool hor, int32_t in_len, int32_t in_ofs, int32_t out_len, int32_t size)
{
    if ((uint32_t)align >= sizeof(align_places) / sizeof(align_places[0]))
        return 0;
    const align_place_t *p = &align_places[align];
    int32_t len = p->outer ? out_len : in_len;
    int32_t ofs = p->outer ? 0 : in_ofs;
    switch (hor ? p->x : p->y) {
        case ALIGN_MID:
            // The halves are truncated separately: len 100 and size 51 give 50 - 25 = 25. A box
            // larger than len gets a negative start.
            return (lv_coord_t)(len / 2 - size / 2 + ofs);
        case ALIGN_END:
            return (lv_coord_t)(len - size + ofs);
        case ALIGN_BEFORE:
            // The box ends at -1, touching the outer box without overlapping it.
            return (lv_coord_t)-size;
        case ALIGN_AFTER:
            return (lv_coord_t)out_len;
        default:
            return (lv_coord_t)ofs;
    }
}

void lv_area_align(const lv_area_t *base, lv_area_t *to_align, lv_align_t align, lv_coord_t ofs_x, lv_coord_t ofs_y)
{
    int32_t bw = lv_area_get_width(base);
    int32_t bh = lv_area_get_height(base);
    int32_t w = lv_area_get_width(to_align);
    int32_t h = lv_area_get_height(to_align);
    int32_t x = _lv_align_axis_pos(align, true, bw, 0, bw, w);
    int32_t y = _lv_align_axis_pos(align, false, bh, 0, bh, h);
    x += base->x1 + ofs_x;
    y += base->y1 + ofs_y;
    to_align->x1 = (lv_coord_t)x;
    to_align->y1 = (lv_coord_t)y;
    to_align->x2 = (lv_coord_t)(x + w - 1);
    to_align->y2 = (lv_coord_t)(y + h - 1);
}

void lv_point_transform(lv_point_t *p, int32_t angle, int32_t zoom, const lv_point_t *pivot)
{
    if (angle == 0 && zoom == 256)
        return;
    int32_t x = p->x - pivot->x;
    int32_t y = p->y - pivot->y;
    if (angle == 0) {
        // 256 stands for 1x, so the shift by 8 undoes the scale: an offset of 10 at zoom 384
        // becomes 3840 >> 8 = 15.
        p->x = (lv_coord_t)(((x * zoom) >> 8) + pivot->x);
        p->y = (lv_coord_t)(((y * zoom) >> 8) + pivot->y);
        return;
    }
    // Tenths of a degree are cut to whole degrees: 455 turns by 45, and 5 does not turn at all.
    int32_t a = angle / 10;
    int32_t sinma = lv_trigo_sin((int16_t)a);
    int32_t cosma = lv_trigo_cos((int16_t)a);
    // Scaling the sine and cosine lets the rotation below apply the zoom as well.
    if (zoom != 256) {
        sinma = (sinma * zoom) >> 8;
        cosma = (cosma * zoom) >> 8;
    }
    p->x = (lv_coord_t)(((cosma * x - sinma * y) >> LV_TRIGO_SHIFT) + pivot->x);
    p->y = (lv_coord_t)(((sinma * x + cosma * y) >> LV_TRIGO_SHIFT) + pivot->y);
}

/* Rotation into panel coordinates. W x H is the logical resolution of the default display. */

static void logical_res(lv_coord_t *w, lv_coord_t *h)
{
    *w = lv_disp_get_hor_res(NULL);
    *h = lv_disp_get_ver_res(NULL);
}

// An axis that is mirrored takes its new start from the old end, which keeps x1 <= x2 and y1 <=
// y2. With W 320 and H 240, the area (10,20)-(29,59) becomes (20,290)-(59,309) for rotation 1,
// (290,180)-(309,219) for 2 and (180,10)-(219,29) for 3.
void lv_area_rotate_disp(lv_area_t *area, int rotation)
{
    if (area == NULL || rotation < 1 || rotation > 3)
        return;
    lv_coord_t W, H;
    logical_res(&W, &H);
    // The corners are overwritten in place while old values are still needed, so work from a copy.
    lv_area_t a = *area;
    switch (rotation) {
        case 1:
            area->x1 = a.y1;
            area->y1 = (lv_coord_t)(W - a.x2 - 1);
            area->x2 = a.y2;
            area->y2 = (lv_coord_t)(W - a.x1 - 1);
            break;
        case 2:
            area->x1 = (lv_coord_t)(W - a.x2 - 1);
            area->y1 = (lv_coord_t)(H - a.y2 - 1);
            area->x2 = (lv_coord_t)(W - a.x1 - 1);
            area->y2 = (lv_coord_t)(H - a.y1 - 1);
            break;
        default:
            area->x1 = (lv_coord_t)(H - a.y2 - 1);
            area->y1 = a.x1;
            area->x2 = (lv_coord_t)(H - a.y1 - 1);
            area->y2 = a.x2;
            break;
    }
}

// Must use the same mapping as lv_area_rotate_disp, or points and areas would disagree: with W
// 320, (10,20) becomes (20,309) for rotation 1.
void lv_point_rotate_disp(lv_point_t *point, int rotation)
{
    if (point == NULL || rotation < 1 || rotation > 3)
        return;
    lv_coord_t W, H;
    logical_res(&W, &H);
    lv_point_t p = *point;
    switch (rotation) {
        case 1:
            point->x = p.y;
            point->y = (lv_coord_t)(W - p.x - 1);
            break;
        case 2:
            point->x = (lv_coord_t)(W - p.x - 1);
            point->y = (lv_coord_t)(H - p.y - 1);
            break;
        default:
            point->x = (lv_coord_t)(H - p.y - 1);
            point->y = p.x;
            break;
    }
}

// Same mapping as rotation 3 above. res must not be the same object as area, because res->x1 is
// written before area->x1 is read. Neither pointer is checked for NULL.
void lv_area_rotate_disp_270(const lv_area_t *area, lv_area_t *res)
{
    lv_coord_t W, H;
    logical_res(&W, &H);
    res->x1 = (lv_coord_t)(H - area->y2 - 1);
    res->y1 = area->x1;
    res->x2 = (lv_coord_t)(H - area->y1 - 1);
    res->y2 = area->x2;
}
