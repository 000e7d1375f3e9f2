/**
 * @file wid_com_txt.h
 * The text group ("txt") of label widgets: the widget's first child is an LVGL label, described by one
 * of three layouts of the group. A (buttons): text, font, alignment, colour and a pressed colour. B (text
 * fields): text, font, alignment, colour, word wrap and spacing. C (number fields): B without the text,
 * which the widget formats itself.
 *
 * The groups are the package's bytes, packed and little-endian, used in place inside the widget's record.
 * Text styles other than the alignment are set on the widget's object and reach the label by
 * inheritance; the alignment and the position are the label's. Everything runs under the global HMI lock.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "hmi/wid/wid_com/wid_com_attr.h"
#include "lvgl.h"

/** Layout A: text, font, alignment, normal and pressed colour. */
typedef struct __attribute__((packed)) {
    wid_str_t str; /**< the text; its `size` is also the attribute "size" */
    u16 font;      /**< project font id */
    u8 alx;        /**< 0 left, 1 centre, 2 right */
    u8 aly;        /**< 0 top, 1 middle, 2 bottom */
    u16 color;     /**< RGB565 */
    u16 color2;    /**< RGB565, while pressed */
} wid_txt_attr_t;
static_assert(sizeof(wid_txt_attr_t) == 16, "text group A");

/** Layout B: text, font, alignment, colour, wrap and spacing. */
typedef struct __attribute__((packed)) {
    wid_str_t str;
    u16 font;
    u8 alx;
    u8 aly;
    u16 color;
    u8 wrap; /**< 1: the text may break into lines when it is wider than the widget */
    u16 row; /**< space between the letters of a line, px */
    u16 col; /**< space between lines, px */
} wid_txt2_attr_t;
static_assert(sizeof(wid_txt2_attr_t) == 19, "text group B");

/** Layout C: layout B without the text. */
typedef struct __attribute__((packed)) {
    u16 font;
    u8 alx;
    u8 aly;
    u16 color;
    u8 wrap;
    u16 row;
    u16 col;
} wid_txt3_attr_t;
static_assert(sizeof(wid_txt3_attr_t) == 11, "text group C");

/** The descriptor tables of the three layouts. */
extern const wid_attr_dsc_t wid_com_txt_tab[7];  /**< str, size, font, alx, aly, color, color2 */
extern const wid_attr_dsc_t wid_com_txt2_tab[9]; /**< str, size, font, alx, aly, color, wrap, row, col */
extern const wid_attr_dsc_t wid_com_txt3_tab[7]; /**< font, alx, aly, color, wrap, row, col */

/**
 * A text buffer of max(len, size) + 1 bytes from the pool, holding the `len` bytes at `ofs` of the page
 * section when ofs and len are both non-zero, else an empty text. A failed read leaves an empty text and
 * sets *res (when given) to -1; else *res is 0.
 * @return the buffer, or null (logged) when the pool has no room
 */
char *wid_com_txt_read(u32 ofs, u16 len, u16 size, i32 *res = nullptr);
/** Release a buffer of wid_com_txt_read; null is ignored. */
void wid_com_txt_free(char *buf);
/** Width in px of the label's current text in its font and letter spacing; 0 without a label. */
i16 wid_com_txt_width(lv_obj_t *label);
/** The width rule: wrap 1 makes the label as wide as obj when its text is wider (never narrower); any
 *  other value makes it one line as wide as its text. */
void wid_com_txt_width_rule(lv_obj_t *obj, lv_obj_t *label, u8 wrap);
/** Text alignment by alx (0..2) and the label's place in its parent by alx and aly (0..2); an alx out of
 *  range changes nothing, an aly out of range only the text alignment. */
void wid_com_txt_align(lv_obj_t *label, u8 alx, u8 aly);

/** Layout A: clamp the group, create the label on obj and style it; null when obj or txt is null. */
lv_obj_t *wid_com_txt_create(lv_obj_t *obj, wid_txt_attr_t *txt);
/** Layout A's names; a found name also gives ref->size the text's capacity. 0, or -1. */
i32 wid_com_txt_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
/** Layout A after a change (group: a wid_txt_attr_t): clamp, then text and styles of the label. Nothing
 *  for an object without a record or without a label. */
void wid_com_txt_set(lv_obj_t *obj, void *group, void *changed_field);

/** Layout B: clamp, create and style the label; its user data is the group's `size` field. */
lv_obj_t *wid_com_txt2_create(lv_obj_t *obj, wid_txt2_attr_t *txt);
/** Layout B's names; a found name also gives ref->size the text's capacity. 0, or -1. */
i32 wid_com_txt2_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
/** Layout B after a change (group: a wid_txt2_attr_t), without clamping. */
void wid_com_txt2_set(lv_obj_t *obj, void *group, void *changed_field);

/** Layout C: clamp, create and style the label, whose text stays LVGL's default until the widget sets
 *  its own. */
lv_obj_t *wid_com_txt3_create(lv_obj_t *obj, wid_txt3_attr_t *txt);
/** Layout C's names. 0, or -1. */
i32 wid_com_txt3_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
/** Layout C after a change (group: a wid_txt3_attr_t), without clamping; the text is left alone. */
void wid_com_txt3_set(lv_obj_t *obj, void *group, void *changed_field);
