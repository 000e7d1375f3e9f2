/**
 * @file chart_env.h
 * A started library with a 320 x 240 display refreshed whole into a frame, without theme, on a black
 * screen; a fake clock and a scripted pointer; charts built without padding unless a test sets it.
 */
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "components/utilities/mem/qel_mem.h"
#include "hmi/wid/lv_wid/lv_wid_chart.h"
#include "lvgl.h"
#include "support/frame_disp.h"
#include "lvgl_core/lv_touch.h"

namespace ctest {

inline uint32_t fake_ms = 0;

inline uint32_t fake_tick(void)
{
    return fake_ms;
}

/* The DRAW_PART_BEGIN descriptors of a chart, copied (the points by value). */
struct PartRec {
    uint32_t type;
    uint32_t id;
    int32_t value;
    bool has_p1, has_p2;
    lv_point_t p1, p2;
    const void *ser;
};

class ChartEnv : public ::testing::Test {
  protected:
    static constexpr lv_coord_t W = 320;
    static constexpr lv_coord_t H = 240;

    void SetUp() override
    {
        fake_ms = 1000;
        lv_tick_set_source(fake_tick);
        lv_init();
        disp = fd.open(W, H);
        ASSERT_NE(disp, nullptr);
        lv_disp_set_theme(disp, nullptr);
        scr = lv_scr_act();
        lv_obj_remove_style_all(scr);
        lv_obj_set_style_bg_color(scr, lv_color_black(), 0);
        lv_obj_set_style_bg_opa(scr, LV_OPA_COVER, 0);
        lvtouch::drv_init(&idrv, &touch);
        indev = lv_indev_drv_register(&idrv);
        ASSERT_NE(indev, nullptr);
        lv_timer_pause(disp->refr_timer);
    }

    void TearDown() override
    {
        lv_deinit();
        lv_tick_set_source(nullptr);
    }

    /* A chart at (x, y) of w x h, white lines of width 1 for the division lines and the series. */
    lv_obj_t *make(lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
    {
        lv_obj_t *c = lv_wid_chart_create(scr);
        EXPECT_NE(c, nullptr);
        lv_obj_set_pos(c, x, y);
        lv_obj_set_size(c, w, h);
        lv_obj_set_style_line_color(c, lv_color_white(), LV_PART_MAIN);
        lv_obj_set_style_line_width(c, 1, LV_PART_MAIN);
        lv_obj_set_style_line_width(c, 1, LV_PART_ITEMS);
        lv_obj_update_layout(c);
        return c;
    }

    /* Record the chart's DRAW_PART_BEGIN descriptors into parts. */
    void record_parts(lv_obj_t *c)
    {
        lv_obj_add_event_cb(
            c,
            [](lv_event_t *e) {
                auto *self = static_cast<ChartEnv *>(lv_event_get_user_data(e));
                lv_obj_draw_part_dsc_t *d = lv_event_get_draw_part_dsc(e);
                PartRec r{d->type, d->id, d->value, d->p1 != nullptr, d->p2 != nullptr, {}, {}, d->sub_part_ptr};
                if (d->p1)
                    r.p1 = *d->p1;
                if (d->p2)
                    r.p2 = *d->p2;
                self->parts.push_back(r);
            },
            LV_EVENT_DRAW_PART_BEGIN, this);
    }

    void draw()
    {
        parts.clear();
        lv_obj_invalidate(scr);
        lv_refr_now(disp);
    }

    uint16_t px(lv_coord_t x, lv_coord_t y) const
    {
        return frame[(size_t)y * W + x].full;
    }
    bool lit(lv_coord_t x, lv_coord_t y) const
    {
        return px(x, y) != lv_color_black().full;
    }
    /* Rows of column x (from y0 to y1) that are not black. */
    std::vector<lv_coord_t> lit_rows(lv_coord_t x, lv_coord_t y0, lv_coord_t y1) const
    {
        std::vector<lv_coord_t> r;
        for (lv_coord_t y = y0; y <= y1; y++)
            if (lit(x, y))
                r.push_back(y);
        return r;
    }
    /* Columns of row y (from x0 to x1) that are not black. */
    std::vector<lv_coord_t> lit_cols(lv_coord_t y, lv_coord_t x0, lv_coord_t x1) const
    {
        std::vector<lv_coord_t> r;
        for (lv_coord_t x = x0; x <= x1; x++)
            if (lit(x, y))
                r.push_back(x);
        return r;
    }

    /* Invalidated areas since the last refresh. */
    uint16_t invalidated() const
    {
        return disp->inv_p;
    }
    void settle()
    {
        lv_refr_now(disp);
        ASSERT_EQ(disp->inv_p, 0);
    }

    /* One read 30 ms later with the given touch. */
    void read(bool pressed, lv_coord_t x = 0, lv_coord_t y = 0)
    {
        lvtouch::read(&touch, &fake_ms, pressed, x, y);
    }

    frame_disp fd;
    lv_disp_t *disp = nullptr;
    lv_obj_t *scr = nullptr;
    lv_indev_drv_t idrv{};
    lv_indev_t *indev = nullptr;
    lvtouch::Touch touch;
    std::vector<lv_color_t> &frame = fd.frame;
    std::vector<PartRec> parts;
};

} // namespace ctest
