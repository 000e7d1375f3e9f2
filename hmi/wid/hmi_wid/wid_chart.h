/**
 * @file wid_chart.h
 * The chart widget (type 8 "chart"): a line chart of up to four channels of byte values on an
 * lv_wid_chart object, fed by the chart commands ("cadd", "cclear", "caddt") and the chart data
 * transfer. Values live only in the object; a rebuilt page starts empty.
 *
 * One transfer target (chart and channel) serves the whole runtime: "caddt" sets it, the transfer's
 * end forgets it, and a chart forgets it when deleted. Everything runs under the global HMI lock.
 */
#pragma once

#include "hmi/wid/wid_com/wid_com_attr.h"
#include "hmi/wid/wid_com/wid_com_event.h"

/** Most channels of a chart. */
#define WID_CHART_CH_MAX 4

/** The chart widget's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord;
    wid_bg_t bg;
    wid_load_t load;
    wid_event_t click_evnt;
    wid_event_t press_evnt;
    u8 ch;                       /**< channels 1..4, read-only */
    u16 color[WID_CHART_CH_MAX]; /**< RGB565 colour of each channel */
    u8 wid;                      /**< line width of the series 1..10 */
    u16 hor;                     /**< horizontal division lines (low byte used) */
    u16 ver;                     /**< vertical division lines (low byte used) */
    u16 gcolor;                  /**< RGB565 colour of the division lines */
    u8 gtype;                    /**< 0 solid, 1 dashed */
    u8 gopa;                     /**< opacity of the division lines */
    u8 dir;                      /**< update mode 0..2, read-only */
    u16 xnum;                    /**< points per channel 10..1024 */
    i16 ymin;                    /**< 0 from the build on */
    i16 ymax;                    /**< 255 from the build on */
    i16 xzoom;                   /**< horizontal zoom in percent 10..200 */
    i16 yzoom;                   /**< vertical zoom in percent 10..200 */
} wid_chart_t;
static_assert(sizeof(wid_chart_t) == 75, "chart record");

void *wid_chart_attr_init(void *attr, int flag);
lv_obj_t *wid_chart_create(lv_obj_t *parent, void *attr);
void wid_chart_attr_free(void *attr, lv_obj_t *obj);
i32 wid_chart_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_chart_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_chart_start(void *attr, lv_obj_t *obj);
void wid_chart_pic_cache(void *attr, u8 flag);

/** "cadd": append value to channel ch (nothing for ch > 3 or a channel without a series). */
void wid_chart_add_value(lv_obj_t *chart, u8 ch, i32 value);
/** "cclear": every point of channel ch one below the range, writing from the first point again. */
void wid_chart_clear(lv_obj_t *chart, u8 ch);
/** "caddt": the chart and channel the transfer writes (ch > 3: nothing; a null chart forgets it). */
void wid_chart_dtu_set(lv_obj_t *chart, u8 ch);
/** One hand-over of the transfer: every byte a point of the target channel, one redraw; discarded
 *  without a target or a series for it. */
void wid_chart_dtu_write(const u8 *buf, u32 len);
/** The series of channel ch, or null (no record, no such channel). */
lv_chart_series_t *wid_chart_series_get(lv_obj_t *chart, u8 ch);
