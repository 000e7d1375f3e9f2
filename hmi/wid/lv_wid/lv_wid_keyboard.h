/**
 * @file lv_wid_keyboard.h
 * The soft keyboard of the keyboard pages: LVGL's keyboard with six maps (English lower and upper case,
 * symbols, number pad, pinyin, Chinese symbols) in a UTF-8 and a GBK set, and a pop-up above the keys that
 * collects pinyin letters and offers the dictionary's candidates. One keyboard exists at a time; its state
 * is one record that lives exactly as long as the keyboard object.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "lvgl.h"

/** Map modes (the keyboard's `mode`). */
enum {
    LV_WID_KB_MODE_LOWER = 0,
    LV_WID_KB_MODE_UPPER = 1,
    LV_WID_KB_MODE_SYMBOL = 2,
    LV_WID_KB_MODE_NUMBER = 3,
    LV_WID_KB_MODE_PINYIN = 4,
    LV_WID_KB_MODE_CN_SYMBOL = 5,
};

/** Mode settings of lv_wid_keyboard_set_mode. */
enum {
    LV_WID_KB_SETTING_ENGLISH = 0, /**< English only: the "English" key does nothing */
    LV_WID_KB_SETTING_PINYIN = 1,  /**< pinyin input allowed, and shown first */
    LV_WID_KB_SETTING_NUMBER = 2,  /**< the number pad */
};

/** The shared keyboard state. */
typedef struct {
    const lv_font_t *font;  /**< keys, pop-up and candidates */
    lv_obj_t *kb;           /**< the keyboard object */
    lv_obj_t *popup;        /**< the pop-up panel, the keyboard's sibling */
    lv_obj_t *cand_ta;      /**< the candidates */
    lv_obj_t *pinyin_ta;    /**< the pinyin letters, at most 6 */
    u8 popup_state;         /**< 0 hidden, 1 one line of candidates, 2 candidates over the keys */
    lv_obj_t *toggle_label; /**< label of the expand button */
    const char *cand;       /**< candidates of the current pinyin, "" or NULL */
    u16 scroll_x;           /**< where the candidate area scrolls back to */
    u8 setting;             /**< an LV_WID_KB_SETTING_ value */
    u8 encoding;            /**< 0 UTF-8, 1 GBK maps and dictionary */
} lv_wid_keyboard_state_t;

extern const lv_obj_class_t lv_wid_keyboard_class;

/**
 * Create the keyboard (and its pop-up beside it on parent), out of the default group.
 * @param encoding 0 UTF-8, 1 GBK
 * @param font     of the keys and the pop-up (NULL: LV_FONT_DEFAULT)
 * @return the keyboard, or NULL when one exists already or memory is short
 */
lv_obj_t *lv_wid_keyboard_create(lv_obj_t *parent, u8 encoding, const lv_font_t *font);
/** Store the setting of the existing keyboard and load its map: 2 the number pad, 0 English, else pinyin. */
void lv_wid_keyboard_set_mode(u8 setting);
/** Bind a text area (as lv_keyboard_set_textarea); in pinyin mode with a text area the pop-up shows. */
void lv_wid_keyboard_set_textarea(lv_obj_t *kb, lv_obj_t *ta);
lv_obj_t *lv_wid_keyboard_get_textarea(const lv_obj_t *kb);
/** The state of the existing keyboard, or NULL. */
const lv_wid_keyboard_state_t *lv_wid_keyboard_get_state(void);

/** Show (1) or hide (0) the pinyin pop-up; either way the pinyin input starts again. */
void lv_wid_keyboard_pinyin_show(u8 on);
/** Show the candidates str (NULL: an empty candidate area) one after another, each followed by a space. */
void lv_wid_keyboard_cand_show(const char *str);
/** The dictionary's candidates for the letters of text (case folded, other characters skipped), or NULL. */
const char *lv_wid_keyboard_pinyin_lookup(const char *text, u8 encoding);
/**
 * Show candidates of w bytes each, every one followed by a space (and two line breaks after the last with
 * line_breaks), in a candidate text area; NULL leaves it empty.
 * @return false when nothing was shown (NULL, or no memory)
 */
bool lv_wid_kb_cand_set_text(lv_obj_t *cand_ta, const char *str, u32 w, bool line_breaks);
/** A text area with its label, or NULL (nothing left behind) when memory is short. */
lv_obj_t *lv_wid_kb_textarea_create(lv_obj_t *parent);
