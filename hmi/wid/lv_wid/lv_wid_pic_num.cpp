// The picture digits: a row of package pictures drawn in place of a font.
#include "hmi/wid/lv_wid/lv_wid_pic_num.h"

#include <cstring>

#include "hmi/wid/lv_wid/lv_wid_com.h"
#include "hmi/wid/wid_com/wid_com_util.h"

#define LOG_TAG "lv_wid_pic_num"
#include "log/elog.h"

#define MY_CLASS &lv_wid_pic_num_class

static void lv_wid_pic_num_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_pic_num_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_pic_num_event(const lv_obj_class_t *class_p, lv_event_t *e);
static bool pic_info(i16 id, const wid_pic_src_t **src, lv_img_header_t *header);
static lv_coord_t row_start(const lv_obj_t *obj, const lv_wid_pic_num_t *pn);
static void draw_row(lv_event_t *e);

const lv_obj_class_t lv_wid_pic_num_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = lv_wid_pic_num_constructor,
    .destructor_cb = lv_wid_pic_num_destructor,
    .user_data = NULL,
    .event_cb = lv_wid_pic_num_event,
    .width_def = 0,
    .height_def = 0,
    .editable = LV_OBJ_CLASS_EDITABLE_INHERIT,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    .instance_size = sizeof(lv_wid_pic_num_t),
};

lv_obj_t *lv_wid_pic_num_create(lv_obj_t *parent)
{
    return lv_wid_class_create(MY_CLASS, parent);
}

void lv_wid_pic_num_set_ids(lv_obj_t *obj, const i16 *ids, u8 count)
{
    if (obj == NULL || !lv_obj_check_type(obj, MY_CLASS)) {
        return;
    }
    lv_wid_pic_num_t *pn = (lv_wid_pic_num_t *)obj;
    if (ids == NULL || count == 0) {
        lv_mem_free(pn->ids);
        pn->ids = NULL;
        pn->count = 0;
        return;
    }
    if (pn->ids == NULL || pn->count != count) {
        i16 *list = (i16 *)lv_mem_realloc(pn->ids, sizeof(i16) * count);
        if (list == NULL) {
            // The old list is no longer the number's: an empty row, redrawn as such.
            log_e("no memory for %u picture ids", (unsigned)count);
            lv_mem_free(pn->ids);
            pn->ids = NULL;
            pn->count = 0;
            lv_obj_invalidate(obj);
            return;
        }
        pn->ids = list;
    }
    std::memcpy(pn->ids, ids, sizeof(i16) * count);
    pn->count = count;
    lv_obj_invalidate(obj);
}

static void lv_wid_pic_num_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_obj_remove_style_all(obj);
    lv_obj_set_style_opa(obj, LV_OPA_COVER, LV_PART_MAIN);
    lv_wid_pic_num_t *pn = (lv_wid_pic_num_t *)obj;
    pn->ids = NULL;
    pn->count = 0;
}

static void lv_wid_pic_num_destructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_wid_pic_num_t *pn = (lv_wid_pic_num_t *)obj;
    lv_mem_free(pn->ids);
    pn->ids = NULL;
    pn->count = 0;
}

// The row is all the object draws: the base class never sees the drawing events, and the cover check
// keeps the refresher's answer (covering what it contains).
static void lv_wid_pic_num_event(const lv_obj_class_t *, lv_event_t *e)
{
    lv_event_code_t code = lv_event_get_code(e);
    if (code == LV_EVENT_COVER_CHECK || code == LV_EVENT_DRAW_POST) {
        return;
    }
    if (code == LV_EVENT_DRAW_MAIN) {
        draw_row(e);
        return;
    }
    lv_obj_event_base(MY_CLASS, e);
}

/** Source and size of a picture id; false for ids without a picture or information. */
static bool pic_info(i16 id, const wid_pic_src_t **src, lv_img_header_t *header)
{
    *src = wid_com_pic_src(id);
    return *src != NULL && lv_img_decoder_get_info(*src, header) == LV_RES_OK;
}

/** Left edge of the row by the text alignment: left (and automatic) at the box's left edge. */
static lv_coord_t row_start(const lv_obj_t *obj, const lv_wid_pic_num_t *pn)
{
    lv_text_align_t align = lv_obj_get_style_text_align(obj, LV_PART_MAIN);
    if (align != LV_TEXT_ALIGN_CENTER && align != LV_TEXT_ALIGN_RIGHT) {
        return obj->coords.x1;
    }
    i32 total = 0;
    for (u8 i = 0; i < pn->count; i++) {
        const wid_pic_src_t *src;
        lv_img_header_t header;
        if (pic_info(pn->ids[i], &src, &header)) {
            total += header.w;
        }
    }
    if (align == LV_TEXT_ALIGN_CENTER) {
        return (lv_coord_t)(obj->coords.x1 + (lv_area_get_width(&obj->coords) - total) / 2);
    }
    return (lv_coord_t)(obj->coords.x2 - total + 1);
}

// Every picture from the top edge, as high as the first one but never beyond its own decoded rows.
static void draw_row(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_wid_pic_num_t *pn = (lv_wid_pic_num_t *)obj;
    if (pn->count == 0 || pn->ids == NULL) {
        return;
    }
    const lv_area_t *clip = lv_event_get_clip_area(e);
    lv_coord_t x = row_start(obj, pn);
    i32 h0 = -1;
    for (u8 i = 0; i < pn->count; i++) {
        const wid_pic_src_t *src;
        lv_img_header_t header;
        if (!pic_info(pn->ids[i], &src, &header)) {
            continue;
        }
        lv_draw_img_dsc_t dsc;
        lv_draw_img_dsc_init(&dsc);
        dsc.opa = lv_obj_get_style_opa(obj, LV_PART_MAIN);
        if (h0 < 0) {
            h0 = header.h;
        }
        i32 h = (i32)header.h < h0 ? (i32)header.h : h0;
        lv_area_t area = {x, obj->coords.y1, (lv_coord_t)(x + header.w - 1), (lv_coord_t)(obj->coords.y1 + h - 1)};
        if (h > 0) {
            lv_draw_img(&area, clip, src, &dsc);
        }
        x = (lv_coord_t)(x + header.w);
    }
}
