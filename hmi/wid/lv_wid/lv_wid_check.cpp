// The check square: a grey box with a black mark in the checked state, both restyled by its owner.
#include "hmi/wid/lv_wid/lv_wid_check.h"

#include "hmi/wid/lv_wid/lv_wid_com.h"

// Draws a square mark over the middle of a plain object and leaves the toggling to lv_obj. The
// constructor sets default styles and makes the object checkable; a click then flips
// LV_STATE_CHECKED in the base handler, and the indicator style for that state makes the mark
// opaque. The event handler runs the base class first, so the background is painted before the
// mark.
#define MY_CLASS &lv_wid_check_class

static void lv_wid_check_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_check_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_check_event(const lv_obj_class_t *class_p, lv_event_t *e);
static void draw_mark(lv_event_t *e);

const lv_obj_class_t lv_wid_check_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = lv_wid_check_constructor,
    .destructor_cb = lv_wid_check_destructor,
    .user_data = NULL,
    .event_cb = lv_wid_check_event,
    .width_def = LV_SIZE_CONTENT,
    .height_def = LV_SIZE_CONTENT,
    .editable = LV_OBJ_CLASS_EDITABLE_INHERIT,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_TRUE,
    .instance_size = sizeof(lv_obj_t),
};

lv_obj_t *lv_wid_check_create(lv_obj_t *parent)
{
    return lv_wid_class_create(MY_CLASS, parent);
}

void lv_wid_check_get_mark_area(const lv_obj_t *obj, lv_area_t *area)
{
    lv_coord_t w = lv_obj_get_width(obj);
    lv_coord_t h = lv_obj_get_height(obj);
    // The offset is a quarter and the size a half, in whole pixels: a box 40 wide at x 100 gives a
    // mark from 110 to 130.
    area->x1 = (lv_coord_t)(obj->coords.x1 + w / 4);
    area->y1 = (lv_coord_t)(obj->coords.y1 + h / 4);
    area->x2 = (lv_coord_t)(area->x1 + w / 2);
    area->y2 = (lv_coord_t)(area->y1 + h / 2);
}

static void lv_wid_check_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    // The theme has already been applied when a constructor runs, so its styles are cleared first;
    // clearing later would also drop the local styles set below.
    lv_obj_remove_style_all(obj);
    lv_obj_set_style_opa(obj, LV_OPA_COVER, LV_PART_MAIN);
    lv_obj_set_style_bg_opa(obj, LV_OPA_COVER, LV_PART_MAIN);
    lv_obj_set_style_bg_color(obj, lv_palette_main(LV_PALETTE_GREY), LV_PART_MAIN);
    lv_obj_set_style_bg_opa(obj, LV_OPA_TRANSP, LV_PART_INDICATOR);
    lv_obj_set_style_bg_opa(obj, LV_OPA_COVER, LV_PART_INDICATOR | LV_STATE_CHECKED);
    lv_obj_set_style_bg_color(obj, lv_color_black(), LV_PART_INDICATOR | LV_STATE_CHECKED);
    lv_obj_add_flag(obj, LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_CHECKABLE | LV_OBJ_FLAG_SCROLL_ON_FOCUS);
}

static void lv_wid_check_destructor(const lv_obj_class_t *, lv_obj_t *) {}

static void lv_wid_check_event(const lv_obj_class_t *, lv_event_t *e)
{
    // Any other result means the object was deleted during the base handling, so it must not be
    // touched.
    if (lv_obj_event_base(MY_CLASS, e) != LV_RES_OK) {
        return;
    }
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_target(e);
    if (code == LV_EVENT_GET_SELF_SIZE) {
        lv_point_t *p = lv_event_get_self_size_info(e);
        if (p != NULL) {
            p->x = (lv_coord_t)(lv_obj_get_width(obj) / 2);
            p->y = (lv_coord_t)(lv_obj_get_height(obj) / 2);
        }
    } else if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        // Makes room for a shadow or outline of the mark that reaches past the box; the event
        // keeps the largest size reported.
        lv_event_set_ext_draw_size(e, lv_obj_calculate_ext_draw_size(obj, LV_PART_INDICATOR));
    } else if (code == LV_EVENT_DRAW_MAIN) {
        draw_mark(e);
    }
}

// The mark over the middle of the box, in the indicator's style (transparent while unchecked by default).
static void draw_mark(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_area_t mark;
    lv_wid_check_get_mark_area(obj, &mark);
    lv_wid_draw_part_rect(obj, MY_CLASS, LV_PART_INDICATOR, 0, &mark, lv_event_get_clip_area(e));
}
