// The video class: source copy and place, the black rectangle and the video window, play control, the
// end event.
#include "hmi/wid/lv_wid/lv_wid_video.h"

#define MY_CLASS &lv_wid_video_class

static void lv_wid_video_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_video_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_video_event(const lv_obj_class_t *class_p, lv_event_t *e);

const lv_obj_class_t lv_wid_video_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = lv_wid_video_constructor,
    .destructor_cb = lv_wid_video_destructor,
    .user_data = NULL,
    .event_cb = lv_wid_video_event,
    .width_def = 1,
    .height_def = 1,
    .editable = LV_OBJ_CLASS_EDITABLE_FALSE,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_FALSE,
    .instance_size = sizeof(lv_wid_media_t),
};

static const lv_wid_media_ops_t s_video_ops = {hmi_video_stop,        hmi_video_pause,     hmi_video_set_loop,
                                               hmi_video_seek,        hmi_video_get_state, hmi_video_get_total_time,
                                               hmi_video_get_cur_time};

/** The object the end function was last registered for (under the global HMI lock). */
static lv_obj_t *s_video_end_obj;

static lv_wid_media_t *_video_of(lv_obj_t *obj)
{
    return (obj != NULL && lv_obj_check_type(obj, MY_CLASS)) ? (lv_wid_media_t *)obj : NULL;
}

lv_obj_t *lv_wid_video_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(MY_CLASS, parent);
    if (obj == NULL) {
        return NULL;
    }
    lv_obj_class_init_obj(obj);
    return obj;
}

static void lv_wid_video_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_wid_media_obj_init((lv_wid_media_t *)obj);
}

// Whatever video plays stops, also without a source.
static void lv_wid_video_destructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_wid_media_t *m = (lv_wid_media_t *)obj;
    if (s_video_end_obj == obj) {
        s_video_end_obj = NULL;
    }
    hmi_video_stop(m->src);
    lv_mem_free(m->src);
    m->src = NULL;
}

// The video window: the object's place on screen, moved inside the screen where it sticks out.
static void _video_area_set(lv_obj_t *obj)
{
    lv_area_t a;
    lv_obj_get_coords(obj, &a);
    const lv_coord_t w = lv_area_get_width(&a);
    const lv_coord_t h = lv_area_get_height(&a);
    lv_coord_t x = a.x1 < 0 ? 0 : a.x1;
    lv_coord_t y = a.y1 < 0 ? 0 : a.y1;
    const lv_coord_t hor = lv_disp_get_hor_res(NULL);
    const lv_coord_t ver = lv_disp_get_ver_res(NULL);
    if (x + w - 1 > hor - 1) {
        x = (lv_coord_t)(x - (x + w - hor));
    }
    if (y + h - 1 > ver - 1) {
        y = (lv_coord_t)(y - (y + h - ver));
    }
    hmi_video_set_area(x, y, (u16)w, (u16)h);
}

// The object's area in black, clipped to the area being drawn.
static void _video_draw_black(lv_obj_t *obj, const lv_area_t *clip)
{
    lv_draw_rect_dsc_t dsc;
    lv_draw_rect_dsc_init(&dsc);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_MAIN, &dsc);
    dsc.radius = 0;
    dsc.bg_color = lv_color_black();
    dsc.bg_opa = LV_OPA_COVER;
    lv_area_t a;
    lv_obj_get_coords(obj, &a);
    lv_draw_rect(&a, clip, &dsc);
}

// No base handling. Nothing behind the video needs drawing; only a widget whose source plays or is
// paused moves the one video window.
static void lv_wid_video_event(const lv_obj_class_t *, lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    const lv_event_code_t code = lv_event_get_code(e);
    if (code == LV_EVENT_COVER_CHECK) {
        lv_event_set_cover_res(e, LV_COVER_RES_COVER);
    } else if (code == LV_EVENT_DRAW_MAIN) {
        if (lv_wid_video_get_state(obj) != HMI_MEDIA_STATE_STOP) {
            _video_area_set(obj);
        }
        _video_draw_black(obj, (const lv_area_t *)lv_event_get_param(e));
    }
}

// On the player task under the global lock: only the object last registered, while it lives.
static void _video_end_cb(void *arg)
{
    lv_obj_t *obj = (lv_obj_t *)arg;
    if (obj != NULL && obj == s_video_end_obj) {
        lv_event_send(obj, LV_EVENT_VALUE_CHANGED, NULL);
    }
}

void lv_wid_video_set_src(lv_obj_t *obj, i16 x, i16 y, i16 w, i16 h, const hmi_media_src_t *src)
{
    lv_wid_media_t *m = _video_of(obj);
    if (m != NULL) {
        lv_wid_media_set_src(m, src);
        lv_obj_set_pos(obj, x, y);
        lv_obj_set_size(obj, w, h);
    }
}

void lv_wid_video_play(lv_obj_t *obj, u8 mode)
{
    const lv_wid_media_t *m = _video_of(obj);
    if (m == NULL || m->src == NULL) {
        return;
    }
    if (mode != HMI_MEDIA_STATE_PLAY) {
        lv_wid_media_pause_stop(m, &s_video_ops, mode);
        return;
    }
    // Position and size set as styles are laid out first.
    lv_obj_update_layout(obj);
    hmi_video_play(lv_obj_get_x(obj), lv_obj_get_y(obj), lv_obj_get_width(obj), lv_obj_get_height(obj), m->src);
    s_video_end_obj = obj;
    hmi_video_set_end_cb(_video_end_cb, obj);
}

void lv_wid_video_set_loop(lv_obj_t *obj, u8 on)
{
    lv_wid_media_set_loop(_video_of(obj), &s_video_ops, on);
}

void lv_wid_video_seek(lv_obj_t *obj, u32 seconds)
{
    lv_wid_media_seek(_video_of(obj), &s_video_ops, seconds);
}

u8 lv_wid_video_get_loop(void)
{
    return hmi_video_get_loop();
}

u32 lv_wid_video_get_total_time(lv_obj_t *obj)
{
    return lv_wid_media_get_total_time(_video_of(obj), &s_video_ops);
}

u32 lv_wid_video_get_cur_time(lv_obj_t *obj)
{
    return lv_wid_media_get_cur_time(_video_of(obj), &s_video_ops);
}

u8 lv_wid_video_get_state(lv_obj_t *obj)
{
    return lv_wid_media_get_state(_video_of(obj), &s_video_ops);
}

void lv_wid_video_set_volume(u8 volume)
{
    hmi_video_set_volume(volume);
}

u8 lv_wid_video_get_volume(void)
{
    return hmi_video_get_volume();
}

const hmi_media_src_t *lv_wid_video_get_src(lv_obj_t *obj)
{
    const lv_wid_media_t *m = _video_of(obj);
    return m != NULL ? m->src : NULL;
}
