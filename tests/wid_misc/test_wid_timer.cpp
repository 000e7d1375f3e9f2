// The timer, variable and touch-area types on a shown page: ticks on the fake LVGL clock, the records'
// attributes through the finder, and touches.
#include "hmi/wid/hmi_wid/wid_timer.h"
#include "hmi/wid/hmi_wid/wid_touch.h"
#include "hmi/wid/hmi_wid/wid_value.h"
#include "hmi/wid/lv_wid/lv_wid_holder.h"
#include "hmi/wid/lv_wid/lv_wid_timer.h"
#include "wid_misc_env.h"

namespace {

// Drives timers, variables and touch areas from the outside: a test builds a package of records,
// loads it and shows a page, then moves the fake clock, runs script lines or clicks. Code attached
// to a timer, touch area or page adds to a numeric variable, and the test reads that variable back
// by name to learn what ran and how often. A page must be shown before its values are read or its
// objects looked up. Elapsed time is measured from wherever the previous call left the clock, so
// the order of calls within a test matters.
class TimerType : public misctest::MiscEnv {
  protected:
    /* A timer "tm0" (id 1) whose tick code is `code` plus a count in "v0.val" (id 2). */
    void show_timer(pkgw::timer_rec r, const std::string &code = {})
    {
        // The count comes before the extra code, so that code already sees the current tick
        // included.
        r.code = "v0.val = v0.val + 1;" + code;
        pkgw::value_rec v;
        v.id = 2;
        build_with({pkgw::timer_record(r), pkgw::value_record(v)}, {});
    }
    i32 ticks()
    {
        return value_of("v0.val");
    }
    /* ms until the count changes (in 5 ms steps), or `limit` + 5 when it does not. */
    uint32_t until_tick(uint32_t limit)
    {
        const i32 before = ticks();
        for (uint32_t t = 5; t <= limit; t += 5) {
            run(5);
            if (ticks() != before) {
                return t;
            }
        }
        // One step past the limit cannot be mistaken for a tick: with a limit of 1500 a tick gives
        // at most 1500, silence gives 1505.
        return limit + 5;
    }
};

TEST_F(TimerType, AOnceTimerTicksOnceAfterItsPeriodThenReadsDisabled)
{
    pkgw::timer_rec r;
    r.mode = 0;
    r.en = 1;
    // The start comes with the page shown (show() ran 60 ms of which the switch took some).
    show_timer(r);
    ASSERT_EQ(ticks(), 0);
    const uint32_t first = until_tick(600);
    // The period is 500 ms and showing the page may use up to 60 of them, hence 440 to 500.
    EXPECT_GE(first, 440u);
    EXPECT_LE(first, 500u);
    EXPECT_EQ(value_of("tm0.en"), 0);
    EXPECT_EQ(until_tick(1500), 1505u) << "no second tick";
    // "en" 1 runs it once more, a full period after the write.
    ASSERT_EQ(run_line("tm0.en = 1;"), 0);
    EXPECT_EQ(until_tick(1000), 500u);
    EXPECT_EQ(ticks(), 2);
    EXPECT_EQ(value_of("tm0.en"), 0);
    EXPECT_EQ(run_line("tm0.mode = 1;"), 2) << "read-only";
}

TEST_F(TimerType, ATimeWriteRestartsTheCount)
{
    pkgw::timer_rec r;
    r.mode = 1;
    r.en = 1;
    show_timer(r);
    // Besides checking the first tick, this leaves the clock exactly on a tick, so the next
    // measurement covers a whole period.
    ASSERT_LE(until_tick(600), 500u);
    EXPECT_EQ(until_tick(600), 500u) << "repeating";
    run(300);
    ASSERT_EQ(run_line("tm0.time = 1000;"), 0);
    // The write comes 300 ms into a period. Had the count gone on, the tick would follow after 700
    // ms; 1000 shows that it began again.
    EXPECT_EQ(until_tick(1500), 1000u);
    EXPECT_EQ(until_tick(1500), 1000u);
    // "en" 0 stops it; a write of 1 starts the period anew.
    run(400);
    ASSERT_EQ(run_line("tm0.en = 0;"), 0);
    EXPECT_EQ(until_tick(2000), 2005u);
    ASSERT_EQ(run_line("tm0.en = 1;"), 0);
    // The 400 ms that ran before the stop are not credited; otherwise this would be 600.
    EXPECT_EQ(until_tick(1500), 1000u);
}

TEST_F(TimerType, TheTickCodeStopsItsOwnTimer)
{
    pkgw::timer_rec r;
    r.mode = 1;
    r.en = 1;
    r.time = 100;
    show_timer(r, "if (v0.val >= 3) { tm0.en = 0; }");
    run(2000);
    // At 100 ms a period, 2000 ms has room for about 20 ticks. The third one raises the count to
    // 3, meets the condition and ends the run.
    EXPECT_EQ(ticks(), 3);
    EXPECT_EQ(value_of("tm0.en"), 0);
    // The LVGL timer still exists after the stop, only paused, so it can be looked up here.
    EXPECT_TRUE(lv_wid_timer_get(obj(1))->paused);
}

TEST_F(TimerType, ATimeWriteFromTheTickCodeChangesTheRunningTimer)
{
    pkgw::timer_rec r;
    r.mode = 1;
    r.en = 1;
    show_timer(r, "tm0.time = 200;");
    // The first tick still follows the record's period, because the code that writes 200 has not
    // run yet.
    ASSERT_LE(until_tick(600), 500u);
    EXPECT_EQ(until_tick(600), 200u);
    EXPECT_EQ(until_tick(600), 200u);
}

TEST_F(TimerType, APackageTimeBelowTheRangeIsTheDefault)
{
    pkgw::timer_rec r;
    r.mode = 1;
    r.en = 1;
    r.time = 20;
    show_timer(r);
    EXPECT_EQ(value_of("tm0.time"), 500);
    // The result is dropped: this only moves the clock to a tick, so that the next call measures a
    // full period.
    until_tick(600);
    EXPECT_EQ(until_tick(600), 500u);
}

TEST_F(TimerType, ADisabledTimerNeverTicksAndItsObjectIsInert)
{
    pkgw::timer_rec r;
    r.mode = 1;
    r.en = 0;
    show_timer(r);
    run(2000);
    EXPECT_EQ(ticks(), 0);
    lv_obj_t *o = obj(1);
    ASSERT_TRUE(lv_obj_check_type(o, &lv_wid_timer_class));
    // Coordinates are computed lazily by LVGL, so the layout has to be brought up to date before
    // they are read.
    lv_obj_update_layout(o);
    // The object sits one display size left of and above the origin, outside the visible page.
    EXPECT_EQ(lv_obj_get_x(o), -W);
    EXPECT_EQ(lv_obj_get_y(o), -H);
    EXPECT_EQ(lv_obj_get_width(o), 1);
    // Base writes are stored, not applied.
    ASSERT_EQ(run_line("tm0.opa = 7;"), 0);
    EXPECT_EQ(value_of("tm0.opa"), 7);
    EXPECT_EQ(lv_obj_get_style_opa(o, LV_PART_MAIN), LV_OPA_COVER);
}

// Counts every timer LVGL holds, not just those of the page; passing null to the iterator yields
// the head of the list.
static size_t timer_count()
{
    size_t n = 0;
    for (lv_timer_t *t = lv_timer_get_next(nullptr); t != nullptr; t = lv_timer_get_next(t))
        n++;
    return n;
}

// A page switch releases the timer: no tick of the page left, the LVGL timer gone, the pool's figure
// back (checked at the tear-down).
TEST_F(TimerType, APageSwitchDeletesTheTimer)
{
    pkgw::package p = package();
    pkgw::timer_rec r;
    r.mode = 1;
    r.en = 1;
    r.time = 50;
    // The tick writes to a variable of the other page. Being global, it can be reached while page0
    // is shown and keeps its count across the switch.
    r.code = "page1.n.val = page1.n.val + 1;";
    pkgw::value_rec n;
    n.name = "n";
    n.global = true;
    p.pages.push_back(page_of(page_rec("page0"), {pkgw::timer_record(r)}));
    p.pages.push_back(page_of(page_rec("page1"), {pkgw::value_record(n)}));
    ASSERT_EQ(load(p), 0);
    // Taken after loading but before showing, so LVGL's own timers are in the baseline and the
    // difference is the page's timer alone.
    const size_t loaded = timer_count();
    show(0);
    EXPECT_EQ(timer_count(), loaded + 1);
    run(500);
    const i32 counted = value_of("page1.n.val");
    // 500 ms at 50 ms a tick is about 10; 8 leaves room for the start.
    EXPECT_GE(counted, 8);
    show(1);
    const i32 at_switch = value_of("n.val");
    // The old page may still tick while the switch is under way, so up to two more counts are
    // accepted.
    EXPECT_LE(at_switch - counted, 2);
    run(1000);
    EXPECT_EQ(value_of("n.val"), at_switch);
    EXPECT_EQ(timer_count(), loaded);
}

class ValueType : public misctest::MiscEnv {};

TEST_F(ValueType, BothTypesAreReadAndWritten)
{
    pkgw::value_rec num;
    num.name = "v0";
    num.val = -42;
    pkgw::value_rec txt;
    txt.name = "v1";
    txt.id = 2;
    txt.type = 1;
    txt.str = "hello";
    txt.size = 16;
    build_with({pkgw::value_record(num), pkgw::value_record(txt)}, {});
    ASSERT_TRUE(lv_obj_check_type(obj(1), &lv_wid_holder_class));
    EXPECT_EQ(value_of("v0.val"), -42);
    // The base group is searched first: its "type" (the type-list entry's) hides the record's.
    EXPECT_EQ(value_of("v0.type"), 22);
    ASSERT_EQ(run_line("v0.val = 123456789;"), 0);
    EXPECT_EQ(value_of("v0.val"), 123456789);
    EXPECT_EQ(text_of("v1.str"), "hello");
    EXPECT_EQ(value_of("v1.size"), 16);
    ASSERT_EQ(run_line("v1.str = \"a longer text than sixteen\";"), 0);
    // The text is cut to the record's size of 16 characters, and no terminator is counted against
    // it.
    EXPECT_EQ(text_of("v1.str"), "a longer text th");
    ASSERT_EQ(run_line("v1.str = \"\";"), 0);
    EXPECT_EQ(text_of("v1.str"), "");
    EXPECT_EQ(run_line("v0.type=1;"), 2) << "read-only";
    // The finder gives the base group's "type", so the record's own one is read from the object's
    // user data.
    EXPECT_EQ(((const wid_value_t *)lv_obj_get_user_data(obj(2)))->type, 1);
    EXPECT_EQ(run_line("v1.size=3;"), 2) << "read-only";
}

TEST_F(ValueType, ASizeOfZeroTakesTheTextsLength)
{
    pkgw::value_rec txt;
    txt.type = 1;
    txt.str = "abcdef";
    txt.size = 0;
    build_with({pkgw::value_record(txt)}, {});
    EXPECT_EQ(value_of("v0.size"), 6);
    ASSERT_EQ(run_line("v0.str = \"0123456789\";"), 0);
    // The size derived from "abcdef" is 6 and stays the limit for later writes, so ten digits lose
    // their last four.
    EXPECT_EQ(text_of("v0.str"), "012345");
}

class TouchType : public misctest::MiscEnv {
  protected:
    // Press adds 1, click adds 10 and the page's click code adds 100, so the digits of the sum
    // tell which codes ran and how often.
    void show_touch(uint8_t touch)
    {
        pkgw::touch_rec t;
        t.x = 40;
        t.y = 20;
        t.w = 60;
        t.h = 40;
        t.touch = touch;
        t.press_code = "v0.val = v0.val + 1;";
        t.click_code = "v0.val = v0.val + 10;";
        pkgw::value_rec v;
        v.id = 2;
        pkgw::package p = package();
        pkgw::page_rec pr = page_rec("page0");
        pr.click_code = "v0.val = v0.val + 100;";
        p.pages.push_back(page_of(pr, {pkgw::touch_record(t), pkgw::value_record(v)}));
        ASSERT_EQ(load(p), 0);
        show(0);
    }
};

TEST_F(TouchType, ClickAndPressCodeRunInsideTheArea)
{
    show_touch(1);
    lv_obj_t *o = obj(1);
    lv_obj_update_layout(o);
    EXPECT_EQ(lv_obj_get_x(o), 40);
    EXPECT_EQ(lv_obj_get_width(o), 60);
    EXPECT_FALSE(lv_obj_has_flag(o, LV_OBJ_FLAG_SCROLLABLE));
    // Invisible: the page shows through.
    const auto f = frame();
    EXPECT_EQ(at(f, 70, 40), 0xFFFF);
    click(70, 40);
    // 1 + 10: both codes of the area ran once, and the page's did not.
    EXPECT_EQ(value_of("v0.val"), 11);
    click(10, 10);
    EXPECT_EQ(value_of("v0.val"), 111) << "outside: the page's click code";
}

TEST_F(TouchType, TouchZeroRunsNothingAndTouchesReachThePage)
{
    show_touch(0);
    click(70, 40);
    EXPECT_EQ(value_of("v0.val"), 100);
    ASSERT_EQ(run_line("tc0.touch = 1;"), 0);
    click(70, 40);
    // 100 from the first click plus 11 from this one: the written "touch" takes effect on the
    // shown page, and the area now keeps the click from the page.
    EXPECT_EQ(value_of("v0.val"), 111);
}

} // namespace
