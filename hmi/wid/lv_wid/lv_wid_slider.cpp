// The slider: the bar's drawing plus the knob; pressing starts a drag that follows the pointer along the
// longer side. A release ends it without a further value change.
#include "hmi/wid/lv_wid/lv_wid_slider.h"

#include "hmi/wid/lv_wid/lv_wid_com.h"

// Turns pointer reads into bar values and paints a knob over the bar. A press points value_to_set
// at the bar's current value; further reads while pressed map the point to a value, store it
// through lv_wid_bar_set_value and send LV_EVENT_VALUE_CHANGED, until a release or lost press
// clears the pointer. Drawing derives the knob from the bar's indicator area and keeps it in
// knob_area, which the hit test reads later and so depends on an earlier draw.
#define MY_CLASS &lv_wid_slider_class

static void lv_wid_slider_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_slider_event(const lv_obj_class_t *class_p, lv_event_t *e);
static void drag(lv_obj_t *obj);
static void draw_knob(lv_event_t *e);
static lv_coord_t knob_ext_draw_size(lv_obj_t *obj);

const lv_obj_class_t lv_wid_slider_class = {
    .base_class = &lv_wid_bar_class,
    .constructor_cb = lv_wid_slider_constructor,
    .destructor_cb = NULL,
    .user_data = NULL,
    .event_cb = lv_wid_slider_event,
    .width_def = 0,
    .height_def = 0,
    .editable = LV_OBJ_CLASS_EDITABLE_TRUE,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_TRUE,
    .instance_size = sizeof(lv_wid_slider_t),
};

lv_obj_t *lv_wid_slider_create(lv_obj_t *parent)
{
    return lv_wid_class_create(MY_CLASS, parent);
}

// The knob is a square of the shorter side around the indicator's end, so bar.indic_area must be
// current. With a height of 20 and the indicator ending at x2 = 100 it covers 90..109; knob pads
// of 2 shrink that to 92..107. An upright slider takes the indicator's top end, and RTL picks the
// opposite end in both layouts.
void lv_wid_slider_get_knob_area(lv_obj_t *obj, lv_area_t *area)
{
    const lv_area_t *indic = &((lv_wid_slider_t *)obj)->bar.indic_area;
    bool rtl = lv_obj_get_style_base_dir(obj, LV_PART_MAIN) == LV_BASE_DIR_RTL;
    lv_coord_t w = lv_obj_get_width(obj);
    lv_coord_t h = lv_obj_get_height(obj);
    *area = obj->coords;
    if (w >= h) {
        lv_coord_t centre = rtl ? indic->x1 : indic->x2;
        area->x1 = (lv_coord_t)(centre - h / 2);
        area->x2 = (lv_coord_t)(area->x1 + h - 1);
    } else {
        lv_coord_t centre = rtl ? indic->y2 : indic->y1;
        area->y1 = (lv_coord_t)(centre - w / 2);
        area->y2 = (lv_coord_t)(area->y1 + w - 1);
    }
    area->x1 = (lv_coord_t)(area->x1 + lv_obj_get_style_pad_left(obj, LV_PART_KNOB));
    area->x2 = (lv_coord_t)(area->x2 - lv_obj_get_style_pad_right(obj, LV_PART_KNOB));
    area->y1 = (lv_coord_t)(area->y1 + lv_obj_get_style_pad_top(obj, LV_PART_KNOB));
    area->y2 = (lv_coord_t)(area->y2 - lv_obj_get_style_pad_bottom(obj, LV_PART_KNOB));
}

bool lv_wid_slider_point_to_value(lv_obj_t *obj, const lv_point_t *p, i32 *value)
{
    const lv_wid_bar_t *bar = (const lv_wid_bar_t *)obj;
    // 64 bits hold the span between two i32 limits and its product with the distance, which 32
    // bits could overflow.
    int64_t range = (int64_t)bar->max_value - bar->min_value;
    bool rtl = lv_obj_get_style_base_dir(obj, LV_PART_MAIN) == LV_BASE_DIR_RTL;
    lv_coord_t pl = lv_obj_get_style_pad_left(obj, LV_PART_MAIN);
    lv_coord_t pr = lv_obj_get_style_pad_right(obj, LV_PART_MAIN);
    lv_coord_t pt = lv_obj_get_style_pad_top(obj, LV_PART_MAIN);
    lv_coord_t pb = lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN);
    int64_t w = lv_obj_get_width(obj);
    int64_t h = lv_obj_get_height(obj);
    int64_t d, len;
    if (w >= h) {
        d = rtl ? (int64_t)obj->coords.x2 - pr - p->x : (int64_t)p->x - (obj->coords.x1 + pl);
        len = w - pl - pr;
    } else {
        // Upright the value grows upwards (downwards with RTL).
        d = rtl ? (int64_t)obj->coords.y1 - pt - p->y : (int64_t)p->y - (obj->coords.y2 + pb);
        d = -d;
        len = h - pb - pt;
    }
    if (len <= 0) {
        return false;
    }
    // Lying, 200 wide without pads and with the range 0..100, a point 50 pixels from the left
    // gives 50 * 100 / 200 + 0 = 25. A point well beyond an end gives a value outside the range,
    // which the caller has to clamp.
    int64_t v = d * range / len + bar->min_value;
    *value = (i32)LV_CLAMP((int64_t)INT32_MIN, v, (int64_t)INT32_MAX);
    return true;
}

static void lv_wid_slider_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_wid_slider_t *slider = (lv_wid_slider_t *)obj;
    slider->value_to_set = NULL;
    slider->dragging = 0;
    lv_obj_remove_style_all(obj);
    // With these flags set, LVGL could take the drag as a scroll of the slider or its parent, and
    // the slider would lose the press.
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLL_CHAIN | LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_ext_click_area(obj, lv_dpx(8));
}

static void lv_wid_slider_event(const lv_obj_class_t *, lv_event_t *e)
{
    // The base runs first, so the knob goes over whatever it draws. Another result than LV_RES_OK
    // can mean that the object was deleted, so it must not be touched.
    if (lv_obj_event_base(MY_CLASS, e) != LV_RES_OK) {
        return;
    }
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_target(e);
    lv_wid_slider_t *slider = (lv_wid_slider_t *)obj;
    if (code == LV_EVENT_HIT_TEST) {
        lv_hit_test_info_t *info = lv_event_get_hit_test_info(e);
        if (info != NULL) {
            info->res = _lv_area_is_point_on(&slider->knob_area, info->point, 0);
        }
    } else if (code == LV_EVENT_PRESSED) {
        lv_obj_invalidate(obj);
        slider->dragging = 1;
        slider->value_to_set = &slider->bar.cur_value;
    } else if (code == LV_EVENT_PRESSING) {
        drag(obj);
    } else if (code == LV_EVENT_PRESS_LOST || code == LV_EVENT_RELEASED) {
        slider->dragging = 0;
        slider->value_to_set = NULL;
        lv_obj_invalidate(obj);
    } else if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        lv_event_set_ext_draw_size(e, knob_ext_draw_size(obj));
    } else if (code == LV_EVENT_SIZE_CHANGED) {
        // The extra size depends on the shorter side, so a resize has to recompute it or the knob
        // may be cut off.
        lv_obj_refresh_ext_draw_size(obj);
    } else if (code == LV_EVENT_DRAW_MAIN) {
        draw_knob(e);
    }
}

// One pointer read of a drag: the value under the pointer, a value change when it differs.
static void drag(lv_obj_t *obj)
{
    lv_wid_slider_t *slider = (lv_wid_slider_t *)obj;
    lv_indev_t *indev = lv_indev_get_act();
    if (slider->value_to_set == NULL || indev == NULL || lv_indev_get_type(indev) != LV_INDEV_TYPE_POINTER) {
        return;
    }
    lv_point_t p;
    lv_indev_get_point(indev, &p);
    i32 v;
    if (!lv_wid_slider_point_to_value(obj, &p, &v)) {
        return;
    }
    // Clamping comes before the comparison, so moving on past an end repeats the limit and sends
    // no further events.
    v = LV_CLAMP(slider->bar.min_value, v, slider->bar.max_value);
    if (v == *slider->value_to_set) {
        return;
    }
    lv_wid_bar_set_value(obj, v);
    lv_obj_invalidate(obj);
    lv_event_send(obj, LV_EVENT_VALUE_CHANGED, NULL);
}

// Half the knob's transformed shorter side, zoomed, plus its largest pad and its own extra size.
static lv_coord_t knob_ext_draw_size(lv_obj_t *obj)
{
    lv_coord_t tw = lv_obj_get_style_transform_width(obj, LV_PART_KNOB);
    lv_coord_t th = lv_obj_get_style_transform_height(obj, LV_PART_KNOB);
    // A 200 x 20 slider without transform gives 20 / 2 = 10, which zoom 256 keeps at 10 and zoom
    // 512 doubles to 20.
    int32_t size = LV_MIN(lv_obj_get_width(obj) + 2 * tw, lv_obj_get_height(obj) + 2 * th) >> 1;
    size = (size * lv_obj_get_style_transform_zoom(obj, LV_PART_KNOB)) >> 8;
    size += lv_wid_pad_max(obj, LV_PART_KNOB);
    size += 2;
    size += lv_obj_calculate_ext_draw_size(obj, LV_PART_KNOB);
    return (lv_coord_t)size;
}

static void draw_knob(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_wid_slider_t *slider = (lv_wid_slider_t *)obj;
    lv_wid_slider_get_knob_area(obj, &slider->knob_area);
    lv_wid_draw_part_rect(obj, MY_CLASS, LV_PART_KNOB, 0, &slider->knob_area, lv_event_get_clip_area(e));
}
