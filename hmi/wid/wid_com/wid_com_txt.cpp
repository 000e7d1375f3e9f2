/**
 * @file wid_com_txt.cpp
 * The text group of label widgets: descriptor tables, text buffers, and creating and restyling the
 * label of layouts A, B and C.
 */
#include "hmi/wid/wid_com/wid_com_txt.h"

#include <cstddef>
#include <cstring>

#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_font.h"
#include "hmi/port/hmi_mem.h"
#include "hmi/wid/wid_com/wid_com_util.h"

// Gives a widget a label child and keeps that label in step with a packed text group. A create
// function clamps the group in place, makes the label and applies the text and styles; the
// matching find function resolves an attribute name to a reference into the group, and the
// matching set function reapplies the group to the existing label after a change. The paths share
// two conventions: the object's user data is its record, which starts with the base group, and the
// label is child 0, so it has to be created before any other child. Font, opacity, colour and
// spacing go on the object and are inherited, while alignment, position and width belong to the
// label.
#define LOG_TAG "wid_com_txt"
#include "log/elog.h"

/** Offset of the text's capacity inside layouts A and B. */
#define TXT_SIZE_OFS (offsetof(wid_txt_attr_t, str) + offsetof(wid_str_t, size))

/* clang-format off */
const wid_attr_dsc_t wid_com_txt_tab[7] = {
    {0, WID_ATTR_STR, "str", offsetof(wid_txt_attr_t, str), 0, 0, 0},
    {1, WID_ATTR_U16, "size", TXT_SIZE_OFS, 0, 0, 65535},
    {0, WID_ATTR_U16, "font", offsetof(wid_txt_attr_t, font), 0, 0, 65535},
    {0, WID_ATTR_U8, "alx", offsetof(wid_txt_attr_t, alx), 1, 0, 2},
    {0, WID_ATTR_U8, "aly", offsetof(wid_txt_attr_t, aly), 1, 0, 2},
    {0, WID_ATTR_U16, "color", offsetof(wid_txt_attr_t, color), 0, 0, 65535},
    {0, WID_ATTR_U16, "color2", offsetof(wid_txt_attr_t, color2), 0, 0, 65535},
};
// Layout B also begins with the string group, so the capacity offset worked out from layout A is
// valid here too.
const wid_attr_dsc_t wid_com_txt2_tab[9] = {
    {0, WID_ATTR_STR, "str", offsetof(wid_txt2_attr_t, str), 0, 0, 0},
    {1, WID_ATTR_U16, "size", TXT_SIZE_OFS, 0, 0, 65535},
    {0, WID_ATTR_U16, "font", offsetof(wid_txt2_attr_t, font), 0, 0, 65535},
    {0, WID_ATTR_U8, "alx", offsetof(wid_txt2_attr_t, alx), 1, 0, 2},
    {0, WID_ATTR_U8, "aly", offsetof(wid_txt2_attr_t, aly), 1, 0, 2},
    {0, WID_ATTR_U16, "color", offsetof(wid_txt2_attr_t, color), 0, 0, 65535},
    {0, WID_ATTR_U8, "wrap", offsetof(wid_txt2_attr_t, wrap), 0, 0, 1},
    {0, WID_ATTR_U16, "row", offsetof(wid_txt2_attr_t, row), 0, 0, 65535},
    {0, WID_ATTR_U16, "col", offsetof(wid_txt2_attr_t, col), 0, 0, 65535},
};
const wid_attr_dsc_t wid_com_txt3_tab[7] = {
    {0, WID_ATTR_U16, "font", offsetof(wid_txt3_attr_t, font), 0, 0, 65535},
    {0, WID_ATTR_U8, "alx", offsetof(wid_txt3_attr_t, alx), 1, 0, 2},
    {0, WID_ATTR_U8, "aly", offsetof(wid_txt3_attr_t, aly), 1, 0, 2},
    {0, WID_ATTR_U16, "color", offsetof(wid_txt3_attr_t, color), 0, 0, 65535},
    {0, WID_ATTR_U8, "wrap", offsetof(wid_txt3_attr_t, wrap), 0, 0, 1},
    {0, WID_ATTR_U16, "row", offsetof(wid_txt3_attr_t, row), 0, 0, 65535},
    {0, WID_ATTR_U16, "col", offsetof(wid_txt3_attr_t, col), 0, 0, 65535},
};
/* clang-format on */

static const char *txt_text(const wid_str_t *str);
static void txt_style_set(lv_obj_t *obj, lv_obj_t *label, u16 font_id, u8 alx, u8 aly, u16 color);
static void txt_layout_set(lv_obj_t *obj, lv_obj_t *label, u8 wrap, u16 row, u16 col);
static void txt_font_set(lv_obj_t *obj, u16 font_id);
static void txt_color_set(lv_obj_t *obj, u16 color, lv_style_selector_t selector);
static void txt_space_set(lv_obj_t *obj, u16 row, u16 col);
static lv_obj_t *txt_label_of(lv_obj_t *obj, const void *group);
static i32 txt_find_sized(const wid_attr_dsc_t *tab, u16 count, void *group, const char *name, wid_var_ref_t *ref);

/* ---- buffers and measuring ---- */

char *wid_com_txt_read(u32 ofs, u16 len, u16 size, i32 *res)
{
    // Cleared before the allocation, so running out of memory shows only in the null return; -1 is
    // kept for a failed read.
    if (res != nullptr) {
        *res = 0;
    }
    // The larger of the two lengths leaves room for a later text up to the capacity: len 10 and
    // size 32 give 33 bytes, len 40 and size 32 give 41. The sum is done in 32 bits, so a length
    // of 65535 gives 65536 and does not wrap to 0.
    u32 cap = (u32)(len > size ? len : size) + 1;
    char *buf = static_cast<char *>(hmi_malloc(cap));
    if (buf == nullptr) {
        log_e("no memory for a text of %u bytes", (unsigned)cap);
        return nullptr;
    }
    // Makes the buffer a valid empty text for the early return below; the bytes after the first
    // are not set here.
    buf[0] = '\0';
    if (ofs == 0 || len == 0) {
        return buf;
    }
    if (hmi_file_page_read(ofs, len, buf) != 0) {
        // A failed read may have written part of the text, so the buffer is emptied again. The
        // caller still owns it and has to free it.
        buf[0] = '\0';
        if (res != nullptr) {
            *res = -1;
        }
        return buf;
    }
    // The read brings in bare bytes without a terminator. Index len is always inside the buffer,
    // which holds at least len + 1 bytes.
    buf[len] = '\0';
    return buf;
}

void wid_com_txt_free(char *buf)
{
    if (buf != nullptr) {
        hmi_free(buf, __FILE__, __LINE__);
    }
}

i16 wid_com_txt_width(lv_obj_t *label)
{
    if (label == nullptr) {
        return 0;
    }
    const char *text = lv_label_get_text(label);
    if (text == nullptr) {
        return 0;
    }
    // Font and spacing are the label's effective styles, normally inherited from the widget's
    // object, so the result depends on what has been set there before the call.
    const lv_font_t *font = lv_obj_get_style_text_font(label, LV_PART_MAIN);
    lv_coord_t space = lv_obj_get_style_text_letter_space(label, LV_PART_MAIN);
    // LVGL takes the length in bytes, not characters, which is why strlen is right for multi-byte
    // text as well.
    return (i16)lv_txt_get_width(text, (u32)std::strlen(text), font, space, LV_TEXT_FLAG_FIT);
}

void wid_com_txt_align(lv_obj_t *label, u8 alx, u8 aly)
{
    static constexpr lv_text_align_t text_align[3] = {LV_TEXT_ALIGN_LEFT, LV_TEXT_ALIGN_CENTER, LV_TEXT_ALIGN_RIGHT};
    // Indexed by alx first, then aly: alx 2 with aly 0 is the top right corner.
    static constexpr lv_align_t place[3][3] = {
        {LV_ALIGN_TOP_LEFT, LV_ALIGN_LEFT_MID, LV_ALIGN_BOTTOM_LEFT},
        {LV_ALIGN_TOP_MID, LV_ALIGN_CENTER, LV_ALIGN_BOTTOM_MID},
        {LV_ALIGN_TOP_RIGHT, LV_ALIGN_RIGHT_MID, LV_ALIGN_BOTTOM_RIGHT},
    };
    if (label == nullptr || alx > 2) {
        return;
    }
    // This arranges the lines inside the label's own box; the call at the end places that box in
    // the parent. The first shows only where a line is narrower than the label.
    lv_obj_set_style_text_align(label, text_align[alx], 0);
    if (aly > 2) {
        return;
    }
    lv_obj_align(label, place[alx][aly], 0, 0);
}

/* ---- layout A ---- */

lv_obj_t *wid_com_txt_create(lv_obj_t *obj, wid_txt_attr_t *txt)
{
    if (obj == nullptr || txt == nullptr) {
        return nullptr;
    }
    wid_com_attr_clamp(wid_com_txt_tab, WID_TAB_LEN(wid_com_txt_tab), txt);
    lv_obj_t *label = lv_label_create(obj);
    lv_label_set_text(label, txt_text(&txt->str));
    txt_style_set(obj, label, txt->font, txt->alx, txt->aly, txt->color);
    // Set on the object, not the label: the object is what gets pressed, and the label inherits
    // the colour of the object's current state.
    txt_color_set(obj, txt->color2, LV_PART_MAIN | LV_STATE_PRESSED);
    return label;
}

i32 wid_com_txt_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return txt_find_sized(wid_com_txt_tab, WID_TAB_LEN(wid_com_txt_tab), group, name, ref);
}

void wid_com_txt_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    wid_txt_attr_t *txt = static_cast<wid_txt_attr_t *>(group);
    // An object without user data has lost its record, so the group must not be used to restyle
    // it.
    if (obj == nullptr || txt == nullptr || lv_obj_get_user_data(obj) == nullptr) {
        return;
    }
    wid_com_attr_clamp(wid_com_txt_tab, WID_TAB_LEN(wid_com_txt_tab), txt);
    lv_obj_t *label = lv_obj_get_child(obj, 0);
    if (label == nullptr) {
        return;
    }
    lv_label_set_text(label, txt_text(&txt->str));
    txt_style_set(obj, label, txt->font, txt->alx, txt->aly, txt->color);
    txt_color_set(obj, txt->color2, LV_PART_MAIN | LV_STATE_PRESSED);
}

/* ---- layout B ---- */

lv_obj_t *wid_com_txt2_create(lv_obj_t *obj, wid_txt2_attr_t *txt)
{
    if (obj == nullptr || txt == nullptr) {
        return nullptr;
    }
    wid_com_attr_clamp(wid_com_txt2_tab, WID_TAB_LEN(wid_com_txt2_tab), txt);
    lv_obj_t *label = lv_label_create(obj);
    lv_label_set_text(label, txt_text(&txt->str));
    txt_style_set(obj, label, txt->font, txt->alx, txt->aly, txt->color);
    // Runs after the styles because the wrap rule measures the text in the font that txt_style_set
    // has just put on the object.
    txt_layout_set(obj, label, txt->wrap, txt->row, txt->col);
    // Points into the group itself, so a changed capacity is seen through it, but it is valid only
    // as long as the record is. The group is packed, so the field may be unaligned and should be
    // read bytewise.
    lv_obj_set_user_data(label, reinterpret_cast<u8 *>(txt) + TXT_SIZE_OFS);
    return label;
}

i32 wid_com_txt2_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return txt_find_sized(wid_com_txt2_tab, WID_TAB_LEN(wid_com_txt2_tab), group, name, ref);
}

// As nothing is clamped here, an alx of 3 leaves the alignment as it was, and a wrap other than 1
// counts as no wrap.
void wid_com_txt2_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    wid_txt2_attr_t *txt = static_cast<wid_txt2_attr_t *>(group);
    lv_obj_t *label = txt_label_of(obj, txt);
    if (label == nullptr) {
        return;
    }
    lv_label_set_text(label, txt_text(&txt->str));
    txt_style_set(obj, label, txt->font, txt->alx, txt->aly, txt->color);
    txt_layout_set(obj, label, txt->wrap, txt->row, txt->col);
}

/* ---- layout C ---- */

lv_obj_t *wid_com_txt3_create(lv_obj_t *obj, wid_txt3_attr_t *txt)
{
    if (obj == nullptr || txt == nullptr) {
        return nullptr;
    }
    wid_com_attr_clamp(wid_com_txt3_tab, WID_TAB_LEN(wid_com_txt3_tab), txt);
    lv_obj_t *label = lv_label_create(obj);
    // Measured on the label's default text in the inherited font, before the font is set.
    wid_com_txt_width_rule(obj, label, txt->wrap);
    txt_style_set(obj, label, txt->font, txt->alx, txt->aly, txt->color);
    // Spacing is set on its own here, since txt_layout_set would run the width rule again, this
    // time in the new font.
    txt_space_set(obj, txt->row, txt->col);
    return label;
}

i32 wid_com_txt3_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    // This layout holds no text, so there is no capacity to add to the reference and the plain
    // lookup is enough.
    return wid_com_attr_find(wid_com_txt3_tab, WID_TAB_LEN(wid_com_txt3_tab), group, name, ref);
}

void wid_com_txt3_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    wid_txt3_attr_t *txt = static_cast<wid_txt3_attr_t *>(group);
    lv_obj_t *label = txt_label_of(obj, txt);
    if (label == nullptr) {
        return;
    }
    txt_style_set(obj, label, txt->font, txt->alx, txt->aly, txt->color);
    // With wrap 1 the width is judged on the text the label holds at this moment, so a widget that
    // formats a new number has to write it first for that number to count.
    txt_layout_set(obj, label, txt->wrap, txt->row, txt->col);
}

/* ---- static functions ---- */

/** The text to show: the buffer whenever there is one (also after a package length of 0). */
static const char *txt_text(const wid_str_t *str)
{
    const char *buf = wid_com_str_get(str);
    // LVGL takes a null text as a request to refresh the current one, so an empty string is needed
    // to clear the label.
    return buf != nullptr ? buf : "";
}

/** Font and text opacity, alignment, and the default state's colour. */
static void txt_style_set(lv_obj_t *obj, lv_obj_t *label, u16 font_id, u8 alx, u8 aly, u16 color)
{
    txt_font_set(obj, font_id);
    wid_com_txt_align(label, alx, aly);
    txt_color_set(obj, color, LV_PART_MAIN | LV_STATE_DEFAULT);
}

/** Width rule, then letter and line spacing: the rule measures the text with the spacing the object had
 *  before. */
static void txt_layout_set(lv_obj_t *obj, lv_obj_t *label, u8 wrap, u16 row, u16 col)
{
    wid_com_txt_width_rule(obj, label, wrap);
    txt_space_set(obj, row, col);
}

/** The project font with the record's base opacity; an unknown id hides the text and keeps the font.
 *  Nothing for an object without a record (its page was released). */
static void txt_font_set(lv_obj_t *obj, u16 font_id)
{
    const wid_base_attr_t *base = static_cast<const wid_base_attr_t *>(lv_obj_get_user_data(obj));
    // The record begins with the base group, so the user data can be read as one directly.
    if (base == nullptr) {
        return;
    }
    // The id is passed on as signed, so 65535 arrives as -1.
    const lv_font_t *font = hmi_font_get((i16)font_id);
    if (font == nullptr) {
        lv_obj_set_style_text_opa(obj, LV_OPA_TRANSP, LV_PART_MAIN | LV_STATE_DEFAULT);
        return;
    }
    lv_obj_set_style_text_font(obj, font, LV_PART_MAIN | LV_STATE_DEFAULT);
    // Also brings back a text that an earlier unknown id had made transparent.
    lv_obj_set_style_text_opa(obj, base->opa, LV_PART_MAIN | LV_STATE_DEFAULT);
}

/** An RGB565 value as it is. */
static void txt_color_set(lv_obj_t *obj, u16 color, lv_style_selector_t selector)
{
    lv_color_t c;
    // Writing the raw value skips any conversion, which is right only while LVGL is built with
    // 16-bit colours.
    c.full = color;
    lv_obj_set_style_text_color(obj, c, selector);
}

/** Letter and line spacing; values above 32767 wrap to negative coordinates. */
static void txt_space_set(lv_obj_t *obj, u16 row, u16 col)
{
    // Despite the names, row is the gap between letters and col the gap between lines. The cast
    // through i16 turns 65534 into -2, which draws the letters closer together.
    lv_obj_set_style_text_letter_space(obj, (lv_coord_t)(i16)row, LV_PART_MAIN | LV_STATE_DEFAULT);
    lv_obj_set_style_text_line_space(obj, (lv_coord_t)(i16)col, LV_PART_MAIN | LV_STATE_DEFAULT);
}

void wid_com_txt_width_rule(lv_obj_t *obj, lv_obj_t *label, u8 wrap)
{
    if (wrap != 1) {
        // Also undoes a full width set while wrap was 1.
        lv_obj_set_width(label, LV_SIZE_CONTENT);
        return;
    }
    i16 w = wid_com_txt_width(label);
    // LVGL computes sizes lazily; without this, a newly created or resized object would still
    // report its old width to the comparison below.
    lv_obj_update_layout(obj);
    // In a widget 100 px wide, a 140 px text gets a full-width label and breaks into lines, while
    // a 60 px text leaves the label's width as it was.
    if (lv_obj_get_width(obj) < w) {
        lv_obj_set_width(label, LV_PCT(100));
    }
}

/** The label of a set function: none without an object, a group, a record or a first child. */
static lv_obj_t *txt_label_of(lv_obj_t *obj, const void *group)
{
    if (obj == nullptr || group == nullptr || lv_obj_get_user_data(obj) == nullptr) {
        return nullptr;
    }
    return lv_obj_get_child(obj, 0);
}

/** A lookup that also gives the text's capacity, whatever name was found. */
static i32 txt_find_sized(const wid_attr_dsc_t *tab, u16 count, void *group, const char *name, wid_var_ref_t *ref)
{
    if (wid_com_attr_find(tab, count, group, name, ref) != 0) {
        return -1;
    }
    // Filled in for any name, "color" as much as "str". It is read at the offset shared by layouts
    // A and B, so a layout C group must not be passed here.
    ref->size = wid_rd_u16(static_cast<u8 *>(group) + TXT_SIZE_OFS);
    return 0;
}
