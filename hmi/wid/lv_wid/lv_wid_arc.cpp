// The arc slider. Every angle setter invalidates what changed; the drag moves the value at most by the
// change rate, never jumps across the gap between the ends, and rounds so both ends are reachable.
#include "hmi/wid/lv_wid/lv_wid_arc.h"

#include "hmi/wid/lv_wid/lv_wid_com.h"

// Turns a value into an indicator angle and a pointer's angle back into a value. Changes of the
// value, range, mode or background lead to value_update, which maps the value onto the background
// arc and sets both indicator ends; the end setters invalidate only what moved where they can. A
// press far enough from the centre starts a drag, and each pressing event then moves the value by
// a capped step. Stored angles leave out the rotation, and the last angle, tick and drag flag
// carry a drag from one event to the next.
#define MY_CLASS &lv_wid_arc_class

// A jump of the pointer larger than this (degrees) crosses the gap between the ends.
#define ARC_JUMP_MAX 280

static void lv_wid_arc_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_arc_event(const lv_obj_class_t *class_p, lv_event_t *e);
static void set_bg_start(lv_obj_t *obj, u16 start);
static void set_bg_end(lv_obj_t *obj, u16 end);
static void set_indic_start(lv_obj_t *obj, u16 start);
static void set_indic_end(lv_obj_t *obj, u16 end);
static void value_update(lv_obj_t *obj);
static void drag(lv_obj_t *obj);
static void hit_test(lv_event_t *e);
static void draw(lv_event_t *e);

const lv_obj_class_t lv_wid_arc_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = lv_wid_arc_constructor,
    .destructor_cb = NULL,
    .user_data = NULL,
    .event_cb = lv_wid_arc_event,
    .width_def = 0,
    .height_def = 0,
    .editable = LV_OBJ_CLASS_EDITABLE_TRUE,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    .instance_size = sizeof(lv_wid_arc_t),
};

lv_obj_t *lv_wid_arc_create(lv_obj_t *parent)
{
    return lv_wid_class_create(MY_CLASS, parent);
}

void lv_wid_arc_set_bg_angles(lv_obj_t *obj, u16 start, u16 end)
{
    // Both setters map the value again, so the indicator follows the new background without a
    // further call.
    set_bg_end(obj, end);
    set_bg_start(obj, start);
}

void lv_wid_arc_set_angles(lv_obj_t *obj, u16 start, u16 end)
{
    // This moves the indicator without touching the value; the next value_update replaces these
    // angles.
    set_indic_end(obj, end);
    set_indic_start(obj, start);
}

void lv_wid_arc_set_rotation(lv_obj_t *obj, u16 rotation)
{
    ((lv_arc_t *)obj)->rotation = rotation;
    lv_obj_invalidate(obj);
}

void lv_wid_arc_set_mode(lv_obj_t *obj, lv_arc_mode_t mode)
{
    lv_arc_t *arc = (lv_arc_t *)obj;
    int16_t value = arc->value;
    arc->type = mode & 0x3;
    // With a stored 40, this makes the closing set_value(40) count as a change, so the indicator
    // is mapped again for the new mode.
    arc->value = -1;
    // Only the reverse mode is anchored at the background's end; the symmetrical mode is handled
    // like the normal one, here and in value_update.
    if (mode == LV_ARC_MODE_REVERSE) {
        set_indic_end(obj, arc->bg_angle_end);
    } else {
        set_indic_start(obj, arc->bg_angle_start);
    }
    lv_wid_arc_set_value(obj, value);
}

void lv_wid_arc_set_value(lv_obj_t *obj, i16 value)
{
    lv_arc_t *arc = (lv_arc_t *)obj;
    if (arc->value == value) {
        return;
    }
    int16_t v = value > arc->max_value ? arc->max_value : value;
    v = v < arc->min_value ? arc->min_value : v;
    // A second test after clamping: with the value at a maximum of 100, a request for 150 ends
    // here without a redraw.
    if (arc->value == v) {
        return;
    }
    arc->value = v;
    value_update(obj);
}

void lv_wid_arc_set_range(lv_obj_t *obj, i16 min, i16 max)
{
    lv_arc_t *arc = (lv_arc_t *)obj;
    if (arc->min_value == min && arc->max_value == max) {
        return;
    }
    arc->min_value = min;
    arc->max_value = max;
    if (arc->value < min) {
        arc->value = min;
    }
    if (arc->value > max) {
        arc->value = max;
    }
    // Needed even when the value stayed the same, since its angle depends on the range: 50 lies
    // halfway in 0 to 100 but at a quarter in 0 to 200.
    value_update(obj);
}

void lv_wid_arc_set_knob_radius(lv_obj_t *obj, i16 r)
{
    ((lv_wid_arc_t *)obj)->knob_r = r;
    lv_obj_invalidate(obj);
}

i16 lv_wid_arc_get_value(const lv_obj_t *obj)
{
    return ((const lv_arc_t *)obj)->value;
}

void lv_wid_arc_get_center(lv_obj_t *obj, lv_point_t *center, lv_coord_t *r)
{
    lv_coord_t left = lv_obj_get_style_pad_left(obj, LV_PART_MAIN);
    lv_coord_t right = lv_obj_get_style_pad_right(obj, LV_PART_MAIN);
    lv_coord_t top = lv_obj_get_style_pad_top(obj, LV_PART_MAIN);
    lv_coord_t bottom = lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN);
    // The smaller side of the padded area decides. An object of 200 x 120 without padding gets
    // radius 60 and its centre 60 right of and 60 below its top left corner, so the arc sits at
    // the top left and is not centred.
    lv_coord_t rr =
        (lv_coord_t)(LV_MIN(lv_obj_get_width(obj) - left - right, lv_obj_get_height(obj) - top - bottom) / 2);
    center->x = (lv_coord_t)(obj->coords.x1 + left + rr);
    center->y = (lv_coord_t)(obj->coords.y1 + top + rr);
    *r = rr;
}

static int16_t angle_reduce(int32_t a)
{
    // The remainder keeps the sign of a negative angle: -30 stays -30 here and becomes 330 below.
    a %= 360;
    return (int16_t)(a < 0 ? a + 360 : a);
}

void lv_wid_arc_get_knob_area(lv_obj_t *obj, lv_area_t *area)
{
    lv_wid_arc_t *wa = (lv_wid_arc_t *)obj;
    lv_arc_t *arc = &wa->arc;
    lv_point_t c;
    lv_coord_t r;
    lv_wid_arc_get_center(obj, &c, &r);
    lv_coord_t half = (lv_coord_t)(lv_obj_get_style_arc_width(obj, LV_PART_INDICATOR) / 2);
    // A set radius places the knob's centre directly. A negative one puts it on the middle line of
    // the indicator's stroke, and the area then grows by half that stroke on each side besides the
    // knob's padding.
    int32_t kr = wa->knob_r >= 0 ? wa->knob_r : r - half;
    lv_coord_t grow = wa->knob_r >= 0 ? 0 : half;
    // The knob sits on the end that moves with the value: the start in reverse mode, otherwise the
    // end.
    int16_t angle = angle_reduce(arc->rotation +
                                 (arc->type == LV_ARC_MODE_REVERSE ? arc->indic_angle_start : arc->indic_angle_end));
    // The cosine is taken as the sine 90 degrees further on, and the shift removes the table's
    // fixed-point scale. Angle 0 lies to the right, and angles grow clockwise because y points
    // down.
    lv_coord_t kx = (lv_coord_t)((kr * lv_trigo_sin((int16_t)(angle + 90))) >> LV_TRIGO_SHIFT);
    lv_coord_t ky = (lv_coord_t)((kr * lv_trigo_sin(angle)) >> LV_TRIGO_SHIFT);
    area->x1 = (lv_coord_t)(c.x + kx - lv_obj_get_style_pad_left(obj, LV_PART_KNOB) - grow);
    area->x2 = (lv_coord_t)(c.x + kx + lv_obj_get_style_pad_right(obj, LV_PART_KNOB) + grow);
    area->y1 = (lv_coord_t)(c.y + ky - lv_obj_get_style_pad_top(obj, LV_PART_KNOB) - grow);
    area->y2 = (lv_coord_t)(c.y + ky + lv_obj_get_style_pad_bottom(obj, LV_PART_KNOB) + grow);
}

static void lv_wid_arc_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_wid_arc_t *wa = (lv_wid_arc_t *)obj;
    lv_arc_t *arc = &wa->arc;
    arc->rotation = 0;
    // From 135 clockwise to 45 the arc spans 270 degrees and leaves a gap of 90 at the bottom.
    arc->bg_angle_start = 135;
    arc->bg_angle_end = 45;
    arc->indic_angle_start = 135;
    arc->indic_angle_end = 270;
    arc->type = LV_ARC_MODE_NORMAL;
    // While the value carries this mark, value_update leaves the indicator's angles alone.
    arc->value = LV_WID_ARC_VALUE_UNSET;
    arc->min_close = 1;
    arc->min_value = 0;
    arc->max_value = 100;
    arc->dragging = 0;
    // Degrees per second, the most a drag may turn the indicator.
    arc->chg_rate = 720;
    arc->last_tick = lv_tick_get();
    arc->last_angle = arc->indic_angle_end;
    // Negative means that the radius follows from the object's size and the indicator's width.
    wa->knob_r = -1;

    // The theme knows arcs by the arc class: it styles this object as one for the length of the call.
    lv_disp_t *disp = lv_obj_get_disp(obj);
    lv_theme_t *th = disp != NULL ? lv_disp_get_theme(disp) : NULL;
    if (th != NULL && th->apply_cb != NULL) {
        obj->class_p = &lv_arc_class;
        th->apply_cb(NULL, obj);
        // The class decides which handler gets the object's events, so it has to be back before
        // any later event is sent.
        obj->class_p = MY_CLASS;
    }

    lv_obj_add_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    // A drag on the arc must not be passed on to a parent as scrolling.
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLL_CHAIN);
    lv_obj_set_ext_click_area(obj, LV_DPI_DEF / 10);
}

static void lv_wid_arc_event(const lv_obj_class_t *, lv_event_t *e)
{
    // The base handler runs first; any other result means that the object may be gone, so it must
    // not be used after that.
    if (lv_obj_event_base(MY_CLASS, e) != LV_RES_OK) {
        return;
    }
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_target(e);
    lv_wid_arc_t *wa = (lv_wid_arc_t *)obj;
    if (code == LV_EVENT_PRESSING) {
        drag(obj);
    } else if (code == LV_EVENT_RELEASED || code == LV_EVENT_PRESS_LOST) {
        wa->arc.dragging = 0;
    } else if (code == LV_EVENT_KEY) {
        uint32_t key = lv_event_get_key(e);
        int16_t old = wa->arc.value;
        if (key == LV_KEY_RIGHT || key == LV_KEY_UP) {
            lv_wid_arc_set_value(obj, (i16)(old + 1));
        } else if (key == LV_KEY_LEFT || key == LV_KEY_DOWN) {
            lv_wid_arc_set_value(obj, (i16)(old - 1));
        }
        // The setter clamps, so a key pressed at the end of the range changes nothing and sends no
        // event.
        if (old != wa->arc.value) {
            lv_event_send(obj, LV_EVENT_VALUE_CHANGED, NULL);
        }
    } else if (code == LV_EVENT_HIT_TEST) {
        hit_test(e);
    } else if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        lv_coord_t knob_pad = (lv_coord_t)(lv_wid_pad_max(obj, LV_PART_KNOB) + 2);
        lv_event_set_ext_draw_size(e, (lv_coord_t)(knob_pad - lv_wid_pad_max(obj, LV_PART_MAIN)));
        // LVGL keeps the larger of the two requests. With width 200, a knob radius of 110 and a
        // knob padding of 8, this one asks for 10 + 110 - 100 = 20 pixels outside the object.
        if (wa->knob_r >= 0) {
            lv_event_set_ext_draw_size(e, (lv_coord_t)(knob_pad + wa->knob_r - lv_obj_get_width(obj) / 2));
        }
    } else if (code == LV_EVENT_DRAW_MAIN) {
        draw(e);
    }
}

// Angles above 360 lose whole turns.
static u16 angle_cap(u16 a)
{
    // Exactly 360 is kept, so an arc from 0 to 360 stays a full circle instead of shrinking to
    // nothing; 725 becomes 5.
    while (a > 360) {
        a = (u16)(a - 360);
    }
    return a;
}

// Invalidate the sector from start to end (relative angles) of a part's arc.
static void inv_arc_area(lv_obj_t *obj, u16 start, u16 end, lv_part_t part)
{
    if (start == end || !lv_obj_is_visible(obj)) {
        return;
    }
    lv_arc_t *arc = (lv_arc_t *)obj;
    lv_point_t c;
    lv_coord_t r;
    lv_wid_arc_get_center(obj, &c, &r);
    if (part == LV_PART_INDICATOR) {
        // The indicator is drawn inset by its padding, so the invalidated sector uses the same
        // smaller radius.
        r = (lv_coord_t)(r - lv_wid_pad_max(obj, LV_PART_INDICATOR));
    }
    if (r <= 0) {
        return;
    }
    lv_area_t a;
    // Each end is capped before the rotation is added and again afterwards: 300 with a rotation of
    // 90 gives 390 and then 30.
    lv_draw_arc_get_area(c.x, c.y, (uint16_t)r, angle_cap((u16)(angle_cap(start) + arc->rotation)),
                         angle_cap((u16)(angle_cap(end) + arc->rotation)), lv_obj_get_style_arc_width(obj, part),
                         lv_obj_get_style_arc_rounded(obj, part), &a);
    lv_obj_invalidate_area(obj, &a);
}

// The span from start to end, 0..359.
static int32_t span_of(int32_t start, int32_t end)
{
    // From 135 to 45 the difference is -90, which makes a span of 270 across angle 0.
    int32_t d = end - start;
    return d < 0 ? d + 360 : d;
}

// The knob moves with the indicator's ends: its old and new places are redrawn too.
static void inv_knob(lv_obj_t *obj)
{
    lv_area_t a;
    lv_wid_arc_get_knob_area(obj, &a);
    lv_area_increase(&a, 2, 2);
    lv_obj_invalidate_area(obj, &a);
}

// Move one end (the start when is_start) of a part's arc to angle (reduced below 361), invalidating what
// changes: the sector between the old and the new end, or the whole object for more than half a turn.
static void set_end(lv_obj_t *obj, u16 *start, u16 *end, bool is_start, u16 angle, lv_part_t part)
{
    angle = angle_cap(angle);
    u16 *moved = is_start ? start : end;
    int32_t old_delta = span_of(*start, *end);
    int32_t new_delta = is_start ? span_of(angle, *end) : span_of(*start, angle);
    // The sector runs clockwise from its lower to its upper end.
    bool forward = is_start ? new_delta < old_delta : new_delta > old_delta;
    if (LV_ABS(new_delta - old_delta) > 180) {
        lv_obj_invalidate(obj);
    } else if (old_delta != new_delta) {
        // With the start at 135, moving the end from 270 to 200 shrinks the span from 135 to 65,
        // so the sector runs from the new 200 to the old 270. Moving it to 300 instead gives 270
        // to 300.
        inv_arc_area(obj, forward ? *moved : angle, forward ? angle : *moved, part);
    }
    if (part == LV_PART_INDICATOR) {
        // The knob's place is worked out from the stored angles, so the old place must be
        // invalidated before the assignment and the new one after it.
        inv_knob(obj);
        *moved = angle;
        inv_knob(obj);
    } else {
        *moved = angle;
    }
}

static void set_bg_start(lv_obj_t *obj, u16 start)
{
    lv_arc_t *arc = (lv_arc_t *)obj;
    set_end(obj, &arc->bg_angle_start, &arc->bg_angle_end, true, start, LV_PART_MAIN);
    // The indicator's angles are derived from the background's, so they are mapped again whenever
    // one of its ends moves.
    value_update(obj);
}

static void set_bg_end(lv_obj_t *obj, u16 end)
{
    lv_arc_t *arc = (lv_arc_t *)obj;
    set_end(obj, &arc->bg_angle_start, &arc->bg_angle_end, false, end, LV_PART_MAIN);
    value_update(obj);
}

static void set_indic_start(lv_obj_t *obj, u16 start)
{
    lv_arc_t *arc = (lv_arc_t *)obj;
    // Unlike the background setters this does not call value_update, which itself sets the
    // indicator's ends and would recurse.
    set_end(obj, &arc->indic_angle_start, &arc->indic_angle_end, true, start, LV_PART_INDICATOR);
}

static void set_indic_end(lv_obj_t *obj, u16 end)
{
    lv_arc_t *arc = (lv_arc_t *)obj;
    set_end(obj, &arc->indic_angle_start, &arc->indic_angle_end, false, end, LV_PART_INDICATOR);
}

// The background's end, a full turn further when it lies before the start.
static int32_t bg_end_abs(const lv_arc_t *arc)
{
    // The ends 135 and 45 give 405, so a mapping from start to end rises steadily through 360.
    return arc->bg_angle_end < arc->bg_angle_start ? arc->bg_angle_end + 360 : arc->bg_angle_end;
}

// The indicator for the value: NORMAL from the background's start, REVERSE up to the background's end.
static void value_update(lv_obj_t *obj)
{
    lv_arc_t *arc = (lv_arc_t *)obj;
    if (arc->value == LV_WID_ARC_VALUE_UNSET) {
        return;
    }
    int32_t bg_end = bg_end_abs(arc);
    int32_t angle;
    if (arc->type == LV_ARC_MODE_REVERSE) {
        // The output range is turned round: the minimum lands on the background's end, an empty
        // indicator, and the maximum on its start, a full one.
        angle = lv_map(arc->value, arc->min_value, arc->max_value, bg_end, arc->bg_angle_start);
        lv_wid_arc_set_angles(obj, (u16)angle, arc->bg_angle_end);
    } else {
        // With 135 to 405 and a range of 0 to 100, the value 50 maps to 270 and 100 to 405, which
        // the end setter reduces to 45.
        angle = lv_map(arc->value, arc->min_value, arc->max_value, arc->bg_angle_start, bg_end);
        lv_wid_arc_set_angles(obj, arc->bg_angle_start, (u16)angle);
    }
    // Kept without the reduction, so that a drag can subtract the background's start: 405 - 135 is
    // 270, while 45 - 135 would be negative.
    arc->last_angle = (int16_t)angle;
}

// The pointer's angle relative to the background's start, 0..359; false at the centre itself.
static bool pointer_angle(lv_obj_t *obj, const lv_point_t *p, int32_t *angle)
{
    // The centre has no direction.
    if (p->x == 0 && p->y == 0) {
        return false;
    }
    lv_arc_t *arc = (lv_arc_t *)obj;
    // A pointer at 20 degrees with the start at 135 and no rotation gives -115, and the loop below
    // makes it 245.
    int32_t a = (int32_t)lv_atan2(p->x, p->y) - arc->rotation - arc->bg_angle_start;
    while (a < 0) {
        a += 360;
    }
    *angle = a;
    return true;
}

// Whether a press at p (relative to the centre) starts dragging: outside the inner dead circle.
static bool drag_starts(lv_obj_t *obj, const lv_point_t *p, lv_coord_t r)
{
    int32_t iw = lv_obj_get_style_arc_width(obj, LV_PART_INDICATOR);
    int32_t rr = r - iw;
    // With radius 100 and an indicator width of 10, 90 remains, less the larger of 22 and 10, so a
    // press must be more than 68 from the centre. With advanced hit testing the limit is 80.
    rr -= lv_obj_has_flag(obj, LV_OBJ_FLAG_ADV_HITTEST) ? iw : LV_MAX(rr / 4, iw);
    // A thick stroke can push the limit below 0, and its square would then be a large dead circle
    // again.
    if (rr < 1) {
        rr = 1;
    }
    return (int64_t)p->x * p->x + (int64_t)p->y * p->y > (int64_t)rr * rr;
}

static void drag(lv_obj_t *obj)
{
    lv_arc_t *arc = (lv_arc_t *)obj;
    lv_indev_t *indev = lv_indev_get_act();
    // Keys reach the value through the key event instead.
    if (indev == NULL || lv_indev_get_type(indev) != LV_INDEV_TYPE_POINTER) {
        return;
    }
    // An empty range has no angle to value mapping.
    if (arc->max_value == arc->min_value) {
        return;
    }
    lv_point_t p;
    lv_indev_get_point(indev, &p);
    lv_point_t c;
    lv_coord_t r;
    lv_wid_arc_get_center(obj, &c, &r);
    p.x = (lv_coord_t)(p.x - c.x);
    p.y = (lv_coord_t)(p.y - c.y);
    // The distance is tested only at the start: a running drag goes on when the pointer comes near
    // the centre. The tick starts afresh so that the time before the press gives no allowance.
    if (!arc->dragging && drag_starts(obj, &p, r)) {
        arc->dragging = 1;
        arc->last_tick = lv_tick_get();
    }
    int32_t angle;
    if (!arc->dragging || !pointer_angle(obj, &p, &angle)) {
        return;
    }

    int32_t bg_end = bg_end_abs(arc);
    int32_t span = bg_end - arc->bg_angle_start;
    int32_t last_rel = arc->last_angle - arc->bg_angle_start;
    // With a span of 270 and the last angle at 5, a pointer at 350 has gone backwards into the
    // gap; the difference of 345 pins it to the end it was last close to, here 0.
    if (LV_ABS(angle - last_rel) > ARC_JUMP_MAX) {
        angle = arc->min_close ? 0 : span;
    } else {
        arc->min_close = angle < span / 2 ? 1 : 0;
    }

    // The change-rate cap.
    int64_t step_max = (int64_t)arc->chg_rate * lv_tick_elaps(arc->last_tick) / 1000;
    int64_t step = LV_CLAMP(-step_max, (int64_t)(angle - last_rel), step_max);
    angle = (int32_t)(last_rel + step);

    // Rounding, so that both ends are reachable.
    int32_t round = (span * 8) / (arc->max_value - arc->min_value);
    // This adds about half the angle of one value. For a span of 270 and a range of 0 to 10 it is
    // 13, so a pointer at 257 reaches 270 and the value 10, where it would otherwise give 9.
    angle += (round + 4) >> 4;
    angle += arc->bg_angle_start;

    int16_t old = arc->value;
    int16_t v = arc->type == LV_ARC_MODE_REVERSE
                    ? (int16_t)lv_map(angle, arc->bg_angle_start, bg_end, arc->max_value, arc->min_value)
                    : (int16_t)lv_map(angle, arc->bg_angle_start, bg_end, arc->min_value, arc->max_value);
    if (v != arc->value) {
        // The tick moves on only with the value or at an end, so allowances too small for a step
        // add up over several events.
        arc->last_tick = lv_tick_get();
        lv_wid_arc_set_value(obj, v);
        // A handler may delete the object, so nothing of it is touched after such a result.
        if (v != old && lv_event_send(obj, LV_EVENT_VALUE_CHANGED, NULL) != LV_RES_OK) {
            return;
        }
    }
    // Time spent resting at an end does not count towards the next step.
    if (v == arc->min_value || v == arc->max_value) {
        arc->last_tick = lv_tick_get();
    }
}

// Only the ring of the background arc, widened by the extra click area, is hit.
static void hit_test(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_hit_test_info_t *info = lv_event_get_hit_test_info(e);
    if (info == NULL) {
        return;
    }
    lv_point_t c;
    lv_coord_t r;
    lv_wid_arc_get_center(obj, &c, &r);
    // The extra attributes are allocated on demand, and without them there is no extra click area.
    lv_coord_t pad = obj->spec_attr != NULL ? obj->spec_attr->ext_click_pad : 0;
    lv_coord_t w = lv_obj_get_style_arc_width(obj, LV_PART_MAIN);
    r = (lv_coord_t)(r - w - pad);
    lv_area_t a;
    lv_area_set(&a, (lv_coord_t)(c.x - r), (lv_coord_t)(c.y - r), (lv_coord_t)(c.x + r), (lv_coord_t)(c.y + r));
    if (_lv_area_is_point_on(&a, info->point, LV_RADIUS_CIRCLE)) {
        info->res = false;
        return;
    }
    // The inner circle grows to the outer one. With radius 100, width 10 and padding 13, the inner
    // radius is 77 and the outer 77 + 36 = 113, which is the radius plus the padding.
    lv_area_increase(&a, (lv_coord_t)(w + pad * 2), (lv_coord_t)(w + pad * 2));
    info->res = _lv_area_is_point_on(&a, info->point, LV_RADIUS_CIRCLE);
}

// One arc of the drawing: the part's arc style on radius r from start to end (rotation added), framed by
// the part events; the indicator's width is capped at its radius.
static void draw_ring(lv_obj_t *obj, const lv_area_t *clip_area, lv_part_t part, uint32_t type, const lv_point_t *c,
                      lv_coord_t r, u16 start, u16 end)
{
    lv_arc_t *arc = (lv_arc_t *)obj;
    lv_draw_arc_dsc_t arc_dsc;
    lv_draw_arc_dsc_init(&arc_dsc);
    lv_obj_init_draw_arc_dsc(obj, part, &arc_dsc);
    lv_obj_draw_part_dsc_t part_dsc;
    lv_obj_draw_dsc_init(&part_dsc, clip_area);
    part_dsc.class_p = MY_CLASS;
    part_dsc.part = part;
    part_dsc.type = type;
    part_dsc.p1 = c;
    part_dsc.radius = r;
    part_dsc.arc_dsc = &arc_dsc;
    lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, &part_dsc);
    // The width is tested after the begin event, because its handlers can change both the width
    // and the radius through the descriptor.
    if (part == LV_PART_INDICATOR && arc_dsc.width > part_dsc.radius) {
        arc_dsc.width = part_dsc.radius;
    }
    lv_draw_arc(c->x, c->y, (uint16_t)part_dsc.radius, (uint16_t)(start + arc->rotation),
                (uint16_t)(end + arc->rotation), clip_area, &arc_dsc);
    lv_event_send(obj, LV_EVENT_DRAW_PART_END, &part_dsc);
}

static void draw(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_arc_t *arc = (lv_arc_t *)obj;
    const lv_area_t *clip_area = lv_event_get_clip_area(e);
    lv_point_t c;
    lv_coord_t r;
    lv_wid_arc_get_center(obj, &c, &r);
    if (r > 0) {
        draw_ring(obj, clip_area, LV_PART_MAIN, LV_ARC_DRAW_PART_BACKGROUND, &c, r, arc->bg_angle_start,
                  arc->bg_angle_end);
    }
    lv_coord_t indic_r = (lv_coord_t)(r - lv_wid_pad_max(obj, LV_PART_INDICATOR));
    if (indic_r > 0) {
        draw_ring(obj, clip_area, LV_PART_INDICATOR, LV_ARC_DRAW_PART_FOREGROUND, &c, indic_r, arc->indic_angle_start,
                  arc->indic_angle_end);
    }
    lv_area_t knob;
    lv_wid_arc_get_knob_area(obj, &knob);
    // The knob comes last so that it lies over both arcs.
    lv_wid_draw_part_rect(obj, MY_CLASS, LV_PART_KNOB, LV_ARC_DRAW_PART_KNOB, &knob, clip_area);
}
