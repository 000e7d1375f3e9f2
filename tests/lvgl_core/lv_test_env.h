/**
 * @file lv_test_env.h
 * A started library with one 200 x 120 display on a fake clock, recording the flushes.
 */
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "lvgl.h"

namespace lvtest {

inline uint32_t fake_ms = 0;

inline uint32_t fake_tick(void)
{
    return fake_ms;
}

struct Flush {
    lv_area_t area;
    const void *buf;
};

class LvEnv : public ::testing::Test {
  protected:
    static constexpr lv_coord_t W = 200;
    static constexpr lv_coord_t H = 120;

    void SetUp() override
    {
        fake_ms = 1000;
        lv_tick_set_source(fake_tick);
        lv_init();
        lv_disp_draw_buf_init(&draw_buf, buf1, full_refresh() ? buf2 : nullptr, buf_px());
        lv_disp_drv_init(&drv);
        drv.hor_res = W;
        drv.ver_res = H;
        drv.flush_cb = flush_cb;
        drv.draw_buf = &draw_buf;
        drv.full_refresh = full_refresh() ? 1 : 0;
        drv.user_data = this;
        disp = lv_disp_drv_register(&drv);
        ASSERT_NE(disp, nullptr);
        // The core is observed without the default theme: only the styles a test sets apply.
        lv_disp_set_theme(disp, nullptr);
        lv_obj_remove_style_all(lv_scr_act());
    }

    void TearDown() override
    {
        lv_deinit();
        lv_tick_set_source(nullptr);
    }

    virtual bool full_refresh() const
    {
        return false;
    }

    virtual uint32_t buf_px() const
    {
        return full_refresh() ? (uint32_t)W * H : (uint32_t)W * 10;
    }

    /* Advance the clock by ms in steps of step ms, running the timers at each step. */
    void run(uint32_t ms, uint32_t step = 5)
    {
        for (uint32_t t = 0; t < ms; t += step) {
            fake_ms += step;
            lv_timer_handler();
        }
    }

    static void flush_cb(lv_disp_drv_t *d, const lv_area_t *area, lv_color_t *color_p)
    {
        auto *self = static_cast<LvEnv *>(d->user_data);
        self->flushes.push_back({*area, color_p});
        lv_disp_flush_ready(d);
    }

    lv_disp_draw_buf_t draw_buf{};
    lv_disp_drv_t drv{};
    lv_disp_t *disp = nullptr;
    std::vector<Flush> flushes;
    lv_color_t buf1[W * H];
    lv_color_t buf2[W * H];
};

} // namespace lvtest
