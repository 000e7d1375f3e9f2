/**
 * @file lv_wid_chart.h
 * The chart class of the chart widget: a chart with line, bar and scatter series, division lines, axis
 * ticks and cursors, with a 2-bit update mode and a bulk append of byte values.
 *
 * Update modes (drawing of a line series, `start` the series' write position):
 * - 0 shift right: the newest point (start - 1) at the left edge, older points to the right;
 * - 1 shift left: the oldest point (start) at the left edge, the newest at the right (a new chart's mode);
 * - 2, 3 circular: point i at position i, the write position sweeps across.
 * Bar and scatter series and single-point invalidation treat mode 1 as shift and the others as circular.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "lvgl.h"

/** Update modes. */
enum {
    LV_WID_CHART_UPDATE_SHIFT_RIGHT = 0,
    LV_WID_CHART_UPDATE_SHIFT_LEFT = 1,
    LV_WID_CHART_UPDATE_CIRCULAR = 2,
};

/** Longest tick label, terminator included. */
#define LV_WID_CHART_LABEL_MAX_TEXT_LENGTH 16

/** The chart instance: the chart record's fields in its order, with a 2-bit update mode. */
typedef struct {
    lv_obj_t obj;
    lv_ll_t series_ll;           /**< lv_chart_series_t, the last added at the head */
    lv_ll_t cursor_ll;           /**< lv_chart_cursor_t, the last added at the head */
    lv_chart_tick_dsc_t tick[4]; /**< primary y, secondary y, primary x, secondary x */
    lv_coord_t ymin[2];
    lv_coord_t ymax[2];
    lv_coord_t xmin[2];
    lv_coord_t xmax[2];
    u16 pressed_point_id; /**< LV_CHART_POINT_NONE when nothing is pressed */
    u8 hdiv_cnt;          /**< horizontal division lines */
    u8 vdiv_cnt;          /**< vertical division lines */
    u16 point_cnt;        /**< points per series, at least 1 */
    u16 zoom_x;           /**< 256: no zoom */
    u16 zoom_y;
    lv_chart_type_t type : 3;
    u8 update_mode : 2; /**< 0..3, see above */
} lv_wid_chart_t;

/** The class: base lv_obj_class, LV_PCT(100) x 2 DPI, not editable, not in the default group. */
extern const lv_obj_class_t lv_wid_chart_class;

/** A chart without theme styles: ranges 0..100, 3 x 5 division lines, 10 points, update mode 1; null
 * without memory. */
lv_obj_t *lv_wid_chart_create(lv_obj_t *parent);

/** Line, bar or scatter; scatter gives every series an x array (all LV_CHART_POINT_NONE), leaving it
 * frees them. Nothing changes when an x array cannot be had. */
void lv_wid_chart_set_type(lv_obj_t *obj, lv_chart_type_t type);
/** Points per series (0 becomes 1). A series written from position 0 keeps its points by index, any other
 * keeps the oldest first; new points are LV_CHART_POINT_NONE and every write position becomes 0. Without
 * memory every series and the count stay as they were. */
void lv_wid_chart_set_point_count(lv_obj_t *obj, u16 cnt);
/** Value range of an axis (LV_CHART_AXIS_PRIMARY_Y, _SECONDARY_Y, _PRIMARY_X, _SECONDARY_X); a max equal
 * to min is raised by 1. */
void lv_wid_chart_set_range(lv_obj_t *obj, u8 axis, i16 min, i16 max);
/** When mode differs from the current one, store its low 2 bits and redraw; otherwise nothing. */
void lv_wid_chart_set_update_mode(lv_obj_t *obj, u8 mode);
/** Horizontal and vertical division lines (0 and 1: none in that direction). */
void lv_wid_chart_set_div_line_count(lv_obj_t *obj, u8 hdiv, u8 vdiv);
/** Zoom of the series (256: none); a zoomed chart scrolls. */
void lv_wid_chart_set_zoom_x(lv_obj_t *obj, u16 zoom_x);
void lv_wid_chart_set_zoom_y(lv_obj_t *obj, u16 zoom_y);
u16 lv_wid_chart_get_zoom_x(const lv_obj_t *obj);
u16 lv_wid_chart_get_zoom_y(const lv_obj_t *obj);
/** Ticks of an axis: lengths, major count, minor ticks per major step, "%d" labels, the size they need
 * outside the object. */
void lv_wid_chart_set_axis_tick(lv_obj_t *obj, u8 axis, lv_coord_t major_len, lv_coord_t minor_len,
                                lv_coord_t major_cnt, lv_coord_t minor_cnt, bool label_en, lv_coord_t draw_size);
lv_chart_type_t lv_wid_chart_get_type(const lv_obj_t *obj);
u16 lv_wid_chart_get_point_count(const lv_obj_t *obj);
/** The series' write position. */
u16 lv_wid_chart_get_x_start_point(const lv_obj_t *obj, const lv_chart_series_t *ser);
/** Where point id of the series is drawn, relative to the object; (0, 0) for an id out of range. */
void lv_wid_chart_get_point_pos_by_id(lv_obj_t *obj, lv_chart_series_t *ser, u16 id, lv_point_t *p_out);
/** Redraw the chart. */
void lv_wid_chart_refresh(lv_obj_t *obj);

/** A series in front of the others, all points LV_CHART_POINT_NONE; null without memory. */
lv_chart_series_t *lv_wid_chart_add_series(lv_obj_t *obj, lv_color_t color, u8 axis);
/** Remove a series with its own point arrays. */
void lv_wid_chart_remove_series(lv_obj_t *obj, lv_chart_series_t *series);
void lv_wid_chart_hide_series(lv_obj_t *obj, lv_chart_series_t *series, bool hide);
void lv_wid_chart_set_series_color(lv_obj_t *obj, lv_chart_series_t *series, lv_color_t color);
/** Set the write position (ignored out of range). */
void lv_wid_chart_set_x_start_point(lv_obj_t *obj, lv_chart_series_t *ser, u16 id);
/** The series after ser; null gives the last added one. */
lv_chart_series_t *lv_wid_chart_get_series_next(const lv_obj_t *obj, const lv_chart_series_t *ser);

/** A cursor drawn towards dir (lv_dir_t bits); null without memory. */
lv_chart_cursor_t *lv_wid_chart_add_cursor(lv_obj_t *obj, lv_color_t color, lv_dir_t dir);
/** Put the cursor at a position relative to the object. */
void lv_wid_chart_set_cursor_pos(lv_obj_t *obj, lv_chart_cursor_t *cursor, const lv_point_t *pos);
/** Put the cursor on a point of ser (null: the last added series). */
void lv_wid_chart_set_cursor_point(lv_obj_t *obj, lv_chart_cursor_t *cursor, lv_chart_series_t *ser, u16 point_id);
/** The position set by lv_wid_chart_set_cursor_pos. */
lv_point_t lv_wid_chart_get_cursor_point(const lv_obj_t *obj, const lv_chart_cursor_t *cursor);

/** Every point := value; the write position returns to 0. */
void lv_wid_chart_set_all_value(lv_obj_t *obj, lv_chart_series_t *ser, lv_coord_t value);
/** The point at the write position := value; the position advances, wrapping at the point count. */
void lv_wid_chart_set_next_value(lv_obj_t *obj, lv_chart_series_t *ser, lv_coord_t value);
/** As set_next_value with an x value (scatter only). */
void lv_wid_chart_set_next_value2(lv_obj_t *obj, lv_chart_series_t *ser, lv_coord_t x_value, lv_coord_t y_value);
/** Point id := value (ignored out of range). */
void lv_wid_chart_set_value_by_id(lv_obj_t *obj, lv_chart_series_t *ser, u16 id, lv_coord_t value);
/** Point id := (x, y) (scatter only, ignored out of range). */
void lv_wid_chart_set_value_by_id2(lv_obj_t *obj, lv_chart_series_t *ser, u16 id, lv_coord_t x_value,
                                   lv_coord_t y_value);
/** Draw the series from the caller's array of at least the point count (the chart never frees it). */
void lv_wid_chart_set_ext_y_array(lv_obj_t *obj, lv_chart_series_t *ser, lv_coord_t array[]);
void lv_wid_chart_set_ext_x_array(lv_obj_t *obj, lv_chart_series_t *ser, lv_coord_t array[]);
lv_coord_t *lv_wid_chart_get_y_array(const lv_obj_t *obj, lv_chart_series_t *ser);
lv_coord_t *lv_wid_chart_get_x_array(const lv_obj_t *obj, lv_chart_series_t *ser);
/** The point last pressed, LV_CHART_POINT_NONE when none. */
u32 lv_wid_chart_get_pressed_point(const lv_obj_t *obj);

/** Append len bytes (0..255) at the write position, wrapping, then redraw once (ser not null). */
void lv_wid_chart_add_bytes(lv_obj_t *obj, lv_chart_series_t *ser, const u8 *data, u32 len);
