/**
 * @file wid_txt_num.h
 * The integer field (type 14 "txt_num"): a signed 32-bit value shown in decimal, with thousands
 * separators or in hexadecimal, padded with zeros or cut to a number of characters; a click opens the
 * number pad, the full or the English keyboard.
 *
 * Also what the three number types share (integer, fixed-point, combined): the record head with the text
 * group of layout C and the two codes, their creation, the thousands format, the label update and the
 * keyboard request.
 */
#pragma once

#include "hmi/wid/hmi_wid/wid_txt.h"

/** The first 57 bytes of the number records (package layout). */
typedef struct __attribute__((packed)) {
    wid_txt_head_t head;
    wid_txt3_attr_t txt;
    wid_event_t click_evnt; /**< script event id 0 */
    wid_event_t press_evnt; /**< script event id 1 */
} wid_txt_num_head_t;
static_assert(sizeof(wid_txt_num_head_t) == 57, "number record head");

/** The integer field's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_txt_num_head_t head;
    u8 kb;   /**< 1 number pad, 2 full keyboard, 3 English keyboard, other none */
    i32 val; /**< the value */
    u8 len;  /**< characters of the text, 0 as many as needed */
    u8 fmt;  /**< 0 decimal, 1 thousands, 2 hexadecimal, 3 hexadecimal with 0x */
} wid_txt_num_t;
static_assert(sizeof(wid_txt_num_t) == 64, "integer field record");

/** Room for any value's text in any format, with its terminator. */
#define WID_TXT_NUM_TEXT_MAX 24

/** The thousands format ("-2,147,483,648"): out holds WID_TXT_NUM_TEXT_MAX bytes. @return the length with
 *  the terminator */
u8 wid_txt_num_thousands(char *out, i32 value);
/** The value by a format (0 "%d", 1 thousands, 2 "%X", 3 "0x%X", of its 32 bits) into out (at least
 *  WID_TXT_NUM_TEXT_MAX bytes); other formats print nothing. */
void wid_txt_num_format(char *out, u8 fmt, i32 value);
/** The integer field's text: formatted, then cut to its first len characters or padded with zeros after
 *  the sign to len characters (decimal formats only); len 0 or above 15 leaves it. */
void wid_txt_num_text(char *out, i32 value, u8 fmt, u8 len);
/** The loader of a first-style keyboard kind (1, 2, 3); WID_TXT_KB_NONE for any other. */
u8 wid_txt_num_kb_loader(u8 kb);

/** Build a number field: the head's object, its label and events with the type's click handler. Null
 *  when parent or head is null. */
lv_obj_t *wid_txt_num_head_create(lv_obj_t *parent, wid_txt_num_head_t *head, lv_event_cb_t on_click);
/** Show a number field's text, then the width rule when the group wraps. */
void wid_txt_num_label_set(lv_obj_t *obj, lv_obj_t *label, const wid_txt3_attr_t *txt, const char *text);
/** A click's request: `text` in the keyboard, no capacity, no password, the result to `done`. */
void wid_txt_num_kb_ask(lv_obj_t *obj, u8 loader, u8 page_id, const char *text, void (*done)(lv_obj_t *, const char *));
/** The record of a click handler's object when it was a click and the object has its label; else null. */
void *wid_txt_num_clicked_attr(lv_event_t *e);

void *wid_txt_num_attr_init(void *attr, int flag);
lv_obj_t *wid_txt_num_create(lv_obj_t *parent, void *attr);
void wid_txt_num_attr_free(void *attr, lv_obj_t *obj);
i32 wid_txt_num_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_txt_num_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_txt_num_start(void *attr, lv_obj_t *obj);
void wid_txt_num_pic_cache(void *attr, u8 flag);
