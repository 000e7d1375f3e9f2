// The lock button type on the push button's creation steps.
#include "hmi/wid/hmi_wid/wid_btn_lock.h"

#include <cstring>

#include "hmi/wid/hmi_wid/wid_value_com.h"
#include "hmi/wid/wid_com/wid_com_anim.h"
#include "hmi/wid/wid_com/wid_com_load.h"

static void __wid_btn_lock_base_var_set(lv_obj_t *obj, void *group, void *changed_field);
static void __wid_btn_lock_bg_var_set(lv_obj_t *obj, void *group, void *changed_field);
static i32 __wid_btn_lock_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_btn_lock_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);
static void __wid_btn_lock_value_changed(lv_event_t *e);

// Offsets within the private group, which starts at `rad`; the functions below index the group's
// bytes with them, which works as both fields are single bytes.
#define LOCK_PRI(f) (offsetof(wid_btn_lock_t, f) - offsetof(wid_btn_lock_t, rad))
// Both attributes can be written, and "val" is limited to 0 and 1, unchecked and checked.
static const wid_attr_dsc_t s_lock_pri_tab[] = {
    {0, WID_ATTR_U8, "rad", LOCK_PRI(rad), 0, 0, 100},
    {0, WID_ATTR_U8, "val", LOCK_PRI(val), 0, 0, 1},
};

// The groups are those of the push button, with local functions where the checked state matters:
// the background has four looks instead of two, and "val" has to agree with the object. "trans"
// can be read but not set.
static const wid_attr_group_t s_lock_groups[] = {
    {"", offsetof(wid_btn_lock_t, com.base), wid_com_base_find, __wid_btn_lock_base_var_set},
    {"", offsetof(wid_btn_lock_t, com.coord), wid_com_coord_find, wid_com_coord_apply},
    {"bg", offsetof(wid_btn_lock_t, com.bg), wid_com_bg2_find, __wid_btn_lock_bg_var_set},
    {"load", offsetof(wid_btn_lock_t, com.load), wid_com_load_find, wid_com_load_var_set},
    {"trans", offsetof(wid_btn_lock_t, com.trans), wid_com_anim_find, nullptr},
    {"txt", offsetof(wid_btn_lock_t, com.txt), wid_com_txt_find, wid_com_txt_set},
    {"", offsetof(wid_btn_lock_t, rad), __wid_btn_lock_pri_find, __wid_btn_lock_pri_var_set},
};

// wid_btn_com_create stores the address of `com`, so the cast needs `com` to stay the first member
// of the record.
static wid_btn_lock_t *lock_of(lv_obj_t *obj)
{
    return obj != nullptr ? static_cast<wid_btn_lock_t *>(lv_obj_get_user_data(obj)) : nullptr;
}

// The text opacity is left as it is.
static void __wid_btn_lock_base_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    wid_btn_lock_t *lock = lock_of(obj);
    if (lock == nullptr || group == nullptr) {
        return;
    }
    wid_com_base_apply(obj, group, changed_field);
    // The background is applied again because it follows the opacity. The shared step is enough
    // here: it sets the released and pressed looks, and the checked colours do not change with
    // "opa".
    wid_com_bg2_apply(obj, &lock->com.bg, nullptr);
}

// Both values for released and pressed, then the checked states: the second value while checked, the
// first while a checked button is pressed; the label's colour (inherited from the object) likewise.
static void __wid_btn_lock_bg_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    wid_btn_lock_t *lock = lock_of(obj);
    if (lock == nullptr || group == nullptr) {
        return;
    }
    // Sets the released and pressed looks; the two calls below add the checked ones. Together:
    // unchecked shows the first value, unchecked and pressed the second, checked the second,
    // checked and pressed the first.
    wid_com_bg2_apply(obj, group, changed_field);
    const wid_bg2_t *bg = &lock->com.bg;
    // The combined state needs a style of its own. Without it the plain pressed style would win
    // over the checked one, both with the second value, and pressing a checked button would show
    // no change.
    wid_com_bg_set(obj, bg->type, bg->color, LV_PART_MAIN | LV_STATE_CHECKED | LV_STATE_PRESSED);
    wid_com_bg_set(obj, bg->type, bg->color2, LV_PART_MAIN | LV_STATE_CHECKED);
    // The label is absent if it could not be created, and child 0 might then be something else, so
    // both presence and class are checked before the text colours are set.
    lv_obj_t *label = lv_obj_get_child(obj, 0);
    if (label != nullptr && lv_obj_check_type(label, &lv_label_class)) {
        lv_color_t c;
        c.full = lock->com.txt.color;
        lv_obj_set_style_text_color(obj, c, LV_PART_MAIN | LV_STATE_CHECKED | LV_STATE_PRESSED);
        c.full = lock->com.txt.color2;
        lv_obj_set_style_text_color(obj, c, LV_PART_MAIN | LV_STATE_CHECKED);
    }
}

// "val" is the object's checked state; without an object the record's value.
static i32 __wid_btn_lock_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    // The object toggles by itself on a click, so the record's value is brought up to date before
    // the lookup below hands out a reference to it. "rad" changes only through the record and
    // needs no refresh.
    if (std::strcmp(name, "val") == 0) {
        wid_value_val_refresh(obj, &static_cast<u8 *>(group)[LOCK_PRI(val)]);
    }
    return wid_com_attr_find(s_lock_pri_tab, WID_TAB_LEN(s_lock_pri_tab), group, name, ref);
}

// A written "val" checks or unchecks without running either code.
static void __wid_btn_lock_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    if (obj == nullptr || group == nullptr || lv_obj_get_user_data(obj) == nullptr) {
        return;
    }
    // Brings both values into range first, as the radius and the checked state are taken from the
    // record's bytes below.
    wid_com_attr_clamp(s_lock_pri_tab, WID_TAB_LEN(s_lock_pri_tab), group);
    const u8 *pri = static_cast<const u8 *>(group);
    wid_com_radius_set(obj, pri[LOCK_PRI(rad)], LV_PART_MAIN | LV_STATE_DEFAULT);
    wid_value_val_apply(obj, pri[LOCK_PRI(val)]);
}

// Runs when a click has toggled the object. The shared step gets the record's value and both
// codes, the one for switching off first and the one for switching on second; swapping the two
// arguments would run the wrong code.
static void __wid_btn_lock_value_changed(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    wid_btn_lock_t *lock = lock_of(obj);
    if (lock != nullptr) {
        wid_value_toggled(obj, &lock->val, &lock->off_evnt, &lock->on_evnt);
    }
}

void *wid_btn_lock_attr_init(void *attr, int flag)
{
    (void)flag;
    if (attr != nullptr) {
        wid_btn_com_attr_init(&static_cast<wid_btn_lock_t *>(attr)->com);
    }
    return attr;
}

lv_obj_t *wid_btn_lock_create(lv_obj_t *parent, void *attr)
{
    if (parent == nullptr || attr == nullptr) {
        return nullptr;
    }
    wid_btn_lock_t *lock = static_cast<wid_btn_lock_t *>(attr);
    lv_obj_t *obj = wid_btn_com_create(parent, &lock->com);
    if (obj == nullptr) {
        return nullptr;
    }
    // With this flag LVGL toggles the checked state on a click and sends LV_EVENT_VALUE_CHANGED,
    // on which the handler attached below depends.
    lv_obj_add_flag(obj, LV_OBJ_FLAG_CHECKABLE);
    // wid_btn_com_create has set only the released and pressed looks. This adds the checked ones
    // and has to follow it, because the text colours are set only once the label exists.
    __wid_btn_lock_bg_var_set(obj, &lock->com.bg, nullptr);
    __wid_btn_lock_pri_var_set(obj, &lock->rad, nullptr);
    // Attached after the starting value has been applied, so that a button created as checked does
    // not run its switch-on code.
    lv_obj_add_event_cb(obj, __wid_btn_lock_value_changed, LV_EVENT_VALUE_CHANGED, nullptr);
    // Comes last, so the starting state is set while no press feedback is in place yet.
    wid_btn_com_anim_set(obj, &lock->com);
    return obj;
}

void wid_btn_lock_attr_free(void *attr, lv_obj_t *obj)
{
    (void)obj;
    if (attr != nullptr) {
        wid_btn_com_attr_free(&static_cast<wid_btn_lock_t *>(attr)->com);
    }
}

i32 wid_btn_lock_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_lock_groups, WID_TAB_LEN(s_lock_groups), attr, obj, name, ref);
}

void wid_btn_lock_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    // The reference comes from wid_btn_lock_var_find on the same group table, so both must keep
    // using s_lock_groups.
    wid_com_attr_group_set(s_lock_groups, WID_TAB_LEN(s_lock_groups), attr, obj, ref);
}

void wid_btn_lock_start(void *attr, lv_obj_t *obj)
{
    if (attr != nullptr) {
        wid_btn_com_start(obj, &static_cast<wid_btn_lock_t *>(attr)->com);
    }
}

// The picture the button shows first: the second while checked.
void wid_btn_lock_pic_cache(void *attr, u8 flag)
{
    if (attr != nullptr) {
        const wid_btn_lock_t *lock = static_cast<const wid_btn_lock_t *>(attr);
        // No object is passed in, so the record's value decides: val 1 opens the picture in
        // color2, val 0 the one in color.
        wid_btn_com_pic_cache(&lock->com, lock->val == 1 ? lock->com.bg.color2 : lock->com.bg.color, flag);
    }
}
