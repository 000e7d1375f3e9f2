/**
 * @file wid_env.h
 * The widget machinery's test environment: the pool, LVGL on a fake clock with the port's display and
 * pointer (reading a scripted touch), a writer-made package holding event code and pictures, the
 * interpreter with a finder 2 that counts runs ("t.hits"), and a fake beeper recording tones.
 */
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "board/board_dev.h"
#include "components/utilities/mem/qel_mem.h"
#include "hmi/c_parser/c_parser.h"
#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_font.h"
#include "hmi/port/hmi_beep.h"
#include "hmi/wid/wid_com/wid_com_attr.h"
#include "hmi/wid/wid_com/wid_com_event.h"
#include "hmi/wid/wid_com/wid_com_util.h"
#include "lv_driver/lvgl_port_disp.h"
#include "lv_driver/lvgl_port_indev.h"
#include "lvgl.h"
#include "support/fakes.h"
#include "support/pkg_writer.h"

namespace widenv {

inline u32 g_clock_ms = 1000;
inline u32 clock_ms(void)
{
    return g_clock_ms;
}

/** The counting finder: "t.hits" is a writable i32. The interpreter copies the cookie, so the cookie
 *  holds the variable's address. */
inline i32 g_hits = 0;
inline i32 *g_hits_cookie = &g_hits;
inline i32 hits_find(const char *name, i32 index, c_parser_val_t *out)
{
    if (index >= 0 || std::string(name) != "t.hits") {
        return -1;
    }
    out->type = C_PARSER_TYPE_I32;
    out->val = g_hits;
    out->ptr = &g_hits;
    out->cookie = &g_hits_cookie;
    out->cookie_len = sizeof(g_hits_cookie);
    return 0;
}
inline i32 hits_set(i32 value, void *cookie)
{
    **static_cast<i32 **>(cookie) = value;
    return 0;
}

/** The touch the pointer reads. */
struct touch_state {
    drv_touch_t dev{};
    drv_touch_point_t point{};
};
inline touch_state g_touch;
inline const drv_touch_ops_t g_touch_ops = {
    nullptr,
    [](drv_touch_t *, drv_touch_point_t *out, int) {
        *out = g_touch.point;
        return 0;
    },
};

/** The beeper: the frequency of every tone played. */
struct beeper_state {
    drv_beep_t dev{};
    std::mutex mx;
    std::vector<u32> freqs;
    u32 freq = 0;
};
inline beeper_state g_beeper;
inline const drv_beep_ops_t g_beeper_ops = {
    [](drv_beep_t *) {
        std::lock_guard<std::mutex> g(g_beeper.mx);
        g_beeper.freqs.push_back(g_beeper.freq);
    },
    [](drv_beep_t *) {},
    [](drv_beep_t *, u32 freq) { g_beeper.freq = freq; },
};

/** Screen size of the environment. */
constexpr u16 W = 320, H = 240;

class WidEnv : public testing::Test {
  protected:
    /** The texts placed in the package's page section; text_ofs(i) is where text i lies. */
    virtual std::vector<std::string> texts() const
    {
        return {};
    }
    /** Pictures of the package. */
    virtual std::vector<pkgw::res> pictures() const
    {
        return {};
    }
    /** Project fonts of the package, loaded at set-up. */
    virtual std::vector<pkgw::font> fonts() const
    {
        return {};
    }

    void SetUp() override
    {
        fakes::use_pc_bindings();
        static c_parser_finder_t finder = {2, hits_find, hits_set, nullptr};
        static bool registered = c_parser_finder_register(&finder) == 0;
        ASSERT_TRUE(registered);
        g_hits = 0;
        ASSERT_EQ(c_parser_init(), 0);

        pkgw::package p = pkgw::minimal();
        p.width = W;
        p.height = H;
        p.pictures = pictures();
        p.fonts = fonts();
        pkgw::widget holder{.type = 1, .global = false, .attr = pkgw::bytes(8 * texts().size() + 8)};
        for (size_t i = 0; i < texts().size(); i++) {
            holder.texts.push_back({.at = 8 * i, .text = texts()[i]});
        }
        p.pages[0].widgets.push_back(holder);
        pkgw::layout where;
        fakes::mem_flash_install(p.build(&where));
        ASSERT_EQ(hmi_file_init("pack_sim.zq"), 0);
        ASSERT_EQ(hmi_font_init(), 0);
        text_ofs_ = where.pages[0].text_ofs;

        // LVGL and the port's display live for the whole program: the port keeps its display across
        // an lv_deinit. The clock only moves on.
        static bool lvgl_up = [] {
            lv_tick_set_source(clock_ms);
            lv_init();
            return lvgl_port_disp_init(W, H) == 0;
        }();
        ASSERT_TRUE(lvgl_up);
        lv_disp_set_theme(lv_disp_get_default(), nullptr);
        g_clock_ms += 1000;
        g_touch = touch_state{};
        g_touch.dev.ops = &g_touch_ops;
        board_dev_clear();
        board_dev_get()->touch = &g_touch.dev;
        ASSERT_NE(lvgl_port_indev_init(), nullptr);
        lvgl_port_indev_set_enable(1);
        screen_ = lv_scr_act();
        lv_obj_remove_style_all(screen_);
        // The screen keeps its child bookkeeping once it has had a child.
        lv_obj_del(lv_obj_create(screen_));
        free_before_ = qel_mem_get_remain_size();
    }

    void TearDown() override
    {
        wid_com_deinit();
        hmi_beep_deinit();
        lv_obj_clean(screen_);
        EXPECT_EQ(qel_mem_get_remain_size(), free_before_) << "pool blocks left behind";
        lvgl_port_indev_deinit();
        board_dev_clear();
        c_parser_deinit();
        hmi_font_deinit();
        hmi_file_deinit();
    }

    /** The event record of text i. */
    wid_event_t event_of(size_t i) const
    {
        return wid_event_t{text_ofs_.at(i), (u16)texts().at(i).size()};
    }

    /** Advance the clock by ms in steps of 10 ms, running LVGL's timers at each step. */
    void run(u32 ms)
    {
        for (u32 t = 0; t < ms; t += 10) {
            g_clock_ms += 10;
            lv_timer_handler();
        }
    }

    void touch(bool pressed, i16 x = 0, i16 y = 0)
    {
        g_touch.point.state = pressed ? 2 : 0;
        g_touch.point.x = x;
        g_touch.point.y = y;
    }

    /** Start the beep service on the fake beeper. */
    void with_beeper()
    {
        g_beeper.dev.ops = &g_beeper_ops;
        {
            std::lock_guard<std::mutex> g(g_beeper.mx);
            g_beeper.freqs.clear();
        }
        board_dev_get()->beep = &g_beeper.dev;
        ASSERT_EQ(hmi_beep_init(), 0);
    }
    std::vector<u32> tones()
    {
        std::lock_guard<std::mutex> g(g_beeper.mx);
        return g_beeper.freqs;
    }

    lv_obj_t *screen_ = nullptr;
    std::vector<u32> text_ofs_;
    u32 free_before_ = 0;
};

} // namespace widenv
