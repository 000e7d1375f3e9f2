/**
 * @file fb_timer_stub.h
 * Test support: frame-buffer timer hooks for programs that run the refresh themselves. The create hook
 * hands out one placeholder timer that never fires; the delete hook does nothing.
 */
#pragma once

#include "soc/pc/driver/src/drv_pc_fb.h"

inline const pc_fb_timer_ops_t *fb_timer_stub_ops(void)
{
    static char timer;
    static const pc_fb_timer_ops_t ops = {
        [](void (*)(struct _lv_timer_t *), u32, void *) { return reinterpret_cast<struct _lv_timer_t *>(&timer); },
        [](struct _lv_timer_t *) {},
    };
    return &ops;
}
