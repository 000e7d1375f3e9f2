// The needle: drawn after the object's own background; a change of value redraws the needle's old and new
// places only.
#include "hmi/wid/lv_wid/lv_wid_needle.h"

#include "hmi/wid/lv_wid/lv_wid_com.h"
#include "lvgl/src/draw/lvgl_port_draw.h"

// Implements an LVGL object class that draws one gauge needle, as a line or as a turned picture.
// The setters store into the instance, and at LV_EVENT_DRAW_MAIN the event handler maps the stored
// value to an angle and draws by kind. Invalidation and drawing take their angle, centre and line
// ends from the same helpers, so a change to that geometry moves both together. Choosing a needle
// with lv_wid_needle_set_line or lv_wid_needle_set_pic resets the fields of the previous one, so
// the start distance and the length have to be set after it.
#define MY_CLASS &lv_wid_needle_class

static void lv_wid_needle_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_needle_event(const lv_obj_class_t *class_p, lv_event_t *e);
static void draw(lv_event_t *e);
static void inv_needle(lv_obj_t *obj, i32 value);

const lv_obj_class_t lv_wid_needle_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = lv_wid_needle_constructor,
    .destructor_cb = NULL,
    .user_data = NULL,
    .event_cb = lv_wid_needle_event,
    .width_def = 0,
    .height_def = 0,
    .editable = LV_OBJ_CLASS_EDITABLE_INHERIT,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    .instance_size = sizeof(lv_wid_needle_t),
};

lv_obj_t *lv_wid_needle_create(lv_obj_t *parent)
{
    return lv_wid_class_create(MY_CLASS, parent);
}

// The same value lands on another angle after this: 50 sits at 90 degrees in 0..100 over 180, but
// at 45 in 0..200. Hence the whole object is redrawn.
void lv_wid_needle_set_range(lv_obj_t *obj, i32 min, i32 max, i16 angle_range)
{
    lv_wid_needle_t *n = (lv_wid_needle_t *)obj;
    n->min = min;
    n->max = max;
    n->angle_range = angle_range;
    lv_obj_invalidate(obj);
}

void lv_wid_needle_set_rotation(lv_obj_t *obj, i16 rotation)
{
    ((lv_wid_needle_t *)obj)->rotation = rotation;
    lv_obj_invalidate(obj);
}

// Call it after lv_wid_needle_set_line, which puts the distance back to 0. The change shows at the
// next redraw.
void lv_wid_needle_set_r_mod(lv_obj_t *obj, i16 r)
{
    ((lv_wid_needle_t *)obj)->r_mod = r;
}

// Call it after lv_wid_needle_set_line, which puts the length back to 100.
void lv_wid_needle_set_length(lv_obj_t *obj, u16 length)
{
    ((lv_wid_needle_t *)obj)->length = length;
}

// Forget the previous needle's fields.
static void needle_clear(lv_wid_needle_t *n)
{
    // Range, rotation and value stay as they are, so a gauge keeps its reading when its needle is
    // swapped. The kind is left to the caller.
    n->width = 0;
    n->src = NULL;
    n->r_mod = 0;
    n->length = 0;
    n->pivot_x = 0;
    n->color = lv_color_black();
    n->pivot_y = 0;
    n->opa = LV_OPA_COVER;
}

void lv_wid_needle_set_line(lv_obj_t *obj, i16 width, lv_color_t color)
{
    lv_wid_needle_t *n = (lv_wid_needle_t *)obj;
    needle_clear(n);
    n->kind = LV_WID_NEEDLE_KIND_LINE;
    n->width = width;
    n->color = color;
    n->r_mod = 0;
    n->length = 100;
    // With the old fields cleared, the previous needle's area can no longer be worked out, so the
    // whole object is invalidated.
    lv_obj_invalidate(obj);
}

void lv_wid_needle_set_pic(lv_obj_t *obj, const void *src, i16 pivot_x, i16 pivot_y)
{
    lv_wid_needle_t *n = (lv_wid_needle_t *)obj;
    needle_clear(n);
    n->kind = LV_WID_NEEDLE_KIND_PIC;
    // The pointer itself is kept and read again at each size query and each draw, so the source
    // must outlive its use here.
    n->src = src;
    n->pivot_x = pivot_x;
    n->pivot_y = pivot_y;
    lv_obj_invalidate(obj);
}

void lv_wid_needle_set_value(lv_obj_t *obj, i32 value)
{
    lv_wid_needle_t *n = (lv_wid_needle_t *)obj;
    // The old value is saved before it is overwritten, because its area has to be repainted to
    // erase the needle there. An unchanged value still invalidates.
    i32 old = n->value;
    n->value = value;
    inv_needle(obj, old);
    inv_needle(obj, value);
}

i32 lv_wid_needle_get_value(const lv_obj_t *obj)
{
    return ((const lv_wid_needle_t *)obj)->value;
}

i32 lv_wid_needle_get_angle(const lv_obj_t *obj, i32 value)
{
    const lv_wid_needle_t *n = (const lv_wid_needle_t *)obj;
    // lv_map holds values outside min..max at the end angles and works in whole degrees. With
    // 0..200, rotation 135 and angle range 270, value 50 gives 135 + 50 * 270 / 200 = 202.
    return lv_map(value, n->min, n->max, n->rotation, n->rotation + n->angle_range);
}

void lv_wid_needle_get_center(const lv_obj_t *obj, lv_point_t *center)
{
    lv_area_t content;
    lv_obj_get_content_coords(obj, &content);
    lv_coord_t w = lv_area_get_width(&content);
    // Half the width serves both axes: a content area 200 wide and 120 high has its centre 100
    // right of and 100 below its top-left corner.
    center->x = (lv_coord_t)(content.x1 + w / 2);
    center->y = (lv_coord_t)(content.y1 + w / 2);
}

void lv_wid_needle_get_line_points(const lv_obj_t *obj, i32 angle, lv_point_t *p1, lv_point_t *p2)
{
    const lv_wid_needle_t *n = (const lv_wid_needle_t *)obj;
    // Reduced to 0..359 before the narrowing to 16 bits below, since rotation plus range can
    // exceed an int16_t. The remainder keeps its sign in C++, so -30 needs the added 360 to become
    // 330.
    int32_t a = angle % 360;
    a = a < 0 ? a + 360 : a;
    // The cosine is taken as the sine 90 degrees further on. As y grows downwards, a positive sine
    // turns the needle clockwise.
    int64_t cos_a = lv_trigo_sin((int16_t)(a + 90));
    int64_t sin_a = lv_trigo_sin((int16_t)a);
    lv_point_t c;
    lv_wid_needle_get_center(obj, &c);
    p1->x = (lv_coord_t)(c.x + n->r_mod * cos_a / LV_TRIGO_SIN_MAX);
    p1->y = (lv_coord_t)(c.y + n->r_mod * sin_a / LV_TRIGO_SIN_MAX);
    // Measured from p1, so the start distance shifts the line outwards without shortening it. With
    // distance 20, length 100 and 90 degrees, the ends lie 20 and 120 below the centre.
    p2->x = (lv_coord_t)(p1->x + n->length * cos_a / LV_TRIGO_SIN_MAX);
    p2->y = (lv_coord_t)(p1->y + n->length * sin_a / LV_TRIGO_SIN_MAX);
}

u16 lv_wid_needle_pic_angle(i32 angle)
{
    // For example -30 gives -300 and then 3300, and 405 gives 4050 and then 450. Exactly 360 stays
    // 3600.
    int32_t a = angle * 10;
    while (a < 0) {
        a += 3600;
    }
    if (a > 3600) {
        a -= 3600;
    }
    return (u16)a;
}

void lv_wid_needle_pic_turn(lv_area_t *area, lv_point_t *center, lv_point_t *pivot, int rotation)
{
    if (rotation != 1 && rotation != 3) {
        return;
    }
    lv_area_rotate_disp(area, rotation);
    lv_point_rotate_disp(center, rotation);
    // The draw descriptor counts the pivot from the picture's top-left corner, and turning makes
    // another corner the top-left one. Area and centre must therefore both be turned before this
    // subtraction.
    pivot->x = (lv_coord_t)(center->x - area->x1);
    pivot->y = (lv_coord_t)(center->y - area->y1);
}

static void lv_wid_needle_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_wid_needle_t *n = (lv_wid_needle_t *)obj;
    lv_obj_remove_style_all(obj);
    n->min = 0;
    n->max = 360;
    n->angle_range = 360;
    n->rotation = 0;
    n->value = 0;
    // A picture needle with a null source has no size, so nothing is drawn or invalidated until a
    // needle is set.
    n->kind = LV_WID_NEEDLE_KIND_PIC;
    needle_clear(n);
}

static void lv_wid_needle_event(const lv_obj_class_t *, lv_event_t *e)
{
    // Anything but LV_RES_OK can mean that the object was deleted in a handler, so it is not
    // touched again.
    if (lv_obj_event_base(MY_CLASS, e) != LV_RES_OK) {
        return;
    }
    if (lv_event_get_code(e) == LV_EVENT_DRAW_MAIN) {
        draw(e);
    }
}

// A picture needle's size; false without a source or when it cannot be decoded.
static bool pic_size(const lv_wid_needle_t *n, lv_coord_t *w, lv_coord_t *h)
{
    lv_img_header_t header;
    if (n->src == NULL || lv_img_decoder_get_info(n->src, &header) != LV_RES_OK) {
        return false;
    }
    *w = (lv_coord_t)header.w;
    *h = (lv_coord_t)header.h;
    return true;
}

// The needle's area at value: the line's box grown by its width and 2, or the turned picture's box
// grown by 2; false when there is nothing to draw.
static bool needle_area(lv_obj_t *obj, i32 value, lv_area_t *area)
{
    lv_wid_needle_t *n = (lv_wid_needle_t *)obj;
    i32 angle = lv_wid_needle_get_angle(obj, value);
    if (n->kind == LV_WID_NEEDLE_KIND_LINE) {
        lv_point_t p1, p2;
        lv_wid_needle_get_line_points(obj, angle, &p1, &p2);
        // The needle may point in any direction, so the corners are sorted into a valid area
        // first.
        lv_area_set(area, LV_MIN(p1.x, p2.x), LV_MIN(p1.y, p2.y), LV_MAX(p1.x, p2.x), LV_MAX(p1.y, p2.y));
        // The margin covers the line's thickness, which the two end points leave out. Ends
        // (100,100) and (200,100) with width 4 give (94,94)..(206,106).
        lv_area_increase(area, (lv_coord_t)(n->width + 2), (lv_coord_t)(n->width + 2));
        return true;
    }
    lv_coord_t w, h;
    if (!pic_size(n, &w, &h)) {
        return false;
    }
    lv_point_t pivot = {n->pivot_x, n->pivot_y};
    lv_point_t c;
    lv_wid_needle_get_center(obj, &c);
    _lv_img_buf_get_transformed_area(area, w, h, (int16_t)lv_wid_needle_pic_angle(angle), LV_IMG_ZOOM_NONE, &pivot);
    // The box is relative to the picture's own corner. A centre of (100,100) and a pivot of
    // (10,80) move it by (90,20), which puts the pivot on the centre.
    lv_area_move(area, (lv_coord_t)(c.x - pivot.x), (lv_coord_t)(c.y - pivot.y));
    lv_area_increase(area, 2, 2);
    return true;
}

static void inv_needle(lv_obj_t *obj, i32 value)
{
    lv_area_t a;
    if (needle_area(obj, value, &a)) {
        lv_obj_invalidate_area(obj, &a);
    }
}

static void draw_line(lv_obj_t *obj, const lv_area_t *clip_area, lv_obj_draw_part_dsc_t *part, lv_opa_t opa, i32 angle)
{
    lv_wid_needle_t *n = (lv_wid_needle_t *)obj;
    lv_draw_line_dsc_t dsc;
    lv_draw_line_dsc_init(&dsc);
    lv_obj_init_draw_line_dsc(obj, LV_PART_ITEMS, &dsc);
    // The needle's own colour, width and opacity override the item style, which still supplies the
    // remaining line properties.
    dsc.color = n->color;
    dsc.width = n->width;
    dsc.opa = opa;
    lv_point_t p1, p2;
    lv_wid_needle_get_line_points(obj, angle, &p1, &p2);
    part->line_dsc = &dsc;
    part->p1 = &p1;
    part->p2 = &p2;
    // Handlers may alter the descriptor here, before it is used. The part record points at locals,
    // so its pointers are valid only during these events.
    lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, part);
    lv_draw_line(&p1, &p2, clip_area, &dsc);
    lv_event_send(obj, LV_EVENT_DRAW_PART_END, part);
}

static void draw_pic(lv_obj_t *obj, const lv_area_t *clip_area, lv_obj_draw_part_dsc_t *part, lv_opa_t opa, i32 angle)
{
    lv_wid_needle_t *n = (lv_wid_needle_t *)obj;
    lv_coord_t w, h;
    if (!pic_size(n, &w, &h)) {
        return;
    }
    lv_point_t c;
    lv_wid_needle_get_center(obj, &c);
    lv_area_t area;
    // Areas include their last pixel, hence the -1: a picture 20 wide starting at x 90 ends at
    // 109.
    lv_area_set(&area, (lv_coord_t)(c.x - n->pivot_x), (lv_coord_t)(c.y - n->pivot_y),
                (lv_coord_t)(c.x - n->pivot_x + w - 1), (lv_coord_t)(c.y - n->pivot_y + h - 1));
    lv_point_t pivot = {n->pivot_x, n->pivot_y};
    // Must come before the descriptor is filled, since it rewrites both the area and the pivot for
    // the renderer's rotation.
    lv_wid_needle_pic_turn(&area, &c, &pivot, lvgl_port_draw_rotation());

    lv_draw_img_dsc_t dsc;
    lv_draw_img_dsc_init(&dsc);
    lv_obj_init_draw_img_dsc(obj, LV_PART_ITEMS, &dsc);
    dsc.opa = opa;
    dsc.pivot = pivot;
    dsc.angle = lv_wid_needle_pic_angle(angle);
    part->img_dsc = &dsc;
    part->draw_area = &area;
    lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, part);
    lv_draw_img(&area, clip_area, n->src, &dsc);
    lv_event_send(obj, LV_EVENT_DRAW_PART_END, part);
}

static void draw(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_wid_needle_t *n = (lv_wid_needle_t *)obj;
    const lv_area_t *clip_area = lv_event_get_clip_area(e);
    lv_opa_t opa = lv_obj_get_style_opa(obj, LV_PART_MAIN);
    // Full opacity lies above LV_OPA_MAX and skips the scaling, which would turn 255 into 254. An
    // opacity of 128 halves a style opacity of 255 to 127.
    if (n->opa <= LV_OPA_MAX) {
        opa = (lv_opa_t)((opa * n->opa) >> 8);
    }
    i32 angle = lv_wid_needle_get_angle(obj, n->value);
    lv_obj_draw_part_dsc_t part;
    lv_obj_draw_dsc_init(&part, clip_area);
    part.class_p = MY_CLASS;
    part.part = LV_PART_ITEMS;
    part.value = n->value;
    if (n->kind == LV_WID_NEEDLE_KIND_LINE) {
        draw_line(obj, clip_area, &part, opa, angle);
    } else {
        draw_pic(obj, clip_area, &part, opa, angle);
    }
}
