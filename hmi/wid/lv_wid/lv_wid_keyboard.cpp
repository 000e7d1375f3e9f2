/**
 * @file lv_wid_keyboard.cpp
 * The soft keyboard: maps, the pinyin pop-up and the key handler.
 */
#include "lv_wid_keyboard.h"

#include <string.h>

#include "hmi/wid/lv_wid/pinyin/pinyin.h"

// Builds a button matrix whose presses edit a bound text area, either directly or through pinyin
// letters and a list of candidates. The state record must exist before the object, because the
// constructor takes font and encoding from it, loads the first map and builds the pop-up. A press
// reaches key_handler, which turns the key's text into an action: change the map, signal cancel or
// ready, or edit. In the pinyin map letters gather in the pop-up and are looked up as they change,
// and a click on a candidate adds it to the text area. The destructor ends state and pop-up
// together.
#define MY_CLASS &lv_wid_keyboard_class

static void lv_wid_keyboard_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_keyboard_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);

// The base is the button matrix, yet the instance is sized as lv_keyboard_t, which makes the casts
// to that type valid. Without an event_cb of its own, drawing and press handling stay with the
// button matrix; the key actions hang on a callback added in the constructor.
const lv_obj_class_t lv_wid_keyboard_class = {
    .base_class = &lv_btnmatrix_class,
    .constructor_cb = lv_wid_keyboard_constructor,
    .destructor_cb = lv_wid_keyboard_destructor,
    .user_data = NULL,
    .event_cb = NULL,
    .width_def = LV_PCT(100),
    .height_def = LV_PCT(50),
    .editable = LV_OBJ_CLASS_EDITABLE_TRUE,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_FALSE,
    .instance_size = sizeof(lv_keyboard_t),
};

/* The one keyboard's state; NULL while none exists. */
static lv_wid_keyboard_state_t *kb_state;

/* GBK forms of the Chinese keys and of the symbol glyphs of the GBK project fonts. Escapes stand alone
 * so that none swallows the character after it. */
#define GBK_PINYIN_KEY "\xBC\xF2\xCC\xE5\xC6\xB4\xD2\xF4" /* 简体拼音 */
// The maps and key_table share these macros because a key is recognised by its text alone. A glyph
// changed in just one of them would be typed as text instead of doing its action.
#define GBK_BACKSPACE "\xF9\xDA"
#define GBK_NEW_LINE "\xF9\xDC"
#define GBK_LEFT "\xF9\xB7"
#define GBK_RIGHT "\xF9\xB8"
#define GBK_OK "\xF9\xA4"
#define GBK_CLOSE "\xF9\xA5"
#define GBK_KEYBOARD "\xF9\xCD"
#define GBK_STOP "\xA1\xA3"  /* 。 */
#define GBK_COMMA "\xA3\xAC" /* ， */
#define GBK_COLON "\xA3\xBA" /* ： */

// The prompt marks an idle pinyin area. Its three characters fit the area's limit of six.
static const char PROMPT_UTF8[] = "拼音:";
static const char PROMPT_GBK[] = "\xC6\xB4\xD2\xF4"
                                 ":";

// C gives a key the checked look. F adds to it firing on release and no repeat, which suits keys
// that swap the map under the finger; arrows and backspace go without F so that they repeat while
// held.
#define C LV_BTNMATRIX_CTRL_CHECKED
#define F LV_KEYBOARD_CTRL_BTN_FLAGS

// clang-format off
static const char *const map_lower[] = {
    "1#", "q", "w", "e", "r", "t", "y", "u", "i", "o", "p", LV_SYMBOL_BACKSPACE, "\n",
    "ABC", "a", "s", "d", "f", "g", "h", "j", "k", "l", LV_SYMBOL_NEW_LINE, "\n",
    "_", "-", "z", "x", "c", "v", "b", "n", "m", ".", ",", ":", "\n",
    "English", LV_SYMBOL_LEFT, " ", LV_SYMBOL_RIGHT, LV_SYMBOL_OK, ""};

// Must keep the button count of map_lower, 12 + 11 + 12 + 5 = 40, because both use ctrl_text.
static const char *const map_upper[] = {
    "1#", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", LV_SYMBOL_BACKSPACE, "\n",
    "abc", "A", "S", "D", "F", "G", "H", "J", "K", "L", LV_SYMBOL_NEW_LINE, "\n",
    "_", "-", "Z", "X", "C", "V", "B", "N", "M", ".", ",", ":", "\n",
    "English", LV_SYMBOL_LEFT, " ", LV_SYMBOL_RIGHT, LV_SYMBOL_OK, ""};

static const char *const map_symbol[] = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", LV_SYMBOL_BACKSPACE, "\n",
    "abc", "+", "-", "/", "*", "=", "%", "!", "?", "#", "<", ">", "\n",
    "\\", "@", "$", "(", ")", "{", "}", "[", "]", ";", "\"", "'", "\n",
    "English", LV_SYMBOL_LEFT, " ", LV_SYMBOL_RIGHT, LV_SYMBOL_OK, ""};

static const char *const map_number[] = {
    "1", "2", "3", LV_SYMBOL_BACKSPACE, "\n",
    "4", "5", "6", LV_SYMBOL_LEFT, LV_SYMBOL_RIGHT, "\n",
    "7", "8", "9", "Esc", "\n",
    "+/-", "0", ".", LV_SYMBOL_NEW_LINE, ""};

static const char *const map_pinyin_utf8[] = {
    "1#", "q", "w", "e", "r", "t", "y", "u", "i", "o", "p", LV_SYMBOL_BACKSPACE, "\n",
    "ABC", "a", "s", "d", "f", "g", "h", "j", "k", "l", LV_SYMBOL_NEW_LINE, "\n",
    "_", "-", "z", "x", "c", "v", "b", "n", "m", "。", "，", "：", "\n",
    "简体拼音", LV_SYMBOL_LEFT, " ", LV_SYMBOL_RIGHT, LV_SYMBOL_OK, ""};

static const char *const map_cn_symbol_utf8[] = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", LV_SYMBOL_BACKSPACE, "\n",
    "abc", "+", "-", "/", "*", "=", "%", "！", "？", "#", "《", "》", "\n",
    "、", "@", "￥", "（", "）", "{", "}", "【", "】", "；", "“", "”", "\n",
    "简体拼音", LV_SYMBOL_LEFT, " ", LV_SYMBOL_RIGHT, LV_SYMBOL_OK, ""};

// Has to match map_pinyin_utf8 button for button, since one control map serves both encodings.
static const char *const map_pinyin_gbk[] = {
    "1#", "q", "w", "e", "r", "t", "y", "u", "i", "o", "p", GBK_BACKSPACE, "\n",
    "ABC", "a", "s", "d", "f", "g", "h", "j", "k", "l", GBK_NEW_LINE, "\n",
    "_", "-", "z", "x", "c", "v", "b", "n", "m", GBK_STOP, GBK_COMMA, GBK_COLON, "\n",
    GBK_PINYIN_KEY, GBK_LEFT, " ", GBK_RIGHT, GBK_OK, ""};

static const char *const map_cn_symbol_gbk[] = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", GBK_BACKSPACE, "\n",
    "abc", "+", "-", "/", "*", "=", "%", "\xA3\xA1", "\xA3\xBF", "#", "\xA1\xB6", "\xA1\xB7", "\n",
    "\xA1\xA2", "@", "\xA3\xA4", "\xA3\xA8", "\xA3\xA9", "{", "}", "\xA1\xBE", "\xA1\xBF", "\xA3\xBB", "\xA1\xB0",
    "\xA1\xB1", "\n",
    GBK_PINYIN_KEY, GBK_LEFT, " ", GBK_RIGHT, GBK_OK, ""};

// One entry per button in map order, row ends not counted. The number is the width relative to the
// row: the last row adds up to 3 + 2 + 6 + 2 + 3 = 16, so the space bar takes 6/16 of it.
static const lv_btnmatrix_ctrl_t ctrl_text[] = {
    F | 5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, C | 7,
    F | 6, 3, 3, 3, 3, 3, 3, 3, 3, 3, C | 7,
    C | 1, C | 1, 1, 1, 1, 1, 1, 1, 1, C | 1, C | 1, C | 1,
    F | 3, C | 2, 6, C | 2, F | 3};

// Covers rows of 11, 12, 12 and 5 buttons, for the Latin and the Chinese symbols alike.
static const lv_btnmatrix_ctrl_t ctrl_symbol[] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, C | 2,
    F | 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    F | 3, C | 2, 6, C | 2, F | 3};

// 17 entries for rows of 4, 5, 4 and 4 buttons. The widths of each row add up to 5, which keeps
// the columns aligned.
static const lv_btnmatrix_ctrl_t ctrl_number[] = {
    1, 1, 1, 2,
    1, 1, 1, 1, 1,
    1, 1, 1, F | 2,
    1, 1, 1, F | 2};
// clang-format on

#undef C
#undef F

// Indexed by the LV_WID_KB_MODE_ values, so the order here and in the two arrays below must follow
// that enum. The sets differ only in the two Chinese maps.
static const char *const *const maps_utf8[6] = {map_lower, map_upper,       map_symbol,
                                                map_number, map_pinyin_utf8, map_cn_symbol_utf8};
static const char *const *const maps_gbk[6] = {map_lower, map_upper, map_symbol, map_number, map_pinyin_gbk,
                                               map_cn_symbol_gbk};
static const lv_btnmatrix_ctrl_t *const ctrl_maps[6] = {ctrl_text,   ctrl_text, ctrl_symbol,
                                                        ctrl_number, ctrl_text, ctrl_symbol};

/* What a key does, whatever set its text comes from. */
typedef enum {
    KEY_TEXT,
    KEY_ENGLISH,
    KEY_PINYIN,
    KEY_LOWER,
    KEY_UPPER,
    KEY_SYMBOL,
    KEY_CANCEL,
    KEY_OK,
    KEY_NEW_LINE,
    KEY_LEFT,
    KEY_RIGHT,
    KEY_BACKSPACE,
    KEY_SIGN,
    KEY_BYPASS, /* goes to the text area even in pinyin mode */
} kb_key_t;

// Holds the texts of both encodings side by side, so a lookup need not know which set is loaded. A
// key added to a map with a special action needs an entry here.
static const struct {
    const char *txt;
    kb_key_t key;
} key_table[] = {
    {"English", KEY_ENGLISH},
    {"简体拼音", KEY_PINYIN},
    {GBK_PINYIN_KEY, KEY_PINYIN},
    {"abc", KEY_LOWER},
    {"ABC", KEY_UPPER},
    {"1#", KEY_SYMBOL},
    {LV_SYMBOL_CLOSE, KEY_CANCEL},
    {LV_SYMBOL_KEYBOARD, KEY_CANCEL},
    {GBK_CLOSE, KEY_CANCEL},
    {GBK_KEYBOARD, KEY_CANCEL},
    {"Esc", KEY_CANCEL},
    {LV_SYMBOL_OK, KEY_OK},
    {GBK_OK, KEY_OK},
    {"Enter", KEY_NEW_LINE},
    {LV_SYMBOL_NEW_LINE, KEY_NEW_LINE},
    {GBK_NEW_LINE, KEY_NEW_LINE},
    {LV_SYMBOL_LEFT, KEY_LEFT},
    {GBK_LEFT, KEY_LEFT},
    {LV_SYMBOL_RIGHT, KEY_RIGHT},
    {GBK_RIGHT, KEY_RIGHT},
    {LV_SYMBOL_BACKSPACE, KEY_BACKSPACE},
    {GBK_BACKSPACE, KEY_BACKSPACE},
    {"+/-", KEY_SIGN},
    {"_", KEY_BYPASS},
    {"-", KEY_BYPASS},
    {" ", KEY_BYPASS},
    {"。", KEY_BYPASS},
    {"，", KEY_BYPASS},
    {"：", KEY_BYPASS},
    {GBK_STOP, KEY_BYPASS},
    {GBK_COMMA, KEY_BYPASS},
    {GBK_COLON, KEY_BYPASS},
};

// Compares whole strings, so "abc" is the map key while "a" falls through to KEY_TEXT.
static kb_key_t key_of(const char *txt)
{
    for (const auto &k : key_table) {
        if (strcmp(txt, k.txt) == 0)
            return k.key;
    }
    return KEY_TEXT;
}

// Bytes per candidate: a Chinese character takes 2 in GBK and 3 in UTF-8. The candidate string has
// no separators, so all slicing of it rests on this width.
static u32 cand_width(void)
{
    return kb_state->encoding == 1 ? 2 : 3;
}

static const char *prompt(void)
{
    return kb_state->encoding == 1 ? PROMPT_GBK : PROMPT_UTF8;
}

// Loads keys and control flags for the current mode; a mode of 6 or more falls back to the lower
// case map.
static void load_map(lv_obj_t *obj)
{
    lv_keyboard_t *kb = (lv_keyboard_t *)obj;
    u8 m = kb->mode < 6 ? kb->mode : (u8)LV_WID_KB_MODE_LOWER;
    const char *const *const *set = kb_state->encoding == 1 ? maps_gbk : maps_utf8;
    // The map goes first: it fixes the button count, and the control map is then copied for that
    // many buttons. LVGL keeps the map by pointer, hence the static arrays.
    lv_btnmatrix_set_map(obj, (const char **)set[m]);
    lv_btnmatrix_set_ctrl_map(obj, ctrl_maps[m]);
}

// Setting a text moves the text area's cursor to the end and scrolls there, so the view is brought
// back afterwards to show the first candidates.
static void cand_scroll_back(void)
{
    if (kb_state->cand_ta)
        lv_obj_scroll_to(kb_state->cand_ta, kb_state->scroll_x, 0, LV_ANIM_OFF);
}

// The 14 pixels cover the panel's padding of 5 above and 5 below and leave 4 to spare.
static lv_coord_t popup_line_height(void)
{
    return (lv_coord_t)(lv_font_get_line_height(kb_state->font) + 14);
}

// Moves the pop-up between hidden (0), one line (1) and expanded (2). Without a pop-up nothing
// changes and the stored state stays as it was.
static void popup_set_state(u8 s)
{
    lv_wid_keyboard_state_t *st = kb_state;
    if (st->popup == NULL)
        return;
    st->popup_state = s;
    if (s == 0) {
        lv_obj_add_flag(st->popup, LV_OBJ_FLAG_HIDDEN);
        cand_scroll_back();
        return;
    }
    lv_obj_clear_flag(st->popup, LV_OBJ_FLAG_HIDDEN);
    if (st->toggle_label)
        lv_label_set_text(st->toggle_label, s == 1 ? LV_SYMBOL_DOWN : LV_SYMBOL_UP);
    if (st->cand_ta) {
        // One line scrolls sideways, the expanded list wraps and scrolls down. Changing the
        // one-line mode also alters the area's own height, so the full height is set again after
        // it.
        lv_textarea_set_one_line(st->cand_ta, s == 1);
        lv_obj_set_scroll_dir(st->cand_ta, s == 1 ? LV_DIR_HOR : LV_DIR_VER);
        lv_obj_set_height(st->cand_ta, LV_PCT(100));
    }
    lv_coord_t h = popup_line_height();
    // The panel's top edge stays put, so the added height reaches down over the keys: a line
    // height of 16 gives 30, and with keys 240 high the panel becomes 270.
    if (s == 2)
        h = (lv_coord_t)(h + lv_obj_get_height(st->kb));
    lv_obj_set_height(st->popup, h);
    cand_scroll_back();
}

// Back to the idle state: no candidates, and the prompt in place of letters.
static void pinyin_reset(void)
{
    lv_wid_keyboard_state_t *st = kb_state;
    st->cand = "";
    lv_wid_keyboard_cand_show("");
    if (st->pinyin_ta)
        lv_textarea_set_text(st->pinyin_ta, prompt());
    cand_scroll_back();
}

// Both prompts are tested, whatever the encoding. An area that is merely empty, as after a picked
// candidate, does not count as prompting.
static bool pinyin_shows_prompt(void)
{
    const char *t = lv_textarea_get_text(kb_state->pinyin_ta);
    return strcmp(t, PROMPT_UTF8) == 0 || strcmp(t, PROMPT_GBK) == 0;
}

/* The candidates of the pinyin area's text, shown. */
static void pinyin_lookup_show(void)
{
    lv_wid_keyboard_state_t *st = kb_state;
    st->cand = lv_wid_keyboard_pinyin_lookup(lv_textarea_get_text(st->pinyin_ta), st->encoding);
    lv_wid_keyboard_cand_show(st->cand);
}

// Deletes from the text area while the prompt shows, otherwise from the collected letters. With
// "ni" collected, the first press looks up "n", the second restores the prompt, and the third
// deletes in the text area.
static void pinyin_backspace(lv_obj_t *ta)
{
    lv_wid_keyboard_state_t *st = kb_state;
    if (st->pinyin_ta == NULL || pinyin_shows_prompt()) {
        lv_textarea_del_char(ta);
        return;
    }
    if (lv_textarea_get_text(st->pinyin_ta)[0] != '\0')
        lv_textarea_del_char(st->pinyin_ta);
    // Also reached when the area was already empty after a pick; that press just brings the prompt
    // back.
    if (lv_textarea_get_text(st->pinyin_ta)[0] == '\0')
        pinyin_reset();
    else
        pinyin_lookup_show();
}

// Letters are collected and looked up, bypass keys go straight to the text area. Without a pinyin
// area both do, so the keyboard still types.
static void pinyin_type(lv_obj_t *ta, const char *txt, kb_key_t key)
{
    lv_wid_keyboard_state_t *st = kb_state;
    if (st->pinyin_ta == NULL) {
        lv_textarea_add_text(ta, txt);
        return;
    }
    // The prompt is real text in the area; left there, it would use up three of the six characters
    // and hide that input has begun.
    if (pinyin_shows_prompt())
        lv_textarea_set_text(st->pinyin_ta, "");
    if (key == KEY_BYPASS) {
        lv_textarea_add_text(ta, txt);
        return;
    }
    // Beyond six characters the area drops the letter, and the lookup repeats with the same text.
    lv_textarea_add_text(st->pinyin_ta, txt);
    if (lv_textarea_get_text(st->pinyin_ta)[0] != '\0')
        pinyin_lookup_show();
}

static void set_map_mode(lv_obj_t *obj, u8 mode)
{
    ((lv_keyboard_t *)obj)->mode = mode;
    load_map(obj);
}

// Runs in two stages: keys that switch the map or signal an event come first and return, then the
// keys that edit the bound text area.
static void key_handler(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_keyboard_t *kb = (lv_keyboard_t *)obj;
    if (kb_state == NULL)
        return;
    uint16_t btn = lv_btnmatrix_get_selected_btn(obj);
    if (btn == LV_BTNMATRIX_BTN_NONE)
        return;
    const char *txt = lv_btnmatrix_get_btn_text(obj, btn);
    if (txt == NULL)
        return;

    kb_key_t key = key_of(txt);
    switch (key) {
    case KEY_ENGLISH:
        // Unless the setting allows pinyin, the press is swallowed here rather than typed as a
        // word.
        if (kb_state->setting == LV_WID_KB_SETTING_PINYIN) {
            set_map_mode(obj, LV_WID_KB_MODE_PINYIN);
            lv_wid_keyboard_pinyin_show(1);
        }
        return;
    // The key naming pinyin sits on the Chinese maps and leads back to lower case, just as "abc"
    // does. Both drop the letters collected so far.
    case KEY_PINYIN:
    case KEY_LOWER:
        set_map_mode(obj, LV_WID_KB_MODE_LOWER);
        lv_wid_keyboard_pinyin_show(0);
        return;
    case KEY_UPPER:
        set_map_mode(obj, LV_WID_KB_MODE_UPPER);
        lv_wid_keyboard_pinyin_show(0);
        return;
    case KEY_SYMBOL:
        // From pinyin this opens the Chinese symbols and leaves the pop-up as it is. Symbols are
        // not collected, because the mode is then no longer the pinyin one.
        set_map_mode(obj, kb->mode == LV_WID_KB_MODE_PINYIN ? LV_WID_KB_MODE_CN_SYMBOL : LV_WID_KB_MODE_SYMBOL);
        return;
    case KEY_CANCEL:
        popup_set_state(0);
        // A handler of this event may close the keyboard, so the function returns without touching
        // it again.
        _lv_keyboard_send_to_both(obj, &kb->ta, LV_EVENT_CANCEL);
        return;
    case KEY_OK:
        _lv_keyboard_send_to_both(obj, &kb->ta, LV_EVENT_READY);
        return;
    default:
        break;
    }

    // Fetched this late so that the keys above work without a bound text area.
    lv_obj_t *ta = kb->ta;
    if (ta == NULL)
        return;
    bool pinyin = kb->mode == LV_WID_KB_MODE_PINYIN;
    switch (key) {
    case KEY_NEW_LINE:
        _lv_keyboard_edit(ta, _LV_KEYBOARD_KEY_NEW_LINE, txt);
        break;
    case KEY_LEFT:
        _lv_keyboard_edit(ta, _LV_KEYBOARD_KEY_LEFT, txt);
        break;
    case KEY_RIGHT:
        _lv_keyboard_edit(ta, _LV_KEYBOARD_KEY_RIGHT, txt);
        break;
    case KEY_BACKSPACE:
        if (pinyin)
            pinyin_backspace(ta);
        else
            _lv_keyboard_edit(ta, _LV_KEYBOARD_KEY_BACKSPACE, txt);
        break;
    case KEY_SIGN:
        _lv_keyboard_edit(ta, _LV_KEYBOARD_KEY_SIGN, txt);
        break;
    default:
        if (pinyin)
            pinyin_type(ta, txt, key);
        else
            _lv_keyboard_edit(ta, _LV_KEYBOARD_KEY_TEXT, txt);
        break;
    }
}

/* A click on the candidate area adds the candidate under the cursor (even positions; odd ones are the
 * spaces between candidates). */
static void cand_clicked(lv_event_t *e)
{
    lv_wid_keyboard_state_t *st = kb_state;
    if (st == NULL)
        return;
    // The cursor was placed by the press that led to this click. It counts characters, not bytes.
    u32 p = lv_textarea_get_cursor_pos(lv_event_get_target(e));
    // Position 4 is candidate 4 / 2 = 2, which in UTF-8 starts at byte 2 * 3 = 6. With three
    // candidates, position 6 gives index 3 and is refused, which keeps the trailing line breaks
    // out.
    if (p % 2 == 0 && st->cand != NULL) {
        u32 w = cand_width();
        u32 i = p / 2;
        lv_obj_t *ta = ((lv_keyboard_t *)st->kb)->ta;
        if (i < strlen(st->cand) / w && ta != NULL) {
            // Room for the widest candidate, 3 bytes, and its terminator.
            char one[4] = {0};
            memcpy(one, st->cand + i * w, w);
            lv_textarea_add_text(ta, one);
        }
    }
    /* The text area's handlers may have closed the keyboard. */
    if (kb_state != NULL && kb_state->pinyin_ta != NULL)
        lv_textarea_set_text(kb_state->pinyin_ta, "");
}

static void toggle_clicked(lv_event_t *)
{
    if (kb_state)
        popup_set_state(kb_state->popup_state == 2 ? 1 : 2);
}

// The size event comes before LVGL moves the bottom-aligned keyboard, so its position is refreshed
// first; otherwise the pop-up would be aligned to the old place.
static void place_popup(void)
{
    lv_obj_refr_pos(kb_state->kb);
    lv_obj_align_to(kb_state->popup, kb_state->kb, LV_ALIGN_OUT_TOP_MID, 0, 0);
}

static void kb_size_changed(lv_event_t *)
{
    if (kb_state && kb_state->popup)
        place_popup();
}

static void popup_deleted(lv_event_t *)
{
    /* Deleted with its parent before the keyboard's destructor ran: forget it and its parts. */
    if (kb_state) {
        kb_state->popup = NULL;
        kb_state->cand_ta = NULL;
        kb_state->pinyin_ta = NULL;
        kb_state->toggle_label = NULL;
    }
}

// Six times the width of "w" matches the limit of six letters. The area takes no clicks, so its
// cursor stays at the end and new letters are appended.
static lv_obj_t *create_pinyin_ta(lv_obj_t *panel)
{
    const lv_font_t *font = kb_state->font;
    lv_obj_t *ta = lv_wid_kb_textarea_create(panel);
    if (ta == NULL)
        return NULL;
    lv_obj_remove_style_all(ta);
    lv_coord_t w = lv_txt_get_width("w", 1, font, 0, LV_TEXT_FLAG_FIT);
    lv_obj_set_size(ta, (lv_coord_t)(6 * w), LV_PCT(100));
    lv_obj_clear_flag(ta, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_style_text_font(ta, font, 0);
    lv_obj_set_style_text_color(ta, lv_color_white(), 0);
    lv_textarea_set_max_length(ta, 6);
    return ta;
}

static lv_obj_t *create_toggle(lv_obj_t *panel)
{
    lv_obj_t *btn = lv_btn_create(panel);
    if (btn == NULL)
        return NULL;
    lv_obj_remove_style_all(btn);
    // The panel's size is known only after a layout pass, and the button's height is read from it.
    lv_obj_update_layout(panel);
    lv_obj_set_size(btn, LV_PCT(5), lv_obj_get_content_height(panel));
    lv_obj_align(btn, LV_ALIGN_TOP_RIGHT, 0, 0);
    lv_obj_add_event_cb(btn, toggle_clicked, LV_EVENT_CLICKED, NULL);
    lv_obj_clear_flag(btn, (lv_obj_flag_t)(LV_OBJ_FLAG_CLICK_FOCUSABLE | LV_OBJ_FLAG_FLOATING));
    lv_obj_set_style_text_color(btn, lv_color_white(), 0);
    lv_obj_t *label = lv_label_create(btn);
    if (label != NULL) {
        lv_obj_set_style_text_font(label, &lv_font_montserrat_14, 0);
        lv_obj_center(label);
        lv_label_set_text(label, LV_SYMBOL_DOWN);
    }
    kb_state->toggle_label = label;
    return btn;
}

// Needs the finished button and pinyin area, whose widths decide what is left for the candidates.
static lv_obj_t *create_cand_ta(lv_obj_t *panel, lv_obj_t *btn)
{
    lv_obj_t *ta = lv_wid_kb_textarea_create(panel);
    if (ta == NULL)
        return NULL;
    lv_obj_update_layout(panel);
    // In a panel 480 wide the content is 470; a button of 5 % (23), a pinyin area of 60 and the
    // gap of 5 leave 382.
    lv_coord_t w = (lv_coord_t)(lv_obj_get_content_width(panel) - lv_obj_get_width(btn) -
                                lv_obj_get_width(kb_state->pinyin_ta) - 5);
    lv_obj_set_size(ta, w, LV_PCT(100));
    lv_obj_align_to(ta, kb_state->pinyin_ta, LV_ALIGN_OUT_RIGHT_TOP, 0, 0);
    lv_obj_clear_state(ta, LV_STATE_FOCUSED);
    // A click on a candidate must not draw the focus away from the text area being edited.
    lv_obj_clear_flag(ta, LV_OBJ_FLAG_CLICK_FOCUSABLE);
    lv_obj_set_style_text_font(ta, kb_state->font, 0);
    lv_obj_set_style_text_color(ta, lv_color_white(), 0);
    lv_obj_set_style_bg_opa(ta, LV_OPA_TRANSP, 0);
    lv_obj_set_scrollbar_mode(ta, LV_SCROLLBAR_MODE_OFF);
    lv_obj_set_style_pad_all(ta, 0, 0);
    lv_obj_set_style_shadow_width(ta, 0, 0);
    lv_obj_set_style_border_opa(ta, LV_OPA_TRANSP, 0);
    lv_obj_set_style_text_letter_space(ta, 2, 0);
    lv_obj_set_style_text_line_space(ta, 5, 0);
    lv_obj_add_event_cb(ta, cand_clicked, LV_EVENT_CLICKED, NULL);
    lv_obj_scroll_to(ta, 0, 0, LV_ANIM_OFF);
    return ta;
}

/* The pop-up: a panel above the keys with the pinyin area, the candidates and the expand button. */
static void build_popup(lv_obj_t *kb)
{
    lv_wid_keyboard_state_t *st = kb_state;
    lv_obj_t *panel = lv_obj_create(lv_obj_get_parent(kb));
    if (panel == NULL)
        return;
    st->popup = panel;
    // Registered before the parts are built, so the state never keeps pointers to a panel deleted
    // along with its parent.
    lv_obj_add_event_cb(panel, popup_deleted, LV_EVENT_DELETE, NULL);
    lv_obj_remove_style_all(panel);
    lv_obj_set_size(panel, LV_PCT(100), popup_line_height());
    place_popup();
    lv_obj_add_event_cb(kb, kb_size_changed, LV_EVENT_SIZE_CHANGED, NULL);
    lv_obj_clear_flag(panel, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_style_bg_color(panel, lv_color_make(38, 38, 38), 0);
    lv_obj_set_style_bg_opa(panel, 204, 0);
    lv_obj_set_style_radius(panel, 2, 0);
    lv_obj_set_style_pad_all(panel, 5, 0);

    st->pinyin_ta = create_pinyin_ta(panel);
    lv_obj_t *btn = create_toggle(panel);
    if (st->pinyin_ta != NULL && btn != NULL)
        st->cand_ta = create_cand_ta(panel, btn);
    // Text areas and buttons join the default group on creation; taking them out keeps key
    // navigation off the pop-up. Parts that could not be created are skipped.
    lv_obj_t *parts[] = {panel, st->pinyin_ta, btn, st->cand_ta};
    for (lv_obj_t *o : parts) {
        if (o != NULL)
            lv_group_remove_obj(o);
    }
}

lv_obj_t *lv_wid_keyboard_create(lv_obj_t *parent, u8 encoding, const lv_font_t *font)
{
    if (kb_state != NULL)
        return NULL;
    lv_wid_keyboard_state_t *st = (lv_wid_keyboard_state_t *)lv_mem_alloc(sizeof(lv_wid_keyboard_state_t));
    if (st == NULL)
        return NULL;
    lv_memset_00(st, sizeof(*st));
    st->font = font != NULL ? font : LV_FONT_DEFAULT;
    st->encoding = encoding;
    // Published before the object is made, because the constructor works on kb_state. If creation
    // fails it is withdrawn, so that a later call can try again.
    kb_state = st;
    lv_obj_t *obj = lv_obj_class_create_obj(MY_CLASS, parent);
    if (obj == NULL) {
        lv_mem_free(st);
        kb_state = NULL;
        return NULL;
    }
    lv_obj_class_init_obj(obj);
    lv_group_remove_obj(obj);
    return obj;
}

void lv_wid_keyboard_set_mode(u8 setting)
{
    if (kb_state == NULL)
        return;
    kb_state->setting = setting;
    u8 mode = setting == LV_WID_KB_SETTING_NUMBER    ? (u8)LV_WID_KB_MODE_NUMBER
              : setting == LV_WID_KB_SETTING_ENGLISH ? (u8)LV_WID_KB_MODE_LOWER
                                                     : (u8)LV_WID_KB_MODE_PINYIN;
    set_map_mode(kb_state->kb, mode);
    lv_wid_keyboard_pinyin_show(mode == LV_WID_KB_MODE_PINYIN);
}

// Reads the binding back from the keyboard instead of trusting the argument. An expanded pop-up
// stays expanded, a hidden one opens with one line, and without a text area or outside pinyin mode
// it is hidden.
void lv_wid_keyboard_set_textarea(lv_obj_t *kb, lv_obj_t *ta)
{
    lv_keyboard_set_textarea(kb, ta);
    if (kb_state == NULL || kb != kb_state->kb)
        return;
    lv_keyboard_t *k = (lv_keyboard_t *)kb;
    if (k->ta != NULL && k->mode == LV_WID_KB_MODE_PINYIN) {
        popup_set_state(kb_state->popup_state == 0 ? 1 : kb_state->popup_state);
        if (kb_state->cand_ta)
            lv_obj_scroll_to_y(kb_state->cand_ta, 0, LV_ANIM_OFF);
    } else {
        popup_set_state(0);
    }
}

lv_obj_t *lv_wid_keyboard_get_textarea(const lv_obj_t *kb)
{
    return ((const lv_keyboard_t *)kb)->ta;
}

// The record is owned by the keyboard and freed in its destructor, so a caller must not keep the
// pointer beyond that.
const lv_wid_keyboard_state_t *lv_wid_keyboard_get_state(void)
{
    return kb_state;
}

void lv_wid_keyboard_pinyin_show(u8 on)
{
    if (kb_state == NULL)
        return;
    kb_state->cand = NULL;
    popup_set_state(on ? 1 : 0);
    pinyin_reset();
}

// Does not store str: a click picks from the state's cand, so callers set that to the same string.
void lv_wid_keyboard_cand_show(const char *str)
{
    lv_wid_keyboard_state_t *st = kb_state;
    if (st == NULL || st->cand_ta == NULL)
        return;
    if (lv_wid_kb_cand_set_text(st->cand_ta, str, cand_width(), true))
        cand_scroll_back();
}

// A text area whose inner label could not be allocated is deleted again, as the text functions
// work on that label.
lv_obj_t *lv_wid_kb_textarea_create(lv_obj_t *parent)
{
    lv_obj_t *ta = lv_textarea_create(parent);
    if (ta != NULL && lv_textarea_get_label(ta) == NULL) {
        lv_obj_del(ta);
        ta = NULL;
    }
    return ta;
}

// Clears the area first, so a failure leaves it empty rather than showing old candidates. An empty
// string counts as shown.
bool lv_wid_kb_cand_set_text(lv_obj_t *cand_ta, const char *str, u32 w, bool line_breaks)
{
    lv_textarea_set_text(cand_ta, "");
    if (str == NULL || w == 0)
        return false;
    u32 len = (u32)strlen(str);
    u32 n = len / w;
    // Three UTF-8 candidates are 9 bytes: 9 + 3 spaces + 2 line breaks + terminator make 15,
    // within the 9 + 3 + 5 = 17 allocated. Bytes short of a whole candidate are dropped by the
    // division.
    char *buf = (char *)lv_mem_alloc(len + n + 5);
    if (buf == NULL)
        return false;
    char *o = buf;
    for (u32 i = 0; i < n; i++) {
        memcpy(o, str + i * w, w);
        o += w;
        *o++ = ' ';
    }
    if (line_breaks) {
        *o++ = '\n';
        *o++ = '\n';
    }
    *o = '\0';
    lv_textarea_set_text(cand_ta, buf);
    lv_mem_free(buf);
    return true;
}

// Reduces the text to at most six lower case letters, so "Ni3Hao" is looked up as "nihao". The
// result belongs to the dictionary and is not freed here.
const char *lv_wid_keyboard_pinyin_lookup(const char *text, u8 encoding)
{
    char py[7];
    u32 n = 0;
    for (const char *p = text; p != NULL && *p != '\0' && n < 6; p++) {
        char c = *p;
        if (c >= 'A' && c <= 'Z')
            py[n++] = (char)(c - 'A' + 'a');
        else if (c >= 'a' && c <= 'z')
            py[n++] = c;
    }
    py[n] = '\0';
    i32 count = 0;
    const char *r = encoding == 1 ? pinyin_find_gbk(py, &count) : pinyin_find_utf8(py, &count);
    return r != NULL && count > 0 ? r : NULL;
}

static void lv_wid_keyboard_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_keyboard_t *kb = (lv_keyboard_t *)obj;
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_CLICK_FOCUSABLE);
    kb->ta = NULL;
    kb->mode = LV_WID_KB_MODE_LOWER;
    /* The theme styles it as LVGL's keyboard. */
    obj->class_p = &lv_keyboard_class;
    lv_theme_apply(obj);
    obj->class_p = MY_CLASS;
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    // An object of this class made without lv_wid_keyboard_create has no state and stays a bare
    // button matrix.
    if (kb_state == NULL)
        return;
    kb_state->kb = obj;
    lv_obj_align(obj, LV_ALIGN_BOTTOM_MID, 0, 0);
    lv_obj_add_event_cb(obj, key_handler, LV_EVENT_VALUE_CHANGED, NULL);
    lv_obj_set_style_base_dir(obj, LV_BASE_DIR_LTR, 0);
    lv_obj_set_style_text_font(obj, kb_state->font, 0);
    load_map(obj);
    // The pop-up is placed against the keyboard's coordinates, which have to be final by then.
    lv_obj_update_layout(obj);
    build_popup(obj);
    popup_set_state(0);
}

static void lv_wid_keyboard_destructor(const lv_obj_class_t *, lv_obj_t *)
{
    lv_wid_keyboard_state_t *st = kb_state;
    if (st == NULL)
        return;
    // Cleared before the pop-up is deleted, so that its delete callback finds no state and leaves
    // the record alone. If the pop-up went first, that callback has already set popup to NULL and
    // it is not deleted twice.
    kb_state = NULL;
    if (st->popup != NULL)
        lv_obj_del(st->popup);
    lv_mem_free(st);
}
