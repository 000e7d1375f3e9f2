// The picture widget type: a plain object with a package picture as its background.
#include "hmi/wid/hmi_wid/wid_img.h"

#include <cstddef>

#include "hmi/wid/wid_com/wid_com_load.h"
#include "hmi/wid/wid_com/wid_com_util.h"

// Shows one package picture as the background of a plain LVGL object and lets the fields of its
// record be found by name and written. Creation links the record to the object, applies the shared
// groups, and draws through the same setter that the group table holds for later writes. Lookup
// and write both go through that table, so they must be given the same record.
static i32 __wid_img_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_img_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);

// Offsets count from "mode", where the private group starts: "mode" is byte 0 and "pic" follows
// unaligned at byte 1.
static const wid_attr_dsc_t s_img_pri_tab[] = {
    {1, WID_ATTR_U8, "mode", 0, 0, 0, 1},
    {0, WID_ATTR_U16, "pic", 1, 0, 0, 0},
};

// Each row ties a part of the record, by its offset, to the function that finds a name in it and
// the one that applies it.
static const wid_attr_group_t s_img_groups[] = {
    {"", offsetof(wid_img_t, base), wid_com_base_find, wid_com_base_apply},
    {"", offsetof(wid_img_t, coord), wid_com_coord_find, wid_com_coord_apply},
    {"load", offsetof(wid_img_t, load), wid_com_load_find, wid_com_load_var_set},
    {"", offsetof(wid_img_t, mode), __wid_img_pri_find, __wid_img_pri_var_set},
};

static i32 __wid_img_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(s_img_pri_tab, WID_TAB_LEN(s_img_pri_tab), group, name, ref);
}

// The picture as the background: from the object's corner (placement 2) or shifted back by the
// object's place in its parent (placement 3), at the base opacity.
static void __wid_img_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    if (obj == nullptr || group == nullptr) {
        return;
    }
    wid_com_attr_clamp(s_img_pri_tab, WID_TAB_LEN(s_img_pri_tab), group);
    // Read as bytes because the 16-bit picture id lies at an odd offset of the packed group.
    const u8 *pri = static_cast<const u8 *>(group);
    wid_com_bg_set(obj, pri[0] == 1 ? WID_BG_PIC_ALT : WID_BG_PIC, wid_rd_u16(pri + 1), LV_PART_MAIN);
}

void *wid_img_attr_init(void *attr, int flag)
{
    (void)flag;
    return attr;
}

lv_obj_t *wid_img_create(lv_obj_t *parent, void *attr)
{
    if (parent == nullptr || attr == nullptr) {
        return nullptr;
    }
    wid_img_t *img = static_cast<wid_img_t *>(attr);
    lv_obj_t *obj = lv_obj_create(parent);
    if (obj == nullptr) {
        return nullptr;
    }
    lv_obj_set_user_data(obj, attr);
    // Clears the theme's styles; run after the apply calls below, it would wipe the local styles
    // they set.
    lv_obj_remove_style_all(obj);
    wid_com_base_apply(obj, &img->base, nullptr);
    wid_com_coord_apply_load(obj, &img->coord, &img->load);
    wid_com_event_attach(obj, &img->click_evnt, WID_EVENT_KIND_CLICK);
    wid_com_event_attach(obj, &img->press_evnt, WID_EVENT_KIND_PRESS);
    __wid_img_pri_var_set(obj, &img->mode, nullptr);
    return obj;
}

void wid_img_attr_free(void *attr, lv_obj_t *obj)
{
    (void)attr;
    (void)obj;
}

i32 wid_img_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_img_groups, WID_TAB_LEN(s_img_groups), attr, obj, name, ref);
}

void wid_img_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_img_groups, WID_TAB_LEN(s_img_groups), attr, obj, ref);
}

void wid_img_start(void *attr, lv_obj_t *obj)
{
    // An object with no record linked to it is left alone.
    if (attr == nullptr || obj == nullptr || lv_obj_get_user_data(obj) == nullptr) {
        return;
    }
    wid_img_t *img = static_cast<wid_img_t *>(attr);
    wid_com_load_start(obj, &img->coord, img->base.opa, &img->load);
}

// Opened whatever the mode: both placements draw the same decoded picture.
void wid_img_pic_cache(void *attr, u8 flag)
{
    const wid_img_t *img = static_cast<const wid_img_t *>(attr);
    // With flag 1, a widget whose load type is 0 is skipped; with another flag the load type does
    // not matter.
    if (img == nullptr || (flag == 1 && img->load.type == 0)) {
        return;
    }
    const wid_pic_src_t *src = wid_com_pic_src((i16)img->pic);
    if (src != nullptr) {
        // Opening puts the picture in LVGL's image cache ahead of its first drawing.
        _lv_img_cache_open(src, lv_color_black(), 0);
    }
}
