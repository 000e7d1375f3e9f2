/**
 * @file lv_draw_mask.h
 * The mask stack: masks that the renderer applies to every line of pixels it draws.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "../misc/lv_area.h"
#include "../misc/lv_color.h"

#define LV_MASK_ID_INV (-1)
#define _LV_MASK_MAX_NUM 16

enum {
    LV_DRAW_MASK_RES_TRANSP,     /**< the line is fully masked out */
    LV_DRAW_MASK_RES_FULL_COVER, /**< the line is untouched */
    LV_DRAW_MASK_RES_CHANGED,    /**< the mask buffer was changed */
    LV_DRAW_MASK_RES_UNKNOWN,
};
typedef uint8_t lv_draw_mask_res_t;

typedef struct {
    void *param;
    void *custom_id;
} _lv_draw_mask_saved_t;

typedef _lv_draw_mask_saved_t _lv_draw_mask_saved_arr_t[_LV_MASK_MAX_NUM];

enum {
    LV_DRAW_MASK_TYPE_LINE,
    LV_DRAW_MASK_TYPE_ANGLE,
    LV_DRAW_MASK_TYPE_RADIUS,
    LV_DRAW_MASK_TYPE_FADE,
    LV_DRAW_MASK_TYPE_MAP,
    LV_DRAW_MASK_TYPE_POLYGON,
};
typedef uint8_t lv_draw_mask_type_t;

enum {
    LV_DRAW_MASK_LINE_SIDE_LEFT = 0,
    LV_DRAW_MASK_LINE_SIDE_RIGHT,
    LV_DRAW_MASK_LINE_SIDE_TOP,
    LV_DRAW_MASK_LINE_SIDE_BOTTOM,
};
typedef uint8_t lv_draw_mask_line_side_t;

/** Apply a mask to len opacity values of the line at (abs_x, abs_y). */
typedef lv_draw_mask_res_t (*lv_draw_mask_xcb_t)(lv_opa_t *mask_buf, lv_coord_t abs_x, lv_coord_t abs_y, lv_coord_t len,
                                                 void *p);

typedef struct {
    lv_draw_mask_xcb_t cb;
    lv_draw_mask_type_t type;
} _lv_draw_mask_common_dsc_t;

typedef struct {
    _lv_draw_mask_common_dsc_t dsc;
    struct {
        lv_point_t p1;
        lv_point_t p2;
        lv_draw_mask_line_side_t side : 2;
    } cfg;
    lv_point_t origo;
    int32_t xy_steep;
    int32_t yx_steep;
    int32_t steep;
    int32_t spx;
    uint8_t flat : 1;
    uint8_t inv : 1;
} lv_draw_mask_line_param_t;

typedef struct {
    _lv_draw_mask_common_dsc_t dsc;
    struct {
        lv_point_t vertex_p;
        lv_coord_t start_angle;
        lv_coord_t end_angle;
    } cfg;
    lv_draw_mask_line_param_t start_line;
    lv_draw_mask_line_param_t end_line;
    uint16_t delta_deg;
} lv_draw_mask_angle_param_t;

/** Cached opacities of a quarter circle of one radius. */
typedef struct {
    uint8_t *buf;
    lv_opa_t *cir_opa;
    uint16_t *x_start_on_y;
    uint16_t *opa_start_on_y;
    int32_t life;
    uint32_t used_cnt;
    lv_coord_t radius;
} _lv_draw_mask_radius_circle_dsc_t;

typedef _lv_draw_mask_radius_circle_dsc_t _lv_draw_mask_radius_circle_dsc_arr_t[LV_CIRCLE_CACHE_SIZE];

typedef struct {
    _lv_draw_mask_common_dsc_t dsc;
    struct {
        lv_area_t rect;
        lv_coord_t radius;
        uint8_t outer : 1; /**< keep the outside of the rounded rectangle */
    } cfg;
    _lv_draw_mask_radius_circle_dsc_t *circle;
} lv_draw_mask_radius_param_t;

typedef struct {
    _lv_draw_mask_common_dsc_t dsc;
    struct {
        lv_area_t coords;
        lv_coord_t y_top;
        lv_coord_t y_bottom;
        lv_opa_t opa_top;
        lv_opa_t opa_bottom;
    } cfg;
} lv_draw_mask_fade_param_t;

typedef struct _lv_draw_mask_map_param_t {
    _lv_draw_mask_common_dsc_t dsc;
    struct {
        lv_area_t coords;
        const lv_opa_t *map;
    } cfg;
} lv_draw_mask_map_param_t;

typedef struct {
    _lv_draw_mask_common_dsc_t dsc;
    struct {
        lv_point_t *points;
        uint16_t point_cnt;
    } cfg;
} lv_draw_mask_polygon_param_t;

/** Push a mask (param must live until removed); the id, or LV_MASK_ID_INV when the stack is full. */
int16_t lv_draw_mask_add(void *param, void *custom_id);
/** Apply every mask to the line. */
lv_draw_mask_res_t lv_draw_mask_apply(lv_opa_t *mask_buf, lv_coord_t abs_x, lv_coord_t abs_y, lv_coord_t len);
/** Apply the listed masks to the line. */
lv_draw_mask_res_t lv_draw_mask_apply_ids(lv_opa_t *mask_buf, lv_coord_t abs_x, lv_coord_t abs_y, lv_coord_t len,
                                          const int16_t *ids, int16_t ids_count);
/** Remove a mask by id; returns its parameter. */
void *lv_draw_mask_remove_id(int16_t id);
/** Remove the masks added with custom_id; returns the last parameter. */
void *lv_draw_mask_remove_custom(void *custom_id);
/** Free what a mask parameter holds (the radius mask's circle cache reference). */
void lv_draw_mask_free_param(void *p);
/** Free the circle cache. */
void _lv_draw_mask_cleanup(void);
/** Number of masks on the stack. */
uint8_t lv_draw_mask_get_cnt(void);
/** Whether a mask affects the area (null: whether any mask is on the stack). */
bool lv_draw_mask_is_any(const lv_area_t *a);

void lv_draw_mask_line_points_init(lv_draw_mask_line_param_t *param, lv_coord_t p1x, lv_coord_t p1y, lv_coord_t p2x,
                                   lv_coord_t p2y, lv_draw_mask_line_side_t side);
void lv_draw_mask_line_angle_init(lv_draw_mask_line_param_t *param, lv_coord_t p1x, lv_coord_t py, int16_t angle,
                                  lv_draw_mask_line_side_t side);
void lv_draw_mask_angle_init(lv_draw_mask_angle_param_t *param, lv_coord_t vertex_x, lv_coord_t vertex_y,
                             lv_coord_t start_angle, lv_coord_t end_angle);
/** A rounded-rectangle mask; inv keeps the outside. */
void lv_draw_mask_radius_init(lv_draw_mask_radius_param_t *param, const lv_area_t *rect, lv_coord_t radius, bool inv);
void lv_draw_mask_fade_init(lv_draw_mask_fade_param_t *param, const lv_area_t *coords, lv_opa_t opa_top,
                            lv_coord_t y_top, lv_opa_t opa_bottom, lv_coord_t y_bottom);
void lv_draw_mask_map_init(lv_draw_mask_map_param_t *param, const lv_area_t *coords, const lv_opa_t *map);
void lv_draw_mask_polygon_init(lv_draw_mask_polygon_param_t *param, const lv_point_t *points, uint16_t point_cnt);

/**
 * A half-plane line mask from its doubled coordinates (pixel corners at even values, centres at odd ones),
 * so that lines through pixel centres keep their exact geometry.
 */
void _lv_draw_mask_line_points_init_x2(lv_draw_mask_line_param_t *param, int32_t x1_2, int32_t y1_2, int32_t x2_2,
                                       int32_t y2_2, lv_draw_mask_line_side_t side);
/** Widen the side a line mask keeps by dist_256 / 256 pixels (negative: narrow it). */
void _lv_draw_mask_line_shift(lv_draw_mask_line_param_t *param, int32_t dist_256);

/** Product of two opacities (cover and transparent exact). */
static inline lv_opa_t _lv_draw_mask_mix(lv_opa_t a, lv_opa_t b)
{
    if (a >= LV_OPA_MAX)
        return b;
    if (b >= LV_OPA_MAX)
        return a;
    if (a <= LV_OPA_MIN || b <= LV_OPA_MIN)
        return 0;
    return (lv_opa_t)LV_UDIV255((uint32_t)a * b);
}
