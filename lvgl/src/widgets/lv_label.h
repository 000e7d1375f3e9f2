/**
 * @file lv_label.h
 * Labels: an object that shows a text, sized by it or wrapping inside a fixed width.
 */
#pragma once

#include <stdarg.h>
#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "../core/lv_obj.h"
#include "../draw/lv_draw_label.h"
#include "../misc/lv_txt.h"

#define LV_LABEL_WAIT_CHAR_COUNT 3
#define LV_LABEL_DOT_NUM 3
#define LV_LABEL_POS_LAST 0xFFFF
#define LV_LABEL_TEXT_SELECTION_OFF LV_DRAW_LABEL_NO_TXT_SEL
#define LV_LABEL_DEFAULT_TEXT "Text"
#define LV_LABEL_DOT_END_INV 0xFFFFFFFF

/** What a label does with a text that does not fit its size. */
enum {
    LV_LABEL_LONG_WRAP,            /**< keep the width, break the lines, grow the height */
    LV_LABEL_LONG_DOT,             /**< keep the size, end the visible text with "..." */
    LV_LABEL_LONG_SCROLL,          /**< keep the size, scroll the text back and forth */
    LV_LABEL_LONG_SCROLL_CIRCULAR, /**< keep the size, scroll the text round */
    LV_LABEL_LONG_CLIP,            /**< keep the size, cut the text off */
};
typedef uint8_t lv_label_long_mode_t;

typedef struct {
    lv_obj_t obj;
    char *text;
    union {
        char *tmp_ptr;                  /**< the characters replaced by the dots, when they do not fit tmp */
        char tmp[LV_LABEL_DOT_NUM + 1]; /**< the characters replaced by the dots */
    } dot;
    uint32_t dot_end; /**< byte index where the dots start, LV_LABEL_DOT_END_INV: none */
    lv_draw_label_hint_t hint;
    uint32_t sel_start;
    uint32_t sel_end;
    lv_point_t offset; /**< text offset of the scrolling modes */
    lv_label_long_mode_t long_mode : 3;
    uint8_t static_txt : 1; /**< the text is the caller's, not a copy */
    uint8_t recolor : 1;
    uint8_t expand : 1;        /**< no wrapping (the scrolling modes) */
    uint8_t dot_tmp_alloc : 1; /**< dot.tmp_ptr is allocated */
} lv_label_t;

extern const lv_obj_class_t lv_label_class;

lv_obj_t *lv_label_create(lv_obj_t *parent);

/** Set a copied text; null refreshes the label with its current text. */
void lv_label_set_text(lv_obj_t *obj, const char *text);
/** Set a text formatted like printf. */
void lv_label_set_text_fmt(lv_obj_t *obj, const char *fmt, ...);
/** Show a text that the caller keeps alive (not copied); null refreshes. */
void lv_label_set_text_static(lv_obj_t *obj, const char *text);
void lv_label_set_long_mode(lv_obj_t *obj, lv_label_long_mode_t long_mode);
/** Whether "#RRGGBB text#" commands change the colour. */
void lv_label_set_recolor(lv_obj_t *obj, bool en);
void lv_label_set_text_sel_start(lv_obj_t *obj, uint32_t index);
void lv_label_set_text_sel_end(lv_obj_t *obj, uint32_t index);

char *lv_label_get_text(const lv_obj_t *obj);
lv_label_long_mode_t lv_label_get_long_mode(const lv_obj_t *obj);
bool lv_label_get_recolor(const lv_obj_t *obj);
/** Position of the character at char_id relative to the label's content area. */
void lv_label_get_letter_pos(const lv_obj_t *obj, uint32_t char_id, lv_point_t *pos);
/** Index of the character at pos_in (relative to the content area); the nearest one of its line. */
uint32_t lv_label_get_letter_on(const lv_obj_t *obj, lv_point_t *pos_in);
/** Whether a character lies exactly under pos (relative to the content area). */
bool lv_label_is_char_under_pos(const lv_obj_t *obj, lv_point_t *pos);
uint32_t lv_label_get_text_selection_start(const lv_obj_t *obj);
uint32_t lv_label_get_text_selection_end(const lv_obj_t *obj);

/** Insert txt at character position pos (LV_LABEL_POS_LAST: at the end). */
void lv_label_ins_text(lv_obj_t *obj, uint32_t pos, const char *txt);
/** Delete cnt characters from character position pos. */
void lv_label_cut_text(lv_obj_t *obj, uint32_t pos, uint32_t cnt);
