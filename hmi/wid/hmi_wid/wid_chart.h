/**
 * @file wid_chart.h
 * The chart widget type. For now only the entries of the chart commands and of the chart data transfer,
 * which draw nothing.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "lvgl.h"

/** "cadd": append value to series ch of the chart. */
void wid_chart_add_value(lv_obj_t *chart, u8 ch, i32 value);
/** "cclear": clear series ch of the chart. */
void wid_chart_clear(lv_obj_t *chart, u8 ch);
/** "caddt": the chart and series that the data transfer writes (null: none). */
void wid_chart_dtu_set(lv_obj_t *chart, u8 ch);
/** Points of the data transfer for the target of wid_chart_dtu_set. */
void wid_chart_dtu_write(const u8 *buf, u32 len);
