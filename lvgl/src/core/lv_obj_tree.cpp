/**
 * @file lv_obj_tree.cpp
 * The object tree. A delete sends LV_EVENT_DELETE to an object before its children go, and tolerates handlers
 * and destructors that delete any object meanwhile: the object itself, an ancestor, anything else. While a
 * deletion runs, deleted objects leave the tree at once but keep their memory, marked, until the outermost
 * deletion ends, so that every pending frame can still see whether its own object went.
 */
#include "lv_obj.h"

#include "lv_disp.h"
#include "lv_indev.h"
#include "../misc/lv_async.h"

static void obj_del_core(lv_obj_t *obj);

/* Counts deletions, so that walks over the tree notice when a handler deleted objects under them. */
static uint32_t del_count;

/* Deletions in progress, and the deleted objects whose memory waits for the outermost one to end. */
static uint32_t del_depth;
static lv_obj_t *del_waiting;

uint32_t _lv_obj_get_del_count(void)
{
    return del_count;
}

static void del_begin(void)
{
    del_depth++;
}

static void del_end(void)
{
    if (--del_depth > 0)
        return;
    while (del_waiting) {
        lv_obj_t *next = del_waiting->del_next;
        lv_mem_free(del_waiting);
        del_waiting = next;
    }
}

static void remove_from_array(lv_obj_t ***arr, uint32_t *cnt, const lv_obj_t *obj)
{
    uint32_t i;
    for (i = 0; i < *cnt; i++)
        if ((*arr)[i] == obj)
            break;
    if (i == *cnt)
        return;
    for (; i + 1 < *cnt; i++)
        (*arr)[i] = (*arr)[i + 1];
    (*cnt)--;
    if (*cnt == 0) {
        lv_mem_free(*arr);
        *arr = NULL;
    }
}

void lv_obj_del(lv_obj_t *obj)
{
    if (obj == NULL || obj->is_deleting)
        return;
    lv_obj_t *par = lv_obj_get_parent(obj);
    if (par == NULL && !lv_obj_get_disp(obj))
        return;
    del_begin();
    lv_obj_invalidate(obj);
    if (par)
        lv_obj_scrollbar_invalidate(par);
    obj_del_core(obj);
    /* Handlers may delete the parent as well, at any step. */
    if (par && !par->is_deleted)
        lv_obj_readjust_scroll(par, LV_ANIM_OFF);
    if (par && !par->is_deleted)
        lv_obj_scrollbar_invalidate(par);
    if (par && !par->is_deleted)
        lv_event_send(par, LV_EVENT_CHILD_CHANGED, NULL);
    del_end();
}

void lv_obj_clean(lv_obj_t *obj)
{
    if (obj == NULL || obj->is_deleted)
        return;
    del_begin();
    lv_obj_invalidate(obj);
    lv_obj_t *child;
    /* A child's DELETE handler may delete obj itself. */
    while (!obj->is_deleted && (child = lv_obj_get_child(obj, 0)) != NULL)
        obj_del_core(child);
    if (!obj->is_deleted)
        lv_obj_scroll_to(obj, 0, 0, LV_ANIM_OFF);
    if (!obj->is_deleted && obj->spec_attr) {
        obj->spec_attr->scroll.x = 0;
        obj->spec_attr->scroll.y = 0;
    }
    del_end();
}

void lv_obj_del_delayed(lv_obj_t *obj, uint32_t delay_ms)
{
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, obj);
    lv_anim_set_exec_cb(&a, NULL);
    lv_anim_set_time(&a, 1);
    lv_anim_set_delay(&a, delay_ms);
    lv_anim_set_ready_cb(&a, lv_obj_del_anim_ready_cb);
    lv_anim_start(&a);
}

void lv_obj_del_anim_ready_cb(lv_anim_t *a)
{
    lv_obj_del((lv_obj_t *)a->var);
}

static void del_async_cb(void *obj)
{
    lv_obj_del((lv_obj_t *)obj);
}

void lv_obj_del_async(lv_obj_t *obj)
{
    lv_async_call(del_async_cb, obj);
}

void lv_obj_set_parent(lv_obj_t *obj, lv_obj_t *parent)
{
    if (obj->parent == NULL || parent == NULL || parent == obj->parent)
        return;
    lv_obj_allocate_spec_attr(parent);
    if (parent->spec_attr == NULL)
        return;
    void *p = lv_mem_realloc(parent->spec_attr->children, (parent->spec_attr->child_cnt + 1) * sizeof(lv_obj_t *));
    if (p == NULL)
        return;
    parent->spec_attr->children = (lv_obj_t **)p;
    lv_obj_invalidate(obj);
    lv_obj_t *old_parent = obj->parent;
    remove_from_array(&old_parent->spec_attr->children, &old_parent->spec_attr->child_cnt, obj);
    parent->spec_attr->children[parent->spec_attr->child_cnt++] = obj;
    obj->parent = parent;
    lv_obj_readjust_scroll(old_parent, LV_ANIM_OFF);
    lv_obj_scrollbar_invalidate(old_parent);
    lv_event_send(old_parent, LV_EVENT_CHILD_CHANGED, obj);
    lv_event_send(parent, LV_EVENT_CHILD_CHANGED, obj);
    lv_obj_mark_layout_as_dirty(obj);
    lv_obj_invalidate(obj);
}

void lv_obj_swap(lv_obj_t *obj1, lv_obj_t *obj2)
{
    lv_obj_t *p1 = lv_obj_get_parent(obj1);
    lv_obj_t *p2 = lv_obj_get_parent(obj2);
    if (p1 == NULL || p2 == NULL)
        return;
    uint32_t i1 = lv_obj_get_index(obj1);
    uint32_t i2 = lv_obj_get_index(obj2);
    p1->spec_attr->children[i1] = obj2;
    p2->spec_attr->children[i2] = obj1;
    obj1->parent = p2;
    obj2->parent = p1;
    lv_event_send(p1, LV_EVENT_CHILD_CHANGED, obj2);
    lv_event_send(p2, LV_EVENT_CHILD_CHANGED, obj1);
    lv_obj_invalidate(p1);
    if (p1 != p2)
        lv_obj_invalidate(p2);
}

void lv_obj_move_to_index(lv_obj_t *obj, int32_t index)
{
    lv_obj_t *parent = lv_obj_get_parent(obj);
    if (parent == NULL)
        return;
    int32_t cnt = (int32_t)lv_obj_get_child_cnt(parent);
    if (index < 0)
        index = cnt + index;
    int32_t old_index = (int32_t)lv_obj_get_index(obj);
    if (index < 0 || index >= cnt || index == old_index)
        return;
    lv_obj_t **ch = parent->spec_attr->children;
    int32_t i = old_index;
    if (index < old_index) {
        for (; i > index; i--)
            ch[i] = ch[i - 1];
    } else {
        for (; i < index; i++)
            ch[i] = ch[i + 1];
    }
    ch[index] = obj;
    lv_event_send(parent, LV_EVENT_CHILD_CHANGED, NULL);
    lv_obj_invalidate(parent);
}

lv_obj_t *lv_obj_get_screen(const lv_obj_t *obj)
{
    const lv_obj_t *par = obj;
    while (par->parent)
        par = par->parent;
    return (lv_obj_t *)par;
}

lv_disp_t *lv_obj_get_disp(const lv_obj_t *obj)
{
    const lv_obj_t *scr = lv_obj_get_screen(obj);
    for (lv_disp_t *d = lv_disp_get_next(NULL); d; d = lv_disp_get_next(d))
        for (uint32_t i = 0; i < d->screen_cnt; i++)
            if (d->screens[i] == scr)
                return d;
    return NULL;
}

lv_obj_t *lv_obj_get_parent(const lv_obj_t *obj)
{
    return obj ? obj->parent : NULL;
}

lv_obj_t *lv_obj_get_child(const lv_obj_t *obj, int32_t id)
{
    if (obj == NULL || obj->spec_attr == NULL)
        return NULL;
    int64_t idx = id < 0 ? (int64_t)obj->spec_attr->child_cnt + id : id;
    if (idx < 0 || idx >= (int64_t)obj->spec_attr->child_cnt)
        return NULL;
    return obj->spec_attr->children[idx];
}

uint32_t lv_obj_get_child_cnt(const lv_obj_t *obj)
{
    return (obj && obj->spec_attr) ? obj->spec_attr->child_cnt : 0;
}

uint32_t lv_obj_get_index(const lv_obj_t *obj)
{
    lv_obj_t *parent = lv_obj_get_parent(obj);
    if (parent == NULL)
        return 0xFFFFFFFF;
    uint32_t cnt = lv_obj_get_child_cnt(parent);
    for (uint32_t i = 0; i < cnt; i++)
        if (parent->spec_attr->children[i] == obj)
            return i;
    return 0xFFFFFFFF;
}

static lv_obj_tree_walk_res_t walk_core(lv_obj_t *obj, lv_obj_tree_walk_cb_t cb, void *user_data)
{
    lv_obj_tree_walk_res_t res = cb(obj, user_data);
    if (res == LV_OBJ_TREE_WALK_END)
        return LV_OBJ_TREE_WALK_END;
    if (res != LV_OBJ_TREE_WALK_SKIP_CHILDREN) {
        for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); i++)
            if (walk_core(obj->spec_attr->children[i], cb, user_data) == LV_OBJ_TREE_WALK_END)
                return LV_OBJ_TREE_WALK_END;
    }
    return LV_OBJ_TREE_WALK_NEXT;
}

void lv_obj_tree_walk(lv_obj_t *start_obj, lv_obj_tree_walk_cb_t cb, void *user_data)
{
    if (start_obj) {
        walk_core(start_obj, cb, user_data);
        return;
    }
    for (lv_disp_t *d = lv_disp_get_next(NULL); d; d = lv_disp_get_next(d))
        for (uint32_t i = 0; i < d->screen_cnt; i++)
            if (walk_core(d->screens[i], cb, user_data) == LV_OBJ_TREE_WALK_END)
                return;
}

/* Forget obj in every input device that refers to it. */
static void indev_forget_obj(lv_obj_t *obj)
{
    for (lv_indev_t *indev = lv_indev_get_next(NULL); indev; indev = lv_indev_get_next(indev)) {
        if (indev->driver->type != LV_INDEV_TYPE_POINTER)
            continue;
        _lv_indev_proc_t *proc = &indev->proc;
        if (proc->types.pointer.act_obj == obj || proc->types.pointer.last_obj == obj ||
            proc->types.pointer.scroll_obj == obj)
            lv_indev_reset(indev, obj);
        if (proc->types.pointer.last_pressed == obj)
            proc->types.pointer.last_pressed = NULL;
        if (proc->types.pointer.act_obj == obj)
            proc->types.pointer.act_obj = NULL;
        if (proc->types.pointer.last_obj == obj)
            proc->types.pointer.last_obj = NULL;
        if (proc->types.pointer.scroll_obj == obj)
            proc->types.pointer.scroll_obj = NULL;
    }
    if (lv_indev_get_obj_act() == obj)
        lv_indev_reset(NULL, obj);
}

/* Take obj out of the tree: out of its parent's children or its display's screens. */
static void detach(lv_obj_t *obj)
{
    if (obj->parent) {
        if (obj->parent->spec_attr)
            remove_from_array(&obj->parent->spec_attr->children, &obj->parent->spec_attr->child_cnt, obj);
        return;
    }
    lv_disp_t *disp = lv_obj_get_disp(obj);
    if (disp == NULL)
        return;
    remove_from_array(&disp->screens, &disp->screen_cnt, obj);
    lv_obj_t **refs[] = {&disp->act_scr, &disp->prev_scr, &disp->scr_to_load, &disp->top_layer, &disp->sys_layer};
    for (lv_obj_t **r : refs)
        if (*r == obj)
            *r = NULL;
}

/* The children are gone: obj leaves the tree before anything else can run, so that no other deletion reaches
 * it again, then it is destructed; its memory waits for the outermost deletion. */
static void obj_finish(lv_obj_t *obj)
{
    detach(obj);
    obj->is_deleted = 1;
    del_count++;
    indev_forget_obj(obj);
    _lv_obj_destruct(obj);
    obj->del_next = del_waiting;
    del_waiting = obj;
}

/* Delete obj and its children. An object whose deletion already started (its DELETE handler or its children's
 * deletion is under way further out) is finished here without a second DELETE; the outer frame then finds it
 * deleted and stops. */
static void obj_del_core(lv_obj_t *obj)
{
    if (!obj->is_deleting) {
        obj->is_deleting = 1;
        lv_event_send(obj, LV_EVENT_DELETE, NULL);
        if (obj->is_deleted)
            return;
    }
    lv_obj_t *child;
    while ((child = lv_obj_get_child(obj, 0)) != NULL) {
        obj_del_core(child);
        if (obj->is_deleted)
            return;
    }
    obj_finish(obj);
}
