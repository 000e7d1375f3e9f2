/**
 * @file lv_keyboard.h
 * Keyboard: a button matrix with text, symbol and number maps that types into a bound text area.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "lv_btnmatrix.h"

/** The control bits of the mode and action keys. */
#define LV_KEYBOARD_CTRL_BTN_FLAGS                                                                                     \
    (LV_BTNMATRIX_CTRL_NO_REPEAT | LV_BTNMATRIX_CTRL_CLICK_TRIG | LV_BTNMATRIX_CTRL_CHECKED)

enum {
    LV_KEYBOARD_MODE_TEXT_LOWER,
    LV_KEYBOARD_MODE_TEXT_UPPER,
    LV_KEYBOARD_MODE_SPECIAL,
    LV_KEYBOARD_MODE_NUMBER,
    LV_KEYBOARD_MODE_USER_1,
    LV_KEYBOARD_MODE_USER_2,
    LV_KEYBOARD_MODE_USER_3,
    LV_KEYBOARD_MODE_USER_4,
};
typedef uint8_t lv_keyboard_mode_t;

typedef struct {
    lv_btnmatrix_t btnm;
    lv_obj_t *ta;            /**< the text area typed into, or null */
    lv_keyboard_mode_t mode; /**< the map shown */
} lv_keyboard_t;

extern const lv_obj_class_t lv_keyboard_class;

lv_obj_t *lv_keyboard_create(lv_obj_t *parent);

/** Bind a text area (null: none); the old one loses and the new one gets LV_STATE_FOCUSED. */
void lv_keyboard_set_textarea(lv_obj_t *kb, lv_obj_t *ta);
void lv_keyboard_set_mode(lv_obj_t *kb, lv_keyboard_mode_t mode);
/** Replace the map and control map of a mode (kept by reference, shared by every keyboard). */
void lv_keyboard_set_map(lv_obj_t *kb, lv_keyboard_mode_t mode, const char *map[],
                         const lv_btnmatrix_ctrl_t ctrl_map[]);

lv_obj_t *lv_keyboard_get_textarea(const lv_obj_t *kb);
lv_keyboard_mode_t lv_keyboard_get_mode(const lv_obj_t *kb);
static inline const char **lv_keyboard_get_map_array(const lv_obj_t *kb)
{
    return lv_btnmatrix_get_map(kb);
}

/**
 * The keyboard's own VALUE_CHANGED handler: mode keys switch maps, CLOSE/KEYBOARD send CANCEL and OK sends READY
 * (to the keyboard, then to the text area), and the other keys edit the bound text area.
 */
void lv_keyboard_def_event_cb(lv_event_t *e);

/** The editing keys that act on a bound text area, shared by keyboards with maps of their own. */
typedef enum {
    _LV_KEYBOARD_KEY_TEXT,      /**< the key's text is inserted */
    _LV_KEYBOARD_KEY_NEW_LINE,  /**< '\n'; a one-line text area gets LV_EVENT_READY */
    _LV_KEYBOARD_KEY_LEFT,      /**< cursor left */
    _LV_KEYBOARD_KEY_RIGHT,     /**< cursor right */
    _LV_KEYBOARD_KEY_BACKSPACE, /**< delete left of the cursor */
    _LV_KEYBOARD_KEY_SIGN,      /**< toggle a leading sign or insert "-", the cursor staying on its character */
} _lv_keyboard_key_t;

/** Apply an editing key to the text area (txt: the text of a _LV_KEYBOARD_KEY_TEXT key). */
void _lv_keyboard_edit(lv_obj_t *ta, _lv_keyboard_key_t key, const char *txt);
/**
 * Send code (LV_EVENT_CANCEL or LV_EVENT_READY) to the keyboard and, when that leaves it OK, to the text area
 * *ta (read after the first send, whose handlers may bind another one).
 * @return LV_RES_INV when a handler deleted the keyboard
 */
lv_res_t _lv_keyboard_send_to_both(lv_obj_t *kb, lv_obj_t *const *ta, lv_event_code_t code);
