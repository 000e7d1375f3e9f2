// The sleep screen in the running library, on LVGL's injectable tick: the refresh thread is stopped and
// the test runs the LVGL steps itself.
#include <gtest/gtest.h>

#include <string>

#include "api/api_env.h"
#include "hmi/core/hmi_core.h"
#include "hmi/core/hmi_screen_sleep.h"
#include "hmi/core/hmi_var_find.h"
#include "support/fakes.h"

namespace {

// Which source wakes, and which restarts the countdown while awake.
struct trig_case {
    // The order matters, as the trigger tests fill the flags by position. For trig 2 they read
    // false, true, true, true: a touch does not wake the screen, but it does restart the countdown
    // while awake.
    bool touch_wakes, line_wakes, touch_restarts, line_restarts;
};

class SleepBase : public api_env::Stepped {
  protected:
    void SetUp() override
    {
        Stepped::SetUp();
        // A clean start: the countdown counts from the fake clock's now.
        restart_countdown();
    }
    static void restart_countdown()
    {
        hmi_os_thread_lock();
        hmi_screen_sleep_trig_set();
        hmi_os_thread_unlock();
    }
    static bool asleep()
    {
        hmi_os_thread_lock();
        const bool s = hmi_screen_sleep_check() == 0;
        hmi_os_thread_unlock();
        return s;
    }
    static void touch()
    {
        fake_devs::set_touch(true, 300, 300);
        // Press and release each last 60 ms, so that LVGL's input polling sees both.
        advance(60);
        fake_devs::set_touch(false);
        advance(60);
    }
    static void check_trig(const trig_case &c, int trig)
    {
        // While awake: 9 s, a source, 9 s more: still awake only when the source restarted the countdown.
        advance(9000);
        touch();
        advance(9000);
        EXPECT_EQ(!asleep(), c.touch_restarts) << "touch restarts, trig " << trig;
        // A countdown restarted by the touch is now 11 s old, past the 10 s these fixtures use, so
        // the screen sleeps whichever way the last check went.
        advance(2000);
        ASSERT_TRUE(asleep());
        touch();
        EXPECT_EQ(!asleep(), c.touch_wakes) << "touch wakes, trig " << trig;
        if (!asleep()) {
            // If the touch woke the screen, it has to fall asleep again, since the line's wake is
            // tested from sleep.
            advance(10100);
            ASSERT_TRUE(asleep());
        }
        run("get(1);");
        // The line only requests the wake; a later LVGL step carries it out.
        advance(30);
        EXPECT_EQ(!asleep(), c.line_wakes) << "line wakes, trig " << trig;
        if (asleep()) {
            // A screen that the line did not wake has no running countdown to test. With trig 0
            // and 1 the checks are expected to end here.
            return;
        }
        advance(9000);
        run("get(1);");
        advance(9000);
        EXPECT_EQ(!asleep(), c.line_restarts) << "line restarts, trig " << trig;
    }
    static uint32_t top_children()
    {
        hmi_os_thread_lock();
        const uint32_t n = lv_obj_get_child_cnt(lv_layer_top());
        hmi_os_thread_unlock();
        return n;
    }
};

// trig, time and bl of the sleep page as the fixture's parameters.
template <uint8_t Trig, uint16_t Time, uint8_t Bl> class SleepOf : public SleepBase {
    api_env::codes package_codes() const override
    {
        api_env::codes c;
        c.sleep_trig = Trig;
        c.sleep_time = Time;
        c.sleep_bl = Bl;
        return c;
    }
};

using Sleep = SleepOf<3, 10, 30>;

TEST_F(Sleep, SleepsAfterTheTimeAndWakesWithItsCodes)
{
    advance(9900);
    EXPECT_FALSE(asleep());
    advance(200);
    ASSERT_TRUE(asleep());
    EXPECT_TRUE(uart_capture::wait_for("-prints:enter;\r\n"));
    EXPECT_EQ(fake_devs::backlight(), 30);
    touch();
    EXPECT_FALSE(asleep());
    EXPECT_TRUE(uart_capture::wait_for("-prints:exit;\r\n"));
    EXPECT_EQ(fake_devs::backlight(), 100);
    EXPECT_EQ(top_children(), 0u);
}

using SleepShort = SleepOf<3, 5, 30>;

TEST_F(SleepShort, TimeUnderTenIsTen)
{
    // With a time of 5 the screen is still awake after 9.9 s and asleep after 10.1 s, just as with
    // a time of 10.
    advance(9900);
    EXPECT_FALSE(asleep());
    advance(200);
    EXPECT_TRUE(asleep());
}

using SleepSound = SleepOf<3, 30, 30>;

TEST_F(SleepSound, PlayingSoundHoldsItOff)
{
    fake_devs::set_audio_state(1);
    advance(120000);
    EXPECT_FALSE(asleep());
    fake_devs::set_audio_state(0);
    // The countdown starts over when the sound ends. With a time of 30 the screen is still awake
    // 28 s after that and asleep 31 s after it.
    advance(28000);
    EXPECT_FALSE(asleep());
    advance(3000);
    EXPECT_TRUE(asleep());
}

using SleepKeepBl = SleepOf<3, 10, 255>;

TEST_F(SleepKeepBl, Backlight255IsNeverChanged)
{
    advance(10100);
    ASSERT_TRUE(asleep());
    touch();
    ASSERT_FALSE(asleep());
    // No level at all was sent, neither on entering nor on waking. Comparing the present level
    // would not show a change that was undone.
    EXPECT_TRUE(fake_devs::backlight_levels().empty());
}

TEST_F(Sleep, SysBlSetWhileAsleepComesBackAtTheWake)
{
    advance(10100);
    ASSERT_TRUE(asleep());
    // The line sets the level and, with trig 3, also wakes the screen. The wake must bring back
    // the new 60, not the level from before the sleep.
    run("sys.bl = 60;");
    advance(30);
    EXPECT_FALSE(asleep());
    EXPECT_EQ(fake_devs::backlight(), 60);
}

#define SLEEP_TRIG_TEST(n, ...)                                                                                        \
    using SleepTrig##n = SleepOf<n, 10, 30>;                                                                           \
    TEST_F(SleepTrig##n, WakeSources)                                                                                  \
    {                                                                                                                  \
        check_trig(trig_case{__VA_ARGS__}, n);                                                                         \
    }

SLEEP_TRIG_TEST(0, false, false, false, false)
SLEEP_TRIG_TEST(1, true, false, true, false)
SLEEP_TRIG_TEST(2, false, true, true, true)
SLEEP_TRIG_TEST(3, true, true, true, true)

TEST_F(Sleep, TouchAndLineTogetherWakeOnceAndItSleepsAgain)
{
    advance(10100);
    ASSERT_TRUE(asleep());
    ASSERT_TRUE(uart_capture::wait_end("-prints:enter;\r\n"));
    uart_capture::clear();
    fake_devs::set_touch(true, 300, 300);
    feed("get(1);");
    ASSERT_TRUE(uart_capture::wait_for("-getn:1;\r\n"));
    advance(20);
    fake_devs::set_touch(false);
    advance(100);
    EXPECT_FALSE(asleep());
    advance(10100);
    EXPECT_TRUE(asleep());
    // One exit code between the two enter codes.
    ASSERT_TRUE(uart_capture::wait_end("-prints:enter;\r\n"));
    EXPECT_EQ(uart_capture::text(), "-getn:1;\r\n-prints:exit;\r\n-prints:enter;\r\n");
}

TEST_F(Sleep, ATopLayerObjectDeletedWhileAsleepRunsNoExitCode)
{
    hmi_os_thread_lock();
    lv_obj_t *popup = lv_obj_create(lv_layer_top());
    hmi_os_thread_unlock();
    advance(10100);
    ASSERT_TRUE(asleep());
    uart_capture::clear();
    hmi_os_thread_lock();
    lv_obj_del(popup);
    hmi_os_thread_unlock();
    advance(50);
    EXPECT_TRUE(asleep());
    // With trig 3 this line also asks for a wake, but no LVGL step runs before the reply is looked
    // at, so an exit code here could only come from the deletion.
    EXPECT_EQ(run("get(1);").find("exit"), std::string::npos);
}

TEST_F(Sleep, FailedEnterLeavesNothingBehind)
{
    // Sound is playing, so entering pauses it first and a failed enter has to start it again; that
    // gives the pause and play pair checked below.
    fake_devs::set_audio_state(1);
    const uint32_t mem = dll_get_mem_remain_size();
    // Fails the first allocation, then the second and so on, until an enter gets through with r at
    // 0. That walks through the failure points one by one.
    for (int nth = 1; nth < 200; nth++) {
        fake_devs::clear_audio_calls();
        int r;
        {
            // The failure is confined to this block, so the checks after it can allocate.
            fakes::alloc_failure fail(nth);
            hmi_os_thread_lock();
            r = hmi_screen_sleep_enter(2);
            hmi_os_thread_unlock();
        }
        if (r == 0) {
            break;
        }
        EXPECT_EQ(top_children(), 0u) << nth;
        EXPECT_EQ(dll_get_mem_remain_size(), mem) << nth;
        const auto calls = fake_devs::audio_calls();
        ASSERT_EQ(calls.size(), 2u) << nth;
        EXPECT_EQ(calls[0].op, "pause");
        EXPECT_EQ(calls[1].op, "play");
    }
    // Catches as well a loop that ran out at 200 without a successful enter.
    EXPECT_TRUE(asleep());
}

TEST_F(Sleep, LinesWhileAsleepNameTheSleepPage)
{
    advance(10100);
    ASSERT_TRUE(asleep());
    ASSERT_TRUE(uart_capture::wait_for("-prints:enter;\r\n"));
    // trig 3: the line runs first, on the sleep page's widgets, then wakes.
    EXPECT_EQ(run("s1.val = 5; get(s1.val);"), "-getn:5;\r\n");
    hmi_os_thread_lock();
    // Still asleep, yet after the line names are looked up on the normal page again: the sleep
    // page serves just while the line runs.
    EXPECT_EQ(hmi_var_find_get_page(), hmi_page_get_cur());
    hmi_os_thread_unlock();
    advance(30);
    EXPECT_FALSE(asleep());
    ASSERT_TRUE(uart_capture::wait_for("-prints:exit;\r\n"));
    EXPECT_EQ(run("get(s1.val);"), "err:1;\r\n");
}

TEST_F(Sleep, AWakePendingAtARestartNeverFires)
{
    advance(10100);
    ASSERT_TRUE(asleep());
    run("get(1);");
    // The wake is pending: the restart's stop runs it at once, the new runtime never sees the timer.
    ASSERT_EQ(dll_main_init(nullptr, 0), 0);
    fake_devs::install();
    dll_page_dis_start(0);
    dll_stop_ref();
    advance(100);
    EXPECT_FALSE(asleep());
    EXPECT_EQ(top_children(), 0u);
}

class SleepAtStart : public SleepBase {
    api_env::codes package_codes() const override
    {
        api_env::codes c;
        c.start_page = 2;
        return c;
    }
};

// The "page" command refuses the sleep page, a start page request shows it.
TEST_F(SleepAtStart, StartPageEqualToTheSleepIdShowsIt)
{
    // Far below the 10 s minimum, so it is the start page and not the countdown that brings the
    // sleep.
    advance(50);
    EXPECT_TRUE(asleep());
}

} // namespace

namespace {

// The clock tick reaches the clocks of the shown sleep page.
TEST_F(Sleep, ClocksOfTheSleepPageFollowTheTick)
{
    fake_devs::set_rtc(fake_devs::date(2024, 3, 9, 22, 15, 0, 6));
    advance(10100);
    ASSERT_TRUE(asleep());
    auto shown = [] {
        hmi_os_thread_lock();
        const hmi_page_t *page = hmi_screen_sleep_get_page();
        lv_obj_t *clock = page != nullptr && page->wid_num > 2 ? page->wid_obj[2] : nullptr;
        // The text is copied into a string under the lock, since the label owns its buffer.
        // Without a sleep page or a clock the text is empty, so the comparison fails without a
        // crash.
        const std::string text = clock != nullptr ? lv_label_get_text(clock) : "";
        hmi_os_thread_unlock();
        return text;
    };
    advance(1000);
    EXPECT_EQ(shown(), "22:15:00");
    // The fake clock stands still while the tick advances, so its next second is set by hand.
    fake_devs::set_rtc(fake_devs::date(2024, 3, 9, 22, 15, 1, 6));
    advance(1000);
    EXPECT_EQ(shown(), "22:15:01");
}

} // namespace
