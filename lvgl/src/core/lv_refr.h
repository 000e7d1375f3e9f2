/**
 * @file lv_refr.h
 * Redrawing: collecting invalidated areas and rendering them into the draw buffers.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "../misc/lv_area.h"
#include "../misc/lv_timer.h"
#include "../hal/lv_hal_disp.h"

struct _lv_obj_t;
typedef struct _lv_obj_t lv_obj_t;

void _lv_refr_init(void);
/**
 * Redraw the invalidated areas of disp (null: every display) now, synchronously.
 * Allowed from inside an event handler.
 */
void lv_refr_now(lv_disp_t *disp);
/** Mark an area of disp for redraw (null area: forget every invalidated area). */
void _lv_inv_area(lv_disp_t *disp, const lv_area_t *area_p);
/** The display being redrawn, or null. */
lv_disp_t *_lv_refr_get_disp_refreshing(void);
void _lv_refr_set_disp_refreshing(lv_disp_t *disp);
/** The refresh timer's callback. */
void _lv_disp_refr_timer(lv_timer_t *timer);
/** Draw obj and its children that lie inside mask_ori_p. */
void lv_refr_obj(lv_obj_t *obj, const lv_area_t *mask_ori_p);
