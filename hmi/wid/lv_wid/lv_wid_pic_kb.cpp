/**
 * @file lv_wid_pic_kb.cpp
 * The picture keyboard: key table, commands, pinyin input, and the button matrix's input and part drawing
 * over the key rectangles.
 */
#include "lv_wid_pic_kb.h"

#include <string.h>

#include "hmi/wid/lv_wid/lv_wid_keyboard.h"
#include "src/widgets/lv_btnmatrix_keys.h"

// Implements an LVGL keyboard whose keys are rectangles laid over a picture. Pointer events go to
// the shared button matrix helpers, which work on a view of the key table; a value change then
// reaches key_handler, which turns the selected key into a byte and runs it as a command or adds
// it as a character. While pinyin input is active, letters collect in a pinyin area, their
// candidates appear in a second area, and a click there moves a candidate into the text area. The
// caps, English and picture set flags are shared by the commands, the key lookup and the drawing,
// so a change to one of them affects all three.
#define MY_CLASS &lv_wid_pic_kb_class

static void lv_wid_pic_kb_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_pic_kb_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_pic_kb_event(const lv_obj_class_t *class_p, lv_event_t *e);

const lv_obj_class_t lv_wid_pic_kb_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = lv_wid_pic_kb_constructor,
    .destructor_cb = lv_wid_pic_kb_destructor,
    .user_data = NULL,
    .event_cb = lv_wid_pic_kb_event,
    .width_def = 260,
    .height_def = 130,
    .editable = LV_OBJ_CLASS_EDITABLE_TRUE,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_TRUE,
    .instance_size = sizeof(lv_wid_pic_kb_t),
};

/* Four small keys until the page sets its own: "1", "2", "3" and backspace. */
static const lv_wid_pic_kb_key_t default_keys[] = {
    {0, 0, 20, 20, '1', 0, 0},
    {25, 0, 20, 20, '2', 0, 0},
    {50, 0, 20, 20, '3', 0, 0},
    {75, 0, 20, 20, LV_WID_PIC_KB_CMD_BACKSPACE, 0, 0},
};

// Builds a short-lived view for the button matrix helpers. The array pointers, the count and the
// one-check flag are copied, so a view goes stale when lv_wid_pic_kb_set_keys changes the count;
// the selection is passed by address and can be written back.
static _lv_btnmatrix_keys_t keys_of(lv_obj_t *obj)
{
    lv_wid_pic_kb_t *kb = (lv_wid_pic_kb_t *)obj;
    return {obj, kb->keys, sizeof(lv_wid_pic_kb_btn_t), kb->ctrl_bits, kb->btn_cnt, &kb->btn_id_sel,
            kb->one_check != 0};
}

static lv_coord_t clamp_coord(i32 v)
{
    // Holds the value at the 16-bit limits: 40000 becomes 32767, where a plain 16-bit cast would
    // give -25536.
    if (v < INT16_MIN)
        return INT16_MIN;
    if (v > INT16_MAX)
        return INT16_MAX;
    return (lv_coord_t)v;
}

static bool has_text(lv_obj_t *ta)
{
    // A missing area counts as empty, so callers need no null test of their own.
    return ta != NULL && lv_textarea_get_text(ta)[0] != '\0';
}

static bool pinyin_input(const lv_wid_pic_kb_t *kb)
{
    // Both flags count: pinyin says that the mode is set up, english that the user has left it for
    // the moment.
    return kb->pinyin && kb->english == 0;
}

static void pinyin_clear(lv_wid_pic_kb_t *kb)
{
    if (kb->pinyin_ta)
        lv_textarea_set_text(kb->pinyin_ta, "");
    if (kb->cand_ta)
        lv_textarea_set_text(kb->cand_ta, "");
}

/* The candidates of the pinyin area's text, in one line scrolled to its start. */
static void cand_update(lv_wid_pic_kb_t *kb)
{
    if (kb->cand_ta == NULL)
        return;
    // The pinyin area is read without a test because lv_wid_pic_kb_set_pinyin switches the mode on
    // only with both areas present.
    const char *cands = lv_wid_keyboard_pinyin_lookup(lv_textarea_get_text(kb->pinyin_ta), kb->encoding);
    // The number is the bytes per candidate: 2 for encoding 1, otherwise 3. cand_clicked cuts
    // candidates by the same rule, so the two must change together.
    lv_wid_kb_cand_set_text(kb->cand_ta, cands, kb->encoding == 1 ? 2 : 3, false);
    // Paging may have left the area scrolled, which would hide the first of the new candidates.
    lv_obj_scroll_to_x(kb->cand_ta, 0, LV_ANIM_OFF);
}

static void apply_pics(lv_obj_t *obj)
{
    lv_wid_pic_kb_t *kb = (lv_wid_pic_kb_t *)obj;
    const lv_wid_pic_kb_pics_t *p = &kb->pics[kb->pic_set];
    // With both pictures null the styles stay as they were, so this does not remove pictures
    // applied earlier.
    if (p->normal == NULL && p->pressed == NULL)
        return;
    lv_obj_set_style_bg_img_src(obj, p->normal, LV_PART_MAIN | LV_STATE_DEFAULT);
    // These are the states key_state can give a held key and a key whose mode is on.
    const lv_style_selector_t sel[] = {LV_PART_ITEMS | LV_STATE_PRESSED, LV_PART_ITEMS | LV_STATE_CHECKED};
    for (lv_style_selector_t s : sel) {
        // The pressed picture spans the whole keyboard, and draw_main shifts it so that each key
        // shows its own part.
        lv_obj_set_style_bg_img_src(obj, p->pressed, s);
        lv_obj_set_style_bg_img_tiled(obj, 3, s);
    }
}

/* Commands */

static void cmd_backspace(lv_wid_pic_kb_t *kb)
{
    // Unfinished pinyin is used up before the text itself. After "ni", the first backspace leaves
    // "n" with new candidates, the second empties both areas and the third deletes from the text
    // area.
    if (pinyin_input(kb) && (has_text(kb->pinyin_ta) || has_text(kb->cand_ta))) {
        if (has_text(kb->pinyin_ta))
            lv_textarea_del_char(kb->pinyin_ta);
        // Tested again after the deletion. The else branch also clears candidates left behind by
        // cand_clicked, which empties the pinyin area alone.
        if (has_text(kb->pinyin_ta))
            cand_update(kb);
        else if (kb->cand_ta)
            lv_textarea_set_text(kb->cand_ta, "");
        return;
    }
    lv_textarea_del_char(kb->ta);
}

static void cmd_caps(lv_wid_pic_kb_t *kb)
{
    bool was_off = kb->caps == 0;
    kb->caps = !kb->caps;
    // Switching caps on leaves pinyin for English and drops the unfinished input. Switching it off
    // again does not return to pinyin.
    if (kb->pinyin && was_off && kb->english == 0) {
        kb->english = 1;
        pinyin_clear(kb);
    }
}

static void cmd_pinyin_toggle(lv_wid_pic_kb_t *kb)
{
    if (!kb->pinyin)
        return;
    // Going to English drops the unfinished pinyin; going back switches caps off, so letters reach
    // the pinyin area in lower case.
    kb->english = !kb->english;
    if (kb->english)
        pinyin_clear(kb);
    else
        kb->caps = 0;
}

static void cmd_pic_set(lv_obj_t *obj)
{
    lv_wid_pic_kb_t *kb = (lv_wid_pic_kb_t *)obj;
    // Without a normal picture in the second set there is nothing to switch to, and the key does
    // nothing.
    if (kb->pics[1].normal == NULL)
        return;
    kb->pic_set = !kb->pic_set;
    apply_pics(obj);
    // Switching in either direction ends pinyin input. It comes back through the pinyin key, not
    // by switching the pictures back.
    if (pinyin_input(kb)) {
        kb->english = 1;
        pinyin_clear(kb);
    }
}

static void cmd_clear(lv_wid_pic_kb_t *kb)
{
    // Works in two steps: the first press empties the pinyin and candidate areas, the next one the
    // text.
    if (pinyin_input(kb) && (has_text(kb->pinyin_ta) || has_text(kb->cand_ta)))
        pinyin_clear(kb);
    else
        lv_textarea_set_text(kb->ta, "");
}

static void cmd_cand_page(lv_wid_pic_kb_t *kb, int dir)
{
    if (!pinyin_input(kb) || kb->cand_ta == NULL)
        return;
    // Moves by one visible width: in an area 200 wide scrolled to 200, right aims at 400 and left
    // at 0. The sum is formed in 32 bits and clamped afterwards.
    i32 x = (i32)lv_obj_get_scroll_x(kb->cand_ta) + dir * (i32)lv_obj_get_width(kb->cand_ta);
    lv_obj_scroll_to_x(kb->cand_ta, clamp_coord(x), LV_ANIM_ON);
}

static void add_character(lv_wid_pic_kb_t *kb, u8 c)
{
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // Only letters are collected. Digits and punctuation go straight to the text area, even while
    // pinyin is pending.
    if (pinyin_input(kb) && letter && kb->pinyin_ta) {
        lv_textarea_add_char(kb->pinyin_ta, c);
        cand_update(kb);
        return;
    }
    lv_textarea_add_char(kb->ta, c);
}

static void run_value(lv_obj_t *obj, u8 v)
{
    lv_wid_pic_kb_t *kb = (lv_wid_pic_kb_t *)obj;
    lv_obj_t *ta = kb->ta;
    switch (v) {
    case LV_WID_PIC_KB_CMD_CANCEL:
        // Cancel handlers may delete the keyboard, so neither this function nor key_handler
        // touches it after the call.
        _lv_keyboard_send_to_both(obj, &kb->ta, LV_EVENT_CANCEL);
        break;
    case LV_WID_PIC_KB_CMD_ENTER:
        _lv_keyboard_edit(ta, _LV_KEYBOARD_KEY_NEW_LINE, NULL);
        break;
    case LV_WID_PIC_KB_CMD_BACKSPACE:
        cmd_backspace(kb);
        break;
    case LV_WID_PIC_KB_CMD_CAPS:
        cmd_caps(kb);
        break;
    case LV_WID_PIC_KB_CMD_PINYIN:
        cmd_pinyin_toggle(kb);
        break;
    case LV_WID_PIC_KB_CMD_PIC_SET:
        cmd_pic_set(obj);
        break;
    case LV_WID_PIC_KB_CMD_CLEAR:
        cmd_clear(kb);
        break;
    case LV_WID_PIC_KB_CMD_PAGE_LEFT:
        cmd_cand_page(kb, -1);
        break;
    case LV_WID_PIC_KB_CMD_PAGE_RIGHT:
        cmd_cand_page(kb, 1);
        break;
    case LV_WID_PIC_KB_CMD_PASSWORD:
        // The text area holds this mode itself, and key_state reads it back from there to draw the
        // key as checked.
        lv_textarea_set_password_mode(ta, !lv_textarea_get_password_mode(ta));
        break;
    case LV_WID_PIC_KB_CMD_SIGN:
        _lv_keyboard_edit(ta, _LV_KEYBOARD_KEY_SIGN, NULL);
        break;
    case LV_WID_PIC_KB_CMD_CURSOR_LEFT:
        _lv_keyboard_edit(ta, _LV_KEYBOARD_KEY_LEFT, NULL);
        break;
    case LV_WID_PIC_KB_CMD_CURSOR_RIGHT:
        _lv_keyboard_edit(ta, _LV_KEYBOARD_KEY_RIGHT, NULL);
        break;
    default:
        /* 0 is no key; bytes from 128 up would be lone bytes of no encoding. */
        if (v >= LV_WID_PIC_KB_CHAR_FIRST && v < 128)
            add_character(kb, v);
        break;
    }
}

static void key_handler(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_wid_pic_kb_t *kb = (lv_wid_pic_kb_t *)obj;
    // The commands use the text area without testing it, so this check protects all of run_value.
    if (kb->btn_cnt == 0 || kb->ta == NULL)
        return;
    u8 v = lv_wid_pic_kb_get_key_value(obj, kb->btn_id_sel);
    // The value is 0 when no key is selected or when the key has no character in the current mode.
    if (v != 0)
        run_value(obj, v);
}

/* A click on the candidate area adds the candidate under its cursor (even positions; odd ones are the
 * spaces between candidates) and empties the pinyin area. */
static void cand_clicked(lv_event_t *e)
{
    // The event's target is the candidate area, so the keyboard comes in as user data.
    lv_obj_t *obj = (lv_obj_t *)lv_event_get_user_data(e);
    lv_wid_pic_kb_t *kb = (lv_wid_pic_kb_t *)obj;
    lv_obj_t *cand = lv_event_get_target(e);
    u32 p = lv_textarea_get_cursor_pos(cand);
    if (p % 2 != 0)
        return;
    const char *txt = lv_textarea_get_text(cand);
    // The cursor counts characters but the copy needs bytes. With 3-byte candidates and single
    // spaces, position 2 is byte 4.
    u32 at = _lv_txt_encoded_get_byte_id(txt, p);
    u32 w = kb->encoding == 1 ? 2 : 3;
    size_t len = strlen(txt);
    // Rejects an empty text and a cursor behind the last candidate, where fewer than w bytes
    // remain.
    if (at + w <= len) {
        // The zeroed fourth byte terminates the copy for candidates of 2 and of 3 bytes.
        char one[4] = {0};
        memcpy(one, txt + at, w);
        lv_textarea_add_text(kb->ta, one);
    }
    // Adding text runs event handlers that may delete the keyboard, so it is checked before kb is
    // read again. The candidates are left on display.
    if (lv_obj_is_valid(obj) && kb->pinyin_ta)
        lv_textarea_set_text(kb->pinyin_ta, "");
}

static lv_obj_t *create_area(lv_obj_t *obj)
{
    lv_obj_t *ta = lv_wid_kb_textarea_create(obj);
    if (ta == NULL)
        return NULL;
    lv_textarea_set_one_line(ta, true);
    lv_obj_set_style_border_opa(ta, LV_OPA_TRANSP, 0);
    lv_obj_set_style_pad_all(ta, 0, 0);
    lv_obj_align(lv_textarea_get_label(ta), LV_ALIGN_LEFT_MID, 0, 0);
    lv_obj_set_style_border_opa(ta, LV_OPA_TRANSP, LV_PART_CURSOR);
    lv_obj_set_scrollbar_mode(ta, LV_SCROLLBAR_MODE_OFF);
    // Keeps keypad and encoder focus from landing on these helper areas.
    lv_group_remove_obj(ta);
    return ta;
}

static void pinyin_areas_delete(lv_wid_pic_kb_t *kb)
{
    lv_obj_del(kb->pinyin_ta);
    lv_obj_del(kb->cand_ta);
    kb->pinyin_ta = NULL;
    kb->cand_ta = NULL;
}

/* Public */

lv_obj_t *lv_wid_pic_kb_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(MY_CLASS, parent);
    if (obj == NULL)
        return NULL;
    lv_obj_class_init_obj(obj);
    return obj;
}

// Replaces the key table. The rectangles use the coordinates of the keyboard's own position, so
// the keyboard has to be placed before the call. A null table changes nothing, and a failed
// allocation leaves a keyboard without keys.
lv_res_t lv_wid_pic_kb_set_keys(lv_obj_t *obj, const lv_wid_pic_kb_key_t *keys, u16 count)
{
    lv_wid_pic_kb_t *kb = (lv_wid_pic_kb_t *)obj;
    if (keys == NULL)
        return LV_RES_OK;
    // With an unchanged count the arrays are reused and the selection survives.
    if (count != kb->btn_cnt || kb->keys == NULL) {
        lv_mem_free(kb->keys);
        lv_mem_free(kb->ctrl_bits);
        // Pointers, count and selection are reset before the allocation, so a failure leaves an
        // empty table rather than freed memory or an index out of range.
        kb->keys = NULL;
        kb->ctrl_bits = NULL;
        kb->btn_cnt = 0;
        kb->btn_id_sel = LV_BTNMATRIX_BTN_NONE;
        if (count > 0) {
            kb->keys = (lv_wid_pic_kb_btn_t *)lv_mem_alloc(sizeof(lv_wid_pic_kb_btn_t) * count);
            kb->ctrl_bits = (u16 *)lv_mem_alloc(sizeof(u16) * count);
            if (kb->keys == NULL || kb->ctrl_bits == NULL) {
                lv_mem_free(kb->keys);
                lv_mem_free(kb->ctrl_bits);
                kb->keys = NULL;
                kb->ctrl_bits = NULL;
                lv_obj_invalidate(obj);
                return LV_RES_INV;
            }
        }
        kb->btn_cnt = count;
    }
    // Control bits belong to the old keys and are cleared on each new table, so they must be set
    // again after this call.
    if (count > 0)
        lv_memset_00(kb->ctrl_bits, sizeof(u16) * count);
    // Position changes are applied lazily in LVGL; without this the offsets below could be out of
    // date.
    lv_obj_update_layout(obj);
    i32 ox = lv_obj_get_x(obj);
    i32 oy = lv_obj_get_y(obj);
    for (u16 i = 0; i < count; i++) {
        const lv_wid_pic_kb_key_t *k = &keys[i];
        lv_wid_pic_kb_btn_t *b = &kb->keys[i];
        // Made relative to the keyboard, so the keys move with it later. With the keyboard at
        // (10,300), a key at (30,310) of 40 by 20 is stored as (20,10)..(59,29).
        i32 x1 = (i32)k->x - ox;
        i32 y1 = (i32)k->y - oy;
        b->area.x1 = clamp_coord(x1);
        b->area.y1 = clamp_coord(y1);
        b->area.x2 = clamp_coord(x1 + k->w - 1);
        b->area.y2 = clamp_coord(y1 + k->h - 1);
        b->code = k->code;
        b->caps_char = k->caps_char;
        b->set1_char = k->set1_char;
    }
    lv_obj_invalidate(obj);
    return LV_RES_OK;
}

void lv_wid_pic_kb_set_pics(lv_obj_t *obj, const void *normal, const void *pressed)
{
    lv_wid_pic_kb_t *kb = (lv_wid_pic_kb_t *)obj;
    kb->pics[0] = {normal, pressed};
    // This applies the set in use. If the second set is showing, the new pictures wait until the
    // picture set key switches back.
    apply_pics(obj);
}

void lv_wid_pic_kb_set_pics2(lv_obj_t *obj, const void *normal, const void *pressed)
{
    lv_wid_pic_kb_t *kb = (lv_wid_pic_kb_t *)obj;
    kb->pics[1] = {normal, pressed};
    apply_pics(obj);
}

void lv_wid_pic_kb_set_pinyin(lv_obj_t *obj, u8 on, u8 encoding)
{
    lv_wid_pic_kb_t *kb = (lv_wid_pic_kb_t *)obj;
    on = on ? 1 : 0;
    // Returns before the encoding is stored, so a new encoding takes effect only by switching
    // pinyin off and on again.
    if (kb->pinyin == on)
        return;
    kb->encoding = encoding;
    if (!on) {
        pinyin_areas_delete(kb);
        kb->pinyin = 0;
        kb->english = 1;
        return;
    }
    kb->pinyin_ta = create_area(obj);
    kb->cand_ta = create_area(obj);
    if (kb->pinyin_ta == NULL || kb->cand_ta == NULL) {
        pinyin_areas_delete(kb);
        return;
    }
    lv_textarea_set_max_length(kb->pinyin_ta, 6);
    // The pinyin area only displays what the keys typed, so it takes no clicks. The candidate area
    // stays clickable for choosing but does not take the focus.
    lv_obj_clear_flag(kb->pinyin_ta, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_clear_flag(kb->cand_ta, LV_OBJ_FLAG_CLICK_FOCUSABLE);
    lv_obj_add_event_cb(kb->cand_ta, cand_clicked, LV_EVENT_CLICKED, obj);
    // Set last, once both areas exist, so an active pinyin mode implies two usable areas.
    kb->pinyin = 1;
    kb->english = 0;
}

lv_obj_t *lv_wid_pic_kb_get_textarea(const lv_obj_t *obj)
{
    return ((const lv_wid_pic_kb_t *)obj)->ta;
}

lv_obj_t *lv_wid_pic_kb_get_pinyin_ta(const lv_obj_t *obj)
{
    return ((const lv_wid_pic_kb_t *)obj)->pinyin_ta;
}

lv_obj_t *lv_wid_pic_kb_get_cand_ta(const lv_obj_t *obj)
{
    return ((const lv_wid_pic_kb_t *)obj)->cand_ta;
}

u8 lv_wid_pic_kb_get_key_value(const lv_obj_t *obj, u16 btn_id)
{
    const lv_wid_pic_kb_t *kb = (const lv_wid_pic_kb_t *)obj;
    // LV_BTNMATRIX_BTN_NONE is also caught here, being larger than a valid index.
    if (btn_id >= kb->btn_cnt)
        return 0;
    const lv_wid_pic_kb_btn_t *b = &kb->keys[btn_id];
    // Codes below the first character are commands and mean the same in each mode.
    if (b->code < LV_WID_PIC_KB_CHAR_FIRST)
        return b->code;
    // The second picture set wins over caps. A key with 'a', 'A' and '1' gives '1' on the second
    // set even with caps on, otherwise 'A' with caps and 'a' without.
    if (kb->pic_set == 1)
        return b->set1_char;
    if (kb->caps)
        return b->caps_char;
    return b->code;
}

void lv_wid_pic_kb_set_selected_btn(lv_obj_t *obj, u16 btn_id)
{
    _lv_btnmatrix_keys_t k = keys_of(obj);
    _lv_btnmatrix_keys_set_selected(&k, btn_id);
}

void lv_wid_pic_kb_set_btn_ctrl(lv_obj_t *obj, u16 btn_id, lv_btnmatrix_ctrl_t ctrl)
{
    _lv_btnmatrix_keys_t k = keys_of(obj);
    _lv_btnmatrix_keys_set_ctrl(&k, btn_id, ctrl);
}

void lv_wid_pic_kb_clear_btn_ctrl(lv_obj_t *obj, u16 btn_id, lv_btnmatrix_ctrl_t ctrl)
{
    _lv_btnmatrix_keys_t k = keys_of(obj);
    _lv_btnmatrix_keys_clear_ctrl(&k, btn_id, ctrl);
}

void lv_wid_pic_kb_set_btn_ctrl_all(lv_obj_t *obj, lv_btnmatrix_ctrl_t ctrl)
{
    _lv_btnmatrix_keys_t k = keys_of(obj);
    _lv_btnmatrix_keys_set_ctrl_all(&k, ctrl);
}

void lv_wid_pic_kb_clear_btn_ctrl_all(lv_obj_t *obj, lv_btnmatrix_ctrl_t ctrl)
{
    _lv_btnmatrix_keys_t k = keys_of(obj);
    _lv_btnmatrix_keys_clear_ctrl_all(&k, ctrl);
}

void lv_wid_pic_kb_set_one_check(lv_obj_t *obj, bool en)
{
    lv_wid_pic_kb_t *kb = (lv_wid_pic_kb_t *)obj;
    kb->one_check = en ? 1 : 0;
    // The view copies the one-check flag, so it has to be built after the flag is stored.
    _lv_btnmatrix_keys_t k = keys_of(obj);
    _lv_btnmatrix_keys_make_one_checked(&k, 0);
}

u16 lv_wid_pic_kb_get_selected_btn(const lv_obj_t *obj)
{
    return ((const lv_wid_pic_kb_t *)obj)->btn_id_sel;
}

bool lv_wid_pic_kb_has_btn_ctrl(lv_obj_t *obj, u16 btn_id, lv_btnmatrix_ctrl_t ctrl)
{
    lv_wid_pic_kb_t *kb = (lv_wid_pic_kb_t *)obj;
    if (btn_id >= kb->btn_cnt)
        return false;
    // Each bit of the mask must be set: a query for two flags is false when the key has just one
    // of them.
    return (kb->ctrl_bits[btn_id] & ctrl) == ctrl;
}

bool lv_wid_pic_kb_get_one_check(const lv_obj_t *obj)
{
    return ((const lv_wid_pic_kb_t *)obj)->one_check;
}

/* Class */

static void lv_wid_pic_kb_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_wid_pic_kb_t *kb = (lv_wid_pic_kb_t *)obj;
    // lv_wid_pic_kb_set_keys frees the old arrays and compares the count, so these fields need
    // their start values before the default keys are set below.
    kb->btn_cnt = 0;
    kb->btn_id_sel = LV_BTNMATRIX_BTN_NONE;
    kb->keys = NULL;
    kb->ctrl_bits = NULL;
    kb->one_check = 0;
    kb->pic_set = 0;
    kb->ta = NULL;
    kb->english = 0;
    kb->pinyin = 0;
    kb->press_mark = 0;
    kb->finger_key = -1;
    kb->pics[0] = {NULL, NULL};
    kb->pics[1] = {NULL, NULL};
    /* The theme styles it as a button matrix. */
    obj->class_p = &lv_btnmatrix_class;
    lv_theme_apply(obj);
    // Restored straight after the theme call, because LVGL picks the class's event handler through
    // this pointer.
    obj->class_p = MY_CLASS;
    lv_wid_pic_kb_set_keys(obj, default_keys, (u16)(sizeof(default_keys) / sizeof(default_keys[0])));
    // Registered first, so callbacks that a page adds for the same event run after the key has
    // taken effect.
    lv_obj_add_event_cb(obj, key_handler, LV_EVENT_VALUE_CHANGED, NULL);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_CLICK_FOCUSABLE);
    lv_group_remove_obj(obj);
    kb->ta = lv_wid_kb_textarea_create(obj);
    if (kb->ta != NULL) {
        // Set by hand because tapping keys does not focus the text area; LVGL's default theme
        // shows the cursor in this state.
        lv_obj_add_state(kb->ta, LV_STATE_FOCUSED);
        lv_textarea_set_one_line(kb->ta, true);
        lv_obj_set_style_border_opa(kb->ta, LV_OPA_TRANSP, 0);
        lv_obj_set_style_pad_all(kb->ta, 0, 0);
        lv_obj_clear_flag(kb->ta, LV_OBJ_FLAG_SCROLLABLE);
    }
}

static void lv_wid_pic_kb_destructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_wid_pic_kb_t *kb = (lv_wid_pic_kb_t *)obj;
    // The text areas are children and are deleted by LVGL along with the keyboard, which leaves
    // just the two arrays to free.
    lv_mem_free(kb->keys);
    lv_mem_free(kb->ctrl_bits);
    kb->keys = NULL;
    kb->ctrl_bits = NULL;
}

/* The drawing state of a key: caps, English input and password display show as CHECKED. */
static lv_state_t key_state(lv_obj_t *obj, u16 i)
{
    lv_wid_pic_kb_t *kb = (lv_wid_pic_kb_t *)obj;
    u8 code = kb->keys[i].code;
    // Tested before the selection, so a key whose mode is on stays checked even while it is held
    // down.
    if ((code == LV_WID_PIC_KB_CMD_CAPS && kb->caps) || (code == LV_WID_PIC_KB_CMD_PINYIN && kb->english == 1) ||
        (code == LV_WID_PIC_KB_CMD_PASSWORD && kb->ta != NULL && lv_textarea_get_password_mode(kb->ta)))
        return LV_STATE_CHECKED;
    // Of the object's state only the press, focus and edit bits pass to the selected key; other
    // bits would change its look.
    if (i == kb->btn_id_sel)
        return (lv_state_t)(obj->state & (LV_STATE_PRESSED | LV_STATE_FOCUSED | LV_STATE_FOCUS_KEY | LV_STATE_EDITED));
    return LV_STATE_DEFAULT;
}

static void rect_dsc_in_state(lv_obj_t *obj, lv_state_t state, lv_draw_rect_dsc_t *dsc)
{
    // Style lookup goes by the object's state, so the key's state is put in for the duration of
    // the query. A return added in between would leave the keyboard in the wrong state.
    lv_state_t ori = obj->state;
    obj->state = state;
    // Keeps the temporary state from starting style transitions.
    obj->skip_trans = 1;
    lv_draw_rect_dsc_init(dsc);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_ITEMS, dsc);
    obj->state = ori;
    obj->skip_trans = 0;
}

static void draw_main(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_wid_pic_kb_t *kb = (lv_wid_pic_kb_t *)obj;
    const lv_area_t *clip_area = lv_event_get_clip_area(e);
    if (kb->btn_cnt == 0 || clip_area == NULL)
        return;
    lv_draw_rect_dsc_t rect_def;
    // Looked up once and copied for each key in the default state, which saves a style query per
    // key.
    rect_dsc_in_state(obj, LV_STATE_DEFAULT, &rect_def);
    _lv_btnmatrix_keys_t keys = keys_of(obj);
    lv_obj_draw_part_dsc_t part;
    lv_obj_draw_dsc_init(&part, clip_area);
    part.class_p = MY_CLASS;
    part.type = LV_BTNMATRIX_DRAW_PART_BTN;
    for (u16 i = 0; i < kb->btn_cnt; i++) {
        lv_state_t state = key_state(obj, i);
        const lv_area_t *rel = &kb->keys[i].area;
        // Works on a copy, as the stored area is relative to the keyboard and must stay so for the
        // next draw.
        lv_area_t area = *rel;
        lv_area_move(&area, obj->coords.x1, obj->coords.y1);
        lv_draw_rect_dsc_t rect;
        if (state == LV_STATE_DEFAULT)
            rect = rect_def;
        else
            rect_dsc_in_state(obj, state, &rect);
        // Runs before the picture offsets are set, so these overwrite offsets that a handler may
        // have put in the descriptor.
        _lv_btnmatrix_keys_draw_begin(&keys, i, state, &area, &rect, &part);
        /* Placement 3 puts the picture's corner on the keyboard's, so the key shows its own part. */
        rect.bg_img_ofs_x = rel->x1;
        rect.bg_img_ofs_y = rel->y1;
        lv_draw_rect(&area, clip_area, &rect);
        _lv_btnmatrix_keys_draw_end(&keys, &part);
    }
}

static bool pointer_point(lv_point_t *p)
{
    lv_indev_t *indev = lv_indev_get_act();
    lv_indev_type_t type = lv_indev_get_type(indev);
    // Keypads and encoders have no position, so the result is false for them and p stays unset.
    // The type query above accepts a null device.
    if (indev == NULL || (type != LV_INDEV_TYPE_POINTER && type != LV_INDEV_TYPE_BUTTON))
        return false;
    lv_indev_get_point(indev, p);
    return true;
}

static void lv_wid_pic_kb_event(const lv_obj_class_t *, lv_event_t *e)
{
    if (lv_obj_event_base(MY_CLASS, e) != LV_RES_OK)
        return;
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_target(e);
    lv_wid_pic_kb_t *kb = (lv_wid_pic_kb_t *)obj;
    _lv_btnmatrix_keys_t keys = keys_of(obj);
    lv_point_t p;

    switch (code) {
    case LV_EVENT_PRESSED: {
        // Looked up before the helper gets the event, since kb and the view may no longer be valid
        // once it reports a failure.
        bool on_key = pointer_point(&p) && _lv_btnmatrix_keys_at(&keys, &p) != LV_BTNMATRIX_BTN_NONE;
        if (_lv_btnmatrix_keys_event(&keys, e) != LV_RES_OK)
            return;
        // Records that this press began on a key; the PRESSING and PRESS_LOST cases depend on it.
        if (on_key)
            kb->press_mark = LV_WID_PIC_KB_PRESS_MARK;
        break;
    }
    case LV_EVENT_PRESSING:
        // A press that began between keys is ignored, so sliding from there onto a key does not
        // select it.
        if (kb->press_mark != LV_WID_PIC_KB_PRESS_MARK)
            return;
        if (pointer_point(&p)) {
            u16 at = _lv_btnmatrix_keys_at(&keys, &p);
            // Follows the finger for the rest of the press, with -1 while it is over a gap.
            kb->finger_key = at == LV_BTNMATRIX_BTN_NONE ? (i16)-1 : (i16)at;
        }
        _lv_btnmatrix_keys_event(&keys, e);
        break;
    case LV_EVENT_RELEASED:
        // Both fields are reset before the helper runs, so kb is not touched after it.
        kb->press_mark = 0;
        kb->finger_key = -1;
        _lv_btnmatrix_keys_event(&keys, e);
        break;
    case LV_EVENT_PRESS_LOST:
        kb->finger_key = -1;
        if (kb->press_mark == LV_WID_PIC_KB_PRESS_MARK) {
            kb->press_mark = 0;
            // The key must be invalidated while its index is still known; the selection is dropped
            // afterwards, so that the lost press leaves no key highlighted.
            _lv_btnmatrix_keys_invalidate(&keys, kb->btn_id_sel);
            kb->btn_id_sel = LV_BTNMATRIX_BTN_NONE;
        }
        break;
    case LV_EVENT_LONG_PRESSED_REPEAT:
    case LV_EVENT_FOCUSED:
    case LV_EVENT_DEFOCUSED:
    case LV_EVENT_LEAVE:
        _lv_btnmatrix_keys_event(&keys, e);
        break;
    case LV_EVENT_DRAW_MAIN:
        // The base class has handled the event by now, so the keys are drawn over the normal
        // picture.
        draw_main(e);
        break;
    default:
        /* Size and style changes keep the key table; no key navigation. */
        break;
    }
}
