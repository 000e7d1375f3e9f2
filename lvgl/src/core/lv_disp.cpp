/**
 * @file lv_disp.cpp
 * Screens and layers of a display, and screen loading.
 */
#include "lv_disp.h"

#include "lv_obj.h"
#include "lv_refr.h"
#include "../themes/lv_theme.h"

// Switches the active screen of a display, at once or animated, and gives access to its layers,
// theme and background. An animated load notes its target in scr_to_load; when the delay is over
// the start callback makes the target active and moves the old screen to prev_scr, and the ready
// callback deletes that screen if del_prev is set and clears both pointers. A second load may
// arrive at any point of this, so lv_scr_load_anim first settles whatever the earlier one left.
static void scr_load_internal(lv_obj_t *scr);
static void scr_load_anim_start(lv_anim_t *a);
static void scr_anim_ready(lv_anim_t *a);
static void opa_scale_anim(void *obj, int32_t v);
static void set_x_anim(void *obj, int32_t v);
static void set_y_anim(void *obj, int32_t v);

/* The display a call names; none names the default one. */
static lv_disp_t *disp_or_default(lv_disp_t *disp)
{
    // The result is still null when there is no default display, which is why the callers test it
    // again.
    return disp ? disp : lv_disp_get_default();
}

lv_obj_t *lv_disp_get_scr_act(lv_disp_t *disp)
{
    disp = disp_or_default(disp);
    return disp ? disp->act_scr : NULL;
}

lv_obj_t *lv_disp_get_scr_prev(lv_disp_t *disp)
{
    disp = disp_or_default(disp);
    return disp ? disp->prev_scr : NULL;
}

// Switches at once and leaves del_prev, prev_scr and scr_to_load alone, so the old screen stays
// alive and belongs to the caller.
void lv_disp_load_scr(lv_obj_t *scr)
{
    lv_disp_t *d = lv_obj_get_disp(scr);
    if (!d)
        return;
    lv_obj_t *old_scr = d->act_scr;
    if (old_scr && lv_event_send(old_scr, LV_EVENT_SCREEN_UNLOAD_START, NULL) != LV_RES_OK)
        old_scr = NULL;
    // The first screen of a display gets no LOAD_START, only LOADED. A result other than LV_RES_OK
    // means a handler deleted the screen, so it must not be touched again.
    if (d->act_scr && lv_event_send(scr, LV_EVENT_SCREEN_LOAD_START, NULL) != LV_RES_OK)
        return;
    d->act_scr = scr;
    if (lv_event_send(scr, LV_EVENT_SCREEN_LOADED, NULL) != LV_RES_OK)
        return;
    lv_obj_invalidate(scr);
}

lv_obj_t *lv_disp_get_layer_top(lv_disp_t *disp)
{
    disp = disp_or_default(disp);
    return disp ? disp->top_layer : NULL;
}

lv_obj_t *lv_disp_get_layer_sys(lv_disp_t *disp)
{
    disp = disp_or_default(disp);
    return disp ? disp->sys_layer : NULL;
}

void lv_disp_set_theme(lv_disp_t *disp, lv_theme_t *th)
{
    disp = disp_or_default(disp);
    if (disp)
        disp->theme = th;
}

lv_theme_t *lv_disp_get_theme(lv_disp_t *disp)
{
    disp = disp_or_default(disp);
    return disp ? disp->theme : NULL;
}

void lv_disp_set_bg_color(lv_disp_t *disp, lv_color_t color)
{
    disp = disp_or_default(disp);
    if (!disp)
        return;
    disp->bg_color = color;
    lv_area_t a;
    // Areas include both corners, hence the minus 1: a 480 by 272 display ends at 479, 271. All of
    // it is redrawn, since the background may show anywhere.
    lv_area_set(&a, 0, 0, (lv_coord_t)(lv_disp_get_hor_res(disp) - 1), (lv_coord_t)(lv_disp_get_ver_res(disp) - 1));
    _lv_inv_area(disp, &a);
}

void lv_disp_set_bg_image(lv_disp_t *disp, const void *img_src)
{
    disp = disp_or_default(disp);
    if (!disp)
        return;
    disp->bg_img = img_src;
    lv_area_t a;
    lv_area_set(&a, 0, 0, (lv_coord_t)(lv_disp_get_hor_res(disp) - 1), (lv_coord_t)(lv_disp_get_ver_res(disp) - 1));
    _lv_inv_area(disp, &a);
}

void lv_disp_set_bg_opa(lv_disp_t *disp, lv_opa_t opa)
{
    disp = disp_or_default(disp);
    if (!disp)
        return;
    disp->bg_opa = opa;
    lv_area_t a;
    lv_area_set(&a, 0, 0, (lv_coord_t)(lv_disp_get_hor_res(disp) - 1), (lv_coord_t)(lv_disp_get_ver_res(disp) - 1));
    _lv_inv_area(disp, &a);
}

/* The sliding screen loads: the axis, where the new screen starts (in screen sizes: 1 beyond the right or bottom
 * edge, -1 beyond the left or top one, 0 in place) and whether the old screen moves out the other way. */
typedef struct {
    bool hor;
    int8_t from;
    bool move_old;
} scr_slide_t;

static constexpr scr_slide_t scr_slides[] = {
    {true, 0, false},   /* LV_SCR_LOAD_ANIM_NONE: the change happens after the time */
    {true, 1, false},   /* LV_SCR_LOAD_ANIM_OVER_LEFT */
    {true, -1, false},  /* LV_SCR_LOAD_ANIM_OVER_RIGHT */
    {false, 1, false},  /* LV_SCR_LOAD_ANIM_OVER_TOP */
    {false, -1, false}, /* LV_SCR_LOAD_ANIM_OVER_BOTTOM */
    {true, 1, true},    /* LV_SCR_LOAD_ANIM_MOVE_LEFT */
    {true, -1, true},   /* LV_SCR_LOAD_ANIM_MOVE_RIGHT */
    {false, 1, true},   /* LV_SCR_LOAD_ANIM_MOVE_TOP */
    {false, -1, true},  /* LV_SCR_LOAD_ANIM_MOVE_BOTTOM */
};
// The table is indexed directly by the load type, so its rows must follow the enum's order; this
// checks their number only.
static_assert(sizeof(scr_slides) / sizeof(scr_slides[0]) == LV_SCR_LOAD_ANIM_FADE_ON, "one slide per sliding load");

void lv_scr_load_anim(lv_obj_t *new_scr, lv_scr_load_anim_t anim_type, uint32_t time, uint32_t delay, bool auto_del)
{
    lv_disp_t *d = lv_obj_get_disp(new_scr);
    if (d == NULL)
        return;
    lv_obj_t *act_scr = d->act_scr;
    /* A load still running finishes at once. */
    if (d->scr_to_load && act_scr != d->scr_to_load) {
        // This is a load still waiting for its delay: its start callback has not run, so the old
        // screen is still active. Deleting its animation after the switch keeps the callbacks from
        // running for it later.
        lv_obj_t *pending = d->scr_to_load;
        lv_disp_load_scr(pending);
        lv_anim_del(pending, NULL);
        lv_obj_set_pos(pending, 0, 0);
        lv_obj_remove_local_style_prop(pending, LV_STYLE_OPA, 0);
        if (d->del_prev && act_scr)
            lv_obj_del(act_scr);
        act_scr = pending;
    }
    d->scr_to_load = new_scr;
    // A load already sliding or fading has put its old screen here. Its ready callback is
    // cancelled below, so the screen is deleted now, and before del_prev is overwritten, because
    // the earlier call's flag decides.
    if (d->prev_scr && d->del_prev) {
        lv_obj_del(d->prev_scr);
        d->prev_scr = NULL;
    }
    d->del_prev = auto_del;
    lv_anim_del(new_scr, NULL);
    if (act_scr)
        lv_anim_del(act_scr, NULL);
    // A cancelled slide or fade stops midway, so position and local opacity are reset on both
    // screens before new values are set up.
    lv_obj_set_pos(new_scr, 0, 0);
    lv_obj_remove_local_style_prop(new_scr, LV_STYLE_OPA, 0);
    if (act_scr) {
        lv_obj_set_pos(act_scr, 0, 0);
        lv_obj_remove_local_style_prop(act_scr, LV_STYLE_OPA, 0);
    }
    // Only when both are zero is the switch made before returning, whatever the type; a zero time
    // with a delay still goes through the animation.
    if (time == 0 && delay == 0) {
        scr_load_internal(new_scr);
        return;
    }
    lv_anim_t a_new;
    lv_anim_init(&a_new);
    lv_anim_set_var(&a_new, new_scr);
    lv_anim_set_start_cb(&a_new, scr_load_anim_start);
    lv_anim_set_ready_cb(&a_new, scr_anim_ready);
    lv_anim_set_time(&a_new, time);
    lv_anim_set_delay(&a_new, delay);
    // Prepared in every case but given an exec callback only when the old screen moves; the start
    // below uses that callback as its condition.
    lv_anim_t a_old;
    lv_anim_init(&a_old);
    lv_anim_set_var(&a_old, act_scr);
    lv_anim_set_time(&a_old, time);
    lv_anim_set_delay(&a_old, delay);
    lv_coord_t w = lv_disp_get_hor_res(d);
    lv_coord_t h = lv_disp_get_ver_res(d);
    if (anim_type == LV_SCR_LOAD_ANIM_FADE_ON) {
        lv_anim_set_exec_cb(&a_new, opa_scale_anim);
        lv_anim_set_values(&a_new, LV_OPA_TRANSP, LV_OPA_COVER);
    } else if ((uint32_t)anim_type < LV_SCR_LOAD_ANIM_FADE_ON) {
        const scr_slide_t *sl = &scr_slides[anim_type];
        lv_anim_exec_xcb_t cb = sl->hor ? set_x_anim : set_y_anim;
        int32_t len = sl->hor ? w : h;
        lv_anim_set_exec_cb(&a_new, cb);
        // For MOVE_LEFT at width 480 the new screen runs from 480 to 0 and the old one from 0 to
        // -480, so their edges stay together.
        lv_anim_set_values(&a_new, sl->from * len, 0);
        if (sl->move_old) {
            lv_anim_set_exec_cb(&a_old, cb);
            lv_anim_set_values(&a_old, 0, -sl->from * len);
        }
    }
    // Sent when the load is requested, before any delay. If a handler deletes the old screen, its
    // animation must not start, as it would move a deleted object.
    if (act_scr && lv_event_send(act_scr, LV_EVENT_SCREEN_UNLOAD_START, NULL) != LV_RES_OK)
        act_scr = NULL;
    lv_anim_start(&a_new);
    if (act_scr && a_old.exec_cb)
        lv_anim_start(&a_old);
}

uint32_t lv_disp_get_inactive_time(const lv_disp_t *disp)
{
    if (disp)
        return lv_tick_elaps(disp->last_activity_time);
    // A null display means the most recently used of all displays here, not the default one; with
    // no display the result is UINT32_MAX.
    uint32_t t = UINT32_MAX;
    for (lv_disp_t *d = lv_disp_get_next(NULL); d; d = lv_disp_get_next(d)) {
        uint32_t e = lv_tick_elaps(d->last_activity_time);
        t = LV_MIN(t, e);
    }
    return t;
}

void lv_disp_trig_activity(lv_disp_t *disp)
{
    disp = disp_or_default(disp);
    if (disp)
        disp->last_activity_time = lv_tick_get();
}

void lv_disp_clean_dcache(lv_disp_t *disp)
{
    disp = disp_or_default(disp);
    if (disp && disp->driver->clean_dcache_cb)
        disp->driver->clean_dcache_cb(disp->driver);
}

// The immediate end of lv_scr_load_anim: unlike lv_disp_load_scr it clears scr_to_load and honours
// del_prev.
static void scr_load_internal(lv_obj_t *scr)
{
    lv_disp_t *d = lv_obj_get_disp(scr);
    if (!d)
        return;
    lv_obj_t *old_scr = d->act_scr;
    if (old_scr && lv_event_send(old_scr, LV_EVENT_SCREEN_UNLOAD_START, NULL) != LV_RES_OK)
        old_scr = NULL;
    if (lv_event_send(scr, LV_EVENT_SCREEN_LOAD_START, NULL) != LV_RES_OK)
        return;
    d->act_scr = scr;
    d->scr_to_load = NULL;
    if (lv_event_send(scr, LV_EVENT_SCREEN_LOADED, NULL) != LV_RES_OK)
        return;
    // Loading the screen that is already active must not delete it.
    if (old_scr && d->del_prev && old_scr != scr)
        lv_obj_del(old_scr);
    lv_obj_invalidate(scr);
}

static void scr_load_anim_start(lv_anim_t *a)
{
    lv_disp_t *d = lv_obj_get_disp((lv_obj_t *)a->var);
    // Runs once the delay is over, so until then the old screen stays the active one. It is kept
    // here for the ready callback, which no longer finds it in act_scr.
    d->prev_scr = d->act_scr;
    d->act_scr = (lv_obj_t *)a->var;
    lv_event_send(d->act_scr, LV_EVENT_SCREEN_LOAD_START, NULL);
}

static void scr_anim_ready(lv_anim_t *a)
{
    lv_disp_t *d = lv_obj_get_disp((lv_obj_t *)a->var);
    if (d->prev_scr && d->del_prev)
        lv_obj_del(d->prev_scr);
    d->prev_scr = NULL;
    d->scr_to_load = NULL;
    // Takes away the local opacity a fade has set, so the screen's other styles decide again;
    // after a slide there is normally nothing to remove.
    lv_obj_remove_local_style_prop((lv_obj_t *)a->var, LV_STYLE_OPA, 0);
    if (lv_event_send(d->act_scr, LV_EVENT_SCREEN_LOADED, NULL) != LV_RES_OK)
        return;
    lv_obj_invalidate(d->act_scr);
}

static void opa_scale_anim(void *obj, int32_t v)
{
    // Selector 0 is the main part in its default state, the same one the removals above name, so
    // they find this value.
    lv_obj_set_style_opa((lv_obj_t *)obj, (lv_opa_t)v, 0);
}

static void set_x_anim(void *obj, int32_t v)
{
    lv_obj_set_x((lv_obj_t *)obj, (lv_coord_t)v);
}

static void set_y_anim(void *obj, int32_t v)
{
    lv_obj_set_y((lv_obj_t *)obj, (lv_coord_t)v);
}
