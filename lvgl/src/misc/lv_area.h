/**
 * @file lv_area.h
 * Coordinates, points and rectangular areas.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"

typedef int16_t lv_coord_t;

/* Coordinates carry a 2-bit type above bit 13: plain pixels or a special value (percentage, content size). */
#define _LV_COORD_TYPE_SHIFT (13U)
#define _LV_COORD_TYPE_MASK (3 << _LV_COORD_TYPE_SHIFT)
#define _LV_COORD_TYPE(x) ((x)&_LV_COORD_TYPE_MASK)
#define _LV_COORD_PLAIN(x) ((x) & ~_LV_COORD_TYPE_MASK)
#define _LV_COORD_TYPE_PX (0 << _LV_COORD_TYPE_SHIFT)
#define _LV_COORD_TYPE_SPEC (1 << _LV_COORD_TYPE_SHIFT)
#define _LV_COORD_TYPE_PX_NEG (3 << _LV_COORD_TYPE_SHIFT)
#define LV_COORD_IS_PX(x) (_LV_COORD_TYPE(x) == _LV_COORD_TYPE_PX || _LV_COORD_TYPE(x) == _LV_COORD_TYPE_PX_NEG)
#define LV_COORD_IS_SPEC(x) (_LV_COORD_TYPE(x) == _LV_COORD_TYPE_SPEC)
#define LV_COORD_SET_SPEC(x) ((x) | _LV_COORD_TYPE_SPEC)
#define LV_COORD_MAX ((1 << _LV_COORD_TYPE_SHIFT) - 1)
#define LV_COORD_MIN (-LV_COORD_MAX)

/** A percentage of the parent's content size (negative values allowed). */
#define LV_PCT(x) ((x) < 0 ? LV_COORD_SET_SPEC(1000 - (x)) : LV_COORD_SET_SPEC(x))
#define LV_COORD_IS_PCT(x) ((LV_COORD_IS_SPEC(x) && _LV_COORD_PLAIN(x) <= 2000))
#define LV_COORD_GET_PCT(x) (_LV_COORD_PLAIN(x) > 1000 ? 1000 - _LV_COORD_PLAIN(x) : _LV_COORD_PLAIN(x))
/** The size is set to hold the children (or the object's own content). */
#define LV_SIZE_CONTENT LV_COORD_SET_SPEC(2001)

typedef struct {
    lv_coord_t x;
    lv_coord_t y;
} lv_point_t;

/** A rectangle; both corners are inside it. */
typedef struct {
    lv_coord_t x1;
    lv_coord_t y1;
    lv_coord_t x2;
    lv_coord_t y2;
} lv_area_t;

enum {
    LV_ALIGN_DEFAULT = 0,
    LV_ALIGN_TOP_LEFT,
    LV_ALIGN_TOP_MID,
    LV_ALIGN_TOP_RIGHT,
    LV_ALIGN_BOTTOM_LEFT,
    LV_ALIGN_BOTTOM_MID,
    LV_ALIGN_BOTTOM_RIGHT,
    LV_ALIGN_LEFT_MID,
    LV_ALIGN_RIGHT_MID,
    LV_ALIGN_CENTER,

    LV_ALIGN_OUT_TOP_LEFT,
    LV_ALIGN_OUT_TOP_MID,
    LV_ALIGN_OUT_TOP_RIGHT,
    LV_ALIGN_OUT_BOTTOM_LEFT,
    LV_ALIGN_OUT_BOTTOM_MID,
    LV_ALIGN_OUT_BOTTOM_RIGHT,
    LV_ALIGN_OUT_LEFT_TOP,
    LV_ALIGN_OUT_LEFT_MID,
    LV_ALIGN_OUT_LEFT_BOTTOM,
    LV_ALIGN_OUT_RIGHT_TOP,
    LV_ALIGN_OUT_RIGHT_MID,
    LV_ALIGN_OUT_RIGHT_BOTTOM,
};
typedef uint8_t lv_align_t;

enum {
    LV_DIR_NONE = 0x00,
    LV_DIR_LEFT = (1 << 0),
    LV_DIR_RIGHT = (1 << 1),
    LV_DIR_TOP = (1 << 2),
    LV_DIR_BOTTOM = (1 << 3),
    LV_DIR_HOR = LV_DIR_LEFT | LV_DIR_RIGHT,
    LV_DIR_VER = LV_DIR_TOP | LV_DIR_BOTTOM,
    LV_DIR_ALL = LV_DIR_HOR | LV_DIR_VER,
};
typedef uint8_t lv_dir_t;

/** Set the corners of an area. */
void lv_area_set(lv_area_t *area_p, lv_coord_t x1, lv_coord_t y1, lv_coord_t x2, lv_coord_t y2);

/** Copy an area. */
static inline void lv_area_copy(lv_area_t *dest, const lv_area_t *src)
{
    dest->x1 = src->x1;
    dest->y1 = src->y1;
    dest->x2 = src->x2;
    dest->y2 = src->y2;
}

/** Width of an area (x2 - x1 + 1). */
static inline lv_coord_t lv_area_get_width(const lv_area_t *area_p)
{
    return (lv_coord_t)(area_p->x2 - area_p->x1 + 1);
}

/** Height of an area (y2 - y1 + 1). */
static inline lv_coord_t lv_area_get_height(const lv_area_t *area_p)
{
    return (lv_coord_t)(area_p->y2 - area_p->y1 + 1);
}

/* One axis of an area: hor selects x1, x2 and the width, otherwise y1, y2 and the height. */
static inline lv_coord_t *_lv_area_axis_start(lv_area_t *area_p, bool hor)
{
    return hor ? &area_p->x1 : &area_p->y1;
}

static inline lv_coord_t *_lv_area_axis_end(lv_area_t *area_p, bool hor)
{
    return hor ? &area_p->x2 : &area_p->y2;
}

static inline lv_coord_t _lv_area_get_axis_start(const lv_area_t *area_p, bool hor)
{
    return hor ? area_p->x1 : area_p->y1;
}

static inline lv_coord_t _lv_area_get_axis_end(const lv_area_t *area_p, bool hor)
{
    return hor ? area_p->x2 : area_p->y2;
}

static inline lv_coord_t _lv_area_get_axis_len(const lv_area_t *area_p, bool hor)
{
    return hor ? lv_area_get_width(area_p) : lv_area_get_height(area_p);
}

/** Change the width, keeping x1. */
void lv_area_set_width(lv_area_t *area_p, lv_coord_t w);
/** Change the height, keeping y1. */
void lv_area_set_height(lv_area_t *area_p, lv_coord_t h);
/** Move the area so that its top-left corner is at (x, y). */
void _lv_area_set_pos(lv_area_t *area_p, lv_coord_t x, lv_coord_t y);
/** Number of pixels in the area. */
uint32_t lv_area_get_size(const lv_area_t *area_p);
/** Grow the area by w_extra on both sides horizontally and h_extra vertically. */
void lv_area_increase(lv_area_t *area, lv_coord_t w_extra, lv_coord_t h_extra);
/** Shift the area by (x_ofs, y_ofs). */
void lv_area_move(lv_area_t *area, lv_coord_t x_ofs, lv_coord_t y_ofs);
/** Intersection of a1 and a2 into res; false when they do not overlap (res is then invalid). */
bool _lv_area_intersect(lv_area_t *res_p, const lv_area_t *a1_p, const lv_area_t *a2_p);
/** Smallest area holding both a1 and a2. */
void _lv_area_join(lv_area_t *a_res_p, const lv_area_t *a1_p, const lv_area_t *a2_p);
/** Whether the point is on the area; with a radius, the rounded corners are left out. */
bool _lv_area_is_point_on(const lv_area_t *a_p, const lv_point_t *p_p, lv_coord_t radius);
/** Whether the two areas overlap. */
bool _lv_area_is_on(const lv_area_t *a1_p, const lv_area_t *a2_p);
/** Whether ain_p lies fully inside aholder_p (with rounded corners of the given radius). */
bool _lv_area_is_in(const lv_area_t *ain_p, const lv_area_t *aholder_p, lv_coord_t radius);
/** Whether aout_p lies fully outside aholder_p (with rounded corners of the given radius). */
bool _lv_area_is_out(const lv_area_t *aout_p, const lv_area_t *aholder_p, lv_coord_t radius);
/** Whether the two areas are the same. */
bool _lv_area_is_equal(const lv_area_t *a, const lv_area_t *b);
/** Move to_align next to or inside base, then shift by the offsets. */
void lv_area_align(const lv_area_t *base, lv_area_t *to_align, lv_align_t align, lv_coord_t ofs_x, lv_coord_t ofs_y);
/* The position on one axis (hor: x) of a box of length size aligned by align: the inner alignments place it in
 * the inner box of length in_len that starts at in_ofs, the outer ones around the outer box of length out_len that
 * starts at 0. An unknown alignment gives 0. */
lv_coord_t _lv_align_axis_pos(lv_align_t align, bool hor, int32_t in_len, int32_t in_ofs, int32_t out_len,
                              int32_t size);
/** Rotate (angle in 0.1 degree) and zoom (256 = 1x) a point about a pivot. */
void lv_point_transform(lv_point_t *p, int32_t angle, int32_t zoom, const lv_point_t *pivot);

/**
 * Rotate an area in place from logical to panel coordinates of the default display (rotation 1: 90, 2: 180,
 * 3: 270 degrees; any other value leaves it unchanged).
 */
void lv_area_rotate_disp(lv_area_t *area, int rotation);
/** Rotate a point in place like lv_area_rotate_disp. */
void lv_point_rotate_disp(lv_point_t *point, int rotation);
/** The 270-degree form of area into res, by the logical height only. */
void lv_area_rotate_disp_270(const lv_area_t *area, lv_area_t *res);
