/**
 * @file lv_btn.cpp
 * Buttons. Pressing, checking (LV_OBJ_FLAG_CHECKABLE) and clicking are the base object's.
 */
#include "lv_btn.h"

// Creates buttons in LVGL's two steps: lv_obj_class_create_obj allocates the object, then
// lv_obj_class_init_obj runs the constructors, where the button's flags are set.
#define MY_CLASS &lv_btn_class

static void lv_btn_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);

const lv_obj_class_t lv_btn_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = lv_btn_constructor,
    .destructor_cb = NULL,
    .user_data = NULL,
    .event_cb = NULL,
    .width_def = LV_SIZE_CONTENT,
    .height_def = LV_SIZE_CONTENT,
    .editable = LV_OBJ_CLASS_EDITABLE_INHERIT,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_TRUE,
    .instance_size = sizeof(lv_btn_t),
};

lv_obj_t *lv_btn_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(MY_CLASS, parent);
    if (obj == NULL)
        return NULL;
    lv_obj_class_init_obj(obj);
    return obj;
}

static void lv_btn_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    // The base constructor has run by now, so these calls adjust the flags it left.
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_add_flag(obj, LV_OBJ_FLAG_SCROLL_ON_FOCUS);
}
