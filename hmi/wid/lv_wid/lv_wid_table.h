/**
 * @file lv_wid_table.h
 * The selection table: a one-column list of rows, one per line of an option text, of which one is
 * selected. Touching a row selects it; the release reports the selection with LV_EVENT_VALUE_CHANGED.
 * Rows are drawn with LV_PART_ITEMS; the selected row with LV_PART_ITEMS | LV_STATE_PRESSED.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "lvgl.h"

/** No row: what the row search gives for a table lower than its row count. */
#define LV_WID_TABLE_ROW_NONE 0xFFFFu

typedef struct {
    lv_obj_t obj;
    u16 row_cnt;         /**< number of rows, at least 1 once set */
    const char *options; /**< the option text last set, kept by pointer (the caller keeps it alive) */
    u16 selected;        /**< index of the selected row */
    char **rows;         /**< row_cnt copies of the options (LVGL memory), each may be null */
} lv_wid_table_t;

extern const lv_obj_class_t lv_wid_table_class;

/** A table on parent: three rows, the first holding the whole default text; null without memory. */
lv_obj_t *lv_wid_table_create(lv_obj_t *parent);
/**
 * Resize to n rows: new rows get copies of their options, dropped rows are freed. Nothing for 0 or the
 * current count; without memory the table keeps its rows and count.
 */
void lv_wid_table_set_row_count(lv_obj_t *obj, u16 n);
/**
 * Show a new option text (kept by pointer; null does nothing): every row is rebuilt from it, row 0 is
 * selected and LV_EVENT_VALUE_CHANGED is sent. Without memory the table keeps what it had.
 */
void lv_wid_table_set_options(lv_obj_t *obj, const char *options);
/** Select a row without an event; nothing for the selected row or an index beyond the rows. */
void lv_wid_table_set_selected(lv_obj_t *obj, u8 index);

u16 lv_wid_table_get_row_count(const lv_obj_t *obj);
const char *lv_wid_table_get_options(const lv_obj_t *obj);
u16 lv_wid_table_get_selected(const lv_obj_t *obj);
/** The selected row's text; null for a row without one. */
char *lv_wid_table_get_selected_str(const lv_obj_t *obj);

/**
 * A copy (LVGL memory) of option `index` modulo 256 of an option text, the options separated by line
 * feeds; null when the text has fewer options, or without memory.
 */
char *_lv_wid_table_option_dup(const char *options, u16 index);
/**
 * The row a pointer at screen height y presses: the content height shared by the rows, counted in signed
 * 16 bits; a row beyond the last (also a point far enough above) gives the last. LV_WID_TABLE_ROW_NONE
 * when the rows are less than a pixel high.
 */
u16 _lv_wid_table_row_at(const lv_obj_t *obj, lv_coord_t y);
