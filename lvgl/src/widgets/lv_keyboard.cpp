/**
 * @file lv_keyboard.cpp
 * Keyboard: the four built-in maps and the default key handler.
 */
#include "lv_keyboard.h"

#include <string.h>
#include "lv_textarea.h"
#include "../font/lv_symbol_def.h"

// Turns a button matrix into a keyboard that edits a text area. A mode picks one of eight maps
// with its control words, and update_map loads the pair into the matrix. A pressed key arrives as
// LV_EVENT_VALUE_CHANGED in lv_keyboard_def_event_cb, which goes by the key's label: it switches
// the mode, sends LV_EVENT_READY or LV_EVENT_CANCEL, or passes an edit to the attached text area.
// The map tables are shared by all keyboards, while mode and text area belong to each one.
#define MY_CLASS &lv_keyboard_class

static void lv_keyboard_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);

// Without an event callback of its own, the class leaves drawing and input to the button matrix.
// No destructor is needed because the instance only points to its maps and text area.
const lv_obj_class_t lv_keyboard_class = {
    .base_class = &lv_btnmatrix_class,
    .constructor_cb = lv_keyboard_constructor,
    .destructor_cb = NULL,
    .user_data = NULL,
    .event_cb = NULL,
    .width_def = LV_PCT(100),
    .height_def = LV_PCT(50),
    .editable = LV_OBJ_CLASS_EDITABLE_TRUE,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_TRUE,
    .instance_size = sizeof(lv_keyboard_t),
};

/* The maps as rows of keys. */
// clang-format off
static const char *const default_kb_map_lc[] = {
    "1#", "q", "w", "e", "r", "t", "y", "u", "i", "o", "p", LV_SYMBOL_BACKSPACE, "\n",
    "ABC", "a", "s", "d", "f", "g", "h", "j", "k", "l", LV_SYMBOL_NEW_LINE, "\n",
    "_", "-", "z", "x", "c", "v", "b", "n", "m", ".", ",", ":", "\n",
    LV_SYMBOL_KEYBOARD, LV_SYMBOL_LEFT, " ", LV_SYMBOL_RIGHT, LV_SYMBOL_OK, ""};

// One word per key in map order, with no entry for "\n", so both tables must change together. The
// low bits are the key's share of its row: the first row adds up to 5 + 10 * 4 + 7 = 52, which
// gives "1#" 5/52 of the width. The checked bit lets keys such as backspace be styled apart from
// the letters.
static const lv_btnmatrix_ctrl_t default_kb_ctrl_lc_map[] = {
    LV_KEYBOARD_CTRL_BTN_FLAGS | 5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, LV_BTNMATRIX_CTRL_CHECKED | 7,
    LV_KEYBOARD_CTRL_BTN_FLAGS | 6, 3, 3, 3, 3, 3, 3, 3, 3, 3, LV_BTNMATRIX_CTRL_CHECKED | 7,
    LV_BTNMATRIX_CTRL_CHECKED | 1, LV_BTNMATRIX_CTRL_CHECKED | 1, 1, 1, 1, 1, 1, 1, 1,
    LV_BTNMATRIX_CTRL_CHECKED | 1, LV_BTNMATRIX_CTRL_CHECKED | 1, LV_BTNMATRIX_CTRL_CHECKED | 1,
    LV_KEYBOARD_CTRL_BTN_FLAGS | 2, LV_BTNMATRIX_CTRL_CHECKED | 2, 6, LV_BTNMATRIX_CTRL_CHECKED | 2,
    LV_KEYBOARD_CTRL_BTN_FLAGS | 2};

// Has the same number of keys in each row as the lower-case map, because both modes use
// default_kb_ctrl_lc_map.
static const char *const default_kb_map_uc[] = {
    "1#", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", LV_SYMBOL_BACKSPACE, "\n",
    "abc", "A", "S", "D", "F", "G", "H", "J", "K", "L", LV_SYMBOL_NEW_LINE, "\n",
    "_", "-", "Z", "X", "C", "V", "B", "N", "M", ".", ",", ":", "\n",
    LV_SYMBOL_CLOSE, LV_SYMBOL_LEFT, " ", LV_SYMBOL_RIGHT, LV_SYMBOL_OK, ""};

static const char *const default_kb_map_special[] = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", LV_SYMBOL_BACKSPACE, "\n",
    "abc", "+", "-", "/", "*", "=", "%", "!", "?", "#", "<", ">", "\n",
    "\\", "@", "$", "(", ")", "{", "}", "[", "]", ";", "\"", "'", "\n",
    LV_SYMBOL_KEYBOARD, LV_SYMBOL_LEFT, " ", LV_SYMBOL_RIGHT, LV_SYMBOL_OK, ""};

// Rows of 11, 12, 12 and 5 keys, matching the special map. In the last row the space key takes 6
// of 14 units.
static const lv_btnmatrix_ctrl_t default_kb_ctrl_special_map[] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, LV_BTNMATRIX_CTRL_CHECKED | 2,
    LV_KEYBOARD_CTRL_BTN_FLAGS | 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    LV_KEYBOARD_CTRL_BTN_FLAGS | 2, LV_BTNMATRIX_CTRL_CHECKED | 2, 6, LV_BTNMATRIX_CTRL_CHECKED | 2,
    LV_KEYBOARD_CTRL_BTN_FLAGS | 2};

// Has no "abc" key, so going from here to a letter mode takes a call to lv_keyboard_set_mode.
static const char *const default_kb_map_num[] = {
    "1", "2", "3", LV_SYMBOL_KEYBOARD, "\n",
    "4", "5", "6", LV_SYMBOL_OK, "\n",
    "7", "8", "9", LV_SYMBOL_BACKSPACE, "\n",
    "+/-", "0", ".", LV_SYMBOL_LEFT, LV_SYMBOL_RIGHT, ""};

static const lv_btnmatrix_ctrl_t default_kb_ctrl_num_map[] = {
    1, 1, 1, LV_KEYBOARD_CTRL_BTN_FLAGS | 2,
    1, 1, 1, LV_KEYBOARD_CTRL_BTN_FLAGS | 2,
    1, 1, 1, 2,
    1, 1, 1, 1, 1};

// clang-format on

/* The maps by mode; the user modes start as the lower-case map. */
static const char **kb_map[8] = {(const char **)default_kb_map_lc,      (const char **)default_kb_map_uc,
                                 (const char **)default_kb_map_special, (const char **)default_kb_map_num,
                                 (const char **)default_kb_map_lc,      (const char **)default_kb_map_lc,
                                 (const char **)default_kb_map_lc,      (const char **)default_kb_map_lc};
// Indexed by mode in step with kb_map; an entry must always describe the map at the same index.
static const lv_btnmatrix_ctrl_t *kb_ctrl[8] = {
    default_kb_ctrl_lc_map, default_kb_ctrl_lc_map, default_kb_ctrl_special_map, default_kb_ctrl_num_map,
    default_kb_ctrl_lc_map, default_kb_ctrl_lc_map, default_kb_ctrl_lc_map,      default_kb_ctrl_lc_map};

static void update_map(lv_obj_t *obj)
{
    lv_keyboard_t *kb = (lv_keyboard_t *)obj;
    // A mode outside the tables falls back to lower case for the lookup, while kb->mode keeps the
    // value it was given.
    lv_keyboard_mode_t m = kb->mode < 8 ? kb->mode : (lv_keyboard_mode_t)LV_KEYBOARD_MODE_TEXT_LOWER;
    // The map goes first, as the control words are applied to the keys it defines.
    lv_btnmatrix_set_map(obj, kb_map[m]);
    lv_btnmatrix_set_ctrl_map(obj, kb_ctrl[m]);
}

lv_obj_t *lv_keyboard_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(MY_CLASS, parent);
    if (obj == NULL)
        return NULL;
    lv_obj_class_init_obj(obj);
    return obj;
}

void lv_keyboard_set_textarea(lv_obj_t *obj, lv_obj_t *ta)
{
    lv_keyboard_t *kb = (lv_keyboard_t *)obj;
    // Null is accepted and detaches the keyboard. An object of another class is ignored and the
    // current text area stays attached.
    if (ta && !lv_obj_has_class(ta, &lv_textarea_class))
        return;
    // The old text area loses the focused state before the new one gets it, so passing the same
    // one again leaves it focused.
    if (kb->ta)
        lv_obj_clear_state(kb->ta, LV_STATE_FOCUSED);
    kb->ta = ta;
    if (kb->ta)
        lv_obj_add_state(kb->ta, LV_STATE_FOCUSED);
}

void lv_keyboard_set_mode(lv_obj_t *obj, lv_keyboard_mode_t mode)
{
    lv_keyboard_t *kb = (lv_keyboard_t *)obj;
    if (kb->mode == mode)
        return;
    kb->mode = mode;
    update_map(obj);
}

// Replaces the entry for all keyboards, but only obj is reloaded at once; others pick it up when
// they next load that mode. Both arrays are kept by pointer and must outlive their use.
void lv_keyboard_set_map(lv_obj_t *obj, lv_keyboard_mode_t mode, const char *map[],
                         const lv_btnmatrix_ctrl_t ctrl_map[])
{
    if (mode >= 8 || map == NULL || ctrl_map == NULL)
        return;
    kb_map[mode] = map;
    kb_ctrl[mode] = ctrl_map;
    update_map(obj);
}

lv_obj_t *lv_keyboard_get_textarea(const lv_obj_t *obj)
{
    return ((const lv_keyboard_t *)obj)->ta;
}

lv_keyboard_mode_t lv_keyboard_get_mode(const lv_obj_t *obj)
{
    return ((const lv_keyboard_t *)obj)->mode;
}

/* Toggle a leading sign of the text, or insert "-"; the cursor stays on its character. */
static void toggle_sign(lv_obj_t *ta)
{
    uint32_t cur = lv_textarea_get_cursor_pos(ta);
    const char *txt = lv_textarea_get_text(ta);
    if (txt[0] == '-' || txt[0] == '+') {
        // Worked out before the edit, because txt points to the text area's own text, which the
        // deletion changes.
        char repl = txt[0] == '-' ? '+' : '-';
        // Deleting removes the character before the cursor, so position 1 hits the sign. "-12"
        // with the cursor at 3 becomes "+12" with the cursor back at 3, as the length is
        // unchanged.
        lv_textarea_set_cursor_pos(ta, 1);
        lv_textarea_del_char(ta);
        lv_textarea_add_char(ta, (uint32_t)repl);
        lv_textarea_set_cursor_pos(ta, (int32_t)cur);
    } else {
        lv_textarea_set_cursor_pos(ta, 0);
        lv_textarea_add_text(ta, "-");
        // The inserted sign moves the text by one: "12" with the cursor at 2 becomes "-12" with
        // the cursor at 3.
        lv_textarea_set_cursor_pos(ta, (int32_t)(cur + 1));
    }
}

// Carries out one edit on the text area, which must not be null. Only the text key reads txt.
void _lv_keyboard_edit(lv_obj_t *ta, _lv_keyboard_key_t key, const char *txt)
{
    switch (key) {
    case _LV_KEYBOARD_KEY_NEW_LINE:
        lv_textarea_add_char(ta, '\n');
        // In a one-line text area the key also means the entry is finished. The event comes last
        // because its handler may delete the text area.
        if (lv_textarea_get_one_line(ta))
            lv_event_send(ta, LV_EVENT_READY, NULL);
        break;
    case _LV_KEYBOARD_KEY_LEFT:
        lv_textarea_cursor_left(ta);
        break;
    case _LV_KEYBOARD_KEY_RIGHT:
        lv_textarea_cursor_right(ta);
        break;
    case _LV_KEYBOARD_KEY_BACKSPACE:
        lv_textarea_del_char(ta);
        break;
    case _LV_KEYBOARD_KEY_SIGN:
        toggle_sign(ta);
        break;
    case _LV_KEYBOARD_KEY_TEXT:
        lv_textarea_add_text(ta, txt);
        break;
    }
}

// Takes the address of the text area pointer so that it is read only after the keyboard's handlers
// ran, which may have changed or detached it. If they deleted the keyboard, the pointer may be
// gone with it, so the function returns without reading it.
lv_res_t _lv_keyboard_send_to_both(lv_obj_t *kb, lv_obj_t *const *ta, lv_event_code_t code)
{
    if (lv_event_send(kb, code, NULL) != LV_RES_OK)
        return LV_RES_INV;
    if (*ta)
        lv_event_send(*ta, code, NULL);
    return LV_RES_OK;
}

// Labels are compared whole, and whatever matches no command is typed as it stands. "Enter" serves
// maps that use the word in place of the symbol.
static _lv_keyboard_key_t key_of(const char *txt)
{
    if (strcmp(txt, "Enter") == 0 || strcmp(txt, LV_SYMBOL_NEW_LINE) == 0)
        return _LV_KEYBOARD_KEY_NEW_LINE;
    if (strcmp(txt, LV_SYMBOL_LEFT) == 0)
        return _LV_KEYBOARD_KEY_LEFT;
    if (strcmp(txt, LV_SYMBOL_RIGHT) == 0)
        return _LV_KEYBOARD_KEY_RIGHT;
    if (strcmp(txt, LV_SYMBOL_BACKSPACE) == 0)
        return _LV_KEYBOARD_KEY_BACKSPACE;
    if (strcmp(txt, "+/-") == 0)
        return _LV_KEYBOARD_KEY_SIGN;
    return _LV_KEYBOARD_KEY_TEXT;
}

void lv_keyboard_def_event_cb(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_keyboard_t *kb = (lv_keyboard_t *)obj;
    uint16_t btn_id = lv_btnmatrix_get_selected_btn(obj);
    if (btn_id == LV_BTNMATRIX_BTN_NONE)
        return;
    const char *txt = lv_btnmatrix_get_btn_text(obj, btn_id);
    if (txt == NULL)
        return;

    // Mode labels are handled before the edit at the end, which would otherwise type them. The new
    // map replaces the labels, so each branch returns straight after loading it.
    if (strcmp(txt, "abc") == 0) {
        kb->mode = LV_KEYBOARD_MODE_TEXT_LOWER;
        update_map(obj);
        return;
    }
    if (strcmp(txt, "ABC") == 0) {
        kb->mode = LV_KEYBOARD_MODE_TEXT_UPPER;
        update_map(obj);
        return;
    }
    if (strcmp(txt, "1#") == 0) {
        kb->mode = LV_KEYBOARD_MODE_SPECIAL;
        update_map(obj);
        return;
    }
    // The lower-case, special and number maps carry the keyboard symbol and the upper-case map the
    // close symbol; both cancel.
    if (strcmp(txt, LV_SYMBOL_CLOSE) == 0 || strcmp(txt, LV_SYMBOL_KEYBOARD) == 0) {
        _lv_keyboard_send_to_both(obj, &kb->ta, LV_EVENT_CANCEL);
        return;
    }
    if (strcmp(txt, LV_SYMBOL_OK) == 0) {
        // Sent even with no text area attached, so the keyboard's own handlers still get it.
        // Nothing touches obj afterwards, since a handler may have deleted it.
        _lv_keyboard_send_to_both(obj, &kb->ta, LV_EVENT_READY);
        return;
    }
    if (kb->ta)
        _lv_keyboard_edit(kb->ta, key_of(txt), txt);
}

static void lv_keyboard_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_keyboard_t *kb = (lv_keyboard_t *)obj;
    // A click on a key must not move the focus to the keyboard and away from the text area.
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_CLICK_FOCUSABLE);
    kb->ta = NULL;
    kb->mode = LV_KEYBOARD_MODE_TEXT_LOWER;
    lv_obj_align(obj, LV_ALIGN_BOTTOM_MID, 0, 0);
    lv_obj_add_event_cb(obj, lv_keyboard_def_event_cb, LV_EVENT_VALUE_CHANGED, NULL);
    // Keeps the key rows from being mirrored under a right-to-left parent.
    lv_obj_set_style_base_dir(obj, LV_BASE_DIR_LTR, 0);
    // Comes after the mode is set, because the map is chosen by it.
    update_map(obj);
}
