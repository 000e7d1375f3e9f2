// Loading a page's screen with its page-switch effect.
#define LOG_TAG "wid_effect_util"

#include "hmi/wid/wid_com/wid_page_load.h"

#include "hmi/wid/wid_com/wid_com_load.h"
#include "log/elog.h"

/** The largest effect type. */
#define WID_PAGE_LOAD_TYPE_MAX 13

// One animated value: the setter and its start and end in units of the display's width or height (x
// moves in widths, y in heights, the opacity from 0 to 255); no setter: nothing moves.
typedef struct {
    lv_anim_exec_xcb_t exec;
    i8 from, to;
} page_load_move_t;

// By effect type: A on the new screen; B on the active screen, or for the corners on the new screen.
static constexpr struct {
    page_load_move_t a, b;
    bool b_on_new;
} s_effects[WID_PAGE_LOAD_TYPE_MAX + 1] = {
    {{wid_com_load_anim_x, 0, 0}, {}, false},
    {{wid_com_load_anim_y, -1, 0}, {}, false},
    {{wid_com_load_anim_y, 1, 0}, {}, false},
    {{wid_com_load_anim_x, -1, 0}, {}, false},
    {{wid_com_load_anim_x, 1, 0}, {}, false},
    {{wid_com_load_anim_x, -1, 0}, {wid_com_load_anim_y, -1, 0}, true},
    {{wid_com_load_anim_x, 1, 0}, {wid_com_load_anim_y, -1, 0}, true},
    {{wid_com_load_anim_x, -1, 0}, {wid_com_load_anim_y, 1, 0}, true},
    {{wid_com_load_anim_x, 1, 0}, {wid_com_load_anim_y, 1, 0}, true},
    {{wid_com_load_anim_y, -1, 0}, {wid_com_load_anim_y, 0, 1}, false},
    {{wid_com_load_anim_y, 1, 0}, {wid_com_load_anim_y, 0, -1}, false},
    {{wid_com_load_anim_x, -1, 0}, {wid_com_load_anim_x, 0, 1}, false},
    {{wid_com_load_anim_x, 1, 0}, {wid_com_load_anim_x, 0, -1}, false},
    {{wid_com_load_anim_opa, 0, 1}, {}, false},
};

// Set the animation's setter and values; the opacity runs 0..255, positions in display sizes.
static void _page_load_values(lv_anim_t *a, const page_load_move_t *m, lv_disp_t *d)
{
    if (m->exec == NULL) {
        return;
    }
    int32_t unit = 255;
    if (m->exec == wid_com_load_anim_x) {
        unit = lv_disp_get_hor_res(d);
    } else if (m->exec == wid_com_load_anim_y) {
        unit = lv_disp_get_ver_res(d);
    }
    lv_anim_set_exec_cb(a, m->exec);
    lv_anim_set_values(a, m->from * unit, m->to * unit);
}

// The display's screen-load fields of the display that shows scr.
static void _page_load_start_cb(lv_anim_t *a)
{
    lv_obj_t *scr = (lv_obj_t *)a->var;
    lv_disp_t *d = lv_obj_get_disp(scr);
    if (d == NULL) {
        return;
    }
    d->prev_scr = d->act_scr;
    d->act_scr = scr;
    lv_event_send(scr, LV_EVENT_SCREEN_LOAD_START, NULL);
}

static void _page_load_ready_cb(lv_anim_t *a)
{
    lv_obj_t *scr = (lv_obj_t *)a->var;
    lv_disp_t *d = lv_obj_get_disp(scr);
    if (d == NULL) {
        return;
    }
    if (d->prev_scr != NULL && d->del_prev) {
        lv_obj_del(d->prev_scr);
        lv_obj_clean(lv_disp_get_layer_top(d));
    }
    d->prev_scr = NULL;
    d->scr_to_load = NULL;
    lv_obj_remove_local_style_prop(scr, LV_STYLE_OPA, 0);
    lv_event_send(d->act_scr, LV_EVENT_SCREEN_LOADED, NULL);
}

// Position and local opacity back to normal, animations gone.
static void _page_load_reset(lv_obj_t *scr)
{
    if (scr != NULL) {
        lv_anim_del(scr, NULL);
        lv_obj_set_pos(scr, 0, 0);
        lv_obj_remove_local_style_prop(scr, LV_STYLE_OPA, 0);
    }
}

void wid_page_load(lv_obj_t *scr, const wid_load_t *load, u8 del_old)
{
    lv_disp_t *d = lv_obj_get_disp(scr);
    if (d == NULL || load == NULL) {
        return;
    }
    lv_obj_t *old = d->act_scr;
    // A load still running finishes at once.
    if (d->scr_to_load != NULL && d->scr_to_load != old) {
        lv_obj_t *pending = d->scr_to_load;
        lv_disp_load_scr(pending);
        _page_load_reset(pending);
        if (d->del_prev && old != NULL && old != scr) {
            lv_obj_del(old);
        }
        old = pending;
    }
    d->scr_to_load = scr;
    if (d->prev_scr != NULL && d->del_prev) {
        lv_obj_del(d->prev_scr);
        d->prev_scr = NULL;
    }
    d->del_prev = del_old != 0;
    _page_load_reset(scr);
    _page_load_reset(d->act_scr);
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, scr);
    lv_anim_set_time(&a, load->time);
    lv_anim_set_delay(&a, 0);
    lv_anim_set_path_cb(&a, wid_com_anim_path_get(load->mode));
    lv_anim_t b = a;
    lv_anim_set_var(&b, d->act_scr);
    lv_anim_set_start_cb(&a, _page_load_start_cb);
    lv_anim_set_ready_cb(&a, _page_load_ready_cb);
    if (load->type > WID_PAGE_LOAD_TYPE_MAX) {
        log_e("Page Load not supported : %d", load->type);
    } else {
        const auto &e = s_effects[load->type];
        _page_load_values(&a, &e.a, d);
        if (e.b_on_new) {
            lv_anim_set_var(&b, scr);
        }
        // Pushing out the new screen itself (an overlay page) would drop A, whose end announces the load.
        if (e.b_on_new || d->act_scr != scr) {
            _page_load_values(&b, &e.b, d);
        }
    }
    if (old != NULL && old != scr) {
        lv_event_send(old, LV_EVENT_SCREEN_UNLOAD_START, NULL);
    }
    lv_anim_start(&a);
    if (b.exec_cb != NULL && b.var != NULL) {
        lv_anim_start(&b);
    }
}
