/**
 * @file lv_obj_class.cpp
 * Creating objects of a class: allocation, the theme, then the constructors base first.
 */
#include "lv_obj.h"
#include "lv_disp.h"
#include "../themes/lv_theme.h"

// Builds and takes apart objects along their chain of classes. Creation has two steps:
// lv_obj_class_create_obj allocates zeroed memory and links the object to its parent or, without
// one, to the default display; lv_obj_class_init_obj then applies the theme, runs the constructors
// and tells the parent. _lv_obj_destruct runs the destructors in the opposite order, derived class
// first. Instance size, editable and group settings come from the nearest class that defines them.
static uint32_t get_instance_size(const lv_obj_class_t *class_p)
{
    const lv_obj_class_t *base = class_p;
    while (base && base->instance_size == 0)
        base = base->base_class;
    return base ? base->instance_size : 0;
}

/* Append obj to a growable pointer array; false when out of memory. */
static bool array_append(lv_obj_t ***arr, uint32_t *cnt, lv_obj_t *obj)
{
    // If this fails, the old array and its count stay valid, so the owner is unchanged.
    void *p = lv_mem_realloc(*arr, (*cnt + 1) * sizeof(lv_obj_t *));
    if (p == NULL)
        return false;
    *arr = (lv_obj_t **)p;
    (*arr)[*cnt] = obj;
    (*cnt)++;
    return true;
}

lv_obj_t *lv_obj_class_create_obj(const lv_obj_class_t *class_p, lv_obj_t *parent)
{
    uint32_t s = get_instance_size(class_p);
    // The base fields are written below whatever the class declares, so the block must hold at
    // least an lv_obj_t.
    if (s < sizeof(lv_obj_t))
        s = sizeof(lv_obj_t);
    lv_obj_t *obj = (lv_obj_t *)lv_mem_alloc(s);
    if (obj == NULL)
        return NULL;
    lv_memset_00(obj, s);
    obj->class_p = class_p;
    obj->parent = parent;
    if (parent == NULL) {
        lv_disp_t *disp = lv_disp_get_default();
        // The object is freed again if it cannot be linked, so a non-NULL result is always in a
        // tree.
        if (disp == NULL || !array_append(&disp->screens, &disp->screen_cnt, obj)) {
            lv_mem_free(obj);
            return NULL;
        }
        obj->coords.x1 = 0;
        obj->coords.y1 = 0;
        obj->coords.x2 = (lv_coord_t)(lv_disp_get_hor_res(NULL) - 1);
        obj->coords.y2 = (lv_coord_t)(lv_disp_get_ver_res(NULL) - 1);
    } else {
        lv_obj_allocate_spec_attr(parent);
        if (parent->spec_attr == NULL ||
            !array_append(&parent->spec_attr->children, &parent->spec_attr->child_cnt, obj)) {
            lv_mem_free(obj);
            return NULL;
        }
    }
    return obj;
}

static void obj_construct(lv_obj_t *obj)
{
    const lv_obj_class_t *original = obj->class_p;
    if (obj->class_p->base_class) {
        /* While the base is constructed the object is of the base class. */
        obj->class_p = obj->class_p->base_class;
        obj_construct(obj);
    }
    obj->class_p = original;
    if (obj->class_p->constructor_cb)
        obj->class_p->constructor_cb(obj->class_p, obj);
}

void lv_obj_class_init_obj(lv_obj_t *obj)
{
    if (obj == NULL)
        return;
    lv_obj_mark_layout_as_dirty(obj);
    // Refreshing is off while the theme and constructors add styles; the one refresh below then
    // covers them together.
    lv_obj_enable_style_refresh(false);
    lv_theme_apply(obj);
    obj_construct(obj);
    lv_obj_enable_style_refresh(true);
    lv_obj_refresh_style(obj, LV_PART_ANY, LV_STYLE_PROP_ANY);
    lv_obj_refresh_self_size(obj);
    lv_group_t *def_group = lv_group_get_default();
    if (def_group && lv_obj_is_group_def(obj))
        lv_group_add_obj(def_group, obj);
    lv_obj_t *parent = lv_obj_get_parent(obj);
    if (parent) {
        // Searching the trees is costly, so it is done just when the count shows a deletion during
        // the event.
        uint32_t dels = _lv_obj_get_del_count();
        lv_event_send(parent, LV_EVENT_CHILD_CHANGED, obj);
        /* The parent's handler may have deleted the new object with it. */
        if (dels != _lv_obj_get_del_count() && !lv_obj_is_valid(obj))
            return;
        lv_obj_invalidate(obj);
    }
}

void _lv_obj_destruct(lv_obj_t *obj)
{
    // Runs the destructors but does not free obj itself. class_p is left at the root class.
    if (obj->class_p->destructor_cb)
        obj->class_p->destructor_cb(obj->class_p, obj);
    if (obj->class_p->base_class) {
        /* While the base is destructed the object is of the base class. */
        obj->class_p = obj->class_p->base_class;
        _lv_obj_destruct(obj);
    }
}

bool lv_obj_is_editable(lv_obj_t *obj)
{
    const lv_obj_class_t *c = obj->class_p;
    // Classes set to inherit are passed over; a chain without a decision counts as not editable.
    while (c && c->editable == LV_OBJ_CLASS_EDITABLE_INHERIT)
        c = c->base_class;
    return c ? c->editable == LV_OBJ_CLASS_EDITABLE_TRUE : false;
}

bool lv_obj_is_group_def(lv_obj_t *obj)
{
    const lv_obj_class_t *c = obj->class_p;
    while (c && c->group_def == LV_OBJ_CLASS_GROUP_DEF_INHERIT)
        c = c->base_class;
    return c ? c->group_def == LV_OBJ_CLASS_GROUP_DEF_TRUE : false;
}
