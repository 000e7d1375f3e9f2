/**
 * @file lv_obj_pos.h
 * Position, size, alignment and layout of objects.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "../misc/lv_area.h"

struct _lv_obj_t;
typedef struct _lv_obj_t lv_obj_t;

typedef void (*lv_layout_update_cb_t)(lv_obj_t *, void *user_data);
typedef struct {
    lv_layout_update_cb_t cb;
    void *user_data;
} lv_layout_dsc_t;

/** Position relative to the parent's content area (before alignment). */
void lv_obj_set_pos(lv_obj_t *obj, lv_coord_t x, lv_coord_t y);
void lv_obj_set_x(lv_obj_t *obj, lv_coord_t x);
void lv_obj_set_y(lv_obj_t *obj, lv_coord_t y);
/** Size in pixels, LV_PCT(...) of the parent's content, or LV_SIZE_CONTENT. */
void lv_obj_set_size(lv_obj_t *obj, lv_coord_t w, lv_coord_t h);
/** Recalculate the size from the styles; true when it changed. */
bool lv_obj_refr_size(lv_obj_t *obj);
void lv_obj_set_width(lv_obj_t *obj, lv_coord_t w);
void lv_obj_set_height(lv_obj_t *obj, lv_coord_t h);
/** Set the width so that the content area is w wide. */
void lv_obj_set_content_width(lv_obj_t *obj, lv_coord_t w);
void lv_obj_set_content_height(lv_obj_t *obj, lv_coord_t h);
/** Register a layout; its id for lv_obj_set_layout. */
uint32_t lv_layout_register(lv_layout_update_cb_t cb, void *user_data);
void lv_obj_set_layout(lv_obj_t *obj, uint32_t layout);
/** Whether a layout positions the object (it then ignores x/y). */
bool lv_obj_is_layout_positioned(const lv_obj_t *obj);
void lv_obj_mark_layout_as_dirty(lv_obj_t *obj);
/** Apply pending position and size changes of the object's screen now. */
void lv_obj_update_layout(const lv_obj_t *obj);
void lv_obj_set_align(lv_obj_t *obj, lv_align_t align);
/** Set the alignment and the offsets (x, y). */
void lv_obj_align(lv_obj_t *obj, lv_align_t align, lv_coord_t x_ofs, lv_coord_t y_ofs);
/** Place the object relative to base (null: the parent), once. */
void lv_obj_align_to(lv_obj_t *obj, const lv_obj_t *base, lv_align_t align, lv_coord_t x_ofs, lv_coord_t y_ofs);
static inline void lv_obj_center(lv_obj_t *obj)
{
    lv_obj_align(obj, 9 /* LV_ALIGN_CENTER */, 0, 0);
}
/** Copy the absolute coordinates. */
void lv_obj_get_coords(const lv_obj_t *obj, lv_area_t *coords);
/** x relative to the parent's content area, with the parent's scroll. */
lv_coord_t lv_obj_get_x(const lv_obj_t *obj);
lv_coord_t lv_obj_get_x2(const lv_obj_t *obj);
lv_coord_t lv_obj_get_y(const lv_obj_t *obj);
lv_coord_t lv_obj_get_y2(const lv_obj_t *obj);
/** The x offset set by the user (before alignment). */
lv_coord_t lv_obj_get_x_aligned(const lv_obj_t *obj);
lv_coord_t lv_obj_get_y_aligned(const lv_obj_t *obj);
lv_coord_t lv_obj_get_width(const lv_obj_t *obj);
lv_coord_t lv_obj_get_height(const lv_obj_t *obj);
/** Width without the paddings and border. */
lv_coord_t lv_obj_get_content_width(const lv_obj_t *obj);
lv_coord_t lv_obj_get_content_height(const lv_obj_t *obj);
/** Absolute area inside the paddings and border. */
void lv_obj_get_content_coords(const lv_obj_t *obj, lv_area_t *area);
/** The width the object's own content needs (LV_EVENT_GET_SELF_SIZE). */
lv_coord_t lv_obj_get_self_width(const lv_obj_t *obj);
lv_coord_t lv_obj_get_self_height(const lv_obj_t *obj);
/** Ask the object its self size again; true when the size changed. */
bool lv_obj_refresh_self_size(lv_obj_t *obj);
/** Recalculate the position from the styles. */
void lv_obj_refr_pos(lv_obj_t *obj);
/** Move to absolute-relative (x, y), shifting the children. */
void lv_obj_move_to(lv_obj_t *obj, lv_coord_t x, lv_coord_t y);
void lv_obj_move_children_by(lv_obj_t *obj, lv_coord_t x_diff, lv_coord_t y_diff, bool ignore_floating);
/** Mark an area of the object for redraw (clipped to what is visible). */
void lv_obj_invalidate_area(const lv_obj_t *obj, const lv_area_t *area);
/** Mark the whole object (with its extra draw size) for redraw. */
void lv_obj_invalidate(const lv_obj_t *obj);
/** Clip area to the visible part of the object; false when nothing is visible. */
bool lv_obj_area_is_visible(const lv_obj_t *obj, lv_area_t *area);
bool lv_obj_is_visible(const lv_obj_t *obj);
/** Clickable margin around the object. */
void lv_obj_set_ext_click_area(lv_obj_t *obj, lv_coord_t size);
/** The clickable area (coordinates plus the extended click area). */
void lv_obj_get_click_area(const lv_obj_t *obj, lv_area_t *area);
/** Whether the point hits the object (click area, then LV_EVENT_HIT_TEST with ADV_HITTEST). */
bool lv_obj_hit_test(lv_obj_t *obj, const lv_point_t *point);
/** Clamp a width to [min_width, max_width]; percentages of ref_width. */
lv_coord_t lv_clamp_width(lv_coord_t width, lv_coord_t min_width, lv_coord_t max_width, lv_coord_t ref_width);
lv_coord_t lv_clamp_height(lv_coord_t height, lv_coord_t min_height, lv_coord_t max_height, lv_coord_t ref_height);
