// The system variables through command lines: every name read, the writable ones written with their
// ranges and setters, the read-only ones refused.
#include <gtest/gtest.h>

#include <string>

#include "api/api_env.h"

namespace {

using api_env::Runtime;

// Sends command lines through run() and compares the exact reply text: -getn for a value, err for
// a refusal, war for a warning. Fake devices stand behind the variables, so a test sets their
// state before a read or inspects it after a write. Touch and page changes are polled for with
// wait_until and wait_page instead of being expected in the next reply.
class SysVar : public Runtime {};

std::string getn(long v)
{
    return "-getn:" + std::to_string(v) + ";\r\n";
}

TEST_F(SysVar, EveryNameReads)
{
    // The values of year to week in the table are the fields of this date; its last argument, 2,
    // is the weekday.
    fake_devs::set_rtc(fake_devs::date(2024, 3, 5, 6, 7, 8, 2));
    // The random range lives as long as the process: 0..0 is the range before any "randset".
    run("randset(0, 0);");
    const struct {
        const char *name;
        long value;
    } cases[] = {
        {"dir", 0},     {"bl", 100},  {"ten", 1},  {"vol", 0},   {"pid", 0},   {"ben", 0},  {"code", 5},
        {"baud", 7},    {"addr", -1}, {"mask", 1}, {"tchx", -1}, {"tchy", -1}, {"rand", 0}, {"audio", 0},
        {"year", 2024}, {"month", 3}, {"day", 5},  {"hour", 6},  {"min", 7},   {"sec", 8},  {"week", 2},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run(std::string("get(sys.") + c.name + ");"), getn(c.value)) << c.name;
    }
    // An unknown name answers err:1, while a write to a known read-only name answers err:2.
    EXPECT_EQ(run("get(sys.nosuch);"), "err:1;\r\n");
}

TEST_F(SysVar, ReadOnlyNamesAreRefused)
{
    for (const char *name : {"dir", "code", "baud", "year", "month", "day", "hour", "min", "sec", "week"}) {
        EXPECT_EQ(run(std::string("sys.") + name + " = 1;"), "err:2;\r\n") << name;
    }
    // The loop tried to write 1, so reading 0 shows that the refused write stored nothing.
    EXPECT_EQ(run("get(sys.dir);"), getn(0));
}

TEST_F(SysVar, WritesClampWithWarning128)
{
    // Write and read share one line, so the warning comes first: 150 gives war:128, then 100. A
    // value in range gives no warning, and tchx drops the write silently.
    const struct {
        const char *line;
        const char *reply;
    } cases[] = {
        {"sys.bl = 150; get(sys.bl);", "war:128;\r\n-getn:100;\r\n"},
        {"sys.ben = 5; get(sys.ben);", "war:128;\r\n-getn:1;\r\n"},
        {"sys.mask = 2; get(sys.mask);", "war:128;\r\n-getn:1;\r\n"},
        {"sys.vol = -1; get(sys.vol);", "war:128;\r\n-getn:0;\r\n"},
        {"sys.addr = 5; get(sys.addr);", "-getn:5;\r\n"},
        {"sys.tchx = 5; get(sys.tchx);", "-getn:-1;\r\n"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run(c.line), c.reply) << c.line;
    }
}

TEST_F(SysVar, SettersReachTheDevices)
{
    run("sys.bl = 50;");
    EXPECT_EQ(fake_devs::backlight(), 50);
    run("sys.vol = 30;");
    EXPECT_EQ(fake_devs::volume(), 30);
    fake_devs::clear_audio_calls();
    run("sys.audio = 1; sys.audio = 2; sys.audio = 0; sys.audio = 3;");
    using fake_devs::audio_call;
    EXPECT_EQ(fake_devs::audio_calls(),
              (std::vector<audio_call>{{"play", "", 0}, {"seek", "", 0}, {"pause", "", 0}, {"stop", "", 0}}));
    // A read reports the device's state, not the last value written: 3 was written above, yet 2
    // comes back.
    fake_devs::set_audio_state(2);
    EXPECT_EQ(run("get(sys.audio);"), getn(2));
}

TEST_F(SysVar, TouchPointWhilePressed)
{
    fake_devs::set_touch(true, 12, 34);
    ASSERT_TRUE(wait_until([] { return run("get(sys.tchx); get(sys.tchy);") == "-getn:12;\r\n-getn:34;\r\n"; }, 30));
    // The fake touch is still pressed here, so the -1 comes from sys.ten alone.
    run("sys.ten = 0;");
    ASSERT_TRUE(wait_until([] { return run("get(sys.tchx);") == "-getn:-1;\r\n"; }, 30));
    run("sys.ten = 1;");
    fake_devs::set_touch(false);
    ASSERT_TRUE(wait_until([] { return run("get(sys.tchx);") == "-getn:-1;\r\n"; }, 30));
}

TEST_F(SysVar, ClockWithoutADevice)
{
    fake_devs::set_rtc(std::nullopt);
    EXPECT_EQ(run("get(sys.year); get(sys.month); get(sys.day); get(sys.hour); get(sys.week);"),
              getn(1900) + getn(1) + getn(1) + getn(0) + getn(0));
}

TEST_F(SysVar, PidSwitchesLikeThePageCommand)
{
    // The page switch ends the line, so get(1) never answers.
    EXPECT_EQ(run("sys.pid = 1; get(1);"), "");
    ASSERT_TRUE(wait_page(1));
    EXPECT_EQ(run("get(sys.pid);"), getn(1));
    uart_capture::clear();
    // -1 becomes 0, and the switch ends the line before the warning.
    EXPECT_EQ(run("sys.pid = -1;"), "");
    ASSERT_TRUE(wait_page(0));
    // No switch ends the line here, so the range warning 128 still follows 129. Page 2 is within
    // the range and gives 129 alone.
    EXPECT_EQ(run("sys.pid = 255;"), "war:129;\r\nwar:128;\r\n");
    EXPECT_EQ(run("sys.pid = 2;"), "war:129;\r\n");
}

} // namespace
