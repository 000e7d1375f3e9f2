/**
 * @file lv_obj_scroll.h
 * Scrolling of objects.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "../misc/lv_area.h"
#include "../misc/lv_anim.h"

struct _lv_obj_t;
typedef struct _lv_obj_t lv_obj_t;

enum {
    LV_SCROLLBAR_MODE_OFF,
    LV_SCROLLBAR_MODE_ON,
    LV_SCROLLBAR_MODE_ACTIVE,
    LV_SCROLLBAR_MODE_AUTO,
};
typedef uint8_t lv_scrollbar_mode_t;

enum {
    LV_SCROLL_SNAP_NONE,
    LV_SCROLL_SNAP_START,
    LV_SCROLL_SNAP_END,
    LV_SCROLL_SNAP_CENTER,
};
typedef uint8_t lv_scroll_snap_t;

void lv_obj_set_scrollbar_mode(lv_obj_t *obj, lv_scrollbar_mode_t mode);
/** The directions the object may be scrolled in. */
void lv_obj_set_scroll_dir(lv_obj_t *obj, lv_dir_t dir);
/** Where snappable children stop horizontally after a scroll. */
void lv_obj_set_scroll_snap_x(lv_obj_t *obj, lv_scroll_snap_t align);
void lv_obj_set_scroll_snap_y(lv_obj_t *obj, lv_scroll_snap_t align);
lv_scrollbar_mode_t lv_obj_get_scrollbar_mode(const lv_obj_t *obj);
lv_dir_t lv_obj_get_scroll_dir(const lv_obj_t *obj);
lv_scroll_snap_t lv_obj_get_scroll_snap_x(const lv_obj_t *obj);
lv_scroll_snap_t lv_obj_get_scroll_snap_y(const lv_obj_t *obj);
/** How far the content is scrolled to the left (the x scroll position). */
lv_coord_t lv_obj_get_scroll_x(const lv_obj_t *obj);
lv_coord_t lv_obj_get_scroll_y(const lv_obj_t *obj);
/** Content above the visible area. */
lv_coord_t lv_obj_get_scroll_top(lv_obj_t *obj);
/** Content below the visible area. */
lv_coord_t lv_obj_get_scroll_bottom(lv_obj_t *obj);
lv_coord_t lv_obj_get_scroll_left(lv_obj_t *obj);
lv_coord_t lv_obj_get_scroll_right(lv_obj_t *obj);
/** The scroll position where a running scroll animation ends (or the current one). */
void lv_obj_get_scroll_end(lv_obj_t *obj, lv_point_t *end);
/** Scroll by (dx, dy): positive values move the content right/down. */
void lv_obj_scroll_by(lv_obj_t *obj, lv_coord_t x, lv_coord_t y, lv_anim_enable_t anim_en);
/** Scroll to the position (x, y). */
void lv_obj_scroll_to(lv_obj_t *obj, lv_coord_t x, lv_coord_t y, lv_anim_enable_t anim_en);
void lv_obj_scroll_to_x(lv_obj_t *obj, lv_coord_t x, lv_anim_enable_t anim_en);
void lv_obj_scroll_to_y(lv_obj_t *obj, lv_coord_t y, lv_anim_enable_t anim_en);
/** Scroll the parent so that obj is visible. */
void lv_obj_scroll_to_view(lv_obj_t *obj, lv_anim_enable_t anim_en);
/** Scroll every ancestor so that obj is visible. */
void lv_obj_scroll_to_view_recursive(lv_obj_t *obj, lv_anim_enable_t anim_en);
/** Whether a scroll (by input or animation) is going on. */
bool lv_obj_is_scrolling(const lv_obj_t *obj);
/** Scroll to the nearest snap position. */
void lv_obj_update_snap(lv_obj_t *obj, lv_anim_enable_t anim_en);
/** The areas of the two scrollbars (zero size when not shown). */
void lv_obj_get_scrollbar_area(lv_obj_t *obj, lv_area_t *hor, lv_area_t *ver);
void lv_obj_scrollbar_invalidate(lv_obj_t *obj);
/** Scroll back into the allowed range (after a size change). */
void lv_obj_readjust_scroll(lv_obj_t *obj, lv_anim_enable_t anim_en);
/** Scroll by (x, y) at once, without animation or limits. */
void _lv_obj_scroll_by_raw(lv_obj_t *obj, lv_coord_t x, lv_coord_t y);
/** Whether a scroll animation of obj runs (its end sends SCROLL_END). */
bool _lv_obj_scroll_anim_running(lv_obj_t *obj);
