// The gauge widget type on the needle class.
#include "hmi/wid/hmi_wid/wid_guage.h"

#include <cstddef>

#include "hmi/core/hmi_rtc.h"
#include "hmi/wid/hmi_wid/wid_value_com.h"
#include "hmi/wid/lv_wid/lv_wid_needle.h"
#include "hmi/wid/wid_com/wid_com_load.h"
#include "hmi/wid/wid_com/wid_com_util.h"

static void __wid_guage_base_var_set(lv_obj_t *obj, void *group, void *changed_field);
static i32 __wid_guage_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_guage_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);

#define GUAGE_PRI(f) (offsetof(wid_guage_t, f) - offsetof(wid_guage_t, style))
// "px", "py" and "pic" are second names for the bytes of "wid", "hig" and "color", so writing one
// changes the other. Which reading applies depends on "style". The rows with 0, 0, 0 have no
// range.
static const wid_attr_dsc_t s_guage_pri_tab[] = {
    {0, WID_ATTR_U16, "val", GUAGE_PRI(val), 0, 0, 360},  {0, WID_ATTR_U16, "start", GUAGE_PRI(start), 0, 0, 360},
    {1, WID_ATTR_U8, "style", GUAGE_PRI(style), 0, 0, 1}, {1, WID_ATTR_U8, "rtc", GUAGE_PRI(rtc), 0, 0, 3},
    {0, WID_ATTR_I16, "wid", GUAGE_PRI(wid), 0, 0, 0},    {0, WID_ATTR_I16, "hig", GUAGE_PRI(hig), 0, 0, 0},
    {0, WID_ATTR_I16, "rofs", GUAGE_PRI(rofs), 0, 0, 0},  {0, WID_ATTR_U16, "color", GUAGE_PRI(color), 0, 0, 0},
    {0, WID_ATTR_I16, "px", GUAGE_PRI(wid), 0, 0, 0},     {0, WID_ATTR_I16, "py", GUAGE_PRI(hig), 0, 0, 0},
    {0, WID_ATTR_U16, "pic", GUAGE_PRI(color), 0, 0, 0},
};

// Only the base group needs a setter of its own besides the private one, because its opacity also
// affects the dial's background.
static const wid_attr_group_t s_guage_groups[] = {
    {"", offsetof(wid_guage_t, base), wid_com_base_find, __wid_guage_base_var_set},
    {"", offsetof(wid_guage_t, coord), wid_com_coord_find, wid_com_coord_apply},
    {"bg", offsetof(wid_guage_t, bg), wid_com_bg_find, wid_com_bg_apply},
    {"load", offsetof(wid_guage_t, load), wid_com_load_find, wid_com_load_var_set},
    {"", offsetof(wid_guage_t, style), __wid_guage_pri_find, __wid_guage_pri_var_set},
};

static wid_guage_t *guage_of(lv_obj_t *obj)
{
    return static_cast<wid_guage_t *>(lv_obj_get_user_data(obj));
}

// The dial takes "opa" again through its background; the needle follows the main opacity.
static void __wid_guage_base_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    // The record is taken from the object, since the background applied below is not part of the
    // base group passed in.
    wid_guage_t *g = obj != nullptr ? guage_of(obj) : nullptr;
    if (g == nullptr || group == nullptr) {
        return;
    }
    wid_com_base_apply(obj, group, changed_field);
    lv_obj_set_style_opa(obj, LV_OPA_COVER, LV_PART_ANY);
    wid_com_bg_apply(obj, &g->bg, nullptr);
}

static i32 __wid_guage_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(s_guage_pri_tab, WID_TAB_LEN(s_guage_pri_tab), group, name, ref);
}

// "style" 1 is a picture needle about ("px", "py"), else a line of width "hig", "wid" long, "rofs" off
// the centre.
static void __wid_guage_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    wid_guage_t *g = obj != nullptr ? guage_of(obj) : nullptr;
    if (g == nullptr || group == nullptr) {
        return;
    }
    // Limits value and start to 0..360 before they reach the needle.
    wid_com_attr_clamp(s_guage_pri_tab, WID_TAB_LEN(s_guage_pri_tab), group);
    if (g->style == 1) {
        // For a picture the colour word is the picture's id, and the two size fields give the
        // pivot.
        lv_wid_needle_set_pic(obj, wid_com_pic_src((i16)g->color), g->wid, g->hig);
    } else {
        lv_color_t c;
        c.full = g->color;
        lv_wid_needle_set_line(obj, g->hig, c);
        lv_wid_needle_set_length(obj, (u16)g->wid);
        lv_wid_needle_set_r_mod(obj, g->rofs);
    }
    // Value and rotation apply to both kinds of needle, so they are set after the branch.
    lv_wid_needle_set_value(obj, g->val);
    lv_wid_needle_set_rotation(obj, (i16)g->start);
}

void *wid_guage_attr_init(void *attr, int flag)
{
    (void)flag;
    return attr;
}

lv_obj_t *wid_guage_create(lv_obj_t *parent, void *attr)
{
    if (parent == nullptr || attr == nullptr) {
        return nullptr;
    }
    wid_guage_t *g = static_cast<wid_guage_t *>(attr);
    lv_obj_t *obj = lv_wid_needle_create(parent);
    if (obj == nullptr) {
        return nullptr;
    }
    // Set before the private setter and the clock update, which both return at once if the object
    // has no record.
    lv_obj_set_user_data(obj, attr);
    // One step of the value is one degree, so "val" is the needle's angle from the start
    // direction. The range must be in place before the first value is set.
    lv_wid_needle_set_range(obj, 0, 360, 360);
    wid_com_base_apply(obj, &g->base, nullptr);
    wid_com_coord_apply_load(obj, &g->coord, &g->load);
    wid_com_bg_apply(obj, &g->bg, nullptr);
    wid_com_event_attach(obj, &g->click_evnt, WID_EVENT_KIND_CLICK);
    wid_com_event_attach(obj, &g->press_evnt, WID_EVENT_KIND_PRESS);
    __wid_guage_pri_var_set(obj, &g->style, nullptr);
    const struct tm now = hmi_rtc_get_time();
    // Shows the current time at once instead of leaving a clock needle on its stored value until
    // the next update. It follows the private setter, which would otherwise put the stored value
    // back.
    wid_guage_rtc_update(obj, &now);
    return obj;
}

void wid_guage_attr_free(void *attr, lv_obj_t *obj)
{
    (void)attr;
    (void)obj;
}

i32 wid_guage_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_guage_groups, WID_TAB_LEN(s_guage_groups), attr, obj, name, ref);
}

void wid_guage_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_guage_groups, WID_TAB_LEN(s_guage_groups), attr, obj, ref);
}

void wid_guage_start(void *attr, lv_obj_t *obj)
{
    const auto *rec = static_cast<const wid_guage_t *>(attr);
    if (rec != nullptr) {
        wid_com_load_start(obj, &rec->coord, rec->base.opa, &rec->load);
    }
}

// With the page loaded, a widget without an entrance effect has nothing to prepare.
void wid_guage_pic_cache(void *attr, u8 flag)
{
    const wid_guage_t *g = static_cast<const wid_guage_t *>(attr);
    if (g == nullptr || (flag == 1 && g->load.type == 0)) {
        return;
    }
    // Two places are enough: one for the background picture and one for the needle picture.
    u16 ids[2];
    u8 n = 0;
    if (g->bg.type == WID_BG_PIC || g->bg.type == WID_BG_PIC_ALT) {
        ids[n++] = g->bg.color;
    }
    // With a line needle the same word is a colour and must not be taken for a picture id.
    if (g->style == 1) {
        ids[n++] = g->color;
    }
    // The count may be 0, when both the dial and the needle are plain.
    wid_value_pics_cache(ids, n);
}

void wid_guage_rtc_update(lv_obj_t *gauge, const struct tm *now)
{
    wid_guage_t *g = gauge != nullptr ? guage_of(gauge) : nullptr;
    // A gauge without a record or a call without a time changes nothing.
    if (g == nullptr || now == nullptr) {
        return;
    }
    i32 val;
    switch (g->rtc) {
        case 1:
            // The hour hand moves 30 degrees an hour and half a degree a minute: 15:40 gives 3 *
            // 30 + 20 = 110.
            val = (now->tm_hour % 12) * 30 + now->tm_min / 2;
            break;
        case 2:
            // The minute hand moves 6 degrees a minute and one more for every ten full seconds: 20
            // minutes 35 seconds gives 120 + 3 = 123.
            val = now->tm_min * 6 + now->tm_sec / 10;
            break;
        case 3:
            // Six degrees a second: 45 seconds gives 270, and a leap second of 60 gives 360, still
            // within the range.
            val = now->tm_sec * 6;
            break;
        default:
            // A gauge that does not follow the clock keeps the value set by the record or a
            // script.
            return;
    }
    // Stored as well as shown, so that reading "val" gives the clock's angle and a later change to
    // another private field does not turn the needle back.
    g->val = (u16)val;
    lv_wid_needle_set_value(gauge, val);
}
