/**
 * @file wid_timer.h
 * The timer widget (type 21 "timer"): runs its tick code every "time" ms, once ("mode" 0) or repeatedly
 * ("mode" 1), while "en" is 1. It draws nothing; its object parks off the screen and owns the LVGL timer,
 * which the refresh thread's timer handler steps, so ticks have the refresh loop's accuracy.
 */
#pragma once

#include "hmi/wid/wid_com/wid_com_attr.h"
#include "hmi/wid/wid_com/wid_com_event.h"

/** The timer widget's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base; /**< changes are stored, not applied */
    u32 time;             /**< period in ms, 50..65535 (default 500) */
    u8 mode;              /**< 0 once, 1 repeatedly; read-only */
    u8 en;                /**< 1 the timer runs */
    wid_event_t evnt;     /**< tick code (script event id 3) */
} wid_timer_t;
static_assert(sizeof(wid_timer_t) == 31, "timer record");

void *wid_timer_attr_init(void *attr, int flag);
lv_obj_t *wid_timer_create(lv_obj_t *parent, void *attr);
void wid_timer_attr_free(void *attr, lv_obj_t *obj);
i32 wid_timer_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_timer_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_timer_start(void *attr, lv_obj_t *obj);
void wid_timer_pic_cache(void *attr, u8 flag);
