/**
 * @file lv_indev.h
 * Input processing: reading the input devices and turning their data into events.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "../hal/lv_hal_indev.h"
#include "lv_group.h"

struct _lv_obj_t;
typedef struct _lv_obj_t lv_obj_t;

/** The read timer's callback: reads the device and processes its data. */
void lv_indev_read_timer_cb(lv_timer_t *timer);
/** Enable or disable an input device (null: all). */
void lv_indev_enable(lv_indev_t *indev, bool en);
/** The device being processed now, or null. */
lv_indev_t *lv_indev_get_act(void);
lv_indev_type_t lv_indev_get_type(const lv_indev_t *indev);
/**
 * Forget the current press of indev (null: all devices); with obj, only when obj is involved.
 * The pressed object gets no further events until the release.
 */
void lv_indev_reset(lv_indev_t *indev, lv_obj_t *obj);
/** Restart the long-press timing. */
void lv_indev_reset_long_press(lv_indev_t *indev);
void lv_indev_set_cursor(lv_indev_t *indev, lv_obj_t *cur_obj);
void lv_indev_set_group(lv_indev_t *indev, lv_group_t *group);
void lv_indev_set_button_points(lv_indev_t *indev, const lv_point_t points[]);
/** The last point of a pointer device. */
void lv_indev_get_point(const lv_indev_t *indev, lv_point_t *point);
lv_dir_t lv_indev_get_gesture_dir(const lv_indev_t *indev);
uint32_t lv_indev_get_key(const lv_indev_t *indev);
/** The direction being scrolled (NONE when not scrolling). */
lv_dir_t lv_indev_get_scroll_dir(const lv_indev_t *indev);
lv_obj_t *lv_indev_get_scroll_obj(const lv_indev_t *indev);
/** The movement of the pointer since the last read. */
void lv_indev_get_vect(const lv_indev_t *indev, lv_point_t *point);
/** Ignore the device until it is released. */
void lv_indev_wait_release(lv_indev_t *indev);
/** The object being pressed. */
lv_obj_t *lv_indev_get_obj_act(void);
lv_timer_t *lv_indev_get_read_timer(lv_indev_t *indev);
/** The topmost object under point in obj's tree that is clickable, or null. */
lv_obj_t *lv_indev_search_obj(lv_obj_t *obj, lv_point_t *point);

/* Scroll handling of the pointer (lv_indev_scroll.cpp). */
/** Forget a device that is being deleted (it is no longer the active one). */
void _lv_indev_forget(lv_indev_t *indev);
void _lv_indev_scroll_handler(_lv_indev_proc_t *proc);
void _lv_indev_scroll_throw_handler(_lv_indev_proc_t *proc);
lv_coord_t lv_indev_scroll_throw_predict(lv_indev_t *indev, lv_dir_t dir);
void lv_indev_scroll_get_snap_dist(lv_obj_t *obj, lv_point_t *p);
