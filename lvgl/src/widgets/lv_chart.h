/**
 * @file lv_chart.h
 * The chart's instance, series, cursor and tick records and its constants. The chart widget itself is built
 * on these by its own class.
 */
#pragma once

#include <stdint.h>
#include "lv_conf.h"
#include "../core/lv_obj.h"
#include "../misc/lv_ll.h"

/** The value of a point that is not drawn (also "no pressed point", "no cursor point"). */
#define LV_CHART_POINT_NONE (INT16_MAX)

enum {
    LV_CHART_TYPE_NONE,    /**< nothing drawn */
    LV_CHART_TYPE_LINE,    /**< points joined by lines */
    LV_CHART_TYPE_BAR,     /**< columns */
    LV_CHART_TYPE_SCATTER, /**< x/y points joined by lines */
};
typedef uint8_t lv_chart_type_t;

enum {
    LV_CHART_UPDATE_MODE_SHIFT,    /**< new points shift the old ones to the left */
    LV_CHART_UPDATE_MODE_CIRCULAR, /**< new points overwrite the oldest in place */
};
typedef uint8_t lv_chart_update_mode_t;

enum {
    LV_CHART_AXIS_PRIMARY_Y = 0x00,
    LV_CHART_AXIS_SECONDARY_Y = 0x01,
    LV_CHART_AXIS_PRIMARY_X = 0x02,
    LV_CHART_AXIS_SECONDARY_X = 0x04,
    _LV_CHART_AXIS_LAST,
};
typedef uint8_t lv_chart_axis_t;

/** A data series. */
typedef struct {
    lv_coord_t *x_points;
    lv_coord_t *y_points;
    lv_color_t color;
    uint16_t start_point; /**< the next point to be written */
    uint8_t hidden : 1;
    uint8_t x_ext_buf_assigned : 1;
    uint8_t y_ext_buf_assigned : 1;
    uint8_t x_axis_sec : 1;
    uint8_t y_axis_sec : 1;
} lv_chart_series_t;

typedef struct {
    lv_point_t pos;
    uint16_t point_id;
    lv_color_t color;
    lv_chart_series_t *ser;
    lv_dir_t dir;
    uint8_t pos_set : 1;
} lv_chart_cursor_t;

typedef struct {
    lv_coord_t major_len;
    lv_coord_t minor_len;
    lv_coord_t draw_size;
    uint32_t minor_cnt : 15;
    uint32_t major_cnt : 15;
    uint32_t label_en : 1;
} lv_chart_tick_dsc_t;

/** The type of the DRAW_PART_BEGIN/END descriptors of a chart. */
typedef enum {
    LV_CHART_DRAW_PART_DIV_LINE_INIT,  /**< before the division lines */
    LV_CHART_DRAW_PART_DIV_LINE_HOR,   /**< a horizontal division line */
    LV_CHART_DRAW_PART_DIV_LINE_VER,   /**< a vertical division line */
    LV_CHART_DRAW_PART_LINE_AND_POINT, /**< a segment and its point */
    LV_CHART_DRAW_PART_BAR,            /**< a column */
    LV_CHART_DRAW_PART_CURSOR,         /**< a cursor */
    LV_CHART_DRAW_PART_TICK_LABEL,     /**< a tick and its label */
} lv_chart_draw_part_type_t;

/** The chart instance: series and cursors in lists, four tick descriptors, both axes' ranges. */
typedef struct {
    lv_obj_t obj;
    lv_ll_t series_ll;           /**< lv_chart_series_t, the last added at the head */
    lv_ll_t cursor_ll;           /**< lv_chart_cursor_t, the last added at the head */
    lv_chart_tick_dsc_t tick[4]; /**< primary y, secondary y, primary x, secondary x */
    lv_coord_t ymin[2];
    lv_coord_t ymax[2];
    lv_coord_t xmin[2];
    lv_coord_t xmax[2];
    uint16_t pressed_point_id; /**< LV_CHART_POINT_NONE when nothing is pressed */
    uint8_t hdiv_cnt;          /**< horizontal division lines */
    uint8_t vdiv_cnt;          /**< vertical division lines */
    uint16_t point_cnt;        /**< points per series */
    uint16_t zoom_x;           /**< 256: no zoom */
    uint16_t zoom_y;
    lv_chart_type_t type : 3;
    lv_chart_update_mode_t update_mode : 1;
} lv_chart_t;
