// The picture keyboard pages (types 30, 31, 32).
#define LOG_TAG "wid_kb2"

#include "hmi/wid/hmi_wid/wid_kb2.h"

#include <cstddef>

#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_font.h"
#include "hmi/core/hmi_system_config.h"
#include "hmi/wid/hmi_wid/wid_kb.h"
#include "hmi/wid/lv_wid/lv_wid_pic_kb.h"
#include "hmi/wid/wid_com/wid_com_keyboard.h"
#include "hmi/wid/wid_com/wid_com_util.h"
#include "log/elog.h"

/** Where a type keeps its data (offsets from the record's start). */
typedef struct {
    // Widget type that _kb2_layout matches a row by.
    u8 type;
    u8 sets;      /**< picture sets */
    u8 count_at;  /**< u16 key count */
    u8 ta_at;     /**< text-area record */
    u8 pinyin_at; /**< pinyin-area record, then the candidate area's; 0: no pinyin */
    u8 keys_at;   /**< key records */
} kb2_layout_t;

// The offsets follow from the parts' sizes. In type 30 the two picture ids at 27 and 29 are
// followed by the count at 31, then a 15-byte text-area record from 33, so the keys start at 48. A
// second picture set adds 4 bytes, and the two pinyin areas of 10 bytes each move the keys from 52
// to 72.
static constexpr kb2_layout_t s_kb2_layouts[] = {
    {30, 1, 31, 33, 0, 48},
    {31, 2, 35, 37, 0, 52},
    {32, 2, 35, 37, 52, 72},
};

/** Letter spaces of the text area and of the candidate area. */
#define KB2_TA_LETTER_SPACE 1
#define KB2_CAND_LETTER_SPACE 4

// Written by wid_kb2_room_check and compared by _kb2_create; it holds one record at a time, so a
// new check replaces the last.
static struct {
    const void *attr; /**< the record whose data was checked */
    u32 room;         /**< bytes the next build may read from it on */
} s_kb2;

static const wid_attr_group_t s_kb2_groups[] = {
    {"", offsetof(wid_kb_eng2_t, base), wid_com_base_find, wid_com_base_apply},
    {"", offsetof(wid_kb_eng2_t, coord), wid_com_coord_find, wid_com_coord_apply},
};

// The variables can be found, but there is no apply function to move a built pinyin keyboard.
static const wid_attr_group_t s_kb_full2_groups[] = {
    {"", offsetof(wid_kb_full2_t, base), wid_com_base_find, nullptr},
    {"", offsetof(wid_kb_full2_t, coord), wid_com_coord_fixed_find, nullptr},
};

static const kb2_layout_t *_kb2_layout(u8 type)
{
    for (const kb2_layout_t &l : s_kb2_layouts) {
        if (l.type == type) {
            return &l;
        }
    }
    // An unknown type has no layout, and callers must test for that before using an offset.
    return nullptr;
}

static i16 _kb2_i16(const u8 *p)
{
    // The cast restores the sign: 0xFFFF reads as -1.
    return (i16)wid_rd_u16(p);
}

static lv_color_t _kb2_color(const u8 *p)
{
    lv_color_t c;
    // The stored 16 bits are taken as LVGL's own pixel value, with no conversion.
    c.full = wid_rd_u16(p);
    return c;
}

// A rectangle record (x, y, w, h) moved by (-dx, -dy), applied to obj.
static void _kb2_rect_apply(lv_obj_t *obj, const u8 *p, i32 dx, i32 dy)
{
    wid_coord_t c;
    // Turns a place given on the page into one inside the keyboard: x 120 with the keyboard at 100
    // becomes 20. Width and height are not shifted.
    c.x = (i16)(_kb2_i16(p) - dx);
    c.y = (i16)(_kb2_i16(p + 2) - dy);
    c.w = _kb2_i16(p + 4);
    c.h = _kb2_i16(p + 6);
    wid_com_coord_apply(obj, &c, nullptr);
}

// Dragged by the finger unless the finger is on a key.
static void _kb2_drag(lv_event_t *e)
{
    lv_obj_t *kb = lv_event_get_target(e);
    lv_indev_t *indev = lv_indev_get_act();
    // The cast holds because this callback is only attached to the picture keyboard; finger_key is
    // -1 when no key is under the finger.
    if (((lv_wid_pic_kb_t *)kb)->finger_key != -1 || indev == nullptr) {
        return;
    }
    lv_point_t v;
    lv_indev_get_vect(indev, &v);
    lv_obj_set_pos(kb, (lv_coord_t)(lv_obj_get_x(kb) + v.x), (lv_coord_t)(lv_obj_get_y(kb) + v.y));
    // LVGL updates coordinates lazily, so without this the next step could start from the old
    // position and lose movement.
    lv_obj_update_layout(kb);
}

static const void *_kb2_pic(const u8 *p)
{
    return wid_com_pic_src((i16)wid_rd_u16(p));
}

// The key records, read byte-wise into the class's table. false without memory.
static bool _kb2_keys_set(lv_obj_t *kb, const u8 *p, u16 count)
{
    // A keyboard without keys counts as built, not as a failure.
    if (count == 0) {
        return true;
    }
    lv_wid_pic_kb_key_t *keys = (lv_wid_pic_kb_key_t *)lv_mem_alloc(sizeof(lv_wid_pic_kb_key_t) * count);
    if (keys == nullptr) {
        return false;
    }
    // The pointer moves by the package's record size, not by the size of the class's struct, which
    // may be padded.
    for (u16 i = 0; i < count; i++, p += WID_KB2_KEY_SIZE) {
        keys[i] = {_kb2_i16(p), _kb2_i16(p + 2), _kb2_i16(p + 4), _kb2_i16(p + 6), p[8], p[9], p[10]};
    }
    const lv_res_t r = lv_wid_pic_kb_set_keys(kb, keys, count);
    // The table is temporary and is released whether or not the keys were accepted.
    lv_mem_free(keys);
    return r == LV_RES_OK;
}

// The text area from its record: placed relative to the keyboard, font, colours, alignment.
static void _kb2_ta_style(lv_obj_t *ta, const u8 *p, const wid_coord_t *at)
{
    lv_obj_set_style_bg_opa(ta, LV_OPA_TRANSP, 0);
    lv_obj_set_style_text_letter_space(ta, KB2_TA_LETTER_SPACE, 0);
    _kb2_rect_apply(ta, p, at->x, at->y);
    // The record holds the rectangle in bytes 0 to 7, the font id at 8, the alignment at 10, the
    // text colour at 11 and the cursor colour at 13. An unknown font leaves the current one in
    // place.
    const lv_font_t *font = hmi_font_get((i16)wid_rd_u16(p + 8));
    if (font != nullptr) {
        lv_obj_set_style_text_font(ta, font, 0);
    }
    lv_obj_set_style_text_color(ta, _kb2_color(p + 11), 0);
    lv_obj_set_style_border_color(ta, _kb2_color(p + 13), LV_PART_CURSOR);
    // Centre is the default for any alignment value other than 0 and 2.
    lv_text_align_t align = LV_TEXT_ALIGN_CENTER;
    lv_align_t label_align = LV_ALIGN_CENTER;
    if (p[10] == 0) {
        align = LV_TEXT_ALIGN_LEFT;
        label_align = LV_ALIGN_LEFT_MID;
    } else if (p[10] == 2) {
        align = LV_TEXT_ALIGN_RIGHT;
        label_align = LV_ALIGN_RIGHT_MID;
    }
    lv_obj_set_style_text_align(ta, align, 0);
    // The label is moved as well, because the text alignment only places lines within the label's
    // own width.
    lv_obj_align(lv_textarea_get_label(ta), label_align, 0, 0);
}

// The pinyin area (relative to the keyboard) and the candidate area (its record's rectangle as it is).
static void _kb2_pinyin_style(lv_obj_t *kb, const u8 *p, const wid_coord_t *at, const lv_font_t *font)
{
    lv_obj_t *areas[2] = {lv_wid_pic_kb_get_pinyin_ta(kb), lv_wid_pic_kb_get_cand_ta(kb)};
    // The record pointer advances in the loop header, so a missing pinyin area still leaves the
    // candidate area with its own record.
    for (int i = 0; i < 2; i++, p += WID_KB2_AREA_SIZE) {
        if (areas[i] == nullptr) {
            continue;
        }
        lv_obj_set_style_bg_opa(areas[i], LV_OPA_TRANSP, 0);
        _kb2_rect_apply(areas[i], p, i == 0 ? at->x : 0, i == 0 ? at->y : 0);
        lv_obj_set_style_text_color(areas[i], _kb2_color(p + 8), 0);
        if (font != nullptr) {
            lv_obj_set_style_text_font(areas[i], font, 0);
        }
    }
    if (areas[1] != nullptr) {
        lv_obj_set_style_text_letter_space(areas[1], KB2_CAND_LETTER_SPACE, 0);
    }
}

// The keyboard on root from the checked record and its data; false when it cannot be built whole.
static bool _kb2_build(lv_obj_t *root, const kb2_layout_t *l, const u8 *rec)
{
    // Read through one struct for the three types, so the coordinates must stay at the same offset
    // in each record.
    const wid_coord_t coord = ((const wid_kb_eng2_t *)rec)->coord;
    // Must be the root's first child, since wid_kb2_get_ta looks for it there.
    lv_obj_t *kb = lv_wid_pic_kb_create(root);
    if (kb == nullptr) {
        return false;
    }
    lv_obj_remove_style_all(kb);
    // Only type 32 has a pinyin offset other than 0.
    if (l->pinyin_at != 0) {
        const u8 code = hmi_system_config_get_code();
        lv_wid_pic_kb_set_pinyin(kb, 1, code == 1 || code == 3 ? 1 : 0);
    }
    // Types 31 and 32 can be dragged unless they fill the display exactly: 800 by 300 on an 800 by
    // 480 display moves, 800 by 480 does not. Type 30 stays put.
    if (l->sets == 2 && (coord.w != lv_disp_get_hor_res(nullptr) || coord.h != lv_disp_get_ver_res(nullptr))) {
        lv_obj_add_event_cb(kb, _kb2_drag, LV_EVENT_PRESSING, nullptr);
    }
    // A separate copy goes to the apply call, so the original stays as the reference for placing
    // the text areas.
    wid_coord_t c = coord;
    wid_com_coord_apply(kb, &c, nullptr);
    lv_wid_pic_kb_set_pics(kb, _kb2_pic(rec + 27), _kb2_pic(rec + 29));
    if (l->sets == 2) {
        lv_wid_pic_kb_set_pics2(kb, _kb2_pic(rec + 31), _kb2_pic(rec + 33));
    }
    if (!_kb2_keys_set(kb, rec + l->keys_at, wid_rd_u16(rec + l->count_at))) {
        return false;
    }
    lv_obj_t *ta = lv_wid_pic_kb_get_textarea(kb);
    if (ta == nullptr) {
        return false;
    }
    _kb2_ta_style(ta, rec + l->ta_at, &coord);
    if (l->pinyin_at != 0) {
        // The area records have no font of their own, so both use the text area's font id.
        _kb2_pinyin_style(kb, rec + l->pinyin_at, &coord, hmi_font_get((i16)wid_rd_u16(rec + l->ta_at + 8)));
    }
    // Attached last, so the callback gets none of the events raised while the text area is being
    // set up.
    lv_obj_add_event_cb(ta, wid_com_kb_ta_event_cb, LV_EVENT_ALL, root);
    return true;
}

// The page: a transparent root on the active screen that takes every touch beside the keyboard.
static lv_obj_t *_kb2_create(u8 type, void *attr)
{
    const kb2_layout_t *l = _kb2_layout(type);
    // Building reads as many keys as the record claims, so the record must be the one last
    // checked. The size is worked out again here, which also refuses a key count that has grown
    // since the check.
    if (l == nullptr || attr == nullptr || attr != s_kb2.attr || s_kb2.room < wid_kb2_data_size(type, attr)) {
        log_e("picture keyboard data not checked against its block: not built");
        return nullptr;
    }
    lv_obj_t *root = lv_obj_create(lv_scr_act());
    if (root == nullptr) {
        return nullptr;
    }
    lv_obj_set_user_data(root, attr);
    lv_obj_remove_style_all(root);
    lv_obj_set_size(root, LV_PCT(100), LV_PCT(100));
    lv_obj_add_flag(root, LV_OBJ_FLAG_CLICKABLE);
    // Otherwise a keyboard dragged past the edge could make the root scroll.
    lv_obj_clear_flag(root, LV_OBJ_FLAG_SCROLLABLE);
    if (!_kb2_build(root, l, (const u8 *)attr)) {
        log_e("picture keyboard: no memory for its keys");
        // Deleting the root also removes whatever parts were already built on it.
        lv_obj_del(root);
        return nullptr;
    }
    return root;
}

u32 wid_kb2_data_size(u8 type, const void *attr)
{
    const kb2_layout_t *l = _kb2_layout(type);
    // 0 means no layout or no record; it would pass a plain size comparison, so callers test the
    // layout as well.
    if (l == nullptr || attr == nullptr) {
        return 0;
    }
    // Counted in 32 bits, so a large key count cannot wrap at 16 bits.
    return (u32)l->keys_at + (u32)WID_KB2_KEY_SIZE * wid_rd_u16((const u8 *)attr + l->count_at);
}

int wid_kb2_room_check(const hmi_page_t *page)
{
    // Cleared first, so a check that fails leaves no earlier record approved.
    wid_kb2_room_clear();
    hmi_page_walk_t w;
    hmi_page_walk_begin(&w, page);
    const hmi_file_page_t *rec = page != nullptr ? hmi_file_page_get(page->id) : nullptr;
    // Only the page's first widget is looked at, as the keyboard is expected there.
    if (rec == nullptr || hmi_page_walk_next(&w) <= 0 || w.attr == nullptr) {
        log_e("picture keyboard page without its record");
        return -1;
    }
    // The block and its length must be picked by the same flag, or the offset would be measured
    // against the wrong size.
    const u8 *block = (const u8 *)(w.global ? page->wid_ptr_pub : page->wid_ptr_pri);
    const u32 len = w.global ? rec->pub_size : rec->pri_size;
    const u32 at = (u32)((const u8 *)w.attr - block);
    const kb2_layout_t *l = _kb2_layout(w.type);
    const u32 need = wid_kb2_data_size(w.type, w.attr);
    // The sum is made in 64 bits so it cannot wrap. A record at 100 needing 300 bytes fits a block
    // of 400 but not one of 399. The layout test matters because an unknown type yields a need of
    // 0.
    if (l == nullptr || (u64)at + need > len) {
        log_e("picture keyboard page %u: %u keys overrun their block", (unsigned)page->id,
              l != nullptr ? (unsigned)wid_rd_u16((const u8 *)w.attr + l->count_at) : 0u);
        return -1;
    }
    s_kb2.attr = w.attr;
    s_kb2.room = need;
    return 0;
}

void wid_kb2_room_clear(void)
{
    // With no record noted, _kb2_create refuses any attr until the next successful check.
    s_kb2.attr = nullptr;
    s_kb2.room = 0;
}

lv_obj_t *wid_kb2_get_ta(lv_obj_t *root)
{
    lv_obj_t *kb = root != nullptr ? lv_obj_get_child(root, 0) : nullptr;
    // The class is checked because the root may belong to another kind of page, whose first child
    // is no picture keyboard.
    return kb != nullptr && lv_obj_check_type(kb, &lv_wid_pic_kb_class) ? lv_wid_pic_kb_get_textarea(kb) : nullptr;
}

/* ---- the slots: records stay as they are, nothing to start or cache ---- */

WID_KB_SLOTS(kb_num2, s_kb2_groups)
WID_KB_SLOTS(kb_eng2, s_kb2_groups)
WID_KB_SLOTS(kb_full2, s_kb_full2_groups)

lv_obj_t *wid_kb_num2_create(lv_obj_t *parent, void *attr)
{
    (void)parent;
    // The type number picks the layout row; the parent is ignored because the page goes on the
    // active screen.
    return _kb2_create(30, attr);
}

lv_obj_t *wid_kb_eng2_create(lv_obj_t *parent, void *attr)
{
    (void)parent;
    // Type 31 has the second picture set but no pinyin areas.
    return _kb2_create(31, attr);
}

lv_obj_t *wid_kb_full2_create(lv_obj_t *parent, void *attr)
{
    (void)parent;
    // Type 32 adds the pinyin and candidate areas to the layout of type 31.
    return _kb2_create(32, attr);
}
