// The clock tick against a fake clock device, on LVGL's injectable tick.
#include <gtest/gtest.h>

#include <ctime>

#include "board/board_dev.h"
#include "hmi/core/hmi_rtc.h"
#include "lvgl.h"
#include "support/fake_devs.h"

namespace {

using fake_devs::date;

// The time LVGL sees, in milliseconds. It moves only when a test calls run(), so the one-second
// clock timer fires at known points and no test has to sleep.
uint32_t g_ms = 0;

uint32_t fake_tick(void)
{
    return g_ms;
}

size_t timer_count()
{
    size_t n = 0;
    for (lv_timer_t *t = lv_timer_get_next(nullptr); t != nullptr; t = lv_timer_get_next(t)) {
        n++;
    }
    return n;
}

// Compares the seven calendar fields one by one and leaves out the rest of struct tm, such as
// tm_yday and tm_isdst.
bool same(const struct tm &a, const struct tm &b)
{
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday && a.tm_hour == b.tm_hour &&
           a.tm_min == b.tm_min && a.tm_sec == b.tm_sec && a.tm_wday == b.tm_wday;
}

class RtcTick : public testing::Test {
  protected:
    void SetUp() override
    {
        g_ms = 1000;
        lv_tick_set_source(fake_tick);
        lv_init();
        // Tests swap the board's clock device; TearDown puts this one back.
        saved_ = board_dev_get()->rtc;
    }
    void TearDown() override
    {
        // Comes before lv_deinit, because the clock tick is an LVGL timer.
        hmi_rtc_deinit();
        board_dev_get()->rtc = saved_;
        lv_deinit();
        lv_tick_set_source(nullptr);
    }
    static void run(uint32_t ms)
    {
        // Moves in 10 ms steps with the handler run after each, so a timer fires close to its due
        // time, not once after a big jump.
        for (uint32_t t = 0; t < ms; t += 10) {
            g_ms += 10;
            lv_timer_handler();
        }
    }
    drv_rtc_t *saved_ = nullptr;
};

TEST_F(RtcTick, ImpossibleDateIsRepairedAndWritten)
{
    // Only the year is out of range, yet date and time are reset together.
    fake_devs::set_rtc(date(2150, 5, 5, 3, 4, 5, 2));
    ASSERT_EQ(hmi_rtc_init(), 0);
    EXPECT_EQ(fake_devs::rtc_sets(), 1);
    // The weekday stays as read.
    EXPECT_TRUE(same(fake_devs::rtc_time(), date(2000, 1, 1, 0, 0, 0, 2)));
    EXPECT_TRUE(same(hmi_rtc_get_time(), fake_devs::rtc_time()));
}

TEST_F(RtcTick, EachFieldOutOfRangeIsRepaired)
{
    for (struct tm bad : {date(1899, 1, 1), date(2100, 1, 1), date(2024, 13, 1), date(2024, 0, 1), date(2024, 1, 0),
                          date(2024, 1, 32)}) {
        fake_devs::set_rtc(bad);
        ASSERT_EQ(hmi_rtc_init(), 0);
        EXPECT_EQ(fake_devs::rtc_sets(), 1);
        EXPECT_TRUE(same(hmi_rtc_get_time(), date(2000, 1, 1)));
    }
}

// The day is checked against 1 to 31 and not against its month, so this date is kept and nothing
// is written back.
TEST_F(RtcTick, ThirtiethOfFebruaryIsKept)
{
    fake_devs::set_rtc(date(2024, 2, 30, 12, 0, 0, 5));
    ASSERT_EQ(hmi_rtc_init(), 0);
    EXPECT_EQ(fake_devs::rtc_sets(), 0);
    EXPECT_TRUE(same(hmi_rtc_get_time(), date(2024, 2, 30, 12, 0, 0, 5)));
}

TEST_F(RtcTick, TheReadingFollowsTheDeviceEachSecond)
{
    fake_devs::set_rtc(date(2024, 1, 1, 10, 0, 0, 1));
    ASSERT_EQ(hmi_rtc_init(), 0);
    fake_devs::set_rtc(date(2024, 1, 1, 10, 0, 1, 1));
    // Changes the device behind the running service; the reading may follow only at the next tick.
    run(500);
    EXPECT_EQ(hmi_rtc_get_time().tm_sec, 0);
    // Brings the total to 1100 ms, past the first tick at 1000.
    run(600);
    EXPECT_EQ(hmi_rtc_get_time().tm_sec, 1);
    fake_devs::set_rtc(date(2024, 1, 1, 10, 0, 2, 1));
    run(1000);
    EXPECT_EQ(hmi_rtc_get_time().tm_sec, 2);
}

TEST_F(RtcTick, WithoutADeviceTheReadingStaysZeroed)
{
    fake_devs::set_rtc(std::nullopt);
    ASSERT_EQ(hmi_rtc_init(), 0);
    run(2000);
    EXPECT_TRUE(same(hmi_rtc_get_time(), tm{}));
}

TEST_F(RtcTick, DeinitDeletesTheTickAndZeroesTheReading)
{
    // Counted first, so timers that LVGL has of its own don't matter.
    const size_t timers = timer_count();
    fake_devs::set_rtc(date(2024, 3, 3));
    ASSERT_EQ(hmi_rtc_init(), 0);
    EXPECT_EQ(timer_count(), timers + 1);
    hmi_rtc_deinit();
    EXPECT_EQ(timer_count(), timers);
    EXPECT_TRUE(same(hmi_rtc_get_time(), tm{}));
    // A second deinit must be harmless; TearDown calls it once more.
    hmi_rtc_deinit();
}

} // namespace
