/**
 * @file drv_pc_fb.h
 * The frame-buffer device on SDL: two RGB565 layers shown in a window. Every 10 ms the refresh copies
 * layer 0 into the window, lays the video overlay (layer 1) over it, dims the result by the simulated
 * backlight, shows it and pumps the window's events into the touch device. Closing the simulator's
 * window ends the process.
 */
#pragma once

#include "soc/pc/driver/inc/drv_fb.h"

#define PC_FB_REFRESH_MS 10

/** The periodic timer that drives the refresh: LVGL's timers, so that the refresh runs inside the LVGL
 * step on the refresh thread. The callback finds its device through pc_fb_timer_device. */
typedef struct {
    struct _lv_timer_t *(*create)(void (*cb)(struct _lv_timer_t *timer), u32 period_ms, void *user_data);
    void (*del)(struct _lv_timer_t *timer);
} pc_fb_timer_ops_t;

/** Register the refresh timer source; null is refused with -1 and the earlier record stays. */
int pc_fb_timer_register(const pc_fb_timer_ops_t *ops);

/**
 * Bring the device up on a window: hwnd is an X11 window id wrapped with SDL_CreateWindowFrom, 0 makes
 * a window of the simulator's own. The record is cleared first; both buffers (w x h pixels of bits per
 * pixel each) are zero-filled. Null for a null record or parameter record, without a window or its
 * surfaces, or when the refresh timer cannot be made (everything made so far is released then).
 */
drv_fb_t *pc_fb_init(drv_fb_t *fb, const drv_fb_param_t *p, u16 w, u16 h, void *buf0, void *buf1, int hwnd);

/** Delete the refresh timer, free the layer-0 surface, destroy the window; each when present, each
 * field nulled after release. Null is ignored. */
void pc_fb_deinit(drv_fb_t *fb);

/** One refresh as the 10 ms timer runs it: copy, overlay, blit, dim, show, pump events. A quit request
 * of the window ends the process with exit code 0. Null is ignored. */
void pc_fb_refresh(drv_fb_t *fb);

/** The device whose refresh a timer callback runs (the last one brought up). */
drv_fb_t *pc_fb_timer_device(void);

/** Dim one 8-bit channel by the backlight: clear the low `low_bits`, scale by level / 100, refill the
 * low bits from the channel's top bits. */
u8 pc_fb_dim_channel(u8 value, u8 level, u8 low_bits);
