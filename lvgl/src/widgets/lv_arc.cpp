/**
 * @file lv_arc.cpp
 * The arc class record: the identity the theme styles arcs by.
 */
#include "lv_arc.h"

const lv_obj_class_t lv_arc_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = NULL,
    .destructor_cb = NULL,
    .user_data = NULL,
    .event_cb = NULL,
    .width_def = 0,
    .height_def = 0,
    .editable = LV_OBJ_CLASS_EDITABLE_TRUE,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    .instance_size = sizeof(lv_arc_t),
};
