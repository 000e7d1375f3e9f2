// The sound class: source copy, play control, the end event.
#include "hmi/wid/lv_wid/lv_wid_audio.h"

// Ties an LVGL object to the sound service behind the hmi_audio functions. A call on an object
// first checks its class, then passes the media record and a table of service functions to the
// shared media helpers; loop state and volume are asked of the service directly, as they belong to
// no object. Playing notes the object in a file-wide pointer, the service's end callback compares
// its argument with that pointer before it sends the event, and the destructor clears it.
#define MY_CLASS &lv_wid_audio_class

static void lv_wid_audio_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_audio_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_audio_event(const lv_obj_class_t *class_p, lv_event_t *e);

const lv_obj_class_t lv_wid_audio_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = lv_wid_audio_constructor,
    .destructor_cb = lv_wid_audio_destructor,
    .user_data = NULL,
    .event_cb = lv_wid_audio_event,
    .width_def = 1,
    .height_def = 1,
    .editable = LV_OBJ_CLASS_EDITABLE_FALSE,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_FALSE,
    .instance_size = sizeof(lv_wid_media_t),
};

// The media helpers reach the sound service through this table. It is filled by position, so the
// order here has to follow the fields of lv_wid_media_ops_t.
static const lv_wid_media_ops_t s_audio_ops = {hmi_audio_stop,        hmi_audio_pause,     hmi_audio_set_loop,
                                               hmi_audio_seek,        hmi_audio_get_state, hmi_audio_get_total_time,
                                               hmi_audio_get_cur_time};

/** The object the end function was last registered for (under the global HMI lock). */
static lv_obj_t *s_audio_end_obj;

// The class has to match exactly; the cast holds because instance_size above reserves a whole
// media record for each object.
static lv_wid_media_t *_audio_of(lv_obj_t *obj)
{
    return (obj != NULL && lv_obj_check_type(obj, MY_CLASS)) ? (lv_wid_media_t *)obj : NULL;
}

lv_obj_t *lv_wid_audio_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(MY_CLASS, parent);
    if (obj == NULL) {
        return NULL;
    }
    lv_obj_class_init_obj(obj);
    return obj;
}

static void lv_wid_audio_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_wid_media_obj_init((lv_wid_media_t *)obj);
}

// Whatever sound plays stops, also without a source.
static void lv_wid_audio_destructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_wid_media_t *m = (lv_wid_media_t *)obj;
    // Cleared first, so an end callback that still carries this pointer fails its comparison and
    // sends nothing.
    if (s_audio_end_obj == obj) {
        s_audio_end_obj = NULL;
    }
    // The stop takes the source as its argument, so it has to come before the free.
    hmi_audio_stop(m->src);
    lv_mem_free(m->src);
    m->src = NULL;
}

// No base handling: the object never draws; its own callbacks still run.
static void lv_wid_audio_event(const lv_obj_class_t *, lv_event_t *e)
{
    (void)e;
}

// On the player task under the global lock: only the object last registered, while it lives.
static void _audio_end_cb(void *arg)
{
    lv_obj_t *obj = (lv_obj_t *)arg;
    // Only the pointers are compared before the send: when A and then B were played, a late call
    // carrying A is dropped.
    if (obj != NULL && obj == s_audio_end_obj) {
        lv_event_send(obj, LV_EVENT_VALUE_CHANGED, NULL);
    }
}

void lv_wid_audio_set_src(lv_obj_t *obj, const hmi_media_src_t *src)
{
    lv_wid_media_t *m = _audio_of(obj);
    if (m != NULL) {
        lv_wid_media_set_src(m, src);
    }
}

void lv_wid_audio_play(lv_obj_t *obj, u8 mode)
{
    const lv_wid_media_t *m = _audio_of(obj);
    if (m == NULL || m->src == NULL) {
        return;
    }
    // Any mode but PLAY goes to the shared helper, which tells pause from stop.
    if (mode != HMI_MEDIA_STATE_PLAY) {
        lv_wid_media_pause_stop(m, &s_audio_ops, mode);
        return;
    }
    hmi_audio_play(m->src);
    // Noted before the callback is registered, so a call arriving at once already finds its
    // object.
    s_audio_end_obj = obj;
    hmi_audio_set_end_cb(_audio_end_cb, obj);
}

void lv_wid_audio_set_loop(lv_obj_t *obj, u8 on)
{
    lv_wid_media_set_loop(_audio_of(obj), &s_audio_ops, on);
}

void lv_wid_audio_seek(lv_obj_t *obj, u32 seconds)
{
    lv_wid_media_seek(_audio_of(obj), &s_audio_ops, seconds);
}

u8 lv_wid_audio_get_loop(void)
{
    return hmi_audio_get_loop();
}

u32 lv_wid_audio_get_total_time(lv_obj_t *obj)
{
    return lv_wid_media_get_total_time(_audio_of(obj), &s_audio_ops);
}

u32 lv_wid_audio_get_cur_time(lv_obj_t *obj)
{
    return lv_wid_media_get_cur_time(_audio_of(obj), &s_audio_ops);
}

u8 lv_wid_audio_get_state(lv_obj_t *obj)
{
    return lv_wid_media_get_state(_audio_of(obj), &s_audio_ops);
}

void lv_wid_audio_set_volume(u8 volume)
{
    hmi_audio_set_volume(volume);
}

u8 lv_wid_audio_get_volume(void)
{
    return hmi_audio_get_volume();
}

const hmi_media_src_t *lv_wid_audio_get_src(lv_obj_t *obj)
{
    const lv_wid_media_t *m = _audio_of(obj);
    // The object keeps ownership: its destructor frees this copy, so the caller must not free it
    // or hold it longer.
    return m != NULL ? m->src : NULL;
}
