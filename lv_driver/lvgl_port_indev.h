/**
 * @file lvgl_port_indev.h
 * The LVGL input port: the touch device as an LVGL pointer with short long-press timings, an enable
 * switch, an optional mirroring of the coordinates and a feedback hook that learns of touches (the sleep
 * screen's wake). Everything here runs under the global HMI lock.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "lvgl.h"

#define LVGL_PORT_LONG_PRESS_MS 150
#define LVGL_PORT_LONG_PRESS_REPEAT_MS 29

/** The feedback hook: called with its argument on every pressing read and on a click. */
typedef void (*lvgl_port_indev_feedback_t)(void *arg);

/** (Re)create the pointer input device; input stays off until lvgl_port_indev_set_enable(1). */
lv_indev_t *lvgl_port_indev_init(void);
/** Delete the device and clear the hook and the switches; the last pressed point stays. */
void lvgl_port_indev_deinit(void);
/** The device, or null. */
lv_indev_t *lvgl_port_indev_get(void);
/** 1: read the touch device; 0: report a released pointer. */
void lvgl_port_indev_set_enable(u8 on);
/** 1: report (board width - 1 - x, board height - 1 - y). */
void lvgl_port_indev_set_mirror(u8 on);
/** Install the hook and its argument; a null hook is ignored. */
void lvgl_port_indev_set_feedback_cb(lvgl_port_indev_feedback_t hook, void *arg);
