/**
 * @file drv_touch.h
 * The touch device record: the last pointer state seen by the window's event pump.
 */
#pragma once

#include "components/utilities/qel_def.h"

#define DRV_TOUCH_STATE_NONE 0
#define DRV_TOUCH_STATE_RELEASED 1
#define DRV_TOUCH_STATE_PRESSED 2

typedef struct drv_touch drv_touch_t;

typedef struct {
    u8 state;
    u8 reserved;
    i16 x;
    i16 y;
} drv_touch_point_t;
static_assert(sizeof(drv_touch_point_t) == 6, "touch point is 6 bytes");

typedef struct {
    int (*reserved)(drv_touch_t *t); /**< -1 */
    /** out := the device's point; 0, or -1 when count is not 1. */
    int (*read)(drv_touch_t *t, drv_touch_point_t *out, int count);
} drv_touch_ops_t;

struct drv_touch {
    const drv_touch_ops_t *ops;
    i16 x;
    i16 y;
    u8 state;
};
