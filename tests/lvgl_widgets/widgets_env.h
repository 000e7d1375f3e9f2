/**
 * @file widgets_env.h
 * A started library with a 320 x 240 display on a fake clock, the default theme, and a pointer device whose
 * reads follow a script (one read per 30 ms).
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lvgl.h"
#include "lvgl_core/lv_touch.h"

namespace wtest {

inline uint32_t fake_ms = 0;

inline uint32_t fake_tick(void)
{
    return fake_ms;
}

using lvtouch::Touch;

/* Events of interest recorded by target and code. */
struct EventRec {
    lv_obj_t *target;
    lv_event_code_t code;
    uint32_t param_u32; /* the button id of a button matrix's VALUE_CHANGED */
};

inline std::vector<EventRec> g_events;

inline void record_cb(lv_event_t *e)
{
    EventRec r{lv_event_get_target(e), lv_event_get_code(e), 0xFFFFFFFFu};
    if (r.code == LV_EVENT_VALUE_CHANGED && lv_event_get_param(e))
        r.param_u32 = *(uint32_t *)lv_event_get_param(e);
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

inline std::vector<uint32_t> value_changed_ids(lv_obj_t *target)
{
    std::vector<uint32_t> ids;
    for (const auto &r : g_events)
        if (r.target == target && r.code == LV_EVENT_VALUE_CHANGED)
            ids.push_back(r.param_u32);
    return ids;
}

class WidgetEnv : public ::testing::Test {
  protected:
    static constexpr lv_coord_t W = 320;
    static constexpr lv_coord_t H = 240;

    void SetUp() override
    {
        fake_ms = 1000;
        g_events.clear();
        lv_tick_set_source(fake_tick);
        lv_init();
        lv_disp_draw_buf_init(&draw_buf, buf1, nullptr, (uint32_t)W * 20);
        lv_disp_drv_init(&drv);
        drv.hor_res = W;
        drv.ver_res = H;
        drv.flush_cb = [](lv_disp_drv_t *d, const lv_area_t *, lv_color_t *) { lv_disp_flush_ready(d); };
        drv.draw_buf = &draw_buf;
        disp = lv_disp_drv_register(&drv);
        ASSERT_NE(disp, nullptr);
        theme = lv_theme_default_init(disp, lv_palette_main(LV_PALETTE_BLUE), lv_palette_main(LV_PALETTE_RED), false,
                                      LV_FONT_DEFAULT);
        lv_disp_set_theme(disp, theme);
        scr = lv_obj_create(NULL);
        lv_disp_load_scr(scr);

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

    /* One read 30 ms later with the given touch. */
    void read(bool pressed, lv_coord_t x = 0, lv_coord_t y = 0)
    {
        lvtouch::read(&touch, &fake_ms, pressed, x, y);
    }

    void press(lv_coord_t x, lv_coord_t y)
    {
        read(true, x, y);
    }

    void release()
    {
        read(false);
    }

    void click(lv_coord_t x, lv_coord_t y)
    {
        press(x, y);
        release();
    }

    /* Advance the clock by ms, running the timers every 10 ms. */
    void run(uint32_t ms)
    {
        for (uint32_t t = 0; t < ms; t += 10) {
            fake_ms += 10;
            lv_timer_handler();
        }
    }

    static lv_coord_t dpx(lv_coord_t n)
    {
        return (lv_coord_t)_LV_DPX_CALC(LV_DPI_DEF, n);
    }

    lv_disp_draw_buf_t draw_buf{};
    lv_disp_drv_t drv{};
    lv_disp_t *disp = nullptr;
    lv_theme_t *theme = nullptr;
    lv_obj_t *scr = nullptr;
    lv_indev_drv_t idrv{};
    lv_indev_t *indev = nullptr;
    Touch touch;
    lv_color_t buf1[W * 20];
};

} // namespace wtest
