// The holder: an invisible, inert object for widgets that only keep data.
#include "hmi/wid/lv_wid/lv_wid_holder.h"

#define MY_CLASS &lv_wid_holder_class

static void lv_wid_holder_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_holder_event(const lv_obj_class_t *class_p, lv_event_t *e);

const lv_obj_class_t lv_wid_holder_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = lv_wid_holder_constructor,
    .destructor_cb = NULL,
    .user_data = NULL,
    .event_cb = lv_wid_holder_event,
    .width_def = 1,
    .height_def = 1,
    .editable = LV_OBJ_CLASS_EDITABLE_FALSE,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_FALSE,
    .instance_size = sizeof(lv_obj_t),
};

lv_obj_t *lv_wid_holder_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(MY_CLASS, parent);
    if (obj == NULL) {
        return NULL;
    }
    lv_obj_class_init_obj(obj);
    return obj;
}

static void lv_wid_holder_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_obj_remove_style_all(obj);
    lv_obj_set_pos(obj, (lv_coord_t)-lv_disp_get_hor_res(NULL), (lv_coord_t)-lv_disp_get_ver_res(NULL));
}

// The base handler is not called: the object neither draws nor reacts.
static void lv_wid_holder_event(const lv_obj_class_t *, lv_event_t *) {}
