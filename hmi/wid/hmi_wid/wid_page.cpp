// The page widget type.
#include "hmi/wid/hmi_wid/wid_page.h"

#include <cstddef>

#include "hmi/core/hmi_page_dis.h"
#include "hmi/wid/wid_com/wid_com_load.h"
#include "hmi/wid/wid_com/wid_com_util.h"

/** Offset of the private group (tid .. close). */
#define WID_PAGE_OFS_PRIVATE 64

// Builds the page's background object from a packed record and routes script reads and writes of
// its attributes through a table of groups. Creation makes one plain object and, for an overlay, a
// second one right after it on the same parent. Both carry the record as user data, which is how
// the base setter finds the second one again. The setters expect pointers into the record itself,
// not copies of a group, because they step from their group to other fields of the record.
static i32 _page_private_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);

// The private group; overlay (offset 4) has no script name and is never clamped.
static const wid_attr_dsc_t s_page_private_tab[] = {
    {0, WID_ATTR_U8, "tid", 0, 255, 0, 255}, {0, WID_ATTR_U8, "bid", 1, 255, 0, 255},
    {0, WID_ATTR_U8, "lid", 2, 255, 0, 255}, {0, WID_ATTR_U8, "rid", 3, 255, 0, 255},
    {0, WID_ATTR_U8, "bgbl", 5, 1, 0, 1},    {0, WID_ATTR_U8, "close", 6, 1, 0, 1},
};

// Pairs the offset of a group with its finder and setter. The coordinates have no setter here;
// they are applied once, by wid_page_create.
static const wid_attr_group_t s_page_groups[] = {
    {"", offsetof(wid_page_t, base), wid_com_base_find, wid_page_base_apply},
    {"", offsetof(wid_page_t, coord), wid_com_coord_fixed_find, nullptr},
    {"load", offsetof(wid_page_t, load), wid_com_load_find, wid_com_load_var_set},
    {"bg", offsetof(wid_page_t, bg), wid_com_bg_find, wid_com_bg_apply},
    {"", WID_PAGE_OFS_PRIVATE, _page_private_find, wid_page_private_apply},
};
// The 4-byte effect at 30 is followed by five events of 6 bytes: 34, 40, 46, 52 and 58, which puts
// tid at 64. A field inserted before tid stops the build here.
static_assert(offsetof(wid_page_t, tid) == WID_PAGE_OFS_PRIVATE && offsetof(wid_page_t, load) == WID_PAGE_OFS_LOAD &&
                  offsetof(wid_page_t, init_bef_evnt) == WID_PAGE_OFS_LOAD_EVNT &&
                  offsetof(wid_page_t, init_aft_evnt) == WID_PAGE_OFS_LOADED_EVNT &&
                  offsetof(wid_page_t, leav_evnt) == WID_PAGE_OFS_LEAVE_EVNT,
              "offsets page display reads");

static i32 _page_private_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(s_page_private_tab, WID_TAB_LEN(s_page_private_tab), group, name, ref);
}

static void _page_private_clamp(wid_page_t *page)
{
    // Row offsets count from tid, so its address is passed and not the record's: close at 6 is
    // byte 64 + 6 = 70, the last of the 71.
    wid_com_attr_clamp(s_page_private_tab, WID_TAB_LEN(s_page_private_tab), &page->tid);
}

// The click catcher of an overlay page: the object after the page object, sharing its record.
static lv_obj_t *_page_catcher(lv_obj_t *obj)
{
    lv_obj_t *parent = obj != nullptr ? lv_obj_get_parent(obj) : nullptr;
    if (parent == nullptr) {
        return nullptr;
    }
    // LVGL returns null past the last child. The user data is compared because the next sibling
    // may be an unrelated object, for instance when the catcher could not be created.
    lv_obj_t *next = lv_obj_get_child(parent, (i32)lv_obj_get_index(obj) + 1);
    return (next != nullptr && lv_obj_get_user_data(next) == lv_obj_get_user_data(obj)) ? next : nullptr;
}

// A plain object on parent carrying the record: no styles, not scrollable.
static lv_obj_t *_page_obj_create(lv_obj_t *parent, void *attr)
{
    lv_obj_t *obj = lv_obj_create(parent);
    if (obj != nullptr) {
        lv_obj_set_user_data(obj, attr);
        lv_obj_remove_style_all(obj);
        lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    }
    return obj;
}

void *wid_page_attr_init(void *attr, int flag)
{
    (void)flag;
    return attr;
}

lv_obj_t *wid_page_create(lv_obj_t *parent, void *attr)
{
    wid_page_t *page = (wid_page_t *)attr;
    lv_obj_t *obj = _page_obj_create(parent, attr);
    if (obj == nullptr) {
        return nullptr;
    }
    // Has to be created directly after the page object, since _page_catcher looks only at the next
    // sibling. Being later, it also lies above the page. If it cannot be made, the page is still
    // returned without it.
    if (page->overlay != 0) {
        lv_obj_t *catcher = _page_obj_create(parent, attr);
        if (catcher != nullptr) {
            lv_obj_set_size(catcher, lv_disp_get_hor_res(nullptr), lv_disp_get_ver_res(nullptr));
            wid_com_event_attach(catcher, &page->click_evnt, WID_EVENT_KIND_CLICK);
            wid_com_event_attach(catcher, &page->press_evnt, WID_EVENT_KIND_PRESS);
        }
    }
    // Runs once the catcher exists, so that the record's touch setting reaches it too.
    wid_page_base_apply(obj, &page->base, nullptr);
    wid_com_coord_apply(obj, &page->coord, nullptr);
    wid_com_bg_apply(obj, &page->bg, nullptr);
    wid_com_event_attach(obj, &page->click_evnt, WID_EVENT_KIND_CLICK);
    wid_com_event_attach(obj, &page->press_evnt, WID_EVENT_KIND_PRESS);
    _page_private_clamp(page);
    return obj;
}

void wid_page_attr_free(void *attr, lv_obj_t *obj)
{
    (void)attr;
    (void)obj;
}

i32 wid_page_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_page_groups, WID_TAB_LEN(s_page_groups), attr, obj, name, ref);
}

void wid_page_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_page_groups, WID_TAB_LEN(s_page_groups), attr, obj, ref);
}

void wid_page_start(void *attr, lv_obj_t *obj)
{
    (void)attr;
    (void)obj;
}

void wid_page_pic_cache(void *attr, u8 flag)
{
    (void)flag;
    const wid_page_t *page = (const wid_page_t *)attr;
    if (page == nullptr || (page->bg.type != WID_BG_PIC && page->bg.type != WID_BG_PIC_ALT)) {
        return;
    }
    // For a picture background the colour field holds the picture id.
    const wid_pic_src_t *src = wid_com_pic_src((i16)page->bg.color);
    if (src != nullptr) {
        _lv_img_cache_open(src, lv_color_black(), 0);
    }
}

void wid_page_base_apply(lv_obj_t *obj, void *group, void *changed_field)
{
    wid_com_base_apply(obj, group, changed_field);
    // The base group is at offset 0, so its address is also the record's.
    wid_page_t *page = (wid_page_t *)group;
    if (obj == nullptr || page == nullptr) {
        return;
    }
    if (page->overlay != 0) {
        lv_obj_t *catcher = _page_catcher(obj);
        if (catcher != nullptr) {
            // LVGL's hit test passes over an object without the clickable flag, so with any touch
            // value but 1 a press goes to what lies beneath the catcher.
            if (page->base.touch == 1) {
                lv_obj_add_flag(catcher, LV_OBJ_FLAG_CLICKABLE);
            } else {
                lv_obj_clear_flag(catcher, LV_OBJ_FLAG_CLICKABLE);
            }
        }
    }
    wid_com_bg_apply(obj, &page->bg, nullptr);
}

void wid_page_private_apply(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)obj;
    (void)changed_field;
    if (group == nullptr) {
        return;
    }
    // The group starts at tid, so 64 bytes are taken off to reach the record that the slide update
    // needs.
    wid_page_t *page = (wid_page_t *)((u8 *)group - WID_PAGE_OFS_PRIVATE);
    _page_private_clamp(page);
    hmi_page_slide_update(lv_scr_act(), page);
}
