// The slider widget type on the slider class.
#include "hmi/wid/hmi_wid/wid_slider.h"

#include <cstddef>

#include "hmi/wid/lv_wid/lv_wid_slider.h"
#include "hmi/wid/hmi_wid/wid_value_com.h"
#include "hmi/wid/wid_com/wid_com_load.h"
#include "hmi/wid/wid_com/wid_com_util.h"

// Connects a packed slider record to an LVGL slider object in both directions. Script writes go
// through s_slider_groups to a setter that restyles the object, while a drag raises a value event
// that copies the object's value back into the record. The setters find the record through the
// object's user data, so that link has to exist before the first of them runs. The background
// type, colours or pictures, steers the opacity, look and cache code alike.
static void __wid_slider_base_var_set(lv_obj_t *obj, void *group, void *changed_field);
static i32 __wid_slider_bg_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_slider_bg_var_set(lv_obj_t *obj, void *group, void *changed_field);
static i32 __wid_slider_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_slider_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);
static void __wid_slider_value_changed(lv_event_t *e);

// The pic names are aliases of the color names: "pic1" and "color1" reach the same two bytes, and
// type decides whether they mean a picture id or a colour.
static const wid_attr_dsc_t s_slider_bg_tab[] = {
    {1, WID_ATTR_U8, "type", offsetof(wid_slider_bg_t, type), 0, 0, 1},
    {0, WID_ATTR_U16, "color", offsetof(wid_slider_bg_t, color), 0, 0, 0},
    {0, WID_ATTR_U16, "color1", offsetof(wid_slider_bg_t, color1), 0, 0, 0},
    {0, WID_ATTR_U16, "color2", offsetof(wid_slider_bg_t, color2), 0, 0, 0},
    {0, WID_ATTR_U16, "pic", offsetof(wid_slider_bg_t, color), 0, 0, 0},
    {0, WID_ATTR_U16, "pic1", offsetof(wid_slider_bg_t, color1), 0, 0, 0},
    {0, WID_ATTR_U16, "pic2", offsetof(wid_slider_bg_t, color2), 0, 0, 0},
};

// Offsets count from bgw, where the private group starts. The five bytes bgw to dir come first in
// the packed record, so min is at 5, max at 7 and val at 9.
#define SLIDER_PRI(f) (offsetof(wid_slider_t, f) - offsetof(wid_slider_t, bgw))
static const wid_attr_dsc_t s_slider_pri_tab[] = {
    {0, WID_ATTR_U8, "bgw", SLIDER_PRI(bgw), 25, 0, 100},    {0, WID_ATTR_U8, "shape", SLIDER_PRI(shape), 0, 0, 1},
    {0, WID_ATTR_U8, "size", SLIDER_PRI(size), 100, 0, 100}, {0, WID_ATTR_U8, "rad", SLIDER_PRI(rad), 0, 0, 100},
    {0, WID_ATTR_U8, "dir", SLIDER_PRI(dir), 0, 0, 1},       {0, WID_ATTR_U16, "min", SLIDER_PRI(min), 0, 0, 0},
    {0, WID_ATTR_U16, "max", SLIDER_PRI(max), 100, 0, 0},    {0, WID_ATTR_U16, "val", SLIDER_PRI(val), 30, 0, 0},
};

static const wid_attr_group_t s_slider_groups[] = {
    {"", offsetof(wid_slider_t, base), wid_com_base_find, __wid_slider_base_var_set},
    {"", offsetof(wid_slider_t, coord), wid_com_coord_find, wid_com_coord_apply},
    {"bg", offsetof(wid_slider_t, bg), __wid_slider_bg_find, __wid_slider_bg_var_set},
    {"load", offsetof(wid_slider_t, load), wid_com_load_find, wid_com_load_var_set},
    {"", offsetof(wid_slider_t, bgw), __wid_slider_pri_find, __wid_slider_pri_var_set},
};

// Same order as color, color1 and color2 in the background group; the setter pairs them by index.
static const lv_part_t s_slider_parts[3] = {LV_PART_MAIN, LV_PART_INDICATOR, LV_PART_KNOB};

static wid_slider_t *slider_of(lv_obj_t *obj)
{
    return static_cast<wid_slider_t *>(lv_obj_get_user_data(obj));
}

static void __wid_slider_base_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    wid_slider_t *s = obj != nullptr ? slider_of(obj) : nullptr;
    if (s == nullptr || group == nullptr) {
        return;
    }
    // Runs first, because the loop below then replaces the opacity of each part.
    wid_com_base_apply(obj, group, changed_field);
    bool colour = s->bg.type == WID_BG_COLOR;
    for (lv_part_t part : s_slider_parts) {
        // LVGL multiplies the overall opacity into the background's. The record's opacity
        // therefore goes to the background alone; set in both places, 128 would show as about 64.
        lv_obj_set_style_opa(obj, LV_OPA_COVER, part);
        // With pictures the plain background is fully transparent, so no coloured box shows behind
        // them, and the image opacity carries the record's value.
        lv_obj_set_style_bg_opa(obj, colour ? s->base.opa : (u8)LV_OPA_TRANSP, part);
        if (!colour) {
            lv_obj_set_style_bg_img_opa(obj, s->base.opa, part);
        }
    }
}

static i32 __wid_slider_bg_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(s_slider_bg_tab, WID_TAB_LEN(s_slider_bg_tab), group, name, ref);
}

// Track, indicator and knob: pictures (placement 2) for type 1, else colours; the indicator's and the
// knob's pictures are centred.
static void __wid_slider_bg_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    if (obj == nullptr || group == nullptr) {
        return;
    }
    const wid_slider_bg_t *bg = static_cast<const wid_slider_bg_t *>(group);
    const u16 values[3] = {bg->color, bg->color1, bg->color2};
    for (int i = 0; i < 3; i++) {
        if (bg->type == WID_BG_PIC) {
            lv_obj_set_style_bg_img_src(obj, wid_com_pic_src((i16)values[i]), s_slider_parts[i]);
            lv_obj_set_style_bg_img_tiled(obj, 2, s_slider_parts[i]);
        } else if (bg->type == WID_BG_COLOR) {
            lv_color_t c;
            c.full = values[i];
            lv_obj_set_style_bg_color(obj, c, s_slider_parts[i]);
        }
    }
    // Has to follow the loop, which gave all the picture parts placement 2; afterwards only the
    // track keeps it.
    lv_obj_set_style_bg_img_tiled(obj, 0, LV_PART_INDICATOR);
    lv_obj_set_style_bg_img_tiled(obj, 0, LV_PART_KNOB);
}

static i32 __wid_slider_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(s_slider_pri_tab, WID_TAB_LEN(s_slider_pri_tab), group, name, ref);
}

// The knob's pads shrink it to size % of the shorter side (round, or cut along the long axis only).
static void slider_look_set(lv_obj_t *obj, const wid_slider_t *s, lv_coord_t w, lv_coord_t h)
{
    lv_coord_t side = w < h ? w : h;
    // Needs size already clamped to 0..100, or the pad would turn negative. For a 200 x 40 slider
    // with size 50, side is 40 and p = 20 * 50 / 100 = 10 on each padded edge; size 100 gives no
    // pad.
    lv_coord_t p = (lv_coord_t)((side / 2) * (100 - s->size) / 100);
    if (s->shape == 0) {
        lv_obj_set_style_pad_all(obj, p, LV_PART_KNOB);
        lv_obj_set_style_radius(obj, LV_RADIUS_CIRCLE, LV_PART_KNOB);
    } else if (w < h) {
        lv_obj_set_style_pad_hor(obj, 0, LV_PART_KNOB);
        lv_obj_set_style_pad_ver(obj, p, LV_PART_KNOB);
    } else {
        lv_obj_set_style_pad_hor(obj, p, LV_PART_KNOB);
        lv_obj_set_style_pad_ver(obj, 0, LV_PART_KNOB);
    }
    lv_wid_bar_set_width_pct(obj, s->bgw);
    // rad 100 with bgw 100 gives half the shorter side, fully round ends. Both divisions truncate:
    // rad 50, bgw 25 and side 40 give 12, then 12 * 40 / 200 = 2.
    lv_obj_set_style_radius(obj, (lv_coord_t)((i32)(s->rad * s->bgw / 100) * side / 200), LV_PART_MAIN);
}

static void __wid_slider_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    wid_slider_t *s = obj != nullptr ? slider_of(obj) : nullptr;
    if (s == nullptr || group == nullptr) {
        return;
    }
    wid_com_attr_clamp(s_slider_pri_tab, WID_TAB_LEN(s_slider_pri_tab), group);
    // New coordinates reach the object's width and height only after a layout pass, and
    // slider_look_set below measures both.
    lv_obj_update_layout(obj);
    // Pictures fix the look, so these values are overwritten in the record and scripts read them
    // back as 100, 1, 100 and 0. slider_look_set is skipped; the bar keeps the 100 % width from
    // wid_slider_create.
    if (s->bg.type == WID_BG_PIC) {
        s->bgw = 100;
        s->shape = 1;
        s->size = 100;
        s->rad = 0;
    } else {
        slider_look_set(obj, s, lv_obj_get_width(obj), lv_obj_get_height(obj));
    }
    lv_obj_set_style_base_dir(obj, s->dir == 1 ? LV_BASE_DIR_RTL : LV_BASE_DIR_LTR, LV_PART_MAIN);
    lv_wid_bar_set_range(obj, s->min, s->max);
    // The clamped value is stored as well as shown, so record and bar agree: 130 in a range of
    // 0..100 becomes 100. Should min exceed max, the result is min.
    s->val = (u16)LV_CLAMP((i32)s->min, (i32)s->val, (i32)s->max);
    lv_wid_bar_set_value(obj, s->val);
    // The new pads can change how far the knob is drawn outside the object, so that margin is
    // recomputed before the redraw.
    lv_obj_refresh_ext_draw_size(obj);
    lv_obj_invalidate(obj);
}

// Keeps "val" current after a drag, since lookups read the record and do not ask the bar.
static void __wid_slider_value_changed(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    wid_slider_t *s = slider_of(obj);
    if (s != nullptr) {
        s->val = (u16)lv_wid_bar_get_value(obj);
    }
}

void *wid_slider_attr_init(void *attr, int flag)
{
    (void)flag;
    return attr;
}

lv_obj_t *wid_slider_create(lv_obj_t *parent, void *attr)
{
    if (parent == nullptr || attr == nullptr) {
        return nullptr;
    }
    wid_slider_t *s = static_cast<wid_slider_t *>(attr);
    lv_obj_t *obj = lv_wid_slider_create(parent);
    if (obj == nullptr) {
        return nullptr;
    }
    // Must come before the setters below: the base and private ones return without doing anything
    // when the object has no record.
    lv_obj_set_user_data(obj, attr);
    lv_wid_bar_set_range(obj, 0, 100);
    lv_wid_bar_set_width_pct(obj, 100);
    __wid_slider_base_var_set(obj, &s->base, nullptr);
    wid_com_coord_apply_load(obj, &s->coord, &s->load);
    __wid_slider_bg_var_set(obj, &s->bg, nullptr);
    // LVGL calls handlers in the order they were added. This one precedes the value event's code
    // so that the code finds the new value in the record.
    lv_obj_add_event_cb(obj, __wid_slider_value_changed, LV_EVENT_VALUE_CHANGED, nullptr);
    wid_com_event_attach(obj, &s->click_evnt, WID_EVENT_KIND_CLICK);
    wid_com_event_attach(obj, &s->press_evnt, WID_EVENT_KIND_PRESS);
    wid_com_event_attach(obj, &s->value_evnt, WID_EVENT_KIND_VALUE);
    // Comes last because the knob and track sizes depend on the coordinates applied above.
    __wid_slider_pri_var_set(obj, &s->bgw, nullptr);
    return obj;
}

// The slider allocates nothing for its record, so there is nothing to release.
void wid_slider_attr_free(void *attr, lv_obj_t *obj)
{
    (void)attr;
    (void)obj;
}

i32 wid_slider_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_slider_groups, WID_TAB_LEN(s_slider_groups), attr, obj, name, ref);
}

void wid_slider_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_slider_groups, WID_TAB_LEN(s_slider_groups), attr, obj, ref);
}

void wid_slider_start(void *attr, lv_obj_t *obj)
{
    const auto *rec = static_cast<const wid_slider_t *>(attr);
    if (rec != nullptr) {
        wid_com_load_start(obj, &rec->coord, rec->base.opa, &rec->load);
    }
}

// With the page loaded, a widget without an entrance effect has nothing to prepare.
void wid_slider_pic_cache(void *attr, u8 flag)
{
    const wid_slider_t *s = static_cast<const wid_slider_t *>(attr);
    // For colours the three fields hold RGB values, which must not be looked up as picture ids.
    if (s == nullptr || (flag == 1 && s->load.type == 0) || s->bg.type != WID_BG_PIC) {
        return;
    }
    // Copied out because fields of a packed record may be misaligned for a u16 pointer.
    const u16 ids[3] = {s->bg.color, s->bg.color1, s->bg.color2};
    wid_value_pics_cache(ids, 3);
}
