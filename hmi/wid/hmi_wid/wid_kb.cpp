// The soft keyboard pages (types 27, 28, 36).
#define LOG_TAG "wid_kb"

#include "hmi/wid/hmi_wid/wid_kb.h"

#include <cstddef>

#include "hmi/core/hmi_font.h"
#include "hmi/core/hmi_system_config.h"
#include "hmi/wid/lv_wid/lv_wid_keyboard.h"
#include "hmi/wid/wid_com/wid_com_keyboard.h"
#include "log/elog.h"

/** The keyboards' grey and the close button's pressed colour. */
#define KB_GREY 0xA0A0A0
// Lightening mixes in white, here about half: a channel of 0xA0 (160) ends near 207.
#define KB_PRESSED_LIGHTEN 127

// Builds the soft keyboard pages: a root holding a text area, the keys bound to it and a close
// button. The full and English pages share one builder on a grey root, while the number pad puts
// the same parts on a small panel that can be dragged. The text area is created first under its
// parent because the get_ta functions find it by child position. Builders return null on failure,
// and the half-built page is then removed by deleting its root.
static i32 _kb_font_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);

// The offset is 0 because the group itself starts at the font field.
static const wid_attr_dsc_t s_kb_font_tab[] = {
    {0, WID_ATTR_U16, "font", 0, 0, 0, 65535},
};

static const wid_attr_group_t s_kb_num_groups[] = {
    {"", offsetof(wid_kb_num_t, base), wid_com_base_find, wid_com_base_apply},
    {"", offsetof(wid_kb_num_t, coord), wid_com_coord_find, wid_com_coord_apply},
};

// No apply functions here: the big keyboards take their geometry from percentages in
// _kb_big_create, not from the record's coordinates.
static const wid_attr_group_t s_kb_full_groups[] = {
    {"", offsetof(wid_kb_full_t, base), wid_com_base_find, nullptr},
    {"", offsetof(wid_kb_full_t, coord), wid_com_coord_fixed_find, nullptr},
    {"", offsetof(wid_kb_full_t, font), _kb_font_find, nullptr},
};

static const wid_attr_group_t s_kb_eng_groups[] = {
    {"", offsetof(wid_kb_eng_t, base), wid_com_base_find, nullptr},
    {"", offsetof(wid_kb_eng_t, coord), wid_com_coord_fixed_find, nullptr},
};

static i32 _kb_font_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(s_kb_font_tab, WID_TAB_LEN(s_kb_font_tab), group, name, ref);
}

static bool _kb_dir_upright(void)
{
    // Directions 0 and 2 count as upright, and any other value as turned.
    const u8 dir = hmi_system_config_get_dir();
    return dir == 0 || dir == 2;
}

static lv_obj_t *_kb_root_create(lv_obj_t *parent, void *attr)
{
    lv_obj_t *root = lv_obj_create(parent);
    if (root == nullptr) {
        return nullptr;
    }
    lv_obj_set_user_data(root, attr);
    // Leaves the root without the theme's background, border and padding; the number pad keeps it
    // transparent, the big keyboards colour it afterwards.
    lv_obj_remove_style_all(root);
    lv_obj_set_size(root, LV_PCT(100), LV_PCT(100));
    return root;
}

// The one-line text area whose READY and CANCEL close the page.
static lv_obj_t *_kb_ta_create(lv_obj_t *parent, lv_obj_t *root)
{
    lv_obj_t *ta = lv_textarea_create(parent);
    if (ta == nullptr) {
        return nullptr;
    }
    // The root is passed instead of the parent, since the number pad's text area sits one level
    // deeper, on the panel.
    lv_obj_add_event_cb(ta, wid_com_kb_ta_event_cb, LV_EVENT_ALL, root);
    // Set by hand so that the focused look, which includes the cursor in LVGL's default theme,
    // shows before any tap.
    lv_obj_add_state(ta, LV_STATE_FOCUSED);
    lv_textarea_set_one_line(ta, true);
    lv_obj_set_style_border_opa(ta, LV_OPA_TRANSP, 0);
    return ta;
}

static void _kb_keys_style(lv_obj_t *kb, lv_obj_t *ta)
{
    lv_obj_set_style_pad_column(kb, lv_dpx(2), 0);
    lv_obj_set_style_pad_row(kb, lv_dpx(3), 0);
    // Covers the four outer sides only, so the row and column gaps set above stay.
    lv_obj_set_style_pad_all(kb, 4, 0);
    lv_obj_set_style_bg_opa(kb, LV_OPA_TRANSP, 0);
    lv_wid_keyboard_set_textarea(kb, ta);
}

static void _kb_close_clicked(lv_event_t *e)
{
    lv_obj_t *root = static_cast<lv_obj_t *>(lv_event_get_user_data(e));
    if (root != nullptr) {
        // The button is deleted along with the root, so nothing after this may touch it.
        lv_obj_del(root);
    }
}

// The close button: deletes root when clicked; its border only when pressed_border.
static lv_obj_t *_kb_close_create(lv_obj_t *parent, lv_obj_t *root, bool pressed_border)
{
    lv_obj_t *btn = lv_btn_create(parent);
    if (btn == nullptr) {
        return nullptr;
    }
    lv_obj_remove_style_all(btn);
    // The close symbol is a glyph of the built-in font; a project font inherited from the root
    // might not have it.
    lv_obj_set_style_text_font(btn, &lv_font_montserrat_14, 0);
    lv_obj_set_style_border_width(btn, 1, pressed_border ? (lv_style_selector_t)LV_STATE_PRESSED : 0);
    lv_obj_set_style_bg_opa(btn, LV_OPA_COVER, LV_STATE_PRESSED);
    lv_obj_set_style_bg_color(btn, lv_color_lighten(lv_color_hex(KB_GREY), KB_PRESSED_LIGHTEN), LV_STATE_PRESSED);
    lv_obj_set_user_data(btn, root);
    lv_obj_add_event_cb(btn, _kb_close_clicked, LV_EVENT_CLICKED, root);
    lv_obj_t *label = lv_label_create(btn);
    if (label == nullptr) {
        // The button is left in place here, because the callers answer null by having the whole
        // root deleted.
        return nullptr;
    }
    lv_label_set_text(label, LV_SYMBOL_CLOSE);
    lv_obj_center(label);
    return btn;
}

// The full and the English keyboard: text area, keys and close button over a grey root.
static lv_obj_t *_kb_big_create(lv_obj_t *parent, void *attr, const lv_font_t *font, u8 encoding, u8 setting)
{
    lv_obj_t *root = _kb_root_create(parent, attr);
    if (root == nullptr) {
        return nullptr;
    }
    lv_obj_set_style_bg_opa(root, LV_OPA_COVER, 0);
    lv_obj_set_style_bg_color(root, lv_color_hex(KB_GREY), 0);
    // Text font is inherited in LVGL, so the text area gets it from the root.
    lv_obj_set_style_text_font(root, font, 0);
    // Must stay the root's first child: wid_kb_full_get_ta returns child 0.
    lv_obj_t *ta = _kb_ta_create(root, root);
    // A missing text area skips the keys, so the single null check below covers both failures.
    lv_obj_t *kb = ta != nullptr ? lv_wid_keyboard_create(root, encoding, font) : nullptr;
    if (kb == nullptr) {
        lv_obj_del(root);
        return nullptr;
    }
    lv_obj_set_size(ta, LV_PCT(70), LV_PCT(15));
    lv_obj_align(ta, LV_ALIGN_TOP_MID, 0, 20);
    // Just one of the two mode calls runs: before the keys are sized for pinyin, after it for
    // English.
    if (setting != LV_WID_KB_SETTING_ENGLISH) {
        lv_wid_keyboard_set_mode(setting);
    }
    // On a root 480 pixels high the keys get 312 pixels when upright and 192 when turned.
    lv_obj_set_size(kb, LV_PCT(100), _kb_dir_upright() ? LV_PCT(65) : LV_PCT(40));
    if (setting == LV_WID_KB_SETTING_ENGLISH) {
        lv_wid_keyboard_set_mode(setting);
    }
    _kb_keys_style(kb, ta);
    lv_obj_set_style_text_font(kb, font, 0);
    lv_obj_t *btn = _kb_close_create(root, root, false);
    if (btn == nullptr) {
        lv_obj_del(root);
        return nullptr;
    }
    lv_obj_set_size(btn, 20, 20);
    lv_obj_align(btn, LV_ALIGN_TOP_RIGHT, -4, 4);
    return root;
}

// The number pad's panel follows the finger.
static void _kb_panel_drag(lv_event_t *e)
{
    lv_obj_t *panel = lv_event_get_target(e);
    lv_indev_t *indev = lv_indev_get_act();
    // Without an active input device there is no movement to read.
    if (indev == nullptr) {
        return;
    }
    lv_point_t v;
    lv_indev_get_vect(indev, &v);
    // The vector is the finger's movement since the last reading, so it is added to the current
    // place: x 100 with a step of 3 gives 103.
    lv_obj_set_pos(panel, (lv_coord_t)(lv_obj_get_x(panel) + v.x), (lv_coord_t)(lv_obj_get_y(panel) + v.y));
}

static lv_obj_t *_kb_num_build(lv_obj_t *root, const wid_kb_num_t *rec)
{
    lv_obj_t *panel = lv_obj_create(root);
    if (panel == nullptr) {
        return nullptr;
    }
    lv_obj_remove_style_all(panel);
    // The shares swap with the direction, 40 by 60 percent upright and 60 by 40 turned.
    if (_kb_dir_upright()) {
        lv_obj_set_size(panel, LV_PCT(40), LV_PCT(60));
    } else {
        lv_obj_set_size(panel, LV_PCT(60), LV_PCT(40));
    }
    lv_obj_add_event_cb(panel, _kb_panel_drag, LV_EVENT_PRESSING, nullptr);
    lv_obj_set_style_bg_opa(panel, LV_OPA_COVER, 0);
    lv_obj_set_style_bg_color(panel, lv_color_hex(KB_GREY), 0);
    lv_obj_set_style_pad_top(panel, 10, 0);
    lv_obj_set_style_radius(panel, 6, 0);
    // First child of the panel, which is itself the root's first child; wid_kb_num_get_ta relies
    // on both positions.
    lv_obj_t *ta = _kb_ta_create(panel, root);
    lv_obj_t *kb = ta != nullptr ? lv_wid_keyboard_create(panel, 0, &lv_font_montserrat_14) : nullptr;
    if (kb == nullptr) {
        // Cleaning up is left to wid_kb_num_create, which deletes the root and the panel with it.
        return nullptr;
    }
    lv_obj_set_size(ta, LV_PCT(80), LV_PCT(20));
    lv_obj_set_align(ta, LV_ALIGN_TOP_MID);
    lv_wid_keyboard_set_mode(LV_WID_KB_SETTING_NUMBER);
    // With the text area's 20 percent this fills the panel's content height, which excludes the 10
    // pixels of top padding.
    lv_obj_set_size(kb, LV_PCT(100), LV_PCT(80));
    _kb_keys_style(kb, ta);
    lv_obj_t *btn = _kb_close_create(panel, root, true);
    if (btn == nullptr) {
        return nullptr;
    }
    lv_obj_set_size(btn, LV_PCT(8), LV_PCT(8));
    // Offsets count from the content area, which starts 10 pixels down, so -8 lifts the button
    // into the padding, 2 pixels below the panel's edge.
    lv_obj_align(btn, LV_ALIGN_TOP_RIGHT, -2, -8);
    lv_obj_set_pos(panel, rec->coord.x, rec->coord.y);
    return panel;
}

/* ---- the slots: records stay as they are, nothing to start or cache ---- */

WID_KB_SLOTS(kb_num, s_kb_num_groups)
WID_KB_SLOTS(kb_full, s_kb_full_groups)
WID_KB_SLOTS(kb_eng, s_kb_eng_groups)

lv_obj_t *wid_kb_num_create(lv_obj_t *parent, void *attr)
{
    lv_obj_t *root = _kb_root_create(parent, attr);
    if (root == nullptr) {
        return nullptr;
    }
    // The transparent root takes every touch beside the pad.
    lv_obj_add_flag(root, LV_OBJ_FLAG_CLICKABLE);
    if (_kb_num_build(root, static_cast<const wid_kb_num_t *>(attr)) == nullptr) {
        lv_obj_del(root);
        return nullptr;
    }
    return root;
}

lv_obj_t *wid_kb_full_create(lv_obj_t *parent, void *attr)
{
    const wid_kb_full_t *rec = static_cast<const wid_kb_full_t *>(attr);
    // The record is read before anything is built, so attr must not be null.
    const lv_font_t *font = hmi_font_get((i16)rec->font);
    if (font == nullptr) {
        log_w("kb_full: no project font %u, the built-in font is used", (unsigned)rec->font);
        font = &lv_font_montserrat_14;
    }
    const u8 code = hmi_system_config_get_code();
    // Codes 1 and 3 select encoding 1, any other code encoding 0.
    const u8 encoding = code == 1 || code == 3 ? 1 : 0;
    return _kb_big_create(parent, attr, font, encoding, LV_WID_KB_SETTING_PINYIN);
}

lv_obj_t *wid_kb_eng_create(lv_obj_t *parent, void *attr)
{
    // This record has no font field, so the built-in font is used.
    return _kb_big_create(parent, attr, &lv_font_montserrat_14, 0, LV_WID_KB_SETTING_ENGLISH);
}

lv_obj_t *wid_kb_num_get_ta(lv_obj_t *root)
{
    // Two steps down, root to panel to text area, with null passed through at each.
    lv_obj_t *panel = root != nullptr ? lv_obj_get_child(root, 0) : nullptr;
    return panel != nullptr ? lv_obj_get_child(panel, 0) : nullptr;
}

lv_obj_t *wid_kb_full_get_ta(lv_obj_t *root)
{
    return root != nullptr ? lv_obj_get_child(root, 0) : nullptr;
}

lv_obj_t *wid_kb_eng_get_ta(lv_obj_t *root)
{
    // Both pages come from _kb_big_create, so the text area is in the same place.
    return wid_kb_full_get_ta(root);
}
