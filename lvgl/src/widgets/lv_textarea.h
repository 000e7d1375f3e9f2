/**
 * @file lv_textarea.h
 * Text areas: an editable label with a cursor; one-line and password modes, a length limit and a character filter.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "../core/lv_obj.h"
#include "lv_label.h"

#define LV_TEXTAREA_CURSOR_LAST (0x7FFF) /**< put the cursor after the last character */
#define LV_TEXTAREA_DEF_PWD_SHOW_TIME 1500
#define LV_TEXTAREA_PWD_BULLET "*"

/** The part of the placeholder text. */
inline constexpr lv_part_t LV_PART_TEXTAREA_PLACEHOLDER = LV_PART_CUSTOM_FIRST;

typedef struct {
    lv_obj_t obj;
    lv_obj_t *label;            /**< the label holding the (shown) text */
    char *placeholder_txt;      /**< shown while the text is empty */
    char *pwd_tmp;              /**< the real text in password mode */
    const char *accepted_chars; /**< only these characters may be added (null: any) */
    uint32_t max_length;        /**< most characters (0: no limit) */
    uint16_t pwd_show_time;     /**< ms the last typed character stays visible in password mode */
    struct {
        lv_coord_t valid_x;    /**< x the cursor keeps when moving up and down */
        uint32_t pos;          /**< character index */
        lv_area_t area;        /**< relative to the label */
        uint32_t txt_byte_pos; /**< byte index */
        uint8_t show : 1;      /**< blink phase */
        uint8_t click_pos : 1; /**< a click places the cursor */
    } cursor;
    uint32_t sel_start;
    uint32_t sel_end;
    uint8_t text_sel_in_prog : 1;
    uint8_t text_sel_en : 1;
    uint8_t pwd_mode : 1;
    uint8_t one_line : 1;
} lv_textarea_t;

extern const lv_obj_class_t lv_textarea_class;

lv_obj_t *lv_textarea_create(lv_obj_t *parent);

/** Insert a character (its encoded bytes packed, first byte lowest) at the cursor. */
void lv_textarea_add_char(lv_obj_t *obj, uint32_t c);
/** Insert a text at the cursor; with a length limit or filter it goes character by character. */
void lv_textarea_add_text(lv_obj_t *obj, const char *txt);
/** Delete the character left of the cursor. */
void lv_textarea_del_char(lv_obj_t *obj);
/** Delete the character right of the cursor. */
void lv_textarea_del_char_forward(lv_obj_t *obj);

/** Replace the text; with a length limit or filter it goes character by character. */
void lv_textarea_set_text(lv_obj_t *obj, const char *txt);
void lv_textarea_set_placeholder_text(lv_obj_t *obj, const char *txt);
/** Character index of the cursor; negative counts from the end, LV_TEXTAREA_CURSOR_LAST is the end. */
void lv_textarea_set_cursor_pos(lv_obj_t *obj, int32_t pos);
void lv_textarea_set_cursor_click_pos(lv_obj_t *obj, bool en);
void lv_textarea_set_password_mode(lv_obj_t *obj, bool en);
/** One line: Enter gives LV_EVENT_READY instead of a line break. */
void lv_textarea_set_one_line(lv_obj_t *obj, bool en);
void lv_textarea_set_accepted_chars(lv_obj_t *obj, const char *list);
void lv_textarea_set_max_length(lv_obj_t *obj, uint32_t num);
void lv_textarea_set_insert_replace(lv_obj_t *obj, const char *txt);
void lv_textarea_set_text_selection(lv_obj_t *obj, bool en);
void lv_textarea_set_password_show_time(lv_obj_t *obj, uint16_t time);
void lv_textarea_set_align(lv_obj_t *obj, lv_text_align_t align);

/** The text; in password mode the real one, not the bullets. */
const char *lv_textarea_get_text(const lv_obj_t *obj);
const char *lv_textarea_get_placeholder_text(lv_obj_t *obj);
lv_obj_t *lv_textarea_get_label(const lv_obj_t *obj);
uint32_t lv_textarea_get_cursor_pos(const lv_obj_t *obj);
bool lv_textarea_get_cursor_click_pos(lv_obj_t *obj);
bool lv_textarea_get_password_mode(const lv_obj_t *obj);
bool lv_textarea_get_one_line(const lv_obj_t *obj);
const char *lv_textarea_get_accepted_chars(lv_obj_t *obj);
uint32_t lv_textarea_get_max_length(lv_obj_t *obj);
bool lv_textarea_text_is_selected(const lv_obj_t *obj);
bool lv_textarea_get_text_selection(lv_obj_t *obj);
uint16_t lv_textarea_get_password_show_time(lv_obj_t *obj);

void lv_textarea_clear_selection(lv_obj_t *obj);
void lv_textarea_cursor_right(lv_obj_t *obj);
void lv_textarea_cursor_left(lv_obj_t *obj);
void lv_textarea_cursor_down(lv_obj_t *obj);
void lv_textarea_cursor_up(lv_obj_t *obj);
