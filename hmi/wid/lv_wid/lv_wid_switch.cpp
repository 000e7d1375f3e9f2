// The switch: the track is the base object's background, the class draws the knob at the end the checked
// state names. The knob animation is kept for an owner that sets an animation time; the knob's place
// follows the state at once either way.
#include "hmi/wid/lv_wid/lv_wid_switch.h"

#include "hmi/wid/lv_wid/lv_wid_com.h"

// Draws a knob whose place is computed from the object's coordinates and checked state at draw
// time. LVGL toggles a checkable object on release and then sends LV_EVENT_VALUE_CHANGED; the
// handler repaints and, with a nonzero animation time, runs anim_state towards the new end. The
// animation callbacks write anim_state and invalidate the object, and the ready callback puts back
// LV_WID_SWITCH_ANIM_STATE_INV, the mark for no running animation.
#define MY_CLASS &lv_wid_switch_class

static void lv_wid_switch_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_switch_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_switch_event(const lv_obj_class_t *class_p, lv_event_t *e);
static void draw_knob(lv_event_t *e);
static void anim_trigger(lv_obj_t *obj);
static void anim_exec_cb(void *var, int32_t value);
static void anim_ready_cb(lv_anim_t *a);

const lv_obj_class_t lv_wid_switch_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = lv_wid_switch_constructor,
    .destructor_cb = lv_wid_switch_destructor,
    .user_data = NULL,
    .event_cb = lv_wid_switch_event,
    .width_def = (4 * LV_DPI_DEF) / 10,
    .height_def = (4 * LV_DPI_DEF) / 17,
    .editable = LV_OBJ_CLASS_EDITABLE_INHERIT,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_TRUE,
    .instance_size = sizeof(lv_switch_t),
};

lv_obj_t *lv_wid_switch_create(lv_obj_t *parent)
{
    return lv_wid_class_create(MY_CLASS, parent);
}

void lv_wid_switch_get_knob_area(lv_obj_t *obj, lv_area_t *area)
{
    const lv_area_t *c = &obj->coords;
    lv_coord_t w = lv_area_get_width(c);
    lv_coord_t h = lv_area_get_height(c);
    bool checked = lv_obj_has_state(obj, LV_STATE_CHECKED);
    if (w >= h) {
        // At 52 x 30 with x1 = 0 and x2 = 51 the checked offset is 51 - 30 = 21, giving the knob
        // 21..51; unchecked it is 0..30. Both ends are included, so the knob is 31 wide before
        // pads.
        lv_coord_t ofs = checked ? (lv_coord_t)(c->x2 - c->x1 - h) : 0;
        lv_area_set(area, (lv_coord_t)(c->x1 + ofs), c->y1, (lv_coord_t)(c->x1 + ofs + h), c->y2);
    } else {
        lv_coord_t ofs = checked ? (lv_coord_t)(c->y2 - c->y1 - w) : 0;
        // Upright the offset counts from the bottom: at 30 x 52 with y2 = 51, off gives 21..51 and
        // on gives 0..30.
        lv_area_set(area, c->x1, (lv_coord_t)(c->y2 - ofs - w), c->x2, (lv_coord_t)(c->y2 - ofs));
    }
    area->x1 = (lv_coord_t)(area->x1 - lv_obj_get_style_pad_left(obj, LV_PART_KNOB));
    area->x2 = (lv_coord_t)(area->x2 + lv_obj_get_style_pad_right(obj, LV_PART_KNOB));
    area->y1 = (lv_coord_t)(area->y1 - lv_obj_get_style_pad_top(obj, LV_PART_KNOB));
    area->y2 = (lv_coord_t)(area->y2 + lv_obj_get_style_pad_bottom(obj, LV_PART_KNOB));
}

static void lv_wid_switch_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_switch_t *sw = (lv_switch_t *)obj;
    sw->anim_state = LV_WID_SWITCH_ANIM_STATE_INV;
    // This has to come before the radius styles, since it would remove them too.
    lv_obj_remove_style_all(obj);
    lv_obj_set_style_radius(obj, LV_RADIUS_CIRCLE, LV_PART_MAIN);
    lv_obj_set_style_radius(obj, LV_RADIUS_CIRCLE, LV_PART_KNOB);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_add_flag(obj, LV_OBJ_FLAG_CHECKABLE | LV_OBJ_FLAG_SCROLL_ON_FOCUS);
}

static void lv_wid_switch_destructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    // A running animation holds the object as its variable and would write into freed memory after
    // the deletion; NULL matches whatever callback it uses.
    lv_anim_del(obj, NULL);
}

static void lv_wid_switch_event(const lv_obj_class_t *, lv_event_t *e)
{
    if (lv_obj_event_base(MY_CLASS, e) != LV_RES_OK) {
        return;
    }
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_target(e);
    if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        lv_coord_t knob = (lv_coord_t)(lv_wid_pad_max(obj, LV_PART_KNOB) + _LV_SWITCH_KNOB_EXT_AREA_CORRECTION +
                                       lv_obj_calculate_ext_draw_size(obj, LV_PART_KNOB));
        // lv_event_set_ext_draw_size keeps the largest value it is given, so the two calls yield
        // the larger of the knob's and the indicator's needs.
        lv_event_set_ext_draw_size(e, knob);
        lv_event_set_ext_draw_size(e, lv_obj_calculate_ext_draw_size(obj, LV_PART_INDICATOR));
    } else if (code == LV_EVENT_VALUE_CHANGED) {
        anim_trigger(obj);
        lv_obj_invalidate(obj);
    } else if (code == LV_EVENT_DRAW_MAIN) {
        draw_knob(e);
    }
}

static void draw_knob(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_area_t knob;
    lv_wid_switch_get_knob_area(obj, &knob);
    lv_draw_rect_dsc_t dsc;
    lv_draw_rect_dsc_init(&dsc);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_KNOB, &dsc);
    lv_draw_rect(&knob, lv_event_get_clip_area(e), &dsc);
}

// Animate the state towards the checked end over the main part's animation time (none when it is 0),
// from a running animation's state when there is one.
static void anim_trigger(lv_obj_t *obj)
{
    uint32_t full = lv_obj_get_style_anim_time(obj, LV_PART_MAIN);
    if (full == 0) {
        return;
    }
    lv_switch_t *sw = (lv_switch_t *)obj;
    bool checked = lv_obj_has_state(obj, LV_STATE_CHECKED);
    int32_t end = checked ? LV_WID_SWITCH_ANIM_STATE_END : LV_WID_SWITCH_ANIM_STATE_START;
    int32_t start = sw->anim_state;
    if (start == LV_WID_SWITCH_ANIM_STATE_INV) {
        start = checked ? LV_WID_SWITCH_ANIM_STATE_START : LV_WID_SWITCH_ANIM_STATE_END;
    }
    // The time shrinks with the remaining way: with 200 ms in full, going from 64 to 256 takes 200
    // * 192 / 256 = 150 ms. The 64-bit product keeps long times from overflowing.
    uint32_t time = (uint32_t)(((uint64_t)full * (uint32_t)LV_ABS(end - start)) / LV_WID_SWITCH_ANIM_STATE_END);
    lv_anim_del(sw, NULL);
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, sw);
    lv_anim_set_exec_cb(&a, anim_exec_cb);
    lv_anim_set_values(&a, start, end);
    lv_anim_set_ready_cb(&a, anim_ready_cb);
    lv_anim_set_time(&a, time);
    // lv_anim_start keeps its own copy, so the local descriptor may go out of scope.
    lv_anim_start(&a);
}

static void anim_exec_cb(void *var, int32_t value)
{
    lv_switch_t *sw = (lv_switch_t *)var;
    sw->anim_state = value;
    lv_obj_invalidate(&sw->obj);
}

static void anim_ready_cb(lv_anim_t *a)
{
    lv_switch_t *sw = (lv_switch_t *)a->var;
    // With the mark back in place the next toggle starts from the end opposite to its new state,
    // even when the state was changed meanwhile without an event.
    sw->anim_state = LV_WID_SWITCH_ANIM_STATE_INV;
    lv_obj_invalidate(&sw->obj);
}
