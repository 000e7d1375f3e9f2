// The LVGL 8.2 behaviour the media classes rely on, pinned: the tick across its wrap, paused timers
// counting from their resume and reset, an image descriptor rewritten in place, an image without a
// source, and a layout update asked for from inside SIZE_CHANGED.
#include <gtest/gtest.h>

#include <vector>

#include "media_env.h"

namespace {

using Pins = mediatest::MediaEnv;

TEST_F(Pins, TheTickElapsesAcrossItsWrap)
{
    pagetest::fake_ms = 0xFFFFFFF0u;
    const uint32_t start = lv_tick_get();
    pagetest::fake_ms += 0x20;
    EXPECT_EQ(lv_tick_elaps(start), 0x20u);
    pagetest::fake_ms = 1000;
}

TEST_F(Pins, APausedTimerCountsItsPeriodFromResumeAndReset)
{
    build({});
    int runs = 0;
    lv_timer_t *t = lv_timer_create([](lv_timer_t *tm) { (*(int *)tm->user_data)++; }, 10, &runs);
    lv_timer_pause(t);
    run(100);
    EXPECT_EQ(runs, 0);
    lv_timer_resume(t);
    lv_timer_reset(t);
    run(5);
    EXPECT_EQ(runs, 0) << "the period counts from the reset";
    run(5);
    EXPECT_EQ(runs, 1);
    lv_timer_del(t);
}

TEST_F(Pins, ARewrittenDescriptorShowsItsNewPixelsAndANullSourceNothing)
{
    build({});
    std::vector<uint16_t> px(8 * 4, 0xF800);
    lv_img_dsc_t dsc{};
    dsc.header.cf = LV_IMG_CF_TRUE_COLOR;
    dsc.header.w = 8;
    dsc.header.h = 4;
    dsc.data_size = (uint32_t)(px.size() * 2);
    dsc.data = (const uint8_t *)px.data();
    lv_obj_t *img = lv_img_create(lv_scr_act());
    lv_img_set_src(img, &dsc);
    EXPECT_EQ(at(frame(), 2, 2), 0xF800);
    std::fill(px.begin(), px.end(), (uint16_t)0x001F);
    lv_img_cache_invalidate_src(&dsc);
    lv_obj_invalidate(img);
    EXPECT_EQ(at(frame(), 2, 2), 0x001F);
    lv_img_set_src(img, nullptr);
    EXPECT_EQ(at(frame(), 2, 2), 0xFFFF);
}

TEST_F(Pins, SizeChangedComesWithTheLayoutAndAnUpdateInsideReturns)
{
    build({});
    lv_obj_t *obj = lv_obj_create(lv_scr_act());
    static int calls;
    static lv_coord_t seen;
    calls = 0;
    lv_obj_add_event_cb(
        obj,
        [](lv_event_t *e) {
            calls++;
            lv_obj_update_layout(lv_event_get_target(e));
            seen = lv_obj_get_width(lv_event_get_target(e));
        },
        LV_EVENT_SIZE_CHANGED, nullptr);
    lv_obj_update_layout(obj);
    calls = 0;
    lv_obj_set_size(obj, 33, 12);
    EXPECT_EQ(calls, 0) << "laid out at the next update";
    lv_obj_update_layout(obj);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, 33);
}

} // namespace
