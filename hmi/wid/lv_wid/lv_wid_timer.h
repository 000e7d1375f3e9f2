/**
 * @file lv_wid_timer.h
 * The timer widget's class: a 1 x 1 object parked off the screen that owns one LVGL timer. It draws
 * nothing and reacts to nothing; the timer is created paused, repeating for ever, and stepped by the
 * refresh thread's timer handler. Every operation does nothing for an object without a timer (or of
 * another class).
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "lvgl.h"

typedef struct {
    lv_obj_t obj;
    lv_timer_t *timer; /**< null once deleted (or when it could not be made) */
} lv_wid_timer_t;

extern const lv_obj_class_t lv_wid_timer_class;

/** A timer object on parent at (-horizontal, -vertical resolution) of the default display, its timer
 *  paused; null without memory for the object. */
lv_obj_t *lv_wid_timer_create(lv_obj_t *parent);
/** The timer's callback. */
void lv_wid_timer_set_cb(lv_obj_t *obj, lv_timer_cb_t cb);
/** The timer's user data. */
void lv_wid_timer_set_user_data(lv_obj_t *obj, void *data);
/** The period in ms; the next tick comes one full period after the call. */
void lv_wid_timer_set_period(lv_obj_t *obj, u32 ms);
void lv_wid_timer_pause(lv_obj_t *obj);
void lv_wid_timer_resume(lv_obj_t *obj);
/** Delete the object's LVGL timer and forget it; later calls do nothing. */
void lv_wid_timer_del(lv_obj_t *obj);
/** The object's LVGL timer, null when it has none. */
lv_timer_t *lv_wid_timer_get(lv_obj_t *obj);
