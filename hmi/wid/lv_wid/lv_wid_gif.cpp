// The animation class: frame buffer, frame timer, play control.
#include "hmi/wid/lv_wid/lv_wid_gif.h"

// Plays an animation by decoding one frame at a time into a single pixel buffer that the image
// base class draws. Setting a source opens the decoder, allocates the buffer and shows the first
// frame with the timer paused; the play command starts the timer, which steps through the frames
// by their delays. At the end VALUE_CHANGED is sent, then the loop flag decides between another
// round and a stop on the first frame.
#define MY_CLASS &lv_wid_gif_class

static void lv_wid_gif_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_gif_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void _lv_wid_gif_timer_cb(lv_timer_t *t);
static void _lv_wid_gif_next_frame(lv_obj_t *obj);

const lv_obj_class_t lv_wid_gif_class = {
    .base_class = &lv_img_class,
    .constructor_cb = lv_wid_gif_constructor,
    .destructor_cb = lv_wid_gif_destructor,
    .user_data = NULL,
    .event_cb = NULL,
    .width_def = LV_SIZE_CONTENT,
    .height_def = LV_SIZE_CONTENT,
    .editable = LV_OBJ_CLASS_EDITABLE_FALSE,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_FALSE,
    .instance_size = sizeof(lv_wid_gif_t),
};

static lv_wid_gif_t *_gif_of(lv_obj_t *obj)
{
    // The check is for the exact class, so the public setters do nothing for null, other widgets
    // or objects of a derived class.
    return (obj != NULL && lv_obj_check_type(obj, MY_CLASS)) ? (lv_wid_gif_t *)obj : NULL;
}

lv_obj_t *lv_wid_gif_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(MY_CLASS, parent);
    if (obj == NULL) {
        return NULL;
    }
    lv_obj_class_init_obj(obj);
    return obj;
}

static void lv_wid_gif_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_wid_gif_t *g = (lv_wid_gif_t *)obj;
    g->dec = lv_hmi_gif_decode_t{};
    g->dsc = lv_img_dsc_t{};
    g->loop = 0;
    g->speed = LV_WID_GIF_SPEED_DEF;
    g->frame_start = 0;
    g->timer = lv_timer_create(_lv_wid_gif_timer_cb, LV_WID_GIF_TIMER_MS, obj);
    // Without a timer a source still shows its first frame, but the control commands do nothing.
    if (g->timer != NULL) {
        lv_timer_pause(g->timer);
    }
}

// The frame buffer goes; the image stops drawing it first.
static void _gif_buf_free(lv_wid_gif_t *g)
{
    if (g->dsc.data == NULL) {
        return;
    }
    // The cache finds its entry by the descriptor's address and may still refer to these pixels,
    // so the entry goes before the memory.
    lv_img_cache_invalidate_src(&g->dsc);
    lv_mem_free((void *)g->dsc.data);
    g->dsc.data = NULL;
    g->dsc.data_size = 0;
}

static void lv_wid_gif_destructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_wid_gif_t *g = (lv_wid_gif_t *)obj;
    if (g->timer != NULL) {
        lv_timer_del(g->timer);
        g->timer = NULL;
    }
    _gif_buf_free(g);
}

// Decode the current frame into the buffer and redraw; a frame that fails leaves the buffer as it was.
static void _gif_show_cur(lv_obj_t *obj)
{
    lv_wid_gif_t *g = (lv_wid_gif_t *)obj;
    lv_hmi_gif_decode_read(&g->dec, (u8 *)g->dsc.data);
    // The source pointer is the same for each frame, so the cache cannot tell by itself that the
    // pixels have changed.
    lv_img_cache_invalidate_src(lv_img_get_src(obj));
    lv_obj_invalidate(obj);
}

void lv_wid_gif_set_src(lv_obj_t *obj, const lv_wid_gif_src_t *src)
{
    lv_wid_gif_t *g = _gif_of(obj);
    if (g == NULL || src == NULL) {
        return;
    }
    if (g->dsc.data != NULL) {
        lv_img_set_src(obj, NULL);
        _gif_buf_free(g);
    }
    if (lv_hmi_gif_decode_open(src->id, &g->dec) != 0) {
        return;
    }
    lv_hmi_gif_decode_rewind(&g->dec);
    // Tries the first frame before memory is taken; a failure here leaves the object without an
    // image, as the old one is already gone.
    if (lv_hmi_gif_decode_next(&g->dec) < 0) {
        return;
    }
    const bool alpha = g->dec.kind == 1;
    // Widened to 64 bits before multiplying, so a large product cannot wrap and pass the limit
    // below with too small a buffer.
    const u64 size = (u64)g->dec.width * g->dec.height * lv_hmi_gif_decode_px_size(&g->dec);
    u8 *buf = size <= UINT32_MAX ? (u8 *)lv_mem_alloc((size_t)size) : NULL;
    if (buf == NULL) {
        return;
    }
    lv_memset_00(buf, (u32)size);
    g->dsc.header.cf = alpha ? LV_IMG_CF_TRUE_COLOR_ALPHA : LV_IMG_CF_TRUE_COLOR;
    g->dsc.header.always_zero = 0;
    g->dsc.header.w = g->dec.width & 0x7FFu;
    g->dsc.header.h = g->dec.height & 0x7FFu;
    g->dsc.data_size = (u32)size;
    g->dsc.data = buf;
    lv_obj_set_size(obj, g->dec.width, g->dec.height);
    g->frame_start = lv_tick_get();
    lv_img_set_src(obj, &g->dsc);
    if (g->timer != NULL) {
        lv_timer_pause(g->timer);
    }
    // Takes back the trial step above, so the next step lands on the first frame, not the second.
    lv_hmi_gif_decode_rewind(&g->dec);
    _lv_wid_gif_next_frame(obj);
}

// The next frame, or at the end of the sequence the end event and the first frame again.
static void _lv_wid_gif_next_frame(lv_obj_t *obj)
{
    lv_wid_gif_t *g = (lv_wid_gif_t *)obj;
    if (lv_hmi_gif_decode_next(&g->dec) < 0) {
        lv_hmi_gif_decode_rewind(&g->dec);
        lv_hmi_gif_decode_next(&g->dec);
        // The end code may delete the object.
        if (lv_event_send(obj, LV_EVENT_VALUE_CHANGED, NULL) != LV_RES_OK) {
            return;
        }
        // Read after the event, so a handler can still change the loop flag for this round.
        if (g->loop == 0) {
            lv_wid_gif_ctrl(obj, LV_WID_GIF_STOP);
            return;
        }
    }
    _gif_show_cur(obj);
}

// Every 10 ms while playing: the next frame when the current one's time is up; lateness counts toward
// the next frame.
static void _lv_wid_gif_timer_cb(lv_timer_t *t)
{
    lv_obj_t *obj = (lv_obj_t *)t->user_data;
    lv_wid_gif_t *g = (lv_wid_gif_t *)obj;
    if (g->dsc.data == NULL) {
        return;
    }
    // The delay scaled by the speed in percent: 100 ms at 200 percent gives 50 ms.
    const i64 due = (i64)((u64)g->dec.head.delay * 100u / g->speed);
    const i64 e = (i64)lv_tick_elaps(g->frame_start) - due;
    if (e < 0) {
        return;
    }
    // A frame 7 ms late moves the start back by 7 ms, so a next frame due after 50 ms waits only
    // 43. Stored before the step, which may delete the object.
    g->frame_start = lv_tick_get() - (u32)e;
    _lv_wid_gif_next_frame(obj);
}

void lv_wid_gif_ctrl(lv_obj_t *obj, u8 cmd)
{
    lv_wid_gif_t *g = _gif_of(obj);
    if (g == NULL || g->timer == NULL) {
        return;
    }
    switch (cmd) {
        case LV_WID_GIF_STOP:
            lv_timer_pause(g->timer);
            if (g->dsc.data != NULL) {
                lv_hmi_gif_decode_rewind(&g->dec);
                lv_hmi_gif_decode_next(&g->dec);
                _gif_show_cur(obj);
            }
            break;
        case LV_WID_GIF_PLAY:
            // Time spent paused does not count: the frame on show gets its full delay again.
            g->frame_start = lv_tick_get();
            lv_timer_resume(g->timer);
            lv_timer_reset(g->timer);
            break;
        case LV_WID_GIF_PAUSE:
            lv_timer_pause(g->timer);
            break;
        default:
            break;
    }
}

void lv_wid_gif_set_loop(lv_obj_t *obj, u8 on)
{
    lv_wid_gif_t *g = _gif_of(obj);
    if (g != NULL) {
        g->loop = on;
    }
}

void lv_wid_gif_set_speed(lv_obj_t *obj, u16 percent)
{
    lv_wid_gif_t *g = _gif_of(obj);
    // A value out of range keeps the old speed; a new one already applies to the frame on show, as
    // the timer works out the due time on each call.
    if (g != NULL && percent >= LV_WID_GIF_SPEED_MIN && percent <= LV_WID_GIF_SPEED_MAX) {
        g->speed = percent;
    }
}
