/**
 * @file wid_btn_lock.h
 * The lock button (type 2 "btn_lock"): a button that stays checked or unchecked, running one code when
 * it becomes checked and another when it becomes unchecked. It shows the first background and colour
 * while unchecked and released, the second while pressed or checked, and the first again while a checked
 * button is pressed. No click or press code, so no click beep.
 */
#pragma once

#include "hmi/wid/hmi_wid/wid_btn.h"

/** The lock button's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_btn_com_t com;
    wid_event_t off_evnt; /**< runs when it becomes unchecked (script event id 0) */
    wid_event_t on_evnt;  /**< runs when it becomes checked (script event id 1) */
    u8 rad;               /**< corner radius, percent of half the shorter side, 0..100 */
    u8 val;               /**< 1 checked */
} wid_btn_lock_t;
static_assert(sizeof(wid_btn_lock_t) == 74, "lock button record");

void *wid_btn_lock_attr_init(void *attr, int flag);
lv_obj_t *wid_btn_lock_create(lv_obj_t *parent, void *attr);
void wid_btn_lock_attr_free(void *attr, lv_obj_t *obj);
i32 wid_btn_lock_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_btn_lock_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_btn_lock_start(void *attr, lv_obj_t *obj);
void wid_btn_lock_pic_cache(void *attr, u8 flag);
