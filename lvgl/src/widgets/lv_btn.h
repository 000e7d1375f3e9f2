/**
 * @file lv_btn.h
 * Buttons: a clickable base object that is not scrollable and joins the default group.
 */
#pragma once

#include "lv_conf.h"
#include "../core/lv_obj.h"

typedef struct {
    lv_obj_t obj;
} lv_btn_t;

extern const lv_obj_class_t lv_btn_class;

lv_obj_t *lv_btn_create(lv_obj_t *parent);
