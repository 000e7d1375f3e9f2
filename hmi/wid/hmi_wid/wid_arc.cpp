// The arc widget type on the arc slider class.
#include "hmi/wid/hmi_wid/wid_arc.h"

#include <cstddef>
#include <initializer_list>

#include "hmi/core/hmi_file.h"
#include "hmi/wid/lv_wid/lv_wid_arc.h"
#include "hmi/wid/hmi_wid/wid_value_com.h"
#include "hmi/wid/wid_com/wid_com_load.h"
#include "hmi/wid/wid_com/wid_com_util.h"

// Builds an arc widget from an attribute record and keeps the two in step. The record hangs on the
// object as user data, and the group setters read it from there, correct it and push it into the
// styles and the arc slider. Creation runs these setters in a fixed order; a later change of a
// named variable reaches the same setters through the group table. In the other direction, a
// value-changed event writes the slider's value back into the record. The background type picks
// one of two looks, plain colours or pictures, and most setters branch on it.
static void __wid_arc_base_var_set(lv_obj_t *obj, void *group, void *changed_field);
static i32 __wid_arc_bg_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_arc_bg_var_set(lv_obj_t *obj, void *group, void *changed_field);
static i32 __wid_arc_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_arc_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);
static void __wid_arc_value_changed(lv_event_t *e);

static const wid_attr_dsc_t s_arc_bg_tab[] = {
    {1, WID_ATTR_U8, "type", offsetof(wid_slider_bg_t, type), 0, 0, 1},
    {0, WID_ATTR_U16, "color", offsetof(wid_slider_bg_t, color), 0, 0, 0},
    {0, WID_ATTR_U16, "color1", offsetof(wid_slider_bg_t, color1), 0, 0, 0},
    {0, WID_ATTR_U16, "color2", offsetof(wid_slider_bg_t, color2), 0, 0, 0},
};

// Offsets count from barw because the group pointer handed to the finder and the clamp is the
// address of barw. Fields listed here must therefore lie at or after barw in wid_arc_t.
#define ARC_PRI(f) (offsetof(wid_arc_t, f) - offsetof(wid_arc_t, barw))
static const wid_attr_dsc_t s_arc_pri_tab[] = {
    {0, WID_ATTR_U16, "barw", ARC_PRI(barw), 0, 0, 0},       {0, WID_ATTR_U16, "kbw", ARC_PRI(kbw), 0, 0, 0},
    {0, WID_ATTR_U16, "start", ARC_PRI(start), 135, 0, 360}, {0, WID_ATTR_U16, "angle", ARC_PRI(angle), 270, 0, 360},
    {1, WID_ATTR_U8, "dir", ARC_PRI(dir), 0, 0, 1},          {1, WID_ATTR_U8, "rad", ARC_PRI(rad), 0, 0, 1},
    {0, WID_ATTR_U16, "min", ARC_PRI(min), 0, 0, 0},         {0, WID_ATTR_U16, "max", ARC_PRI(max), 100, 0, 0},
    {0, WID_ATTR_U16, "val", ARC_PRI(val), 30, 0, 0},
};

// The offsets name the same members that wid_arc_create passes to the setters directly; both
// routes must agree, since the attribute tables are relative to the group's start.
static const wid_attr_group_t s_arc_groups[] = {
    {"", offsetof(wid_arc_t, base), wid_com_base_find, __wid_arc_base_var_set},
    {"", offsetof(wid_arc_t, coord), wid_com_coord_find, wid_com_coord_apply},
    {"bg", offsetof(wid_arc_t, bg), __wid_arc_bg_find, __wid_arc_bg_var_set},
    {"load", offsetof(wid_arc_t, load), wid_com_load_find, wid_com_load_var_set},
    {"", offsetof(wid_arc_t, barw), __wid_arc_pri_find, __wid_arc_pri_var_set},
};

static wid_arc_t *arc_of(lv_obj_t *obj)
{
    return static_cast<wid_arc_t *>(lv_obj_get_user_data(obj));
}

// "opa" fades the arcs and the knob (their pictures for a picture arc).
static void __wid_arc_base_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    wid_arc_t *a = obj != nullptr ? arc_of(obj) : nullptr;
    if (a == nullptr || group == nullptr) {
        return;
    }
    wid_com_base_apply(obj, group, changed_field);
    // The fade is applied part by part below, so the object's own opacity goes back to full after
    // the common setter; a lower one would fade the arc twice.
    lv_obj_set_style_opa(obj, LV_OPA_COVER, LV_PART_ANY);
    u8 opa = a->base.opa;
    if (a->bg.type == WID_BG_PIC) {
        // The picture replaces the drawn track, and the knob's fill is hidden so that just its
        // picture shows.
        lv_obj_set_style_arc_opa(obj, LV_OPA_TRANSP, LV_PART_MAIN);
        lv_obj_set_style_bg_img_opa(obj, opa, LV_PART_MAIN);
        lv_obj_set_style_arc_opa(obj, opa, LV_PART_INDICATOR);
        lv_obj_set_style_bg_opa(obj, LV_OPA_TRANSP, LV_PART_KNOB);
        lv_obj_set_style_bg_img_opa(obj, opa, LV_PART_KNOB);
    } else {
        lv_obj_set_style_arc_opa(obj, opa, LV_PART_MAIN);
        lv_obj_set_style_arc_opa(obj, opa, LV_PART_INDICATOR);
        lv_obj_set_style_bg_opa(obj, opa, LV_PART_KNOB);
    }
}

static i32 __wid_arc_bg_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(s_arc_bg_tab, WID_TAB_LEN(s_arc_bg_tab), group, name, ref);
}

static void __wid_arc_bg_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    wid_arc_t *a = obj != nullptr ? arc_of(obj) : nullptr;
    if (a == nullptr || group == nullptr) {
        return;
    }
    wid_com_attr_clamp(s_arc_bg_tab, WID_TAB_LEN(s_arc_bg_tab), group);
    const wid_slider_bg_t *bg = &a->bg;
    // In a picture arc the three colour fields hold picture ids: color for the background, color1
    // for the indicator, color2 for the knob.
    if (bg->type == WID_BG_PIC) {
        lv_obj_set_style_bg_img_src(obj, wid_com_pic_src((i16)bg->color), LV_PART_MAIN);
        lv_obj_set_style_bg_img_tiled(obj, 2, LV_PART_MAIN);
        const wid_pic_src_t *indic = wid_com_pic_src((i16)bg->color1);
        // Without an indicator picture the stroke is hidden, as it would otherwise be drawn in a
        // plain colour.
        lv_obj_set_style_arc_opa(obj, indic != nullptr ? a->base.opa : (u8)LV_OPA_TRANSP, LV_PART_INDICATOR);
        if (indic != nullptr) {
            lv_obj_set_style_arc_img_src(obj, indic, LV_PART_INDICATOR);
        }
        lv_obj_set_style_bg_img_src(obj, wid_com_pic_src((i16)bg->color2), LV_PART_KNOB);
        lv_obj_set_style_bg_img_tiled(obj, 0, LV_PART_KNOB);
        return;
    }
    lv_color_t c;
    // The 16-bit value goes in raw, so the record must already hold it in the display's colour
    // format.
    c.full = bg->color;
    lv_obj_set_style_arc_color(obj, c, LV_PART_MAIN);
    c.full = bg->color1;
    lv_obj_set_style_arc_color(obj, c, LV_PART_INDICATOR);
    c.full = bg->color2;
    lv_obj_set_style_bg_color(obj, c, LV_PART_KNOB);
}

static i32 __wid_arc_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(s_arc_pri_tab, WID_TAB_LEN(s_arc_pri_tab), group, name, ref);
}

// Colour arc: widths within the radius, the knob kbw across, rounded ends by "rad".
static void arc_colour_look_set(lv_obj_t *obj, wid_arc_t *a, u16 r)
{
    // The limits are written back: with a radius of 100, a barw of 120 stays 100 in the record.
    a->barw = LV_MIN(a->barw, r);
    a->kbw = LV_MIN(a->kbw, r);
    for (lv_part_t part : {LV_PART_MAIN, LV_PART_INDICATOR}) {
        lv_obj_set_style_arc_width(obj, (lv_coord_t)a->barw, part);
        if (a->rad != 0) {
            lv_obj_set_style_arc_rounded(obj, true, part);
        }
    }
    // LVGL makes the knob as wide as the indicator stroke plus this padding on both sides. For kbw
    // 30 and barw 20 it is 5, giving 20 + 2 * 5 = 30; for kbw 10 it is -5, and the knob becomes
    // narrower than the bar.
    lv_obj_set_style_pad_all(obj, (lv_coord_t)(((i32)a->kbw - a->barw) / 2), LV_PART_KNOB);
}

// Picture arc: the indicator texture fills a sector, the knob picture is centred on its own circle.
static void arc_picture_look_set(lv_obj_t *obj, wid_arc_t *a, u16 r)
{
    lv_obj_set_style_arc_opa(obj, LV_OPA_TRANSP, LV_PART_MAIN);
    // A stroke as wide as the radius reaches the centre, so the texture covers the whole sector
    // and not just a ring.
    lv_obj_set_style_arc_width(obj, (lv_coord_t)r, LV_PART_INDICATOR);
    hmi_file_res_t knob;
    // Half the picture's size goes on each side: 40 x 30 gives paddings of 20 and 15. If the
    // lookup fails, the knob padding stays as it was.
    if (hmi_file_pic_get((i16)a->bg.color2, &knob) == 0) {
        lv_obj_set_style_pad_hor(obj, (lv_coord_t)(knob.width / 2), LV_PART_KNOB);
        lv_obj_set_style_pad_ver(obj, (lv_coord_t)(knob.height / 2), LV_PART_KNOB);
    }
    lv_obj_set_style_arc_rounded(obj, false, LV_PART_MAIN);
    lv_obj_set_style_arc_rounded(obj, false, LV_PART_INDICATOR);
    a->knob_r = LV_MIN(a->knob_r, r);
    lv_wid_arc_set_knob_radius(obj, (i16)a->knob_r);
}

// Clockwise from "start" over "angle"; counter-clockwise mirrored: it starts at -start and grows back.
static void arc_direction_set(lv_obj_t *obj, const wid_arc_t *a)
{
    if (a->dir == 0) {
        // The track is laid from 0 and then rotated: start 135 and angle 270 run clockwise from
        // 135 to 405, which is 45.
        lv_wid_arc_set_mode(obj, LV_ARC_MODE_NORMAL);
        lv_wid_arc_set_bg_angles(obj, 0, a->angle);
        lv_wid_arc_set_rotation(obj, a->start);
        return;
    }
    lv_wid_arc_set_mode(obj, LV_ARC_MODE_REVERSE);
    // A full circle needs its own case: below, e would wrap round to the same angle as s and the
    // track would have no length.
    if (a->angle == 360) {
        lv_wid_arc_set_bg_angles(obj, 0, 360);
        lv_wid_arc_set_rotation(obj, (u16)(360 - a->start));
        return;
    }
    // Start 135 and angle 270 give s = 225 and e = -45, wrapped to 315. The track runs clockwise
    // from 315 to 225, again 270 degrees, and reverse mode fills it from the 225 end.
    i32 s = 360 - a->start;
    i32 e = s - a->angle;
    if (e < 0) {
        e += 360;
    }
    lv_wid_arc_set_bg_angles(obj, (u16)e, (u16)s);
    // Clears the rotation that a clockwise setting may have left, since the mirrored angles are
    // already absolute.
    lv_wid_arc_set_rotation(obj, 0);
}

// Reapplies the whole group whichever field changed, because the fields depend on each other: the
// widths on the radius, the value on the range.
static void __wid_arc_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    wid_arc_t *a = obj != nullptr ? arc_of(obj) : nullptr;
    if (a == nullptr || group == nullptr) {
        return;
    }
    // The box was made square at creation, so half its width is the radius; a width of zero or
    // less gives 0 and with it zero bar and knob widths.
    u16 r = (u16)(a->coord.w > 0 ? a->coord.w / 2 : 0);
    wid_com_attr_clamp(s_arc_pri_tab, WID_TAB_LEN(s_arc_pri_tab), group);
    if (a->bg.type == WID_BG_PIC) {
        arc_picture_look_set(obj, a, r);
    } else {
        arc_colour_look_set(obj, a, r);
    }
    arc_direction_set(obj, a);
    // The record stores these unsigned; the casts bring negative limits back, so 65526 is read as
    // -10.
    i16 min = (i16)a->min, max = (i16)a->max;
    // The range goes first because the slider limits a new value to the range it has at that
    // moment.
    lv_wid_arc_set_range(obj, min, max);
    // Stored back so that the record agrees with the slider: 130 in a range of 0 to 100 becomes
    // 100.
    a->val = (u16)LV_CLAMP(min, (i16)a->val, max);
    lv_wid_arc_set_value(obj, (i16)a->val);
    // Comes last, as the room needed outside the object depends on the knob padding and widths set
    // above.
    lv_obj_refresh_ext_draw_size(obj);
}

// Without this copy the next change of any private field would push the old val and move the
// slider back.
static void __wid_arc_value_changed(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    wid_arc_t *a = arc_of(obj);
    if (a != nullptr) {
        a->val = (u16)lv_wid_arc_get_value(obj);
    }
}

void *wid_arc_attr_init(void *attr, int flag)
{
    (void)flag;
    return attr;
}

lv_obj_t *wid_arc_create(lv_obj_t *parent, void *attr)
{
    if (parent == nullptr || attr == nullptr) {
        return nullptr;
    }
    wid_arc_t *a = static_cast<wid_arc_t *>(attr);
    lv_obj_t *obj = lv_wid_arc_create(parent);
    if (obj == nullptr) {
        return nullptr;
    }
    // Must precede the setters: they find the record through the user data and return at once when
    // it is null.
    lv_obj_set_user_data(obj, attr);
    __wid_arc_base_var_set(obj, &a->base, nullptr);
    // Squares the box before it is applied and before the last setter takes the radius from its
    // width.
    wid_com_coord_square(&a->coord);
    wid_com_coord_apply_load(obj, &a->coord, &a->load);
    __wid_arc_bg_var_set(obj, &a->bg, nullptr);
    // LVGL runs callbacks in the order they were added, so one added later for this event finds
    // val already updated.
    lv_obj_add_event_cb(obj, __wid_arc_value_changed, LV_EVENT_VALUE_CHANGED, nullptr);
    wid_com_event_attach(obj, &a->click_evnt, WID_EVENT_KIND_CLICK);
    wid_com_event_attach(obj, &a->press_evnt, WID_EVENT_KIND_PRESS);
    wid_com_event_attach(obj, &a->value_evnt, WID_EVENT_KIND_VALUE);
    __wid_arc_pri_var_set(obj, &a->barw, nullptr);
    return obj;
}

void wid_arc_attr_free(void *attr, lv_obj_t *obj)
{
    (void)attr;
    (void)obj;
}

i32 wid_arc_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_arc_groups, WID_TAB_LEN(s_arc_groups), attr, obj, name, ref);
}

void wid_arc_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_arc_groups, WID_TAB_LEN(s_arc_groups), attr, obj, ref);
}

void wid_arc_start(void *attr, lv_obj_t *obj)
{
    const auto *rec = static_cast<const wid_arc_t *>(attr);
    if (rec != nullptr) {
        wid_com_load_start(obj, &rec->coord, rec->base.opa, &rec->load);
    }
}

// With the page loaded, a widget without an entrance effect has nothing to prepare.
void wid_arc_pic_cache(void *attr, u8 flag)
{
    const wid_arc_t *a = static_cast<const wid_arc_t *>(attr);
    // A colour arc is skipped too: its three fields are colours and would be mistaken for picture
    // ids.
    if (a == nullptr || (flag == 1 && a->load.type == 0) || a->bg.type != WID_BG_PIC) {
        return;
    }
    const u16 ids[3] = {a->bg.color, a->bg.color1, a->bg.color2};
    wid_value_pics_cache(ids, 3);
}
