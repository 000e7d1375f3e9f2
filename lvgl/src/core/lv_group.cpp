/**
 * @file lv_group.cpp
 * Groups of focusable objects.
 */
#include "lv_group.h"

#include "lv_obj.h"
#include "lv_indev.h"

// Keeps lists of objects that share one keyboard focus and moves that focus between them. Each
// group holds object pointers in obj_ll, and obj_focus points at a list entry, not at the object,
// so stepping can start right from it. Each member points back through spec_attr->group_p, and
// both sides have to change together. Functions that move the focus set obj_focus first and then
// call focus_changed, which tells the old object, the new one and the group's callback.
static struct {
    lv_ll_t group_ll;
    lv_group_t *default_group;
} group_state = {{sizeof(lv_group_t), NULL, NULL}, NULL};

// Handlers may delete the object they run on, so a result other than LV_RES_OK ends the sequence,
// and focus_cb is not called then. obj_focus is read after DEFOCUSED was handled, so FOCUSED goes
// to the entry that is current by then. A null old_obj skips the first event.
static void focus_changed(lv_group_t *group, lv_obj_t *old_obj)
{
    lv_indev_t *indev = lv_indev_get_act();
    if (old_obj && lv_event_send(old_obj, LV_EVENT_DEFOCUSED, indev) != LV_RES_OK)
        return;
    if (group->obj_focus && lv_event_send(*group->obj_focus, LV_EVENT_FOCUSED, indev) != LV_RES_OK)
        return;
    if (group->focus_cb)
        group->focus_cb(group);
}

void _lv_group_init(void)
{
    _lv_ll_init(&group_state.group_ll, sizeof(lv_group_t));
    group_state.default_group = NULL;
}

void _lv_group_deinit(void)
{
    // lv_group_del unlinks the group, so the head is fetched anew in each round.
    while (_lv_ll_get_head(&group_state.group_ll))
        lv_group_del((lv_group_t *)_lv_ll_get_head(&group_state.group_ll));
    group_state.default_group = NULL;
}

lv_group_t *lv_group_create(void)
{
    lv_group_t *g = (lv_group_t *)_lv_ll_ins_head(&group_state.group_ll);
    if (g == NULL)
        return NULL;
    // Has to come before the list and wrap are set up, as it would wipe them. It leaves the group
    // without focus or callback, neither frozen nor editing.
    lv_memset_00(g, sizeof(lv_group_t));
    _lv_ll_init(&g->obj_ll, sizeof(lv_obj_t *));
    g->wrap = 1;
    return g;
}

// The objects outlive the group. Their back pointers, the devices using the group and the default
// group are cleared first, so none of them keeps pointing at the freed memory.
void lv_group_del(lv_group_t *group)
{
    if (group == NULL)
        return;
    lv_obj_t **obj;
    _LV_LL_READ(&group->obj_ll, obj)
    {
        if ((*obj)->spec_attr)
            (*obj)->spec_attr->group_p = NULL;
    }
    for (lv_indev_t *i = lv_indev_get_next(NULL); i; i = lv_indev_get_next(i))
        if (i->group == group)
            i->group = NULL;
    if (group_state.default_group == group)
        group_state.default_group = NULL;
    _lv_ll_clear(&group->obj_ll);
    _lv_ll_remove(&group_state.group_ll, group);
    lv_mem_free(group);
}

void lv_group_set_default(lv_group_t *group)
{
    group_state.default_group = group;
}

lv_group_t *lv_group_get_default(void)
{
    return group_state.default_group;
}

// Adding an object to its current group again does nothing, which keeps entries unique. An object
// from another group leaves that one first.
void lv_group_add_obj(lv_group_t *group, lv_obj_t *obj)
{
    if (group == NULL || obj == NULL)
        return;
    lv_group_t *old = lv_obj_get_group(obj);
    if (old == group)
        return;
    if (old)
        lv_group_remove_obj(obj);
    lv_obj_allocate_spec_attr(obj);
    if (obj->spec_attr == NULL)
        return;
    lv_obj_t **next = (lv_obj_t **)_lv_ll_ins_tail(&group->obj_ll);
    if (next == NULL)
        return;
    obj->spec_attr->group_p = group;
    *next = obj;
    /* The first object gets the focus. */
    if (_lv_ll_get_head(&group->obj_ll) == next) {
        group->obj_focus = next;
        focus_changed(group, NULL);
    }
}

// Focus passes to the next entry, or to the previous one at the end of the list: with A, B, C and
// the focus on C, removing C focuses B. It has to move before the entry is freed, as obj_focus
// would otherwise point at freed memory.
void lv_group_remove_obj(lv_obj_t *obj)
{
    lv_group_t *g = lv_obj_get_group(obj);
    if (g == NULL)
        return;
    lv_obj_t **i;
    _LV_LL_READ(&g->obj_ll, i)
    {
        if (*i == obj)
            break;
    }
    if (i == NULL)
        return;
    bool was_focused = g->obj_focus == i;
    if (was_focused) {
        lv_obj_t **next = (lv_obj_t **)_lv_ll_get_next(&g->obj_ll, i);
        if (next == NULL)
            next = (lv_obj_t **)_lv_ll_get_prev(&g->obj_ll, i);
        g->obj_focus = next;
    }
    _lv_ll_remove(&g->obj_ll, i);
    lv_mem_free(i);
    obj->spec_attr->group_p = NULL;
    // An object being deleted gets no DEFOCUSED; only the new focus is announced.
    if (was_focused && g->obj_focus && !obj->is_deleting)
        focus_changed(g, obj);
    else if (was_focused && g->obj_focus)
        focus_changed(g, NULL);
}

void lv_group_remove_all_objs(lv_group_t *group)
{
    lv_obj_t **obj;
    _LV_LL_READ(&group->obj_ll, obj)
    {
        if ((*obj)->spec_attr)
            (*obj)->spec_attr->group_p = NULL;
    }
    _lv_ll_clear(&group->obj_ll);
    group->obj_focus = NULL;
}

void lv_group_focus_obj(lv_obj_t *obj)
{
    lv_group_t *g = lv_obj_get_group(obj);
    if (g == NULL || g->frozen)
        return;
    if (g->obj_focus && *g->obj_focus == obj)
        return;
    // Editing belongs to the object that had the focus, so it ends before the focus moves on.
    lv_group_set_editing(g, false);
    lv_obj_t **i;
    _LV_LL_READ(&g->obj_ll, i)
    {
        if (*i == obj) {
            lv_obj_t *old = g->obj_focus ? *g->obj_focus : NULL;
            g->obj_focus = i;
            focus_changed(g, old);
            return;
        }
    }
}

// Walks from the focused entry past hidden objects. With A, B, C and B hidden, next goes from A to
// C, and with wrap from C back to A. Without wrap, reaching the end leaves the focus where it was.
static void focus_step(lv_group_t *group, bool next)
{
    if (group->frozen || group->obj_focus == NULL)
        return;
    lv_obj_t **cur = group->obj_focus;
    lv_obj_t **n = cur;
    do {
        n = (lv_obj_t **)(next ? _lv_ll_get_next(&group->obj_ll, n) : _lv_ll_get_prev(&group->obj_ll, n));
        if (n == NULL) {
            if (!group->wrap)
                return;
            n = (lv_obj_t **)(next ? _lv_ll_get_head(&group->obj_ll) : _lv_ll_get_tail(&group->obj_ll));
        }
        // Back at the start, so there is no other visible object; without this test the loop would
        // never end when the others are hidden.
        if (n == cur)
            return;
    } while (lv_obj_has_flag(*n, LV_OBJ_FLAG_HIDDEN));
    group->obj_focus = n;
    focus_changed(group, *cur);
}

void lv_group_focus_next(lv_group_t *group)
{
    focus_step(group, true);
}

void lv_group_focus_prev(lv_group_t *group)
{
    focus_step(group, false);
}

void lv_group_focus_freeze(lv_group_t *group, bool en)
{
    group->frozen = en ? 1 : 0;
}

// The event carries the address of the local c, so handlers must not keep that pointer after they
// return.
lv_res_t lv_group_send_data(lv_group_t *group, uint32_t c)
{
    lv_obj_t *act = lv_group_get_focused(group);
    if (act == NULL)
        return LV_RES_OK;
    return lv_event_send(act, LV_EVENT_KEY, &c);
}

void lv_group_set_focus_cb(lv_group_t *group, lv_group_focus_cb_t focus_cb)
{
    group->focus_cb = focus_cb;
}

void lv_group_set_refocus_policy(lv_group_t *group, lv_group_refocus_policy_t policy)
{
    group->refocus_policy = policy & 0x01;
}

// FOCUSED is sent again to the object that already has the focus, so that it can react to the new
// mode. The redraw is skipped when the handler deleted it.
void lv_group_set_editing(lv_group_t *group, bool edit)
{
    if (group == NULL)
        return;
    uint8_t en = edit ? 1 : 0;
    if (en == group->editing)
        return;
    group->editing = en;
    lv_obj_t *focused = lv_group_get_focused(group);
    if (focused) {
        if (lv_event_send(focused, LV_EVENT_FOCUSED, lv_indev_get_act()) != LV_RES_OK)
            return;
        lv_obj_invalidate(focused);
    }
}

void lv_group_set_wrap(lv_group_t *group, bool en)
{
    group->wrap = en ? 1 : 0;
}

lv_obj_t *lv_group_get_focused(const lv_group_t *group)
{
    if (group == NULL || group->obj_focus == NULL)
        return NULL;
    return *group->obj_focus;
}

lv_group_focus_cb_t lv_group_get_focus_cb(const lv_group_t *group)
{
    return group ? group->focus_cb : NULL;
}

bool lv_group_get_editing(const lv_group_t *group)
{
    return group ? group->editing != 0 : false;
}

bool lv_group_get_wrap(lv_group_t *group)
{
    return group ? group->wrap != 0 : false;
}

// Hidden objects count too, although focus_step passes over them.
uint32_t lv_group_get_obj_count(lv_group_t *group)
{
    return _lv_ll_get_len(&group->obj_ll);
}
