// The bar: it draws its own track (the base object draws nothing of it) and the indicator over it,
// the indicator clipped to the track's rounded shape, a picture indicator revealed as the value grows.
#include "hmi/wid/lv_wid/lv_wid_bar.h"

#include "hmi/wid/lv_wid/lv_wid_com.h"

// Draws a progress bar in two layers from one record of value, range and thickness. The setters
// change the record and mostly invalidate; on the main draw event the track is painted first, then
// the indicator's area is worked out from the record, stored in it and painted. The stored area is
// what a press or release invalidates later. Both layers go through the same thickness rule and
// the same choice of direction, so a change to either has to reach all their users.
#define MY_CLASS &lv_wid_bar_class

// An indicator thinner than this is drawn as a band of this many pixels (plus one) across the object.
#define BAR_SIZE_MIN 4

static void lv_wid_bar_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_bar_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_bar_event(const lv_obj_class_t *class_p, lv_event_t *e);
static void draw_track(lv_event_t *e);
static void draw_indic(lv_event_t *e);

const lv_obj_class_t lv_wid_bar_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = lv_wid_bar_constructor,
    .destructor_cb = lv_wid_bar_destructor,
    .user_data = NULL,
    .event_cb = lv_wid_bar_event,
    .width_def = 260,
    .height_def = 13,
    .editable = LV_OBJ_CLASS_EDITABLE_INHERIT,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    .instance_size = sizeof(lv_wid_bar_t),
};

lv_obj_t *lv_wid_bar_create(lv_obj_t *parent)
{
    return lv_wid_class_create(MY_CLASS, parent);
}

// Nothing is invalidated here, so a new thickness shows with the next redraw of the bar.
void lv_wid_bar_set_width_pct(lv_obj_t *bar, u8 pct)
{
    ((lv_wid_bar_t *)bar)->width_pct = pct > 100 ? 100 : pct;
}

void lv_wid_bar_set_value(lv_obj_t *obj, i32 value)
{
    lv_wid_bar_t *bar = (lv_wid_bar_t *)obj;
    // The comparison uses the value as given: with range 0..100 and the bar at 100, a call with
    // 150 passes it, is clamped to 100 and invalidates again.
    if (bar->cur_value == value) {
        return;
    }
    bar->cur_value = LV_CLAMP(bar->min_value, value, bar->max_value);
    lv_obj_invalidate(obj);
}

void lv_wid_bar_set_range(lv_obj_t *obj, i32 min, i32 max)
{
    lv_wid_bar_t *bar = (lv_wid_bar_t *)obj;
    if (bar->min_value == min && bar->max_value == max) {
        return;
    }
    bar->min_value = min;
    bar->max_value = max;
    // The upper end is applied first and the lower end last, so with min above max the value ends
    // at min.
    if (bar->cur_value > max) {
        bar->cur_value = max;
    }
    if (bar->cur_value < min) {
        bar->cur_value = min;
    }
    lv_obj_invalidate(obj);
}

i32 lv_wid_bar_get_value(const lv_obj_t *obj)
{
    return ((const lv_wid_bar_t *)obj)->cur_value;
}

i32 lv_wid_bar_get_min(const lv_obj_t *obj)
{
    return ((const lv_wid_bar_t *)obj)->min_value;
}

i32 lv_wid_bar_get_max(const lv_obj_t *obj)
{
    return ((const lv_wid_bar_t *)obj)->max_value;
}

void lv_wid_bar_thickness_area(lv_area_t *area, u8 pct, bool hor)
{
    if (pct >= 100) {
        return;
    }
    if (pct == 0) {
        if (hor) {
            // LVGL areas include both ends, so y2 one less than y1 means height 0. A height of 13
            // moves y1 down by 6 and puts y2 just above it.
            area->y1 = (lv_coord_t)(area->y1 + lv_area_get_height(area) / 2);
            area->y2 = (lv_coord_t)(area->y1 - 1);
        } else {
            area->x1 = (lv_coord_t)(area->x1 + lv_area_get_width(area) / 2);
            area->x2 = (lv_coord_t)(area->x1 - 1);
        }
        return;
    }
    if (hor) {
        // Half of the missing share is taken off each edge: 13 pixels at 50 percent give d = 13 *
        // 50 / 200 = 3, which leaves 7.
        lv_coord_t d = (lv_coord_t)(lv_area_get_height(area) * (100 - pct) / 200);
        area->y1 = (lv_coord_t)(area->y1 + d);
        area->y2 = (lv_coord_t)(area->y2 - d);
    } else {
        lv_coord_t d = (lv_coord_t)(lv_area_get_width(area) * (100 - pct) / 200);
        area->x1 = (lv_coord_t)(area->x1 + d);
        area->x2 = (lv_coord_t)(area->x2 - d);
    }
}

void lv_wid_bar_get_indic_area(lv_obj_t *obj, lv_area_t *area)
{
    lv_wid_bar_t *bar = (lv_wid_bar_t *)obj;
    // A square counts as horizontal; bar_is_hor applies the same test and has to stay in step.
    bool hor = lv_obj_get_width(obj) >= lv_obj_get_height(obj);
    *area = obj->coords;
    lv_wid_bar_thickness_area(area, bar->width_pct, hor);
    // 64 bits, because a range over the whole 32-bit span times the length would overflow 32 bits.
    // Example: 260 pixels at value 25 of 0..100 give c = 65.
    int64_t len = hor ? lv_area_get_width(area) : lv_area_get_height(area);
    int64_t range = (int64_t)bar->max_value - bar->min_value;
    // An empty range shows the indicator empty at its start.
    int32_t c = range > 0 ? (int32_t)(len * ((int64_t)bar->cur_value - bar->min_value) / range) : 0;
    bool rtl = lv_obj_get_style_base_dir(obj, LV_PART_MAIN) == LV_BASE_DIR_RTL;
    // With inclusive ends a horizontal indicator is c + 1 pixels wide, so the minimum value gives
    // width 1, which draw_indic counts as empty.
    if (hor) {
        if (rtl) {
            area->x1 = (lv_coord_t)(area->x2 - c);
        } else {
            area->x2 = (lv_coord_t)(area->x1 + c);
        }
    } else if (rtl) {
        area->y2 = (lv_coord_t)(area->y1 + c + 1);
    } else {
        area->y1 = (lv_coord_t)(area->y2 - c + 1);
    }
}

static void lv_wid_bar_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_wid_bar_t *bar = (lv_wid_bar_t *)obj;
    bar->min_value = 0;
    bar->max_value = 100;
    bar->cur_value = 0;
    bar->width_pct = 100;
    // Drops what the theme put on the object, so the bar starts without styles.
    lv_obj_remove_style_all(obj);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_CHECKABLE | LV_OBJ_FLAG_SCROLLABLE);
}

static void lv_wid_bar_destructor(const lv_obj_class_t *, lv_obj_t *) {}

static void lv_wid_bar_event(const lv_obj_class_t *, lv_event_t *e)
{
    lv_event_code_t code = lv_event_get_code(e);
    // Handled before the base class and returned from, so the base never paints its own background
    // under the track.
    if (code == LV_EVENT_DRAW_MAIN) {
        draw_track(e);
        draw_indic(e);
        return;
    }
    if (lv_obj_event_base(MY_CLASS, e) != LV_RES_OK) {
        return;
    }
    lv_obj_t *obj = lv_event_get_target(e);
    lv_wid_bar_t *bar = (lv_wid_bar_t *)obj;
    if (code == LV_EVENT_PRESSED || code == LV_EVENT_RELEASED) {
        // This is the area stored by the last draw_indic, so only the indicator is repainted for
        // the changed state.
        lv_obj_invalidate_area(obj, &bar->indic_area);
    } else if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        lv_event_set_ext_draw_size(e, lv_obj_calculate_ext_draw_size(obj, LV_PART_INDICATOR));
        // The setter keeps the larger of the sizes it is given, so this can only add room: a
        // smallest padding of -6 asks for 6 pixels around the object.
        lv_coord_t pad =
            LV_MIN(LV_MIN(lv_obj_get_style_pad_left(obj, LV_PART_MAIN), lv_obj_get_style_pad_right(obj, LV_PART_MAIN)),
                   LV_MIN(lv_obj_get_style_pad_top(obj, LV_PART_MAIN), lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN)));
        if (pad < 0) {
            lv_event_set_ext_draw_size(e, (lv_coord_t)-pad);
        }
    } else if (code == LV_EVENT_COVER_CHECK) {
        // A thinner track leaves bands of the object undrawn.
        if (bar->width_pct < 100) {
            lv_event_set_cover_res(e, LV_COVER_RES_NOT_COVER);
        }
    }
}

static bool bar_is_hor(lv_obj_t *obj)
{
    return lv_obj_get_width(obj) >= lv_obj_get_height(obj);
}

static void draw_track(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_wid_bar_t *bar = (lv_wid_bar_t *)obj;
    if (bar->width_pct == 0) {
        return;
    }
    // A copy, since the thickness rule changes the area in place.
    lv_area_t track = obj->coords;
    lv_wid_bar_thickness_area(&track, bar->width_pct, bar_is_hor(obj));
    lv_wid_draw_part_rect(obj, MY_CLASS, LV_PART_MAIN, 0, &track, lv_event_get_clip_area(e));
}

// A thin indicator (or track) widened to the band across the middle of the object.
static void widen_thin(const lv_obj_t *obj, lv_area_t *a, bool hor)
{
    // On an object 13 pixels high with its top at 0, y1 becomes 0 + 6 - 2 = 4 and y2 becomes 8.
    if (hor && lv_area_get_height(a) < BAR_SIZE_MIN) {
        a->y1 = (lv_coord_t)(obj->coords.y1 + lv_obj_get_height(obj) / 2 - BAR_SIZE_MIN / 2);
        a->y2 = (lv_coord_t)(a->y1 + BAR_SIZE_MIN);
    } else if (!hor && lv_area_get_width(a) < BAR_SIZE_MIN) {
        a->x1 = (lv_coord_t)(obj->coords.x1 + lv_obj_get_width(obj) / 2 - BAR_SIZE_MIN / 2);
        a->x2 = (lv_coord_t)(a->x1 + BAR_SIZE_MIN);
    }
}

// The indicator's fill pass: a picture is revealed over the whole object up to the indicator's edge, a
// colour is drawn over the indicator inside the track's rounded shape.
static void draw_indic_fill(lv_obj_t *obj, const lv_area_t *clip_area, lv_draw_rect_dsc_t *dsc, lv_coord_t r, bool hor)
{
    lv_area_t indic = ((lv_wid_bar_t *)obj)->indic_area;
    widen_thin(obj, &indic, hor);
    lv_area_t clip;
    // Drawing at the object's full coordinates with a narrower clip keeps the picture in place
    // while the value changes; drawn at the indicator's area it would move with it.
    if (dsc->bg_img_src != NULL && dsc->bg_opa == LV_OPA_TRANSP) {
        if (_lv_area_intersect(&clip, clip_area, &indic)) {
            lv_draw_rect(&obj->coords, &clip, dsc);
        }
        return;
    }
    lv_area_t track = obj->coords;
    lv_wid_bar_thickness_area(&track, ((lv_wid_bar_t *)obj)->width_pct, hor);
    widen_thin(obj, &track, hor);
    // Square corners need no mask: cutting the clip to the track gives the same shape.
    if (r == 0) {
        if (_lv_area_intersect(&clip, clip_area, &track)) {
            lv_draw_rect(&indic, &clip, dsc);
        }
        return;
    }
    lv_draw_mask_radius_param_t mask;
    lv_draw_mask_radius_init(&mask, &track, r, false);
    // The mask list holds a pointer to this local record, so the mask has to be removed before its
    // parameters are freed and before the function returns.
    int16_t id = lv_draw_mask_add(&mask, NULL);
    lv_draw_rect(&indic, clip_area, dsc);
    lv_draw_mask_remove_id(id);
    lv_draw_mask_free_param(&mask);
}

static void draw_indic(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_wid_bar_t *bar = (lv_wid_bar_t *)obj;
    const lv_area_t *clip_area = lv_event_get_clip_area(e);
    bool hor = bar_is_hor(obj);
    // Worked out before the early return, so the stored area follows the value even when nothing
    // is painted.
    lv_wid_bar_get_indic_area(obj, &bar->indic_area);
    if (bar->width_pct == 0 || bar->max_value <= bar->min_value) {
        return;
    }

    lv_draw_rect_dsc_t dsc;
    lv_draw_rect_dsc_init(&dsc);
    lv_obj_draw_part_dsc_t part;
    lv_obj_draw_dsc_init(&part, clip_area);
    part.class_p = MY_CLASS;
    part.part = LV_PART_INDICATOR;
    part.draw_area = &bar->indic_area;
    part.rect_dsc = &dsc;

    lv_coord_t len = hor ? lv_area_get_width(&bar->indic_area) : lv_area_get_height(&bar->indic_area);
    // An empty indicator still sends its pair of part events, with the descriptor at its defaults,
    // so a handler sees each draw.
    if (len <= 1) {
        lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, &part);
        lv_event_send(obj, LV_EVENT_DRAW_PART_END, &part);
        return;
    }

    lv_coord_t short_side = LV_MIN(lv_obj_get_width(obj), lv_obj_get_height(obj));
    // A radius above half the shorter side would not fit; a circle radius on 260 x 13 becomes 6.
    lv_coord_t r = LV_MIN(lv_obj_get_style_radius(obj, LV_PART_MAIN), (lv_coord_t)(short_side / 2));
    lv_obj_init_draw_rect_dsc(obj, LV_PART_INDICATOR, &dsc);
    lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, &part);

    // Saved after the begin event, so that changes a handler made to these opacities survive the
    // first pass.
    lv_opa_t bg_opa = dsc.bg_opa, bg_img_opa = dsc.bg_img_opa;
    // The first pass paints what lies around the indicator, such as its shadow, with fill, picture
    // and border switched off. It is left out while the indicator is no longer than its two
    // roundings, here 12 pixels for a radius of 6.
    if (len > 2 * r) {
        dsc.bg_opa = LV_OPA_TRANSP;
        dsc.bg_img_opa = LV_OPA_TRANSP;
        dsc.border_opa = LV_OPA_TRANSP;
        lv_draw_rect(&bar->indic_area, clip_area, &dsc);
    }
    dsc.bg_opa = bg_opa;
    dsc.bg_img_opa = bg_img_opa;
    dsc.border_opa = LV_OPA_TRANSP;
    // The shadow was dealt with in the first pass; the second paints the fill, cut to the track's
    // shape.
    dsc.shadow_opa = LV_OPA_TRANSP;
    draw_indic_fill(obj, clip_area, &dsc, r, hor);

    lv_event_send(obj, LV_EVENT_DRAW_PART_END, &part);
}
