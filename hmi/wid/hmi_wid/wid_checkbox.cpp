// The check box widget type on the check-square class.
#include "hmi/wid/hmi_wid/wid_checkbox.h"

#include <cstddef>
#include <cstring>

#include "hmi/wid/lv_wid/lv_wid_check.h"
#include "hmi/wid/hmi_wid/wid_value_com.h"
#include "hmi/wid/wid_com/wid_com_load.h"

static void __wid_checkbox_base_var_set(lv_obj_t *obj, void *group, void *changed_field);
static void __wid_checkbox_bg_var_set(lv_obj_t *obj, void *group, void *changed_field);
static i32 __wid_checkbox_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_checkbox_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);
static void __wid_checkbox_value_changed(lv_event_t *e);

// Not static, as the header offers this table and its find function to other widgets with the same
// two-colour group.
const wid_attr_dsc_t wid_color2_tab[2] = {
    {0, WID_ATTR_U16, "color", offsetof(wid_color2_t, color), 0, 0, 0},
    {0, WID_ATTR_U16, "color2", offsetof(wid_color2_t, color2), 0, 0, 0},
};

// The offsets 0 and 1 are written out: the group starts at the shape and the value follows it
// directly in the packed record. Moving either field means changing these rows and the indexed
// accesses below.
static const wid_attr_dsc_t s_checkbox_pri_tab[] = {
    {0, WID_ATTR_U8, "shape", 0, 0, 0, 1},
    {0, WID_ATTR_U8, "val", 1, 0, 0, 1},
};

// The last group starts at the shape, and its functions receive that address. Base, background and
// private group have setters of their own; position and entrance effect use the common ones.
static const wid_attr_group_t s_checkbox_groups[] = {
    {"", offsetof(wid_checkbox_t, base), wid_com_base_find, __wid_checkbox_base_var_set},
    {"", offsetof(wid_checkbox_t, coord), wid_com_coord_find, wid_com_coord_apply},
    {"bg", offsetof(wid_checkbox_t, bg), wid_color2_find, __wid_checkbox_bg_var_set},
    {"load", offsetof(wid_checkbox_t, load), wid_com_load_find, wid_com_load_var_set},
    {"", offsetof(wid_checkbox_t, shape), __wid_checkbox_pri_find, __wid_checkbox_pri_var_set},
};

i32 wid_color2_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(wid_color2_tab, WID_TAB_LEN(wid_color2_tab), group, name, ref);
}

// The box stays opaque; "opa" fades only the check mark.
static void __wid_checkbox_base_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    if (obj == nullptr || group == nullptr) {
        return;
    }
    // The common function goes first, so that the opacities set below replace whatever it put on
    // these parts.
    wid_com_base_apply(obj, group, changed_field);
    const wid_base_attr_t *base = static_cast<const wid_base_attr_t *>(group);
    lv_obj_set_style_opa(obj, LV_OPA_COVER, LV_PART_MAIN);
    lv_obj_set_style_opa(obj, LV_OPA_COVER, LV_PART_INDICATOR | LV_STATE_CHECKED);
    // The mark is the background of the checked indicator, so the widget's opacity goes here and
    // leaves the box untouched.
    lv_obj_set_style_bg_opa(obj, base->opa, LV_PART_INDICATOR | LV_STATE_CHECKED);
}

static void __wid_checkbox_bg_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    if (obj == nullptr || group == nullptr) {
        return;
    }
    const wid_color2_t *bg = static_cast<const wid_color2_t *>(group);
    lv_color_t c;
    c.full = bg->color;
    lv_obj_set_style_bg_color(obj, c, LV_PART_MAIN);
    c.full = bg->color2;
    // Set for the checked state only, the state in which the mark is shown.
    lv_obj_set_style_bg_color(obj, c, LV_PART_INDICATOR | LV_STATE_CHECKED);
}

// "val" is the object's checked state; without an object (a global widget of a page not shown) the
// record's value.
static i32 __wid_checkbox_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    // A touch changes the object, not the record, so the record's value is refreshed before the
    // reference to it is handed out. Other names need no refresh.
    if (std::strcmp(name, "val") == 0) {
        wid_value_val_refresh(obj, &static_cast<u8 *>(group)[1]);
    }
    return wid_com_attr_find(s_checkbox_pri_tab, WID_TAB_LEN(s_checkbox_pri_tab), group, name, ref);
}

static void __wid_checkbox_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    if (obj == nullptr || group == nullptr) {
        return;
    }
    // Brings both bytes into 0..1 before they are used, so a stored shape of 7 counts as 1,
    // square.
    wid_com_attr_clamp(s_checkbox_pri_tab, WID_TAB_LEN(s_checkbox_pri_tab), group);
    const u8 *pri = static_cast<const u8 *>(group);
    // LVGL's circle radius rounds the corners as far as they go, which gives a true circle because
    // creation makes the box square.
    lv_coord_t radius = pri[0] == 0 ? LV_RADIUS_CIRCLE : 0;
    lv_obj_set_style_radius(obj, radius, LV_PART_MAIN);
    // The mark takes the same radius as the box, so that the two shapes match.
    lv_obj_set_style_radius(obj, radius, LV_PART_INDICATOR);
    wid_value_val_apply(obj, pri[1]);
    lv_obj_invalidate(obj);
}

static void __wid_checkbox_value_changed(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    wid_checkbox_t *cb = static_cast<wid_checkbox_t *>(lv_obj_get_user_data(obj));
    if (cb != nullptr) {
        // Passes the record's value along with both event codes, so the stored state and the code
        // to run are settled in one place shared with other two-state widgets.
        wid_value_toggled(obj, &cb->val, &cb->off_evnt, &cb->on_evnt);
    }
}

void *wid_checkbox_attr_init(void *attr, int flag)
{
    (void)flag;
    return attr;
}

lv_obj_t *wid_checkbox_create(lv_obj_t *parent, void *attr)
{
    // Both the parent and the record are required; nothing has been created yet, so there is
    // nothing to undo.
    if (parent == nullptr || attr == nullptr) {
        return nullptr;
    }
    wid_checkbox_t *cb = static_cast<wid_checkbox_t *>(attr);
    lv_obj_t *obj = lv_wid_check_create(parent);
    if (obj == nullptr) {
        return nullptr;
    }
    // Set before the callback is attached, since the callback finds the value and the event codes
    // through it.
    lv_obj_set_user_data(obj, attr);
    __wid_checkbox_base_var_set(obj, &cb->base, nullptr);
    // Changes the record itself and must come before the coordinates are applied, or the object
    // would keep the unequal sides.
    wid_com_coord_square(&cb->coord);
    wid_com_coord_apply_load(obj, &cb->coord, &cb->load);
    __wid_checkbox_bg_var_set(obj, &cb->bg, nullptr);
    __wid_checkbox_pri_var_set(obj, &cb->shape, nullptr);
    // Attached after the stored value has been applied, so setting up a box that starts checked
    // cannot reach this callback and run its code.
    lv_obj_add_event_cb(obj, __wid_checkbox_value_changed, LV_EVENT_VALUE_CHANGED, nullptr);
    return obj;
}

// Nothing was allocated for the record or the object here, so there is nothing to release.
void wid_checkbox_attr_free(void *attr, lv_obj_t *obj)
{
    (void)attr;
    (void)obj;
}

i32 wid_checkbox_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_checkbox_groups, WID_TAB_LEN(s_checkbox_groups), attr, obj, name, ref);
}

void wid_checkbox_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_checkbox_groups, WID_TAB_LEN(s_checkbox_groups), attr, obj, ref);
}

void wid_checkbox_start(void *attr, lv_obj_t *obj)
{
    const auto *rec = static_cast<const wid_checkbox_t *>(attr);
    if (rec != nullptr) {
        // Gets the target position and the opacity from the record, because the entrance effect
        // has to end in the state the record describes.
        wid_com_load_start(obj, &rec->coord, rec->base.opa, &rec->load);
    }
}

// Box and mark are drawn from colours and a radius, so there is no picture to prepare.
void wid_checkbox_pic_cache(void *attr, u8 flag)
{
    (void)attr;
    (void)flag;
}
