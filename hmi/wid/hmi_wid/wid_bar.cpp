// The bar widget type on the bar class.
#include "hmi/wid/hmi_wid/wid_bar.h"

#include <cstddef>
#include <initializer_list>

#include "hmi/wid/lv_wid/lv_wid_bar.h"
#include "hmi/wid/hmi_wid/wid_value_com.h"
#include "hmi/wid/wid_com/wid_com_load.h"
#include "hmi/wid/wid_com/wid_com_util.h"

static void __wid_bar_base_var_set(lv_obj_t *obj, void *group, void *changed_field);
static void __wid_bar_bg_var_set(lv_obj_t *obj, void *group, void *changed_field);
static i32 __wid_bar_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_bar_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);

// The offsets 0, 1 and 2 are written out by hand and count from `dir`. They hold only while dir,
// rad and val stay adjacent single bytes in this order in the packed record.
static const wid_attr_dsc_t s_bar_pri_tab[] = {
    {0, WID_ATTR_U8, "dir", 0, 0, 0, 1},
    {0, WID_ATTR_U8, "rad", 1, 0, 0, 100},
    {0, WID_ATTR_U8, "val", 2, 0, 0, 100},
};

// The last group has no struct of its own: it starts at `dir` and runs over the three bytes at the
// end of the record. The base and bg groups go through local setters because a bar spreads opacity
// and background over two parts.
static const wid_attr_group_t s_bar_groups[] = {
    {"", offsetof(wid_bar_t, base), wid_com_base_find, __wid_bar_base_var_set},
    {"", offsetof(wid_bar_t, coord), wid_com_coord_find, wid_com_coord_apply},
    {"bg", offsetof(wid_bar_t, bg), wid_com_bg2_find, __wid_bar_bg_var_set},
    {"load", offsetof(wid_bar_t, load), wid_com_load_find, wid_com_load_var_set},
    {"", offsetof(wid_bar_t, dir), __wid_bar_pri_find, __wid_bar_pri_var_set},
};

// The record is found through the user data that wid_bar_create sets; until then this gives null
// and the setters return without effect.
static wid_bar_t *bar_of(lv_obj_t *obj)
{
    return static_cast<wid_bar_t *>(lv_obj_get_user_data(obj));
}

// A colour bar fades its track and indicator by "opa", a picture bar its pictures.
static void __wid_bar_base_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    wid_bar_t *bar = obj != nullptr ? bar_of(obj) : nullptr;
    if (bar == nullptr || group == nullptr) {
        return;
    }
    wid_com_base_apply(obj, group, changed_field);
    // The object itself is put back to full opacity, because the part styles below carry "opa".
    // Applied at both levels it would count twice: 128 of 255 would come out as about 64.
    lv_obj_set_style_opa(obj, LV_OPA_COVER, LV_PART_ANY | LV_STATE_ANY);
    u8 opa = bar->base.opa;
    bool colour = bar->bg.type == WID_BG_COLOR;
    // Each part shows either its colour or its picture, never both. With opa 128 a colour bar gets
    // 128 for the colour and 0 for the picture; a picture bar gets the reverse.
    for (lv_part_t part : {LV_PART_MAIN, LV_PART_INDICATOR}) {
        lv_obj_set_style_bg_opa(obj, colour ? opa : (u8)LV_OPA_TRANSP, part);
        lv_obj_set_style_bg_img_opa(obj, colour ? (u8)LV_OPA_TRANSP : opa, part);
    }
}

// The track is the first value, the indicator the second: pictures for type 1, else colours.
static void bar_bg_set(lv_obj_t *obj, const wid_bg2_t *bg)
{
    // For a picture bar the two colour fields hold picture ids, hence the cast to i16 before the
    // lookup.
    if (bg->type == WID_BG_PIC) {
        lv_obj_set_style_bg_img_src(obj, wid_com_pic_src((i16)bg->color), LV_PART_MAIN);
        lv_obj_set_style_bg_img_tiled(obj, 2, LV_PART_MAIN);
        lv_obj_set_style_bg_img_src(obj, wid_com_pic_src((i16)bg->color2), LV_PART_INDICATOR);
        lv_obj_set_style_bg_img_tiled(obj, 0, LV_PART_INDICATOR);
        return;
    }
    // The record's value goes into the colour word as it is, without channel conversion, so it
    // must already be in the display's colour format.
    lv_color_t c;
    c.full = bg->color;
    lv_obj_set_style_bg_color(obj, c, LV_PART_MAIN);
    lv_obj_set_style_bg_img_opa(obj, LV_OPA_TRANSP, LV_PART_MAIN);
    c.full = bg->color2;
    lv_obj_set_style_bg_color(obj, c, LV_PART_INDICATOR);
    lv_obj_set_style_bg_img_opa(obj, LV_OPA_TRANSP, LV_PART_INDICATOR);
}

static void __wid_bar_bg_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    if (obj == nullptr || group == nullptr) {
        return;
    }
    // The shared step comes first, as it treats the second value as a pressed background.
    // bar_bg_set then writes the bar's own meaning, track and indicator, and so has the last word
    // on both parts.
    wid_com_bg2_apply(obj, group, changed_field);
    bar_bg_set(obj, static_cast<const wid_bg2_t *>(group));
}

static i32 __wid_bar_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(s_bar_pri_tab, WID_TAB_LEN(s_bar_pri_tab), group, name, ref);
}

// All three attributes are applied again whichever one was written, so the changed field does not
// matter.
static void __wid_bar_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    wid_bar_t *bar = obj != nullptr ? bar_of(obj) : nullptr;
    if (bar == nullptr || group == nullptr) {
        return;
    }
    // Must come before the reads below, which use the record's values unchecked.
    wid_com_attr_clamp(s_bar_pri_tab, WID_TAB_LEN(s_bar_pri_tab), group);
    lv_obj_set_style_base_dir(obj, bar->dir == 1 ? LV_BASE_DIR_RTL : LV_BASE_DIR_LTR, LV_PART_MAIN);
    // A picture bar gets no radius here; its shape comes from the pictures.
    if (bar->bg.type == WID_BG_COLOR) {
        wid_com_radius_set(obj, bar->rad, LV_PART_MAIN);
    }
    lv_wid_bar_set_value(obj, bar->val);
    // Asks for a redraw in every case, so that a new direction shows even when the value stays the
    // same.
    lv_obj_invalidate(obj);
}

// The bar's record holds no text or path, so nothing has to be moved out of the package here, nor
// released in wid_bar_attr_free.
void *wid_bar_attr_init(void *attr, int flag)
{
    (void)flag;
    return attr;
}

lv_obj_t *wid_bar_create(lv_obj_t *parent, void *attr)
{
    if (parent == nullptr || attr == nullptr) {
        return nullptr;
    }
    wid_bar_t *bar = static_cast<wid_bar_t *>(attr);
    lv_obj_t *obj = lv_wid_bar_create(parent);
    if (obj == nullptr) {
        return nullptr;
    }
    // Has to come before the local setters below: they fetch the record from the user data and
    // would return early without it.
    lv_obj_set_user_data(obj, attr);
    // The same limits as `val` in s_bar_pri_tab, so the percentage is passed on unscaled: val 40
    // fills 40 of 100.
    lv_wid_bar_set_range(obj, 0, 100);
    lv_wid_bar_set_width_pct(obj, 100);
    __wid_bar_base_var_set(obj, &bar->base, nullptr);
    wid_com_coord_apply_load(obj, &bar->coord, &bar->load);
    bar_bg_set(obj, &bar->bg);
    wid_com_event_attach(obj, &bar->click_evnt, WID_EVENT_KIND_CLICK);
    wid_com_event_attach(obj, &bar->press_evnt, WID_EVENT_KIND_PRESS);
    // The address of `dir` stands for the whole private group, as in the last row of s_bar_groups.
    // This call also clamps the package's values at creation.
    __wid_bar_pri_var_set(obj, &bar->dir, nullptr);
    return obj;
}

void wid_bar_attr_free(void *attr, lv_obj_t *obj)
{
    (void)attr;
    (void)obj;
}

i32 wid_bar_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_bar_groups, WID_TAB_LEN(s_bar_groups), attr, obj, name, ref);
}

void wid_bar_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_bar_groups, WID_TAB_LEN(s_bar_groups), attr, obj, ref);
}

// Runs the entrance effect from the record's place and opacity. Only the record is checked for
// null here; the object is passed on as it is.
void wid_bar_start(void *attr, lv_obj_t *obj)
{
    const auto *rec = static_cast<const wid_bar_t *>(attr);
    if (rec != nullptr) {
        wid_com_load_start(obj, &rec->coord, rec->base.opa, &rec->load);
    }
}

// With the page loaded, a widget without an entrance effect has nothing to prepare.
void wid_bar_pic_cache(void *attr, u8 flag)
{
    const wid_bar_t *bar = static_cast<const wid_bar_t *>(attr);
    if (bar == nullptr || (flag == 1 && bar->load.type == 0) || bar->bg.type != WID_BG_PIC) {
        return;
    }
    // Only the track picture is prepared, not the indicator's. The copy gives an aligned u16 whose
    // address can be passed on; a pointer into the packed record might not be aligned.
    const u16 id = bar->bg.color;
    wid_value_pics_cache(&id, 1);
}
