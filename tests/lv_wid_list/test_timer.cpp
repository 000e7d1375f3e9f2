// Timer class: the object parks off the screen and owns a paused, endless LVGL timer; the period resets
// the count; the timer is deleted once, by whichever comes first of a delete call and the object's end.
#include "lv_wid_env.h"

#include "hmi/wid/lv_wid/lv_wid_timer.h"

namespace {

using lvwid::lv_alloc_failure;
using lvwid::pool_blocks;
using lvwid::WidEnv;

int g_ticks;
lv_obj_t *g_delete_in_tick;

void count_tick(lv_timer_t *t)
{
    g_ticks++;
    if (g_delete_in_tick != nullptr) {
        lv_wid_timer_del(g_delete_in_tick);
    }
    (void)t;
}

class TimerClass : public WidEnv {
  protected:
    void SetUp() override
    {
        WidEnv::SetUp();
        g_ticks = 0;
        g_delete_in_tick = nullptr;
    }
    /* ms of the fake clock in 5 ms steps, running the timers at each. */
    static void run(uint32_t ms)
    {
        for (uint32_t t = 0; t < ms; t += 5) {
            wtest::fake_ms += 5;
            lv_timer_handler();
        }
    }
};

TEST_F(TimerClass, ParkedInertWithAPausedEndlessTimer)
{
    lv_obj_t *o = lv_wid_timer_create(scr);
    lv_obj_update_layout(o);
    EXPECT_EQ(lv_obj_get_x(o), -W);
    EXPECT_EQ(lv_obj_get_y(o), -H);
    EXPECT_EQ(lv_obj_get_width(o), 1);
    EXPECT_FALSE(lv_obj_is_editable(o));
    EXPECT_FALSE(lv_obj_is_group_def(o));
    lv_timer_t *t = lv_wid_timer_get(o);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->paused);
    EXPECT_EQ(t->repeat_count, -1);
    lv_wid_timer_set_cb(o, count_tick);
    run(2000);
    EXPECT_EQ(g_ticks, 0) << "paused";
    // Styled and moved into view it still draws nothing.
    lv_obj_set_pos(o, 10, 10);
    lv_obj_set_size(o, 40, 40);
    lv_obj_set_style_bg_opa(o, LV_OPA_COVER, 0);
    lv_obj_set_style_bg_color(o, lv_color_white(), 0);
    refresh();
    EXPECT_EQ(px(20, 20), lv_color_black().full);
}

TEST_F(TimerClass, ThePeriodCountsFromItsSetting)
{
    lv_obj_t *o = lv_wid_timer_create(scr);
    int data = 0;
    lv_wid_timer_set_cb(o, count_tick);
    lv_wid_timer_set_user_data(o, &data);
    EXPECT_EQ(lv_wid_timer_get(o)->user_data, &data);
    lv_wid_timer_set_period(o, 100);
    lv_wid_timer_resume(o);
    run(450);
    EXPECT_EQ(g_ticks, 4);
    run(40);
    lv_wid_timer_set_period(o, 100); // 90 ms into the period: it starts again
    run(95);
    EXPECT_EQ(g_ticks, 4);
    run(5);
    EXPECT_EQ(g_ticks, 5);
    lv_wid_timer_pause(o);
    run(500);
    EXPECT_EQ(g_ticks, 5);
}

TEST_F(TimerClass, TheTimerIsDeletedOnceWhoeverAsks)
{
    lv_obj_create(scr); // the screen's child list exists before the count
    const uint32_t before = pool_blocks();
    lv_obj_t *o = lv_wid_timer_create(scr);
    lv_wid_timer_del(o);
    EXPECT_EQ(lv_wid_timer_get(o), nullptr);
    lv_wid_timer_del(o);
    // Every operation is harmless without a timer.
    lv_wid_timer_set_period(o, 10);
    lv_wid_timer_resume(o);
    lv_wid_timer_set_cb(o, count_tick);
    lv_obj_del(o);
    EXPECT_EQ(pool_blocks(), before);
    // The object's end deletes a timer still there.
    o = lv_wid_timer_create(scr);
    lv_obj_del(o);
    EXPECT_EQ(pool_blocks(), before);
    // Other classes and null are ignored.
    lv_obj_t *plain = lv_obj_create(scr);
    lv_wid_timer_del(plain);
    lv_wid_timer_del(nullptr);
    EXPECT_EQ(lv_wid_timer_get(plain), nullptr);
}

TEST_F(TimerClass, ATickMayDeleteItsOwnTimer)
{
    lv_obj_t *o = lv_wid_timer_create(scr);
    lv_obj_t *other = lv_wid_timer_create(scr);
    lv_wid_timer_set_cb(o, count_tick);
    lv_wid_timer_set_period(o, 50);
    lv_wid_timer_resume(o);
    g_delete_in_tick = o;
    run(500);
    EXPECT_EQ(g_ticks, 1);
    EXPECT_EQ(lv_wid_timer_get(o), nullptr);
    EXPECT_NE(lv_wid_timer_get(other), nullptr);
}

TEST_F(TimerClass, WithoutMemoryForTheTimerTheObjectHasNone)
{
    lv_obj_t *o = nullptr;
    for (int nth = 1; nth <= 30 && o == nullptr; nth++) {
        lv_alloc_failure fail(nth);
        lv_obj_t *made = lv_wid_timer_create(scr);
        if (made != nullptr && lv_wid_timer_get(made) == nullptr) {
            o = made;
        } else if (made != nullptr) {
            lv_obj_del(made);
        }
    }
    ASSERT_NE(o, nullptr) << "one of the first allocations is the timer's";
    lv_wid_timer_set_period(o, 10);
    lv_wid_timer_resume(o);
    run(100);
    lv_obj_del(o);
}

} // namespace
