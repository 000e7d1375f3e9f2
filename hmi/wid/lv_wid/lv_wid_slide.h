/**
 * @file lv_wid_slide.h
 * The page-slide container: an object of the display's size whose one child, the scroller, holds a
 * centre tile (the page) and up to four neighbour tiles (above, below, left, right) outside the display.
 * The owner builds pages into the tiles and is told when a drag towards a neighbour begins.
 *
 * A drag moves only towards existing neighbours, locked to the axis that moved first, and snaps to one whole
 * tile; ending on a neighbour makes it the centre (VALUE_CHANGED to the container), ending back on the centre
 * sends SCROLL_END to the container. While a drag is in progress the page can be darkened.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "lvgl.h"

/** Tile indexes. */
enum {
    LV_WID_SLIDE_CENTER = 0,
    LV_WID_SLIDE_TOP = 1,
    LV_WID_SLIDE_BOTTOM = 2,
    LV_WID_SLIDE_LEFT = 3,
    LV_WID_SLIDE_RIGHT = 4,
    LV_WID_SLIDE_TILE_NUM = 5,
};

/** Creation flags of the neighbour tiles (0x01, the centre, always exists). */
#define LV_WID_SLIDE_F_TOP 0x02u
#define LV_WID_SLIDE_F_BOTTOM 0x04u
#define LV_WID_SLIDE_F_LEFT 0x08u
#define LV_WID_SLIDE_F_RIGHT 0x10u

/** The owner's callback: a drag towards tile 1..4 began. */
typedef int (*lv_wid_slide_cb_t)(u8 tile);

typedef struct {
    lv_obj_t obj;
    lv_obj_t *tiles[LV_WID_SLIDE_TILE_NUM]; /**< 0 centre, 1 above, 2 below, 3 left, 4 right */
    u8 target;                              /**< tile on which the last drag ended, 0 otherwise */
    u8 begun;                               /**< 1 from a drag's start to its first scroll step */
    i16 start_x, start_y;                   /**< scroll position when the drag began */
    u8 dirs;                                /**< allowed directions, lv_dir_t bits */
    lv_obj_t *mask;                         /**< darkening layer during a drag */
    u8 mask_on;                             /**< 1: darken while dragging */
    lv_wid_slide_cb_t cb;
    u8 pending; /**< directions whose callback has not been called in this drag */
    u8 active;  /**< 1 from a scroll's begin to its end */
} lv_wid_slide_t;

extern const lv_obj_class_t lv_wid_slide_class;

/** A container on parent with the neighbour tiles that flags ask for; null without memory. */
lv_obj_t *lv_wid_slide_create(lv_obj_t *parent, u8 flags);
/** Tile 0..4, or null (other indexes, missing tiles, not a container). */
lv_obj_t *lv_wid_slide_get_tile(lv_obj_t *slide, u8 index);
/** The tile on which the last drag ended (0 when none). */
u8 lv_wid_slide_get_target(lv_obj_t *slide);
/** Replace the neighbour tiles by those that flags ask for (the centre stays). */
void lv_wid_slide_set_tiles(lv_obj_t *slide, u8 flags);
/** 1: darken the page while it is dragged. */
void lv_wid_slide_set_mask(lv_obj_t *slide, u8 on);
/** Set the owner's callback. */
void lv_wid_slide_set_cb(lv_obj_t *slide, lv_wid_slide_cb_t cb);
/** Make tile `target` (1..4) the centre: every other tile goes, no neighbours until set_tiles. */
void _lv_wid_slide_commit(lv_obj_t *slide, u8 target);
