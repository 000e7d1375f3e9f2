/**
 * @file lv_obj_class.h
 * Classes: records of a base class, constructor, destructor and event function.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "../misc/lv_area.h"

struct _lv_obj_t;
struct _lv_obj_class_t;
struct _lv_event_t;

typedef enum {
    LV_OBJ_CLASS_EDITABLE_INHERIT, /**< as the base class */
    LV_OBJ_CLASS_EDITABLE_TRUE,
    LV_OBJ_CLASS_EDITABLE_FALSE,
} lv_obj_class_editable_t;

typedef enum {
    LV_OBJ_CLASS_GROUP_DEF_INHERIT, /**< as the base class */
    LV_OBJ_CLASS_GROUP_DEF_TRUE,    /**< join the default group when created */
    LV_OBJ_CLASS_GROUP_DEF_FALSE,
} lv_obj_class_group_def_t;

typedef void (*lv_obj_class_event_cb_t)(const struct _lv_obj_class_t *class_p, struct _lv_event_t *e);

typedef struct _lv_obj_class_t {
    const struct _lv_obj_class_t *base_class;
    void (*constructor_cb)(const struct _lv_obj_class_t *class_p, struct _lv_obj_t *obj);
    void (*destructor_cb)(const struct _lv_obj_class_t *class_p, struct _lv_obj_t *obj);
    void *user_data;
    void (*event_cb)(const struct _lv_obj_class_t *class_p, struct _lv_event_t *e);
    lv_coord_t width_def;   /**< 0: as the base class */
    lv_coord_t height_def;  /**< 0: as the base class */
    uint32_t editable : 2;  /**< an lv_obj_class_editable_t */
    uint32_t group_def : 2; /**< an lv_obj_class_group_def_t */
    uint32_t instance_size : 16;
} lv_obj_class_t;

/** Allocate an object of the class (zeroed, instance_size bytes) and link it under parent (null: a screen). */
struct _lv_obj_t *lv_obj_class_create_obj(const struct _lv_obj_class_t *class_p, struct _lv_obj_t *parent);
/**
 * Finish creation: apply the display's theme, run the constructors base first, refresh styles and self size,
 * and join the default group per group_def.
 */
void lv_obj_class_init_obj(struct _lv_obj_t *obj);
/** Run the destructors, the object's own class first. */
void _lv_obj_destruct(struct _lv_obj_t *obj);
/** Whether the object is editable (by class inheritance). */
bool lv_obj_is_editable(struct _lv_obj_t *obj);
/** Whether the object joins the default group (by class inheritance). */
bool lv_obj_is_group_def(struct _lv_obj_t *obj);
