/**
 * @file lv_wid_env.h
 * A started library with a 320 x 240 display refreshed whole into a frame, the default theme, a fake clock,
 * a pointer device whose reads follow a script (one read per 30 ms), and failures of single LVGL
 * allocations.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lvgl.h"
#include "lvgl_core/lv_touch.h"

namespace lvwid {

/** While it lives, pool allocation number `nth` (1-based, counted from construction; reallocations
 *  included) fails; 0 only counts. */
class lv_alloc_failure {
  public:
    explicit lv_alloc_failure(int nth);
    ~lv_alloc_failure();
    lv_alloc_failure(const lv_alloc_failure &) = delete;
    lv_alloc_failure &operator=(const lv_alloc_failure &) = delete;
    int count() const;
};

inline uint32_t fake_ms = 0;

inline uint32_t fake_tick(void)
{
    return fake_ms;
}

/* Events recorded by target and code, with a VALUE_CHANGED's u32 parameter. */
struct EventRec {
    lv_obj_t *target;
    lv_event_code_t code;
    uint32_t param;
};

inline std::vector<EventRec> g_events;

inline void record_cb(lv_event_t *e)
{
    EventRec r{lv_event_get_target(e), lv_event_get_code(e), 0xFFFFFFFFu};
    if (r.code == LV_EVENT_VALUE_CHANGED && lv_event_get_param(e))
        r.param = *(uint32_t *)lv_event_get_param(e);
    g_events.push_back(r);
}

inline int count_events(lv_obj_t *target, lv_event_code_t code)
{
    int n = 0;
    for (const auto &r : g_events)
        if (r.target == target && r.code == code)
            n++;
    return n;
}

/** Blocks in use in the pool. */
inline uint32_t pool_blocks()
{
    lv_mem_monitor_t m;
    lv_mem_monitor(&m);
    return m.used_cnt;
}

class WidEnv : public ::testing::Test {
  protected:
    static constexpr lv_coord_t W = 320;
    static constexpr lv_coord_t H = 240;

    void SetUp() override
    {
        fake_ms = 1000;
        g_events.clear();
        lv_tick_set_source(fake_tick);
        lv_init();
        buf.resize((size_t)W * H);
        frame.resize((size_t)W * H);
        lv_disp_draw_buf_init(&draw_buf, buf.data(), nullptr, (uint32_t)buf.size());
        lv_disp_drv_init(&drv);
        drv.hor_res = W;
        drv.ver_res = H;
        drv.draw_buf = &draw_buf;
        drv.full_refresh = 1;
        drv.user_data = this;
        drv.flush_cb = [](lv_disp_drv_t *d, const lv_area_t *a, lv_color_t *px) {
            auto *self = static_cast<WidEnv *>(d->user_data);
            for (int y = a->y1; y <= a->y2; y++)
                for (int x = a->x1; x <= a->x2; x++)
                    self->frame[(size_t)y * W + x] = *px++;
            lv_disp_flush_ready(d);
        };
        disp = lv_disp_drv_register(&drv);
        ASSERT_NE(disp, nullptr);
        theme = lv_theme_default_init(disp, lv_palette_main(LV_PALETTE_BLUE), lv_palette_main(LV_PALETTE_RED), false,
                                      LV_FONT_DEFAULT);
        lv_disp_set_theme(disp, theme);
        scr = lv_scr_act();
        lv_obj_remove_style_all(scr);
        lv_obj_set_style_bg_opa(scr, LV_OPA_COVER, 0);
        lv_obj_set_style_bg_color(scr, lv_color_black(), 0);
        lvtouch::drv_init(&idrv, &touch);
        indev = lv_indev_drv_register(&idrv);
        ASSERT_NE(indev, nullptr);
        lv_timer_pause(disp->refr_timer);
    }

    void TearDown() override
    {
        lv_deinit();
        lv_theme_default_deinit();
        lv_tick_set_source(nullptr);
    }

    /* Draw the whole screen now. */
    void refresh()
    {
        lv_obj_update_layout(scr);
        lv_obj_invalidate(scr);
        lv_refr_now(disp);
    }

    uint16_t px(lv_coord_t x, lv_coord_t y) const
    {
        return frame[(size_t)y * W + x].full;
    }

    /* One read 30 ms later with the given touch. */
    void read(bool pressed, lv_coord_t x = 0, lv_coord_t y = 0)
    {
        lvtouch::read(&touch, &fake_ms, pressed, x, y);
    }

    /* Advance the clock by ms, running the timers every 10 ms. */
    void run(uint32_t ms)
    {
        for (uint32_t t = 0; t < ms; t += 10) {
            fake_ms += 10;
            lv_timer_handler();
        }
    }

    static uint16_t rgb(uint8_t r, uint8_t g, uint8_t b)
    {
        return lv_color_make(r, g, b).full;
    }

    lv_disp_draw_buf_t draw_buf{};
    lv_disp_drv_t drv{};
    lv_disp_t *disp = nullptr;
    lv_theme_t *theme = nullptr;
    lv_obj_t *scr = nullptr;
    lv_indev_drv_t idrv{};
    lv_indev_t *indev = nullptr;
    lvtouch::Touch touch;
    std::vector<lv_color_t> buf;
    std::vector<lv_color_t> frame;
};

} // namespace lvwid
