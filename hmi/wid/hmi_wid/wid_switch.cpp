// The switch widget type on the switch class.
#include "hmi/wid/hmi_wid/wid_switch.h"

#include <cstddef>
#include <cstring>

#include "hmi/wid/lv_wid/lv_wid_switch.h"
#include "hmi/wid/hmi_wid/wid_value_com.h"
#include "hmi/wid/wid_com/wid_com_load.h"

// Shows a two-state record as an LVGL switch object and keeps the two in step. Colours for both
// states are stored as styles up front, so a toggle needs no restyling here. Script writes travel
// through s_switch_groups to the setters; a toggle by the user arrives as a value event, which
// hands the record's value and its on and off code to wid_value_toggled. Reading "val" first
// refreshes the record from the object.
static void __wid_switch_base_var_set(lv_obj_t *obj, void *group, void *changed_field);
static void __wid_switch_bg_var_set(lv_obj_t *obj, void *group, void *changed_field);
static void __wid_switch_bg2_var_set(lv_obj_t *obj, void *group, void *changed_field);
static i32 __wid_switch_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_switch_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);
static void __wid_switch_value_changed(lv_event_t *e);

// Offsets 0 and 1 are the adjacent bytes size and val; the find and apply functions below index
// the group in the same way. size may pass 100, which makes the knob larger than the track's
// shorter side.
static const wid_attr_dsc_t s_switch_pri_tab[] = {
    {0, WID_ATTR_U8, "size", 0, 80, 0, 255},
    {0, WID_ATTR_U8, "val", 1, 0, 0, 1},
};

// "bg" and "bg2" have the same layout and share one find function; only their setters differ, the
// first for the unchecked state and the second for the checked one.
static const wid_attr_group_t s_switch_groups[] = {
    {"", offsetof(wid_switch_t, base), wid_com_base_find, __wid_switch_base_var_set},
    {"", offsetof(wid_switch_t, coord), wid_com_coord_find, wid_com_coord_apply},
    {"bg", offsetof(wid_switch_t, bg), wid_color2_find, __wid_switch_bg_var_set},
    {"bg2", offsetof(wid_switch_t, bg2), wid_color2_find, __wid_switch_bg2_var_set},
    {"load", offsetof(wid_switch_t, load), wid_com_load_find, wid_com_load_var_set},
    {"", offsetof(wid_switch_t, size), __wid_switch_pri_find, __wid_switch_pri_var_set},
};

static void __wid_switch_base_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    if (obj == nullptr || group == nullptr) {
        return;
    }
    wid_com_base_apply(obj, group, changed_field);
    const wid_base_attr_t *base = static_cast<const wid_base_attr_t *>(group);
    // The record's opacity moves to the backgrounds of track and knob, and the overall opacity
    // returns to full so that it is not applied twice. This must follow wid_com_base_apply.
    lv_obj_set_style_opa(obj, LV_OPA_COVER, LV_PART_MAIN);
    lv_obj_set_style_opa(obj, LV_OPA_COVER, LV_PART_KNOB);
    lv_obj_set_style_bg_opa(obj, base->opa, LV_PART_MAIN);
    lv_obj_set_style_bg_opa(obj, base->opa, LV_PART_KNOB);
}

// Track and knob colours of one state.
static void switch_colors_set(lv_obj_t *obj, const void *group, lv_state_t state)
{
    if (obj == nullptr || group == nullptr) {
        return;
    }
    const wid_color2_t *bg = static_cast<const wid_color2_t *>(group);
    lv_color_t c;
    c.full = bg->color;
    // The selector joins part and state, so LVGL itself picks the matching colour whenever the
    // checked state changes.
    lv_obj_set_style_bg_color(obj, c, LV_PART_MAIN | state);
    c.full = bg->color2;
    lv_obj_set_style_bg_color(obj, c, LV_PART_KNOB | state);
}

static void __wid_switch_bg_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    switch_colors_set(obj, group, LV_STATE_DEFAULT);
}

static void __wid_switch_bg2_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    switch_colors_set(obj, group, LV_STATE_CHECKED);
}

// "val" is the object's checked state; without an object the record's value.
static i32 __wid_switch_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    // The refresh comes before the lookup so that the reference made from the group sees the
    // current state. `name` is compared at once and must not be null.
    if (std::strcmp(name, "val") == 0) {
        wid_value_val_refresh(obj, &static_cast<u8 *>(group)[1]);
    }
    return wid_com_attr_find(s_switch_pri_tab, WID_TAB_LEN(s_switch_pri_tab), group, name, ref);
}

// The knob is size % of the record's shorter side: its pads grow (or shrink) the class's knob.
static void __wid_switch_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    if (obj == nullptr || group == nullptr) {
        return;
    }
    wid_com_attr_clamp(s_switch_pri_tab, WID_TAB_LEN(s_switch_pri_tab), group);
    const wid_switch_t *sw = static_cast<const wid_switch_t *>(lv_obj_get_user_data(obj));
    const u8 *pri = static_cast<const u8 *>(group);
    if (sw != nullptr) {
        // Takes the size from the record and not from the object, so no layout pass is needed
        // first.
        i32 m = sw->coord.w < sw->coord.h ? sw->coord.w : sw->coord.h;
        // Divided by 200 because the pad counts on both sides of the knob. With a shorter side of
        // 30, size 80 gives 30 * -20 / 200 = -3, a knob 6 smaller; size 120 gives +3, a knob 6
        // larger; size 100 leaves it unchanged.
        lv_obj_set_style_pad_all(obj, (lv_coord_t)(m * ((i32)pri[0] - 100) / 200), LV_PART_KNOB);
    }
    wid_value_val_apply(obj, pri[1]);
    // Fixed for every switch; no attribute of the record selects the direction.
    lv_obj_set_style_base_dir(obj, LV_BASE_DIR_RTL, LV_PART_MAIN);
    // A knob above 100 % can reach outside the object, and without the new margin its edge would
    // be clipped.
    lv_obj_refresh_ext_draw_size(obj);
    lv_obj_invalidate(obj);
}

static void __wid_switch_value_changed(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    wid_switch_t *sw = static_cast<wid_switch_t *>(lv_obj_get_user_data(obj));
    if (sw != nullptr) {
        // The off code is passed before the on code; keep that order when changing the record.
        wid_value_toggled(obj, &sw->val, &sw->off_evnt, &sw->on_evnt);
    }
}

void *wid_switch_attr_init(void *attr, int flag)
{
    (void)flag;
    return attr;
}

lv_obj_t *wid_switch_create(lv_obj_t *parent, void *attr)
{
    if (parent == nullptr || attr == nullptr) {
        return nullptr;
    }
    wid_switch_t *sw = static_cast<wid_switch_t *>(attr);
    lv_obj_t *obj = lv_wid_switch_create(parent);
    if (obj == nullptr) {
        return nullptr;
    }
    // The knob's size is worked out from the record found here; without it the private setter
    // would skip the pads.
    lv_obj_set_user_data(obj, attr);
    __wid_switch_base_var_set(obj, &sw->base, nullptr);
    wid_com_coord_apply_load(obj, &sw->coord, &sw->load);
    __wid_switch_bg_var_set(obj, &sw->bg, nullptr);
    __wid_switch_bg2_var_set(obj, &sw->bg2, nullptr);
    __wid_switch_pri_var_set(obj, &sw->size, nullptr);
    // Added only after the initial value is applied, so building the page cannot run the on or off
    // code through this handler.
    lv_obj_add_event_cb(obj, __wid_switch_value_changed, LV_EVENT_VALUE_CHANGED, nullptr);
    return obj;
}

void wid_switch_attr_free(void *attr, lv_obj_t *obj)
{
    (void)attr;
    (void)obj;
}

i32 wid_switch_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_switch_groups, WID_TAB_LEN(s_switch_groups), attr, obj, name, ref);
}

void wid_switch_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_switch_groups, WID_TAB_LEN(s_switch_groups), attr, obj, ref);
}

// Passes the record's own opacity along with its place, as the effect's settings alone hold
// neither.
void wid_switch_start(void *attr, lv_obj_t *obj)
{
    const auto *rec = static_cast<const wid_switch_t *>(attr);
    if (rec != nullptr) {
        wid_com_load_start(obj, &rec->coord, rec->base.opa, &rec->load);
    }
}

// The switch is drawn in colours only, so there is no picture to load ahead.
void wid_switch_pic_cache(void *attr, u8 flag)
{
    (void)attr;
    (void)flag;
}
