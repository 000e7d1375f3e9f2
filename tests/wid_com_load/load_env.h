/**
 * @file load_env.h
 * Entrance, move and press animations on bare objects: the port's 480 x 272 display on a fake clock
 * (frames read back from the draw buffers), the pool as the runtime's memory, a plain screen, and the
 * pool's figures checked at the end.
 */
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "components/utilities/mem/qel_mem.h"
#include "hmi/wid/wid_com/wid_com_attr.h"
#include "lv_driver/lvgl_port_disp.h"
#include "lvgl.h"
#include "support/fakes.h"

namespace loadtest {

inline uint32_t fake_ms = 0;
inline uint32_t fake_tick(void)
{
    return fake_ms;
}

/** A widget record as the types lay theirs out: base, coordinates, then (here) the load group. */
struct __attribute__((packed)) rec_t {
    wid_base_attr_t base;
    wid_coord_t coord;
    wid_load_t load;
};

class LoadEnv : public ::testing::Test {
  protected:
    static constexpr lv_coord_t W = 480;
    static constexpr lv_coord_t H = 272;
    /** One animation step: the animation timer's period. */
    static constexpr uint32_t STEP = LV_DISP_DEF_REFR_PERIOD;

    void SetUp() override
    {
        fakes::use_pc_bindings();
        // The clock only moves on: the library's timers outlive a test.
        fake_ms += 1000;
        lv_tick_set_source(fake_tick);
        lv_init();
        ASSERT_EQ(lvgl_port_disp_init(W, H), 0);
        lv_disp_set_theme(lv_disp_get_default(), nullptr);
        scr_ = lv_scr_act();
        lv_obj_remove_style_all(scr_);
        lv_obj_set_style_bg_opa(scr_, LV_OPA_COVER, 0);
        lv_obj_set_style_bg_color(scr_, lv_color_white(), 0);
        // The screen keeps its child bookkeeping once it has had a child.
        lv_obj_del(lv_obj_create(scr_));
        _lv_mem_buf_free_all();
        blocks_before_ = qel_mem_get_block_count();
    }

    void TearDown() override
    {
        lv_obj_clean(scr_);
        lv_anim_del(nullptr, nullptr);
        _lv_mem_buf_free_all();
        EXPECT_EQ(qel_mem_get_block_count(), blocks_before_) << "pool blocks";
        lvgl_port_disp_deinit();
        lv_tick_set_source(nullptr);
    }

    /** ms of the fake clock in steps of `step` ms, running the timers at each step. */
    static void run(uint32_t ms, uint32_t step = 5)
    {
        for (uint32_t t = 0; t < ms; t += step) {
            fake_ms += step;
            lv_timer_handler();
        }
    }

    /** One animation step. */
    static void step()
    {
        run(STEP, STEP);
    }

    /** A bare object of the record's size, coloured, carrying the record as user data (when given). */
    lv_obj_t *object(rec_t *rec, lv_color_t color = lv_color_make(0xF8, 0, 0))
    {
        lv_obj_t *o = lv_obj_create(scr_);
        lv_obj_remove_style_all(o);
        lv_obj_set_style_bg_opa(o, LV_OPA_COVER, 0);
        lv_obj_set_style_bg_color(o, color, 0);
        lv_obj_clear_flag(o, LV_OBJ_FLAG_SCROLLABLE);
        lv_obj_set_user_data(o, rec);
        if (rec != nullptr) {
            lv_obj_set_size(o, rec->coord.w, rec->coord.h);
        }
        return o;
    }

    static lv_point_t pos(lv_obj_t *o)
    {
        lv_obj_update_layout(o);
        return {lv_obj_get_x(o), lv_obj_get_y(o)};
    }

    /** The whole frame, drawn now. */
    static std::vector<uint16_t> frame()
    {
        lv_obj_invalidate(lv_scr_act());
        lv_refr_now(nullptr);
        lv_disp_draw_buf_t *b = lv_disp_get_default()->driver->draw_buf;
        const uint16_t *px = (const uint16_t *)(b->buf_act == b->buf1 ? b->buf2 : b->buf1);
        return std::vector<uint16_t>(px, px + (size_t)W * H);
    }

    static uint16_t at(const std::vector<uint16_t> &f, lv_coord_t x, lv_coord_t y)
    {
        return f[(size_t)y * W + x];
    }

    lv_obj_t *scr_ = nullptr;
    uint32_t blocks_before_ = 0;
};

} // namespace loadtest
