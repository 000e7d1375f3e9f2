// The picture number type on the picture-digits class.
#include "hmi/wid/hmi_wid/wid_img_num.h"

#include <cstring>

#include "hmi/wid/hmi_wid/wid_txt.h"
#include "hmi/wid/hmi_wid/wid_txt_num.h"
#include "hmi/wid/lv_wid/lv_wid_pic_num.h"
#include "hmi/wid/wid_com/wid_com_load.h"
#include "hmi/wid/wid_com/wid_com_util.h"

/** Room for the longest number text: a sign, eleven digits or ten digits with a point, the NUL. */
#define IMG_NUM_TEXT_MAX 16

// Draws a number as a row of package pictures and lets a click open a keyboard page to replace it.
// The value is turned into text, each character into a picture id, and the ids go to the
// picture-digits object. Creation, a finished keyboard entry and the group table share one setter
// for this. The callbacks have only the object, so they reach the record through its user data,
// which must be set before the first draw.
static i32 __wid_img_num_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_img_num_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);
static void __wid_img_num_clicked(lv_event_t *e);
static void __wid_img_num_kb_done(lv_obj_t *obj, const char *text);

// Offset of a field from "pic", the start of the private group: "val" gives 45 - 43 = 2, "il" 6,
// "kb" 8 and "alx" 9.
#define IMG_NUM_PRI(f) (offsetof(wid_img_num_t, f) - offsetof(wid_img_num_t, pic))
static const wid_attr_dsc_t s_img_num_pri_tab[] = {
    {1, WID_ATTR_U16, "pic", IMG_NUM_PRI(pic), 0, 0, 65535}, {0, WID_ATTR_I32, "val", IMG_NUM_PRI(val), 0, 0, 0},
    {0, WID_ATTR_U8, "il", IMG_NUM_PRI(il), 11, 0, 11},      {0, WID_ATTR_U8, "fl", IMG_NUM_PRI(fl), 8, 0, 8},
    {0, WID_ATTR_U8, "alx", IMG_NUM_PRI(alx), 0, 0, 2},      {1, WID_ATTR_U8, "kb", IMG_NUM_PRI(kb), 0, 0, 255},
};

static const wid_attr_group_t s_img_num_groups[] = {
    {"", offsetof(wid_img_num_t, base), wid_com_base_find, wid_com_base_apply},
    {"", offsetof(wid_img_num_t, coord), wid_com_coord_find, wid_com_coord_apply},
    {"load", offsetof(wid_img_num_t, load), wid_com_load_find, wid_com_load_var_set},
    {"", offsetof(wid_img_num_t, pic), __wid_img_num_pri_find, __wid_img_num_pri_var_set},
};

static wid_img_num_t *img_num_of(lv_obj_t *obj)
{
    // Null for a null object or one with no record linked yet; the callers then do nothing.
    return obj != nullptr ? static_cast<wid_img_num_t *>(lv_obj_get_user_data(obj)) : nullptr;
}

static i32 __wid_img_num_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(s_img_num_pri_tab, WID_TAB_LEN(s_img_num_pri_tab), group, name, ref);
}

/** The picture of one character of the number text. */
static i16 img_num_char_pic(u16 pic, char c)
{
    // The header's order of pictures makes a digit its own offset. With "pic" 100, the text "-2.5"
    // becomes 111, 102, 110, 105.
    u16 n = c == '-' ? WID_IMG_NUM_MINUS : c == '.' ? WID_IMG_NUM_POINT : (u16)(c - '0');
    return (i16)(u16)(pic + n);
}

static void __wid_img_num_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    // The drawn values come from the record linked to the object, while the group pointer is only
    // checked and clamped, so both must belong to the same record.
    wid_img_num_t *num = img_num_of(obj);
    if (num == nullptr || group == nullptr) {
        return;
    }
    // Clamped before use, because il and fl steer the formatting and alx is turned into an LVGL
    // enum value below.
    wid_com_attr_clamp(s_img_num_pri_tab, WID_TAB_LEN(s_img_num_pri_tab), group);
    // An empty id list removes digits drawn earlier; the alignment is left as it was.
    if (num->pic == WID_IMG_NUM_NONE) {
        lv_wid_pic_num_set_ids(obj, nullptr, 0);
        return;
    }
    char text[IMG_NUM_TEXT_MAX];
    u32 len = wid_com_num_to_str(num->val, num->il, num->fl, text, sizeof(text));
    // One id per character, so the array is as long as the text buffer.
    i16 ids[IMG_NUM_TEXT_MAX];
    for (u32 i = 0; i < len; i++) {
        ids[i] = img_num_char_pic(num->pic, text[i]);
    }
    lv_wid_pic_num_set_ids(obj, ids, (u8)len);
    // LVGL's alignment values start with AUTO at 0, so 0, 1, 2 move up by one to LEFT, CENTER,
    // RIGHT.
    lv_obj_set_style_text_align(obj, (lv_text_align_t)(num->alx + 1), LV_PART_MAIN);
}

// The keyboard gets the shown number; "kb" 255 opens none.
static void __wid_img_num_clicked(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    wid_img_num_t *num = img_num_of(obj);
    if (num == nullptr) {
        return;
    }
    if (num->kb == 255) {
        return;
    }
    char text[IMG_NUM_TEXT_MAX];
    wid_com_num_to_str(num->val, num->il, num->fl, text, sizeof(text));
    wid_txt_num_kb_ask(obj, WID_TXT_KB_PIC, num->kb, text, __wid_img_num_kb_done);
}

static void __wid_img_num_kb_done(lv_obj_t *obj, const char *text)
{
    wid_img_num_t *num = img_num_of(obj);
    if (num == nullptr) {
        return;
    }
    // Parsed with the same number of decimals as it is shown: with fl 1, an entry of 12.5 is
    // stored as 125.
    num->val = wid_com_str_to_num(text, num->fl);
    // The record is clamped and redrawn before the event code runs, so that code meets the new
    // value already on screen.
    __wid_img_num_pri_var_set(obj, &num->pic, nullptr);
    wid_com_event_exec(obj, &num->kb_evnt, WID_EVENT_ID_KB_DONE);
}

void *wid_img_num_attr_init(void *attr, int flag)
{
    (void)flag;
    return attr;
}

lv_obj_t *wid_img_num_create(lv_obj_t *parent, void *attr)
{
    if (parent == nullptr || attr == nullptr) {
        return nullptr;
    }
    wid_img_num_t *num = static_cast<wid_img_num_t *>(attr);
    lv_obj_t *obj = lv_wid_pic_num_create(parent);
    if (obj == nullptr) {
        return nullptr;
    }
    // Must come before the first draw at the end: without the link the setter finds no record and
    // returns with nothing drawn.
    lv_obj_set_user_data(obj, attr);
    // Touch input goes only to clickable objects, and both the click code and the keyboard depend
    // on it.
    lv_obj_add_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    wid_com_base_apply(obj, &num->base, nullptr);
    wid_com_coord_apply_load(obj, &num->coord, &num->load);
    wid_com_event_attach(obj, &num->click_evnt, WID_EVENT_KIND_CLICK);
    wid_com_event_attach(obj, &num->press_evnt, WID_EVENT_KIND_PRESS);
    lv_obj_add_event_cb(obj, __wid_img_num_clicked, LV_EVENT_CLICKED, nullptr);
    __wid_img_num_pri_var_set(obj, &num->pic, nullptr);
    return obj;
}

void wid_img_num_attr_free(void *attr, lv_obj_t *obj)
{
    (void)attr;
    (void)obj;
}

i32 wid_img_num_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_img_num_groups, WID_TAB_LEN(s_img_num_groups), attr, obj, name, ref);
}

void wid_img_num_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_img_num_groups, WID_TAB_LEN(s_img_num_groups), attr, obj, ref);
}

void wid_img_num_start(void *attr, lv_obj_t *obj)
{
    if (attr != nullptr) {
        const wid_img_num_t *num = static_cast<const wid_img_num_t *>(attr);
        wid_com_load_start(obj, &num->coord, num->base.opa, &num->load);
    }
}

// An empty slot: this type opens no digit pictures ahead of drawing.
void wid_img_num_pic_cache(void *attr, u8 flag)
{
    (void)attr;
    (void)flag;
}
