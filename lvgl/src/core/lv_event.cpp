/**
 * @file lv_event.cpp
 * Sending events. The events being processed form a chain, so that deleting an object marks every event that
 * still runs on it, and the senders learn it through LV_RES_INV.
 */
#include "lv_obj.h"
#include "lv_indev.h"

// Delivers an event to one object and, for codes that may bubble, on to its ancestors.
// lv_event_send builds the record on its own stack, links it in front of event_head and hands it
// to event_send_core, which runs the class handler first and the object's registered callbacks
// after it. Those callbacks sit in an array in the object's spec_attr, which the add and remove
// functions grow and shrink. The typed parameter getters cast param only for codes that carry the
// matching type and give null or 0 for the rest.
static struct {
    lv_event_t *event_head; /* the innermost event being processed */
    uint32_t last_id;       /* the last registered event code */
} event_state = {NULL, _LV_EVENT_LAST};

// The listed codes stay with the object they were sent to. The default branch lets the rest climb,
// including ids from lv_event_register_id.
static bool event_is_bubbled(lv_event_code_t e)
{
    switch (e) {
        case LV_EVENT_HIT_TEST:
        case LV_EVENT_COVER_CHECK:
        case LV_EVENT_REFR_EXT_DRAW_SIZE:
        case LV_EVENT_DRAW_MAIN_BEGIN:
        case LV_EVENT_DRAW_MAIN:
        case LV_EVENT_DRAW_MAIN_END:
        case LV_EVENT_DRAW_POST_BEGIN:
        case LV_EVENT_DRAW_POST:
        case LV_EVENT_DRAW_POST_END:
        case LV_EVENT_DRAW_PART_BEGIN:
        case LV_EVENT_DRAW_PART_END:
        case LV_EVENT_REFRESH:
        case LV_EVENT_DELETE:
        case LV_EVENT_CHILD_CHANGED:
        case LV_EVENT_SIZE_CHANGED:
        case LV_EVENT_STYLE_CHANGED:
        case LV_EVENT_GET_SELF_SIZE:
            return false;
        default:
            return true;
    }
}

// The null past the last entry is what ends the callback loop in event_send_core.
static lv_event_dsc_t *get_event_dsc(const lv_obj_t *obj, uint32_t id)
{
    if (obj->spec_attr == NULL || id >= obj->spec_attr->event_dsc_cnt)
        return NULL;
    return &obj->spec_attr->event_dsc[id];
}

// Handles one level of the bubbling, then calls itself with current_target moved to the parent,
// while target keeps the object the event was first sent to.
static lv_res_t event_send_core(lv_event_t *e)
{
    lv_indev_t *indev_act = lv_indev_get_act();
    if (indev_act && indev_act->driver->feedback_cb)
        indev_act->driver->feedback_cb(indev_act->driver, (uint8_t)e->code);

    lv_res_t res = lv_obj_event_base(NULL, e);
    // The descriptor is looked up by index in each round, because a callback may add or remove
    // callbacks and so move or free the array.
    for (uint32_t i = 0; res == LV_RES_OK; i++) {
        lv_event_dsc_t *dsc = get_event_dsc(e->current_target, i);
        if (dsc == NULL)
            break;
        if (dsc->cb && (dsc->filter == LV_EVENT_ALL || dsc->filter == e->code)) {
            e->user_data = dsc->user_data;
            dsc->cb(e);
            // A deleted object must not be read again, so this leaves before the next lookup and
            // before the bubbling.
            if (e->deleted)
                return LV_RES_INV;
        }
    }
    if (res == LV_RES_OK && event_is_bubbled(e->code) && lv_obj_has_flag(e->current_target, LV_OBJ_FLAG_EVENT_BUBBLE) &&
        e->current_target->parent) {
        e->current_target = e->current_target->parent;
        res = event_send_core(e);
    }
    return res;
}

lv_res_t lv_event_send(lv_obj_t *obj, lv_event_code_t event_code, void *param)
{
    if (obj == NULL)
        return LV_RES_OK;
    lv_event_t e;
    e.target = obj;
    e.current_target = obj;
    e.code = event_code;
    e.user_data = NULL;
    e.param = param;
    e.deleted = 0;
    e.prev = event_state.event_head;
    event_state.event_head = &e;
    lv_res_t res = event_send_core(&e);
    // The record lives on this stack frame, so it has to leave the chain before the return. Sends
    // nest strictly, so putting back prev is enough.
    event_state.event_head = e.prev;
    return res;
}

// A null class_p starts at the object's own class, as event_send_core does. A handler that passes
// its own class goes on with the nearest ancestor class that has an event_cb; running out of
// classes counts as LV_RES_OK.
lv_res_t lv_obj_event_base(const lv_obj_class_t *class_p, lv_event_t *e)
{
    const lv_obj_class_t *base = class_p == NULL ? e->current_target->class_p : class_p->base_class;
    while (base && base->event_cb == NULL)
        base = base->base_class;
    if (base == NULL)
        return LV_RES_OK;
    // Class handlers have no descriptor, so this drops the user_data that a child's callback left
    // in a bubbling event.
    e->user_data = NULL;
    base->event_cb(base, e);
    return e->deleted ? LV_RES_INV : LV_RES_OK;
}

lv_obj_t *lv_event_get_target(lv_event_t *e)
{
    return e->target;
}

lv_obj_t *lv_event_get_current_target(lv_event_t *e)
{
    return e->current_target;
}

lv_event_code_t lv_event_get_code(lv_event_t *e)
{
    return e->code;
}

void *lv_event_get_param(lv_event_t *e)
{
    return e->param;
}

void *lv_event_get_user_data(lv_event_t *e)
{
    return e->user_data;
}

// Counts up before returning, so the first id given out is _LV_EVENT_LAST + 1.
uint32_t lv_event_register_id(void)
{
    event_state.last_id++;
    return event_state.last_id;
}

// Walks the whole chain, since outer events can concern obj too: when a callback of A sends an
// event to B and B's callback deletes A, the record of A lies further down and its sender still
// gets LV_RES_INV. target is compared as well, because bubbling may have moved current_target to a
// parent.
void _lv_event_mark_deleted(lv_obj_t *obj)
{
    for (lv_event_t *e = event_state.event_head; e; e = e->prev)
        if (e->current_target == obj || e->target == obj)
            e->deleted = 1;
}

// The returned descriptor lies inside the array, so a later add may move it and a removal may
// shift another callback into its place.
lv_event_dsc_t *lv_obj_add_event_cb(lv_obj_t *obj, lv_event_cb_t event_cb, lv_event_code_t filter, void *user_data)
{
    lv_obj_allocate_spec_attr(obj);
    // The count is a uint8_t: a 256th callback is refused, as the count would wrap to 0.
    if (obj->spec_attr == NULL || obj->spec_attr->event_dsc_cnt == UINT8_MAX)
        return NULL;
    uint32_t cnt = obj->spec_attr->event_dsc_cnt + 1u;
    void *p = lv_mem_realloc(obj->spec_attr->event_dsc, cnt * sizeof(lv_event_dsc_t));
    if (p == NULL)
        return NULL;
    obj->spec_attr->event_dsc = (lv_event_dsc_t *)p;
    obj->spec_attr->event_dsc_cnt = (uint8_t)cnt;
    lv_event_dsc_t *dsc = &obj->spec_attr->event_dsc[cnt - 1];
    dsc->cb = event_cb;
    dsc->filter = filter;
    dsc->user_data = user_data;
    return dsc;
}

// Shifts the later entries down so that the calling order stays: removing index 1 from a, b, c
// leaves a, c.
static void remove_dsc_at(lv_obj_t *obj, uint32_t i)
{
    _lv_obj_spec_attr_t *sa = obj->spec_attr;
    for (uint32_t j = i; j + 1 < sa->event_dsc_cnt; j++)
        sa->event_dsc[j] = sa->event_dsc[j + 1];
    sa->event_dsc_cnt--;
    if (sa->event_dsc_cnt == 0) {
        lv_mem_free(sa->event_dsc);
        sa->event_dsc = NULL;
    }
}

bool lv_obj_remove_event_cb(lv_obj_t *obj, lv_event_cb_t event_cb)
{
    if (obj->spec_attr == NULL)
        return false;
    for (uint32_t i = 0; i < obj->spec_attr->event_dsc_cnt; i++) {
        if (event_cb == NULL || obj->spec_attr->event_dsc[i].cb == event_cb) {
            remove_dsc_at(obj, i);
            return true;
        }
    }
    return false;
}

// With a null event_cb the user data alone decides, and the first match is removed.
bool lv_obj_remove_event_cb_with_user_data(lv_obj_t *obj, lv_event_cb_t event_cb, const void *event_user_data)
{
    if (obj->spec_attr == NULL)
        return false;
    for (uint32_t i = 0; i < obj->spec_attr->event_dsc_cnt; i++) {
        lv_event_dsc_t *d = &obj->spec_attr->event_dsc[i];
        if ((event_cb == NULL || d->cb == event_cb) && d->user_data == event_user_data) {
            remove_dsc_at(obj, i);
            return true;
        }
    }
    return false;
}

bool lv_obj_remove_event_dsc(lv_obj_t *obj, lv_event_dsc_t *event_dsc)
{
    if (obj->spec_attr == NULL)
        return false;
    for (uint32_t i = 0; i < obj->spec_attr->event_dsc_cnt; i++) {
        if (&obj->spec_attr->event_dsc[i] == event_dsc) {
            remove_dsc_at(obj, i);
            return true;
        }
    }
    return false;
}

// The device can be null, as focus events sent outside input processing carry a null
// lv_indev_get_act(). SCROLL_BEGIN is not listed because its param is the scroll animation.
lv_indev_t *lv_event_get_indev(lv_event_t *e)
{
    switch (e->code) {
        case LV_EVENT_PRESSED:
        case LV_EVENT_PRESSING:
        case LV_EVENT_PRESS_LOST:
        case LV_EVENT_SHORT_CLICKED:
        case LV_EVENT_LONG_PRESSED:
        case LV_EVENT_LONG_PRESSED_REPEAT:
        case LV_EVENT_CLICKED:
        case LV_EVENT_RELEASED:
        case LV_EVENT_SCROLL_END:
        case LV_EVENT_FOCUSED:
        case LV_EVENT_DEFOCUSED:
        case LV_EVENT_LEAVE:
            return (lv_indev_t *)e->param;
        default:
            return NULL;
    }
}

lv_obj_draw_part_dsc_t *lv_event_get_draw_part_dsc(lv_event_t *e)
{
    if (e->code == LV_EVENT_DRAW_PART_BEGIN || e->code == LV_EVENT_DRAW_PART_END)
        return (lv_obj_draw_part_dsc_t *)e->param;
    return NULL;
}

const lv_area_t *lv_event_get_clip_area(lv_event_t *e)
{
    switch (e->code) {
        case LV_EVENT_DRAW_MAIN_BEGIN:
        case LV_EVENT_DRAW_MAIN:
        case LV_EVENT_DRAW_MAIN_END:
        case LV_EVENT_DRAW_POST_BEGIN:
        case LV_EVENT_DRAW_POST:
        case LV_EVENT_DRAW_POST_END:
            return (const lv_area_t *)e->param;
        default:
            return NULL;
    }
}

const lv_area_t *lv_event_get_old_size(lv_event_t *e)
{
    return e->code == LV_EVENT_SIZE_CHANGED ? (const lv_area_t *)e->param : NULL;
}

uint32_t lv_event_get_key(lv_event_t *e)
{
    if (e->code != LV_EVENT_KEY || e->param == NULL)
        return 0;
    return *(const uint32_t *)e->param;
}

lv_anim_t *lv_event_get_scroll_anim(lv_event_t *e)
{
    return e->code == LV_EVENT_SCROLL_BEGIN ? (lv_anim_t *)e->param : NULL;
}

// Keeps the largest request, so handlers can run in any order: with 5 stored, a size of 3 changes
// nothing and 8 raises it to 8.
void lv_event_set_ext_draw_size(lv_event_t *e, lv_coord_t size)
{
    if (e->code != LV_EVENT_REFR_EXT_DRAW_SIZE || e->param == NULL)
        return;
    lv_coord_t *cur = (lv_coord_t *)e->param;
    *cur = LV_MAX(*cur, size);
}

lv_point_t *lv_event_get_self_size_info(lv_event_t *e)
{
    return e->code == LV_EVENT_GET_SELF_SIZE ? (lv_point_t *)e->param : NULL;
}

lv_hit_test_info_t *lv_event_get_hit_test_info(lv_event_t *e)
{
    return e->code == LV_EVENT_HIT_TEST ? (lv_hit_test_info_t *)e->param : NULL;
}

const lv_area_t *lv_event_get_cover_area(lv_event_t *e)
{
    if (e->code != LV_EVENT_COVER_CHECK || e->param == NULL)
        return NULL;
    return ((lv_cover_check_info_t *)e->param)->area;
}

// MASKED beats NOT_COVER, which beats COVER. Starting from COVER, the calls NOT_COVER, COVER,
// MASKED leave NOT_COVER, NOT_COVER and then MASKED.
void lv_event_set_cover_res(lv_event_t *e, lv_cover_res_t res)
{
    if (e->code != LV_EVENT_COVER_CHECK || e->param == NULL)
        return;
    lv_cover_check_info_t *p = (lv_cover_check_info_t *)e->param;
    if (res == LV_COVER_RES_MASKED)
        p->res = LV_COVER_RES_MASKED;
    else if (p->res == LV_COVER_RES_COVER && res == LV_COVER_RES_NOT_COVER)
        p->res = LV_COVER_RES_NOT_COVER;
}
