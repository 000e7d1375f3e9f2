/**
 * @file lv_img.cpp
 * Images: source bookkeeping, the transformed extent, hit testing and tiled drawing.
 */
#include "lv_img.h"

#include <string.h>
#include "../misc/lv_mem.h"
#include "../misc/lv_txt.h"

// Shows an image from a variable, a file or a symbol text, repeated as tiles over the object's
// content area. Setting a source reads its size and colour format into the instance, and the
// self-size, extended-draw, hit-test, cover and draw events work from those stored values. Zoom
// and angle are kept per object and combined with the transform styles each time they are needed,
// so drawing, invalidation and hit testing share the same two helpers. Transform setters mark the
// covered area both before and after a change, because a rotated or zoomed image can reach outside
// the object.
#define MY_CLASS &lv_img_class

static void lv_img_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_img_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_img_event(const lv_obj_class_t *class_p, lv_event_t *e);

// Both default sizes are LV_SIZE_CONTENT, so the object takes its size from the
// LV_EVENT_GET_SELF_SIZE answer in lv_img_event unless a size is set on it.
const lv_obj_class_t lv_img_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = lv_img_constructor,
    .destructor_cb = lv_img_destructor,
    .user_data = NULL,
    .event_cb = lv_img_event,
    .width_def = LV_SIZE_CONTENT,
    .height_def = LV_SIZE_CONTENT,
    .editable = LV_OBJ_CLASS_EDITABLE_INHERIT,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    .instance_size = sizeof(lv_img_t),
};

lv_obj_t *lv_img_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(MY_CLASS, parent);
    if (obj == NULL)
        return NULL;
    lv_obj_class_init_obj(obj);
    return obj;
}

// Tells by the stored type whether src is a heap copy. A variable source belongs to the caller and
// must not be freed here.
static bool src_is_owned(const lv_img_t *img)
{
    return img->src_type == LV_IMG_SRC_FILE || img->src_type == LV_IMG_SRC_SYMBOL;
}

// Decides by the old src_type, so callers must run it before they store a new type. Otherwise a
// caller's variable could be freed or a copy leaked. Clearing src afterwards keeps a second call
// harmless.
static void free_owned_src(lv_img_t *img)
{
    if (src_is_owned(img) && img->src)
        lv_mem_free((void *)img->src);
    img->src = NULL;
}

/* The zoom and angle the image is drawn with: its own combined with the transform styles. */
static uint16_t final_zoom(lv_obj_t *obj)
{
    lv_img_t *img = (lv_img_t *)obj;
    int32_t z = lv_obj_get_style_transform_zoom(obj, LV_PART_MAIN);
    // Both factors use 256 for 100 %, so the product is shifted back by 8 bits: a style zoom of
    // 512 with an own zoom of 128 gives 65536 >> 8 = 256, the natural size.
    z = (z * img->zoom) >> 8;
    return (uint16_t)(z < 0 ? 0 : z);
}

static int16_t final_angle(lv_obj_t *obj)
{
    lv_img_t *img = (lv_img_t *)obj;
    int32_t a = lv_obj_get_style_transform_angle(obj, LV_PART_MAIN) + img->angle;
    // The sum of two angles can leave the range of one turn: 3000 + 900 = 3900 becomes 300.
    // Callers rely on 0 meaning exactly "not rotated".
    while (a >= 3600)
        a -= 3600;
    while (a < 0)
        a += 3600;
    return (int16_t)a;
}

// Replaces the source and takes over its size, colour format and a new centre pivot. Offset, angle
// and zoom stay as they were. If the copy of a name or symbol can't be allocated, the previous
// source and its metadata remain in place.
void lv_img_set_src(lv_obj_t *obj, const void *src)
{
    lv_img_t *img = (lv_img_t *)obj;
    // The area of the old picture is marked first, while the object still has its old size.
    lv_obj_invalidate(obj);

    lv_img_src_t src_type = src ? lv_img_src_get_type(src) : (lv_img_src_t)LV_IMG_SRC_UNKNOWN;
    if (src_type == LV_IMG_SRC_UNKNOWN) {
        // A null or unrecognised source clears the image. The old copy is freed while src_type
        // still describes it, and the zero size makes draw_img skip the object.
        free_owned_src(img);
        img->src_type = LV_IMG_SRC_UNKNOWN;
        img->w = 0;
        img->h = 0;
        img->cf = LV_IMG_CF_UNKNOWN;
        lv_obj_refresh_self_size(obj);
        return;
    }

    lv_img_header_t header;
    memset(&header, 0, sizeof(header));
    // A symbol has no header to decode. When decoding fails for the others the header is zeroed,
    // so the source is still stored but its width and height of 0 keep it from being drawn.
    if (src_type != LV_IMG_SRC_SYMBOL && lv_img_decoder_get_info(src, &header) != LV_RES_OK)
        memset(&header, 0, sizeof(header));

    if (src_type == LV_IMG_SRC_VARIABLE) {
        free_owned_src(img);
        // The caller's descriptor is kept by pointer, so it must stay valid as long as the image
        // uses it.
        img->src = src;
    } else if (src != img->src) {
        /* File names and symbols are copied; the old copy goes after the new one is made (src may be it). */
        size_t len = strlen((const char *)src) + 1;
        // The same pointer as the stored source skips this branch. That lets
        // LV_EVENT_STYLE_CHANGED pass img->src back in to measure a symbol again without a new
        // copy.
        char *copy = (char *)lv_mem_alloc(len);
        if (copy == NULL)
            return;
        memcpy(copy, src, len);
        free_owned_src(img);
        img->src = copy;
    }

    if (src_type == LV_IMG_SRC_SYMBOL) {
        /* A symbol is as large as its text. */
        const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
        lv_coord_t letter_space = lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN);
        lv_coord_t line_space = lv_obj_get_style_text_line_space(obj, LV_PART_MAIN);
        lv_point_t size = {0, 0};
        if (font)
            lv_txt_get_size(&size, (const char *)img->src, font, letter_space, line_space, LV_COORD_MAX,
                            LV_TEXT_FLAG_NONE);
        // Negative sizes are clamped before the conversion to unsigned, which would turn them into
        // large numbers. The mask keeps the low 11 bits.
        header.w = (uint32_t)(size.x < 0 ? 0 : size.x) & 0x7FF;
        header.h = (uint32_t)(size.y < 0 ? 0 : size.y) & 0x7FF;
    }

    // Stored only now because free_owned_src above needed the type of the previous source.
    img->src_type = src_type;
    img->w = (lv_coord_t)header.w;
    img->h = (lv_coord_t)header.h;
    img->cf = header.cf;
    // Each successful call puts the pivot back to the centre, 50,20 for a 100 x 40 image, so a
    // pivot of one's own has to be set after the source.
    img->pivot.x = (lv_coord_t)(header.w / 2);
    img->pivot.y = (lv_coord_t)(header.h / 2);

    lv_obj_refresh_self_size(obj);
    // The transformed extent depends on the size and pivot just changed. Without a transform of
    // its own the image needs no new extent here.
    if (img->angle || img->zoom != LV_IMG_ZOOM_NONE)
        lv_obj_refresh_ext_draw_size(obj);
    lv_obj_invalidate(obj);
}

void lv_img_set_offset_x(lv_obj_t *obj, lv_coord_t x)
{
    lv_img_t *img = (lv_img_t *)obj;
    // Whole tiles are dropped because the pattern repeats: with a width of 50, 120 becomes 20 and
    // -70 becomes -20, as % keeps the sign. With no width known the value is stored unchanged,
    // which also avoids dividing by zero.
    if (img->w > 0)
        x = (lv_coord_t)(x % img->w);
    img->offset.x = x;
    lv_obj_invalidate(obj);
}

void lv_img_set_offset_y(lv_obj_t *obj, lv_coord_t y)
{
    lv_img_t *img = (lv_img_t *)obj;
    // Reduced by the image height in the same way. The drawing loop steps back by one tile at
    // most, so it needs an offset smaller than a tile.
    if (img->h > 0)
        y = (lv_coord_t)(y % img->h);
    img->offset.y = y;
    lv_obj_invalidate(obj);
}

/* Invalidate the area the transformed object covers (before and after a transform change). */
static void invalidate_transformed(lv_obj_t *obj, int16_t angle, uint16_t zoom)
{
    lv_img_t *img = (lv_img_t *)obj;
    lv_area_t a;
    _lv_img_buf_get_transformed_area(&a, lv_obj_get_width(obj), lv_obj_get_height(obj), angle, zoom, &img->pivot);
    lv_area_move(&a, obj->coords.x1, obj->coords.y1);
    lv_obj_invalidate_area(obj, &a);
}

void lv_img_set_angle(lv_obj_t *obj, int16_t angle)
{
    lv_img_t *img = (lv_img_t *)obj;
    int32_t a = angle;
    // Brought into 0..3599 before the comparison, so -900 is stored as 2700 and a full turn of
    // 3600 counts as 0.
    while (a >= 3600)
        a -= 3600;
    while (a < 0)
        a += 3600;
    if ((uint16_t)a == img->angle)
        return;
    // The layout is settled first because the transformed area is computed from the object's
    // current width, height and position.
    lv_obj_update_layout(obj);
    invalidate_transformed(obj, final_angle(obj), final_zoom(obj));
    img->angle = (uint16_t)a;
    // The extended draw size has to follow the new angle before the new area is invalidated, as
    // that area may lie outside the object.
    lv_obj_refresh_ext_draw_size(obj);
    invalidate_transformed(obj, final_angle(obj), final_zoom(obj));
}

void lv_img_set_pivot(lv_obj_t *obj, lv_coord_t x, lv_coord_t y)
{
    lv_img_t *img = (lv_img_t *)obj;
    if (img->pivot.x == x && img->pivot.y == y)
        return;
    lv_obj_update_layout(obj);
    // This call still uses the old pivot and so marks where the image is now; the one at the end
    // marks where it will be.
    invalidate_transformed(obj, final_angle(obj), final_zoom(obj));
    img->pivot.x = x;
    img->pivot.y = y;
    lv_obj_refresh_ext_draw_size(obj);
    invalidate_transformed(obj, final_angle(obj), final_zoom(obj));
}

void lv_img_set_zoom(lv_obj_t *obj, uint16_t zoom)
{
    lv_img_t *img = (lv_img_t *)obj;
    if (zoom == img->zoom)
        return;
    // A stored zoom of 0 would make final_zoom return 0, and draw_img then draws nothing.
    if (zoom == 0)
        zoom = 1;
    lv_obj_update_layout(obj);
    invalidate_transformed(obj, final_angle(obj), final_zoom(obj));
    img->zoom = zoom;
    lv_obj_refresh_ext_draw_size(obj);
    invalidate_transformed(obj, final_angle(obj), final_zoom(obj));
}

void lv_img_set_antialias(lv_obj_t *obj, bool antialias)
{
    lv_img_t *img = (lv_img_t *)obj;
    if ((bool)img->antialias == antialias)
        return;
    img->antialias = antialias ? 1 : 0;
    lv_obj_invalidate(obj);
}

void lv_img_set_size_mode(lv_obj_t *obj, lv_img_size_mode_t mode)
{
    lv_img_t *img = (lv_img_t *)obj;
    if (img->obj_size_mode == mode)
        return;
    // The field is two bits wide, so the mask makes the narrowing explicit.
    img->obj_size_mode = mode & 0x3;
    lv_obj_refresh_self_size(obj);
    lv_obj_invalidate(obj);
}

// For files and symbols this is the object's own copy, valid until the source is replaced or the
// object is deleted.
const void *lv_img_get_src(lv_obj_t *obj)
{
    return ((lv_img_t *)obj)->src;
}

lv_coord_t lv_img_get_offset_x(lv_obj_t *obj)
{
    return ((lv_img_t *)obj)->offset.x;
}

lv_coord_t lv_img_get_offset_y(lv_obj_t *obj)
{
    return ((lv_img_t *)obj)->offset.y;
}

// Returns only the image's own angle, in the wrapped form; a rotation from the styles is not
// included.
uint16_t lv_img_get_angle(lv_obj_t *obj)
{
    return ((lv_img_t *)obj)->angle;
}

void lv_img_get_pivot(lv_obj_t *obj, lv_point_t *pivot)
{
    *pivot = ((lv_img_t *)obj)->pivot;
}

uint16_t lv_img_get_zoom(lv_obj_t *obj)
{
    return ((lv_img_t *)obj)->zoom;
}

bool lv_img_get_antialias(lv_obj_t *obj)
{
    return ((lv_img_t *)obj)->antialias;
}

lv_img_size_mode_t lv_img_get_size_mode(lv_obj_t *obj)
{
    return ((lv_img_t *)obj)->obj_size_mode;
}

/* Class */

static void lv_img_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_img_t *img = (lv_img_t *)obj;
    img->src = NULL;
    img->src_type = LV_IMG_SRC_UNKNOWN;
    img->cf = LV_IMG_CF_UNKNOWN;
    img->w = lv_obj_get_width(obj);
    img->h = lv_obj_get_height(obj);
    img->angle = 0;
    // The neutral value must be set here, since final_zoom multiplies by it and a zero would hide
    // the image.
    img->zoom = LV_IMG_ZOOM_NONE;
    img->antialias = LV_COLOR_DEPTH > 8 ? 1 : 0;
    img->offset.x = 0;
    img->offset.y = 0;
    img->pivot.x = 0;
    img->pivot.y = 0;
    img->obj_size_mode = LV_IMG_SIZE_MODE_VIRTUAL;

    lv_obj_clear_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    // With this flag the object is asked through LV_EVENT_HIT_TEST, which lets a zoomed image be
    // hit over its drawn area.
    lv_obj_add_flag(obj, LV_OBJ_FLAG_ADV_HITTEST);
}

static void lv_img_destructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    free_owned_src((lv_img_t *)obj);
}

// Serves two events: it answers whether the image hides what lies behind it, and it draws the
// image.
static void draw_img(lv_event_t *e)
{
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_target(e);
    lv_img_t *img = (lv_img_t *)obj;

    if (code == LV_EVENT_COVER_CHECK) {
        lv_cover_check_info_t *info = (lv_cover_check_info_t *)lv_event_get_param(e);
        // A masked verdict from the base class is final and must not be overwritten.
        if (info->res == LV_COVER_RES_MASKED)
            return;
        if (img->src_type == LV_IMG_SRC_UNKNOWN || img->src_type == LV_IMG_SRC_SYMBOL || img->w <= 0 || img->h <= 0) {
            info->res = LV_COVER_RES_NOT_COVER;
            return;
        }
        /* Only opaque, unrotated true-colour pixels cover; the tiles fill the whole object. */
        if ((img->cf != LV_IMG_CF_TRUE_COLOR && img->cf != LV_IMG_CF_RAW) ||
            lv_obj_get_style_img_opa(obj, LV_PART_MAIN) != LV_OPA_COVER ||
            lv_obj_get_style_opa(obj, LV_PART_MAIN) != LV_OPA_COVER || final_angle(obj) != 0) {
            info->res = LV_COVER_RES_NOT_COVER;
            return;
        }
        lv_area_t a;
        uint16_t zoom = final_zoom(obj);
        if (zoom == LV_IMG_ZOOM_NONE) {
            a = obj->coords;
        } else {
            _lv_img_buf_get_transformed_area(&a, lv_obj_get_width(obj), lv_obj_get_height(obj), 0, zoom, &img->pivot);
            lv_area_move(&a, obj->coords.x1, obj->coords.y1);
        }
        if (!_lv_area_is_in(info->area, &a, 0))
            info->res = LV_COVER_RES_NOT_COVER;
        else if (info->res != LV_COVER_RES_NOT_COVER || lv_obj_get_style_bg_opa(obj, LV_PART_MAIN) < LV_OPA_COVER)
            info->res = LV_COVER_RES_COVER;
        return;
    }

    if (code != LV_EVENT_DRAW_MAIN)
        return;
    // Also protects the tile loops below, which advance by w and h and would never end with a step
    // of 0.
    if (img->w <= 0 || img->h <= 0 || img->src == NULL)
        return;
    uint16_t zoom = final_zoom(obj);
    if (zoom == 0)
        return;
    int16_t angle = final_angle(obj);
    const lv_area_t *clip_area = lv_event_get_clip_area(e);
    if (clip_area == NULL)
        return;

    lv_coord_t obj_w = lv_obj_get_width(obj);
    lv_coord_t obj_h = lv_obj_get_height(obj);
    lv_coord_t border = lv_obj_get_style_border_width(obj, LV_PART_MAIN);
    lv_coord_t pleft = (lv_coord_t)(lv_obj_get_style_pad_left(obj, LV_PART_MAIN) + border);
    lv_coord_t ptop = (lv_coord_t)(lv_obj_get_style_pad_top(obj, LV_PART_MAIN) + border);

    // Symbols are drawn as a label in the content area, so tiling, offset, angle and zoom don't
    // apply to them.
    if (img->src_type == LV_IMG_SRC_SYMBOL) {
        lv_draw_label_dsc_t label_dsc;
        lv_draw_label_dsc_init(&label_dsc);
        lv_obj_init_draw_label_dsc(obj, LV_PART_MAIN, &label_dsc);
        lv_area_t txt;
        lv_obj_get_content_coords(obj, &txt);
        lv_draw_label(&txt, clip_area, &label_dsc, (const char *)img->src, NULL);
        return;
    }

    /* The area the tiles cover: the content area, transformed about the pivot. */
    lv_area_t content;
    lv_obj_get_content_coords(obj, &content);
    lv_area_t max_area;
    if (angle || zoom != LV_IMG_ZOOM_NONE) {
        // The stored pivot counts from the image's corner, while the area is computed from the
        // object's corner. Left and top padding plus border are added to make up the difference:
        // pivot 50 with padding 10 and border 2 gives 62.
        lv_point_t pivot = {(lv_coord_t)(img->pivot.x + pleft), (lv_coord_t)(img->pivot.y + ptop)};
        _lv_img_buf_get_transformed_area(&max_area, obj_w, obj_h, angle, zoom, &pivot);
        lv_area_move(&max_area, obj->coords.x1, obj->coords.y1);
    } else {
        max_area = content;
    }
    lv_area_t img_clip;
    if (!_lv_area_intersect(&img_clip, &max_area, clip_area))
        return;

    lv_draw_img_dsc_t dsc;
    lv_draw_img_dsc_init(&dsc);
    lv_obj_init_draw_img_dsc(obj, LV_PART_MAIN, &dsc);
    dsc.zoom = zoom;
    dsc.angle = (uint16_t)angle;
    dsc.pivot = img->pivot;
    dsc.antialias = img->antialias;

    /* Tiles repeat from the offset so that the object is filled whatever its size. */
    lv_area_t tile;
    tile.y1 = (lv_coord_t)(content.y1 + img->offset.y);
    // The first tile must start at or before the content edge. With a height of 50, an offset of
    // 20 starts at -30 and the next tile at 20; an offset of -20 already starts before the edge.
    if (tile.y1 > content.y1)
        tile.y1 = (lv_coord_t)(tile.y1 - img->h);
    for (; tile.y1 <= content.y2; tile.y1 = (lv_coord_t)(tile.y1 + img->h)) {
        tile.y2 = (lv_coord_t)(tile.y1 + img->h - 1);
        tile.x1 = (lv_coord_t)(content.x1 + img->offset.x);
        if (tile.x1 > content.x1)
            tile.x1 = (lv_coord_t)(tile.x1 - img->w);
        for (; tile.x1 <= content.x2; tile.x1 = (lv_coord_t)(tile.x1 + img->w)) {
            tile.x2 = (lv_coord_t)(tile.x1 + img->w - 1);
            // Edge tiles may reach past the content area; img_clip cuts them off.
            lv_draw_img(&tile, &img_clip, img->src, &dsc);
        }
    }
}

static void lv_img_event(const lv_obj_class_t *, lv_event_t *e)
{
    lv_event_code_t code = lv_event_get_code(e);
    // The base class goes first so that its background lies under the image and its cover verdict
    // is ready for draw_img. Any other result ends the handling, as the object may be gone.
    if (lv_obj_event_base(MY_CLASS, e) != LV_RES_OK)
        return;
    lv_obj_t *obj = lv_event_get_target(e);
    lv_img_t *img = (lv_img_t *)obj;

    if (code == LV_EVENT_STYLE_CHANGED) {
        /* A symbol's size depends on the font. */
        if (img->src_type == LV_IMG_SRC_SYMBOL)
            lv_img_set_src(obj, img->src);
        else
            lv_obj_refresh_ext_draw_size(obj);
    } else if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        lv_coord_t *s = (lv_coord_t *)lv_event_get_param(e);
        int16_t angle = final_angle(obj);
        uint16_t zoom = final_zoom(obj);
        if (s && (angle || zoom != LV_IMG_ZOOM_NONE)) {
            lv_coord_t w = lv_obj_get_width(obj);
            lv_coord_t h = lv_obj_get_height(obj);
            lv_area_t a;
            _lv_img_buf_get_transformed_area(&a, w, h, angle, zoom, &img->pivot);
            lv_coord_t pad = *s;
            // The largest overhang over the four edges. An area from x -30 to 129 on an object 100
            // wide needs 30 on the left and 129 - 100 + 1 = 30 on the right.
            lv_coord_t need = (lv_coord_t)LV_MAX(LV_MAX(-a.x1, -a.y1), LV_MAX(a.x2 - w + 1, a.y2 - h + 1));
            // The value is only raised, since the base class may already have asked for more.
            if (pad < need)
                *s = need;
        }
    } else if (code == LV_EVENT_HIT_TEST) {
        lv_hit_test_info_t *info = (lv_hit_test_info_t *)lv_event_get_param(e);
        uint16_t zoom = final_zoom(obj);
        int16_t angle = final_angle(obj);
        lv_area_t a;
        // As soon as there is a rotation the plain object area is used, even if the image is
        // zoomed too.
        if (zoom != LV_IMG_ZOOM_NONE && angle == 0) {
            /* A zoomed image is hit where it is drawn. */
            _lv_img_buf_get_transformed_area(&a, lv_obj_get_width(obj), lv_obj_get_height(obj), 0, zoom, &img->pivot);
            lv_area_move(&a, obj->coords.x1, obj->coords.y1);
        } else {
            a = obj->coords;
        }
        info->res = _lv_area_is_point_on(&a, info->point, 0);
    } else if (code == LV_EVENT_GET_SELF_SIZE) {
        lv_point_t *p = lv_event_get_self_size_info(e);
        if (p == NULL)
            return;
        if (img->obj_size_mode == LV_IMG_SIZE_MODE_REAL) {
            lv_area_t a;
            // The size reported is that of the upright box around the transformed image, so it
            // changes with angle and zoom.
            _lv_img_buf_get_transformed_area(&a, img->w, img->h, final_angle(obj), final_zoom(obj), &img->pivot);
            p->x = lv_area_get_width(&a);
            p->y = lv_area_get_height(&a);
        } else {
            p->x = img->w;
            p->y = img->h;
        }
    } else if (code == LV_EVENT_DRAW_MAIN || code == LV_EVENT_COVER_CHECK) {
        draw_img(e);
    }
}
