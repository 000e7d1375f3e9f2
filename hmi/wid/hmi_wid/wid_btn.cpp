// The push button type, and the steps the lock button shares with it.
#include "hmi/wid/hmi_wid/wid_btn.h"

#include <cstring>

#include "hmi/wid/hmi_wid/wid_txt.h"
#include "hmi/wid/wid_com/wid_com_anim.h"
#include "hmi/wid/wid_com/wid_com_load.h"
#include "hmi/wid/wid_com/wid_com_util.h"

/** Widget type ids of the two buttons. */
#define WID_BTN_TYPE 1
#define WID_BTN_LOCK_TYPE 2

static void __wid_btn_base_var_set(lv_obj_t *obj, void *group, void *changed_field);
static i32 __wid_btn_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_btn_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);

// Offsets within the private group, which starts at `rad`: lptime lies at 80 in the record and rad
// at 78, so BTN_PRI(lptime) is 2.
#define BTN_PRI(f) (offsetof(wid_btn_t, f) - offsetof(wid_btn_t, rad))
// Only "rad" can be written by scripts; the three long-press settings are marked read-only by the
// leading 1. The lower bound of 50 for "rptime" keeps a held button from repeating faster than
// every 50 ms.
static const wid_attr_dsc_t s_btn_pri_tab[] = {
    {0, WID_ATTR_U8, "rad", BTN_PRI(rad), 0, 0, 100},
    {1, WID_ATTR_U8, "repeat", BTN_PRI(repeat), 1, 0, 1},
    {1, WID_ATTR_U16, "lptime", BTN_PRI(lptime), 0, 0, 65535},
    {1, WID_ATTR_U16, "rptime", BTN_PRI(rptime), 200, 50, 65535},
};

// "trans" has a lookup but no setter, as the press feedback is read-only. The base group uses a
// local setter because a new opacity also reaches the background and the label.
static const wid_attr_group_t s_btn_groups[] = {
    {"", offsetof(wid_btn_t, com.base), wid_com_base_find, __wid_btn_base_var_set},
    {"", offsetof(wid_btn_t, com.coord), wid_com_coord_find, wid_com_coord_apply},
    {"bg", offsetof(wid_btn_t, com.bg), wid_com_bg2_find, wid_com_bg2_apply},
    {"load", offsetof(wid_btn_t, com.load), wid_com_load_find, wid_com_load_var_set},
    {"trans", offsetof(wid_btn_t, com.trans), wid_com_anim_find, nullptr},
    {"txt", offsetof(wid_btn_t, com.txt), wid_com_txt_find, wid_com_txt_set},
    {"", offsetof(wid_btn_t, rad), __wid_btn_pri_find, __wid_btn_pri_var_set},
};

// The user data was stored as a pointer to the common groups. The cast works because `com` is the
// first member of wid_btn_t, so both addresses are equal; nothing may be placed before it.
static wid_btn_t *btn_of(lv_obj_t *obj)
{
    return obj != nullptr ? static_cast<wid_btn_t *>(lv_obj_get_user_data(obj)) : nullptr;
}

// Opacity, touch and background follow "opa"; the label's opacity follows the font rule of the text
// group ("opa" when its font exists, else hidden).
static void __wid_btn_base_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    wid_btn_t *btn = btn_of(obj);
    if (btn == nullptr || group == nullptr) {
        return;
    }
    // The base group goes first, then background and text are applied whole (null as changed
    // field), since their look depends on the opacity just written.
    wid_com_base_apply(obj, group, changed_field);
    wid_com_bg2_apply(obj, &btn->com.bg, nullptr);
    wid_com_txt_set(obj, &btn->com.txt, nullptr);
}

static i32 __wid_btn_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(s_btn_pri_tab, WID_TAB_LEN(s_btn_pri_tab), group, name, ref);
}

static void __wid_btn_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    if (obj == nullptr || group == nullptr || lv_obj_get_user_data(obj) == nullptr) {
        return;
    }
    wid_com_attr_clamp(s_btn_pri_tab, WID_TAB_LEN(s_btn_pri_tab), group);
    // Of the four fields only the radius is a style. The long-press values stay in the record,
    // where the repeat code reads them by offset.
    wid_com_radius_set(obj, static_cast<const u8 *>(group)[BTN_PRI(rad)], LV_PART_MAIN | LV_STATE_DEFAULT);
}

void wid_btn_set_text(lv_obj_t *obj, const char *text, u32 len)
{
    wid_btn_t *btn = btn_of(obj);
    // The type is checked before the text group is touched, because the user data of another
    // widget has a different layout. The lock button passes too: its record begins with the same
    // groups, so reading it as wid_btn_t is valid up to the text.
    if (btn == nullptr || text == nullptr ||
        (btn->com.base.type != WID_BTN_TYPE && btn->com.base.type != WID_BTN_LOCK_TYPE)) {
        return;
    }
    char *buf = wid_com_str_get(&btn->com.txt.str);
    if (buf == nullptr) {
        return;
    }
    // The buffer holds at least size + 1 bytes, so limiting to `size` leaves room for the
    // terminator. With size 8 and len 20, bytes 0 to 7 are text at most and the zero goes to
    // buf[8] at the latest.
    u32 max = len < btn->com.txt.str.size ? len : btn->com.txt.str.size;
    // strnlen stops at a zero byte or at the limit, so the text needs no terminator. The fit then
    // drops a character cut in half: two three-byte characters with a limit of 4 give n = 3, one
    // whole character.
    u32 n = wid_com_txt_fit(text, (u32)strnlen(text, max));
    std::memcpy(buf, text, n);
    buf[n] = '\0';
    // Hands the new contents to the label; changing the buffer alone would not update what is
    // shown.
    wid_com_txt_set(obj, &btn->com.txt, nullptr);
}

void *wid_btn_attr_init(void *attr, int flag)
{
    (void)flag;
    if (attr != nullptr) {
        wid_btn_com_attr_init(&static_cast<wid_btn_t *>(attr)->com);
    }
    return attr;
}

lv_obj_t *wid_btn_create(lv_obj_t *parent, void *attr)
{
    if (parent == nullptr || attr == nullptr) {
        return nullptr;
    }
    wid_btn_t *btn = static_cast<wid_btn_t *>(attr);
    lv_obj_t *obj = wid_btn_com_create(parent, &btn->com);
    if (obj == nullptr) {
        return nullptr;
    }
    wid_com_event_attach(obj, &btn->click_evnt, WID_EVENT_KIND_CLICK);
    wid_com_event_attach(obj, &btn->press_evnt, WID_EVENT_KIND_PRESS);
    // A hold time of 0 means no long-press code, so the event is not attached at all.
    if (btn->lptime != 0) {
        wid_com_event_attach(obj, &btn->lp_evnt, WID_EVENT_KIND_REPEAT);
    }
    // This clamps the whole private group, not just the radius, so a too small rptime from the
    // package is corrected here as well.
    __wid_btn_pri_var_set(obj, &btn->rad, nullptr);
    wid_btn_com_anim_set(obj, &btn->com);
    return obj;
}

void wid_btn_attr_free(void *attr, lv_obj_t *obj)
{
    (void)obj;
    if (attr != nullptr) {
        wid_btn_com_attr_free(&static_cast<wid_btn_t *>(attr)->com);
    }
}

i32 wid_btn_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_btn_groups, WID_TAB_LEN(s_btn_groups), attr, obj, name, ref);
}

void wid_btn_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_btn_groups, WID_TAB_LEN(s_btn_groups), attr, obj, ref);
}

void wid_btn_start(void *attr, lv_obj_t *obj)
{
    if (attr != nullptr) {
        wid_btn_com_start(obj, &static_cast<wid_btn_t *>(attr)->com);
    }
}

void wid_btn_pic_cache(void *attr, u8 flag)
{
    if (attr != nullptr) {
        const wid_btn_com_t *com = &static_cast<const wid_btn_t *>(attr)->com;
        // Only the released picture is opened; the pressed one is left until it is needed.
        wid_btn_com_pic_cache(com, com->bg.color, flag);
    }
}

/* ---- shared with the lock button ---- */

void wid_btn_com_attr_init(wid_btn_com_t *com)
{
    wid_txt_str_init(&com->txt.str, com->base.name);
}

void wid_btn_com_attr_free(wid_btn_com_t *com)
{
    wid_txt_str_free(&com->txt.str);
}

lv_obj_t *wid_btn_com_create(lv_obj_t *parent, wid_btn_com_t *com)
{
    lv_obj_t *obj = lv_obj_create(parent);
    if (obj == nullptr) {
        return nullptr;
    }
    // Stored before any group is applied, so that code reached from the steps below can already
    // find the record.
    lv_obj_set_user_data(obj, com);
    // This removes local styles as well as those of the theme. Called after the steps below, it
    // would wipe the opacity, place and background they set.
    lv_obj_remove_style_all(obj);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    wid_com_base_apply(obj, &com->base, nullptr);
    wid_com_coord_apply_load(obj, &com->coord, &com->load);
    wid_com_bg2_apply(obj, &com->bg, nullptr);
    // The label becomes the object's first child; the lock button looks it up as child 0 to colour
    // its checked states.
    wid_com_txt_create(obj, &com->txt);
    return obj;
}

void wid_btn_com_anim_set(lv_obj_t *obj, const wid_btn_com_t *com)
{
    if (com->bg.type == WID_BG_COLOR) {
        wid_com_anim_set(obj, &com->trans);
    }
}

void wid_btn_com_start(lv_obj_t *obj, const wid_btn_com_t *com)
{
    wid_com_load_start(obj, &com->coord, com->base.opa, &com->load);
}

void wid_btn_com_pic_cache(const wid_btn_com_t *com, u16 pic, u8 flag)
{
    if (flag == 1 && com->load.type == 0) {
        return;
    }
    // With any other type the value is a colour, and looking it up as a picture id would open an
    // unrelated picture.
    if (com->bg.type != WID_BG_PIC && com->bg.type != WID_BG_PIC_ALT) {
        return;
    }
    const wid_pic_src_t *src = wid_com_pic_src((i16)pic);
    if (src != nullptr) {
        // Colour and frame number take part in the cache lookup along with the source. Black and
        // frame 0 are what a plain draw without recolouring asks for, so the first draw can find
        // this entry.
        _lv_img_cache_open(src, lv_color_black(), 0);
    }
}
