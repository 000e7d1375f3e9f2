// The timer widget's class: an inert object that owns an LVGL timer.
#include "hmi/wid/lv_wid/lv_wid_timer.h"

#define MY_CLASS &lv_wid_timer_class

static void lv_wid_timer_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_timer_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_timer_event(const lv_obj_class_t *class_p, lv_event_t *e);

// instance_size makes LVGL allocate a whole lv_wid_timer_t. It begins with its lv_obj_t, which is
// what makes the casts between the two pointer types valid.
const lv_obj_class_t lv_wid_timer_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = lv_wid_timer_constructor,
    .destructor_cb = lv_wid_timer_destructor,
    .user_data = NULL,
    .event_cb = lv_wid_timer_event,
    .width_def = 1,
    .height_def = 1,
    .editable = LV_OBJ_CLASS_EDITABLE_FALSE,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_FALSE,
    .instance_size = sizeof(lv_wid_timer_t),
};

// The object's timer, null for an object of another class or without one.
static lv_timer_t *_timer_of(lv_obj_t *obj)
{
    // The check compares the exact class, so an object of a class derived from this one also gives
    // null.
    return (obj != NULL && lv_obj_check_type(obj, MY_CLASS)) ? ((lv_wid_timer_t *)obj)->timer : NULL;
}

lv_obj_t *lv_wid_timer_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(MY_CLASS, parent);
    if (obj == NULL) {
        return NULL;
    }
    // The constructor runs in here, so the timer does not exist before this call.
    lv_obj_class_init_obj(obj);
    return obj;
}

void lv_wid_timer_set_cb(lv_obj_t *obj, lv_timer_cb_t cb)
{
    lv_timer_t *t = _timer_of(obj);
    if (t != NULL) {
        lv_timer_set_cb(t, cb);
    }
}

void lv_wid_timer_set_user_data(lv_obj_t *obj, void *data)
{
    lv_timer_t *t = _timer_of(obj);
    if (t != NULL) {
        // Just the pointer is kept; the data has to live as long as the callback uses it.
        t->user_data = data;
    }
}

void lv_wid_timer_set_period(lv_obj_t *obj, u32 ms)
{
    lv_timer_t *t = _timer_of(obj);
    if (t != NULL) {
        lv_timer_set_period(t, ms);
        // Setting the period leaves the time of the last run alone. Without the reset, a timer
        // that last ran 400 ms ago and is given 300 ms would be due at once.
        lv_timer_reset(t);
    }
}

void lv_wid_timer_pause(lv_obj_t *obj)
{
    lv_timer_t *t = _timer_of(obj);
    if (t != NULL) {
        lv_timer_pause(t);
    }
}

void lv_wid_timer_resume(lv_obj_t *obj)
{
    lv_timer_t *t = _timer_of(obj);
    if (t != NULL) {
        // Time spent paused counts: a timer paused for longer than its period is due as soon as it
        // resumes.
        lv_timer_resume(t);
    }
}

void lv_wid_timer_del(lv_obj_t *obj)
{
    lv_timer_t *t = _timer_of(obj);
    if (t != NULL) {
        lv_timer_del(t);
        ((lv_wid_timer_t *)obj)->timer = NULL;
    }
}

lv_timer_t *lv_wid_timer_get(lv_obj_t *obj)
{
    return _timer_of(obj);
}

static void lv_wid_timer_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    // Must come before the position is set, since LVGL keeps a position as a local style and this
    // call would wipe it.
    lv_obj_remove_style_all(obj);
    lv_obj_set_pos(obj, (lv_coord_t)-lv_disp_get_hor_res(NULL), (lv_coord_t)-lv_disp_get_ver_res(NULL));
    lv_wid_timer_t *w = (lv_wid_timer_t *)obj;
    w->timer = lv_timer_create_basic();
    if (w->timer != NULL) {
        lv_timer_pause(w->timer);
        // -1 means no limit. With a finite count LVGL would delete the timer itself after the last
        // run and leave w->timer dangling.
        lv_timer_set_repeat_count(w->timer, -1);
    }
}

static void lv_wid_timer_destructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_wid_timer_t *w = (lv_wid_timer_t *)obj;
    if (w->timer != NULL) {
        // LVGL does not tie timers to objects, so without this the timer would outlive its widget.
        // The pointer is already null after lv_wid_timer_del, which prevents a second delete.
        lv_timer_del(w->timer);
        w->timer = NULL;
    }
}

// The base handler is not called: the object neither draws nor reacts.
static void lv_wid_timer_event(const lv_obj_class_t *, lv_event_t *) {}
