// The touch-area widget type: a transparent plain object that runs code on touches.
#include "hmi/wid/hmi_wid/wid_touch.h"

#include <cstddef>

// Puts an unstyled LVGL object over an area and hooks the record's click and press codes to it.
// The apply functions in the group table also serve creation, so a script write and the first
// build take the same path. The start and picture-cache slots have nothing to do.
static const wid_attr_group_t s_touch_groups[] = {
    {"", offsetof(wid_touch_t, base), wid_com_base_find, wid_com_base_apply},
    {"", offsetof(wid_touch_t, coord), wid_com_coord_find, wid_com_coord_apply},
};

void *wid_touch_attr_init(void *attr, int flag)
{
    (void)flag;
    return attr;
}

// In place at once: the area has no entrance effect.
lv_obj_t *wid_touch_create(lv_obj_t *parent, void *attr)
{
    if (parent == nullptr || attr == nullptr) {
        return nullptr;
    }
    wid_touch_t *t = static_cast<wid_touch_t *>(attr);
    lv_obj_t *obj = lv_obj_create(parent);
    if (obj == nullptr) {
        return nullptr;
    }
    lv_obj_set_user_data(obj, attr);
    // A plain LVGL object brings theme styles such as background, border and padding; without this
    // the area would be visible.
    lv_obj_remove_style_all(obj);
    // LVGL objects scroll by default, and a drag on the area could then become a scroll instead of
    // a click.
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    // A null changed field applies the group as a whole, as no single attribute was written.
    wid_com_base_apply(obj, &t->base, nullptr);
    wid_com_coord_apply(obj, &t->coord, nullptr);
    wid_com_event_attach(obj, &t->click_evnt, WID_EVENT_KIND_CLICK);
    wid_com_event_attach(obj, &t->press_evnt, WID_EVENT_KIND_PRESS);
    return obj;
}

void wid_touch_attr_free(void *attr, lv_obj_t *obj)
{
    (void)attr;
    (void)obj;
}

i32 wid_touch_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_touch_groups, WID_TAB_LEN(s_touch_groups), attr, obj, name, ref);
}

void wid_touch_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_touch_groups, WID_TAB_LEN(s_touch_groups), attr, obj, ref);
}

void wid_touch_start(void *attr, lv_obj_t *obj)
{
    (void)attr;
    (void)obj;
}

void wid_touch_pic_cache(void *attr, u8 flag)
{
    (void)attr;
    (void)flag;
}
