// The screen widget type of the sleep page.
#include "hmi/wid/hmi_wid/wid_screen.h"

#include <cstddef>

#include "hmi/core/hmi_screen_sleep.h"

// Builds the background object of the sleep page from a packed record and gives scripts access to
// that record by name. wid_screen_create applies the base, coordinate and background groups once;
// later lookups and writes go through s_screen_groups, which pairs a part of the record with its
// find and apply functions. The sleep settings change nothing on the object: applying them clamps
// the record and calls hmi_screen_sleep_trig_set. The object keeps the record as its user data, so
// the record must outlive it.
static i32 _screen_private_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void _screen_private_apply(lv_obj_t *obj, void *group, void *changed_field);

// The sleep settings: read-only to scripts.
static const wid_attr_dsc_t s_screen_private_tab[] = {
    {1, WID_ATTR_U8, "trig", 0, 1, 1, 3},
    {1, WID_ATTR_U16, "time", 1, 10, 10, 65535},
    {1, WID_ATTR_U8, "bl", 3, 100, 0, 100},
};

static const wid_attr_group_t s_screen_groups[] = {
    {"", offsetof(wid_screen_t, base), wid_com_base_find, wid_com_base_apply},
    {"", offsetof(wid_screen_t, coord), wid_com_coord_find, wid_com_coord_apply},
    {"bg", offsetof(wid_screen_t, bg), wid_com_bg_find, wid_com_bg_apply},
    {"", offsetof(wid_screen_t, trig), _screen_private_find, _screen_private_apply},
};

static i32 _screen_private_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    // `group` points at trig in the packed record, so time starts at byte 1 and bl at byte 3, as
    // in the table.
    return wid_com_attr_find(s_screen_private_tab, WID_TAB_LEN(s_screen_private_tab), group, name, ref);
}

static void _screen_private_apply(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)obj;
    (void)changed_field;
    if (group != nullptr) {
        wid_com_attr_clamp(s_screen_private_tab, WID_TAB_LEN(s_screen_private_tab), group);
        // Takes no argument, so the record has to hold the clamped settings before this call.
        hmi_screen_sleep_trig_set();
    }
}

void *wid_screen_attr_init(void *attr, int flag)
{
    (void)flag;
    return attr;
}

lv_obj_t *wid_screen_create(lv_obj_t *parent, void *attr)
{
    wid_screen_t *scr = (wid_screen_t *)attr;
    lv_obj_t *obj = lv_obj_create(parent);
    if (obj == nullptr) {
        return nullptr;
    }
    lv_obj_set_user_data(obj, attr);
    // Drops local styles too, so it must precede the three apply calls, whose styles it would
    // erase.
    lv_obj_remove_style_all(obj);
    wid_com_base_apply(obj, &scr->base, nullptr);
    wid_com_coord_apply(obj, &scr->coord, nullptr);
    wid_com_bg_apply(obj, &scr->bg, nullptr);
    return obj;
}

void wid_screen_attr_free(void *attr, lv_obj_t *obj)
{
    (void)attr;
    (void)obj;
}

i32 wid_screen_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_screen_groups, WID_TAB_LEN(s_screen_groups), attr, obj, name, ref);
}

void wid_screen_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_screen_groups, WID_TAB_LEN(s_screen_groups), attr, obj, ref);
}

void wid_screen_start(void *attr, lv_obj_t *obj)
{
    (void)attr;
    (void)obj;
}

void wid_screen_pic_cache(void *attr, u8 flag)
{
    (void)attr;
    (void)flag;
}
