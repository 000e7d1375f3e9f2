/**
 * @file lv_touch.h
 * A pointer device whose reads follow a scripted touch, one read per 30 ms of a fake clock.
 */
#pragma once

#include <cstdint>

#include "lvgl.h"

namespace lvtouch {

struct Touch {
    bool pressed = false;
    lv_coord_t x = 0;
    lv_coord_t y = 0;
};

inline void read_cb(lv_indev_drv_t *d, lv_indev_data_t *data)
{
    Touch *t = (Touch *)d->user_data;
    data->state = t->pressed ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
    if (t->pressed)
        data->point = {t->x, t->y};
}

/* A pointer driver reading t, with a long press after 150 ms repeated every 29 ms; the caller registers it. */
inline void drv_init(lv_indev_drv_t *drv, Touch *t)
{
    lv_indev_drv_init(drv);
    drv->type = LV_INDEV_TYPE_POINTER;
    drv->read_cb = read_cb;
    drv->user_data = t;
    drv->long_press_time = 150;
    drv->long_press_repeat_time = 29;
}

/* One read 30 ms later with the given touch: the read timer is due, then the animations. */
inline void read(Touch *t, uint32_t *clock_ms, bool pressed, lv_coord_t x, lv_coord_t y)
{
    t->pressed = pressed;
    if (pressed) {
        t->x = x;
        t->y = y;
    }
    *clock_ms += 30;
    lv_timer_handler();
}

} // namespace lvtouch
