// The QR class: the text buffer, and the code and logo drawn at every draw.
#include "hmi/wid/lv_wid/lv_wid_qrencode.h"

#include <qrcodegen.h>

#include "hmi/wid/wid_com/wid_com_util.h"

// Keeps a byte text per object and encodes it as a QR code each time LVGL draws the object. The
// caller first sets a capacity, which allocates the buffer, then the data; a setter that changes
// something invalidates the object, and the next draw picks it up. The draw event lets the base
// class paint the background, encodes into temporary buffers, paints the modules and puts the logo
// on top. No encoded result is kept between draws.
#define LOG_TAG "lv_wid_qrencode"
#include "log/elog.h"

#define MY_CLASS &lv_wid_qrencode_class

static void lv_wid_qrencode_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_qrencode_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_qrencode_event(const lv_obj_class_t *class_p, lv_event_t *e);
static void _qr_draw_modules(lv_obj_t *obj, const u8 *qr, const lv_area_t *clip);
static void _qr_draw_logo(lv_obj_t *obj, const lv_area_t *clip);

const lv_obj_class_t lv_wid_qrencode_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = lv_wid_qrencode_constructor,
    .destructor_cb = lv_wid_qrencode_destructor,
    .user_data = NULL,
    .event_cb = lv_wid_qrencode_event,
    .width_def = 65,
    .height_def = 65,
    .editable = LV_OBJ_CLASS_EDITABLE_FALSE,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_TRUE,
    .instance_size = sizeof(lv_wid_qrencode_t),
};

// lv_obj_check_type compares the exact class, so the setters that go through here do nothing for
// NULL and for an object of another class, derived ones included.
static lv_wid_qrencode_t *_qr_of(lv_obj_t *obj)
{
    return (obj != NULL && lv_obj_check_type(obj, MY_CLASS)) ? (lv_wid_qrencode_t *)obj : NULL;
}

lv_obj_t *lv_wid_qrencode_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(MY_CLASS, parent);
    if (obj == NULL) {
        return NULL;
    }
    lv_obj_class_init_obj(obj);
    return obj;
}

static void lv_wid_qrencode_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_wid_qrencode_t *q = (lv_wid_qrencode_t *)obj;
    // Drops what the theme added before the constructor ran. The two opacities must come after it,
    // since this call would remove them as well.
    lv_obj_remove_style_all(obj);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_style_opa(obj, LV_OPA_COVER, LV_PART_MAIN);
    lv_obj_set_style_bg_opa(obj, LV_OPA_COVER, LV_PART_MAIN);
    q->data = NULL;
    q->length = 0;
    q->capacity = 0;
    q->dark = lv_color_black();
    q->logo_show = 0;
    q->logo_id = 0;
}

static void lv_wid_qrencode_destructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_wid_qrencode_t *q = (lv_wid_qrencode_t *)obj;
    lv_mem_free(q->data);
    q->data = NULL;
}

void lv_wid_qrencode_set_capacity(lv_obj_t *obj, u16 n)
{
    lv_wid_qrencode_t *q = _qr_of(obj);
    if (q == NULL) {
        return;
    }
    if (n > LV_WID_QRENCODE_CAPACITY_MAX) {
        n = LV_WID_QRENCODE_CAPACITY_MAX;
    }
    // The new buffer is taken before the old one is released, so a failed allocation keeps the old
    // text and capacity. Both buffers exist for a moment.
    u8 *buf = (u8 *)lv_mem_alloc(n);
    if (buf == NULL) {
        return;
    }
    lv_mem_free(q->data);
    lv_memset_00(buf, n);
    q->data = buf;
    q->capacity = n;
    q->length = 0;
    lv_obj_invalidate(obj);
}

void lv_wid_qrencode_set_data(lv_obj_t *obj, const u8 *data, u16 len)
{
    lv_wid_qrencode_t *q = _qr_of(obj);
    if (q == NULL || q->data == NULL || data == NULL) {
        return;
    }
    if (len >= q->capacity) {
        len = q->capacity;
    }
    // Empty input, or a buffer of capacity 0, leaves the previous length as it is;
    // lv_wid_qrencode_set_capacity is the way to empty the text.
    if (len == 0) {
        return;
    }
    q->length = len;
    lv_memcpy(q->data, data, len);
    lv_obj_invalidate(obj);
}

void lv_wid_qrencode_set_dark_color(lv_obj_t *obj, lv_color_t c)
{
    lv_wid_qrencode_t *q = _qr_of(obj);
    if (q != NULL) {
        q->dark = c;
        lv_obj_invalidate(obj);
    }
}

void lv_wid_qrencode_set_logo_show(lv_obj_t *obj, u8 on)
{
    lv_wid_qrencode_t *q = _qr_of(obj);
    if (q != NULL) {
        q->logo_show = on;
        lv_obj_invalidate(obj);
    }
}

void lv_wid_qrencode_set_logo_id(lv_obj_t *obj, i16 id)
{
    lv_wid_qrencode_t *q = _qr_of(obj);
    if (q != NULL) {
        q->logo_id = (u16)id;
        lv_obj_invalidate(obj);
    }
}

static void lv_wid_qrencode_event(const lv_obj_class_t *, lv_event_t *e)
{
    // The base class runs first so that its background lies under the modules.
    if (lv_obj_event_base(MY_CLASS, e) != LV_RES_OK || lv_event_get_code(e) != LV_EVENT_DRAW_MAIN) {
        return;
    }
    lv_obj_t *obj = lv_event_get_target(e);
    lv_wid_qrencode_t *q = (lv_wid_qrencode_t *)obj;
    const lv_area_t *clip = lv_event_get_clip_area(e);
    if (q->length == 0 || q->data == NULL || clip == NULL) {
        return;
    }
    u8 *work = (u8 *)lv_mem_alloc(qrcodegen_BUFFER_LEN_MAX);
    u8 *qr = (u8 *)lv_mem_alloc(qrcodegen_BUFFER_LEN_MAX);
    if (work == NULL || qr == NULL) {
        log_i("qrcode malloc failed");
        lv_mem_free(work);
        lv_mem_free(qr);
        return;
    }
    // qrcodegen_encodeBinary uses its input array as working space and overwrites it, so it gets a
    // copy and q->data stays intact for the next draw. The capacity limit of 1000 bytes keeps the
    // text below qrcodegen_BUFFER_LEN_MAX.
    lv_memcpy(work, q->data, q->length);
    if (qrcodegen_encodeBinary(work, q->length, qr, qrcodegen_Ecc_QUARTILE, qrcodegen_VERSION_MIN,
                               qrcodegen_VERSION_MAX, qrcodegen_Mask_AUTO, true)) {
        _qr_draw_modules(obj, qr, clip);
    } else {
        log_d("qrcode encode bin failed");
    }
    lv_mem_free(work);
    lv_mem_free(qr);
    // Runs also when the text could not be encoded: the logo then stands on the bare background.
    _qr_draw_logo(obj, clip);
}

// The dark modules at the largest whole scale, the remainder split as margin; each run of dark modules
// of a row is one rectangle (the same pixels as one per module).
static void _qr_draw_modules(lv_obj_t *obj, const u8 *qr, const lv_area_t *clip)
{
    const lv_wid_qrencode_t *q = (const lv_wid_qrencode_t *)obj;
    int s = qrcodegen_getSize(qr);
    lv_coord_t w = lv_obj_get_width(obj);
    if (s <= 0 || w < s) {
        return;
    }
    // A code of 25 modules in an object 65 pixels wide gets scale 65 / 25 = 2 and margin (65 - 50)
    // / 2 = 7. The width alone decides both, and the same margin is used from the top edge.
    lv_coord_t scale = (lv_coord_t)(w / s);
    lv_coord_t margin = (lv_coord_t)((w - s * scale) / 2);
    lv_draw_rect_dsc_t dsc;
    lv_draw_rect_dsc_init(&dsc);
    dsc.radius = 0;
    dsc.bg_color = q->dark;
    dsc.bg_opa = lv_obj_get_style_opa(obj, LV_PART_MAIN);
    lv_coord_t x0 = (lv_coord_t)(obj->coords.x1 + margin);
    lv_coord_t y0 = (lv_coord_t)(obj->coords.y1 + margin);
    for (int r = 0; r < s; r++) {
        lv_area_t a;
        a.y1 = (lv_coord_t)(y0 + r * scale);
        a.y2 = (lv_coord_t)(a.y1 + scale - 1);
        if (a.y2 < clip->y1 || a.y1 > clip->y2) {
            continue;
        }
        // The loop head has no increment: a light module advances c by one, a dark run sets it to
        // the run's end.
        for (int c = 0; c < s;) {
            if (!qrcodegen_getModule(qr, c, r)) {
                c++;
                continue;
            }
            int end = c;
            while (end < s && qrcodegen_getModule(qr, end, r)) {
                end++;
            }
            // With x0 = 107 and scale 2, dark modules 3 to 5 (end = 6) cover x 113 to 118; areas
            // include both ends, hence the - 1.
            a.x1 = (lv_coord_t)(x0 + c * scale);
            a.x2 = (lv_coord_t)(x0 + end * scale - 1);
            lv_draw_rect(&a, clip, &dsc);
            c = end;
        }
    }
}

// The logo centred over the code when it fits inside the object.
static void _qr_draw_logo(lv_obj_t *obj, const lv_area_t *clip)
{
    const lv_wid_qrencode_t *q = (const lv_wid_qrencode_t *)obj;
    if (q->logo_show != 1) {
        return;
    }
    const void *src = wid_com_pic_src((i16)q->logo_id);
    lv_img_header_t header;
    if (src == NULL || lv_img_decoder_get_info(src, &header) != LV_RES_OK) {
        return;
    }
    lv_area_t a;
    // The rectangle starts at the object's top left corner just to test its size: a picture wider
    // or higher than the object is left out. lv_area_align then moves it to the centre.
    a.x1 = obj->coords.x1;
    a.y1 = obj->coords.y1;
    a.x2 = (lv_coord_t)(a.x1 + header.w - 1);
    a.y2 = (lv_coord_t)(a.y1 + header.h - 1);
    if (!_lv_area_is_in(&a, &obj->coords, 0)) {
        return;
    }
    lv_area_align(&obj->coords, &a, LV_ALIGN_CENTER, 0, 0);
    lv_draw_img_dsc_t dsc;
    lv_draw_img_dsc_init(&dsc);
    dsc.opa = lv_obj_get_style_opa(obj, LV_PART_MAIN);
    lv_draw_img(&a, clip, src, &dsc);
}
