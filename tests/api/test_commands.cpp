// The command table through the serial link: each command's replies, warnings and effects, byte for
// byte as the host receives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "api/api_env.h"
#include "hmi/core/hmi_api.h"
#include "hmi/core/hmi_page_dis.h"
#include "hmi/core/hmi_var_find.h"
#include "hmi/wid/hmi_wid/wid_chart.h"
#include "hmi/wid/lv_wid/lv_wid_chart.h"

namespace {

using api_env::Runtime;

std::string err(int n)
{
    return "err:" + std::to_string(n) + ";\r\n";
}

std::string war(int n)
{
    return "war:" + std::to_string(n) + ";\r\n";
}

struct reply_case {
    std::string line;
    std::string reply;
};

class Commands : public Runtime {};

// Every command's answers: replies, warnings and errors of one line each.
const std::vector<reply_case> &reply_cases()
{
    // 200 opening and 200 closing parentheses around one digit, nested deeper than the parser
    // accepts; the last row expects error 13 for it.
    const std::string deep = std::string(200, '(') + "1" + std::string(200, ')');
    // Built on the first call and shared with the flood test, which uses the lines as seeds. Ten
    // %d with eight values print 1234567800: a conversion without a value prints 0. printh(10)
    // sends the one byte 0x10, while printh(258) sends four bytes, lowest first (258 = 0x0102);
    // that expected string needs its explicit length, or it would end at the first zero byte. A
    // warning lets the rest of the line run, as page(99); get(1); shows.
    static const std::vector<reply_case> cases = {
        {"get(7);", "-getn:7;\r\n"},
        {"get(\"ab\");", "-gets:ab;\r\n"},
        {"get(p1);", err(4)},
        {"prints(\"%d-%s\", 5, \"ab\");", "-prints:5-ab;\r\n"},
        {"prints(\"%s\", 5);", "-prints:(null);\r\n"},
        {"prints(\"%f\", 1);", "-prints:0.000000;\r\n"},
        {"prints(\"%p\", 1);", "-prints:(nil);\r\n"},
        {"prints(\"%*d\", 4, 7);", "-prints:   7;\r\n"},
        {"prints(\"%n%d\", 1, 2);", "-prints:2;\r\n"},
        {"prints(\"%d%d%d%d%d%d%d%d%d%d\", 1, 2, 3, 4, 5, 6, 7, 8);", "-prints:1234567800;\r\n"},
        {"prints(5);", err(4)},
        {"play(70000, 0);", war(131)},
        {"play(3, 2);", war(131)},
        {"play(9, 1);", war(132)},
        {"move(p1, 0, 0, 100, 50, 500, 6);", war(131)},
        {"move(p1, 0, 0, 40000, 50, 500, 0);", war(131)},
        {"move(p1, 0, 0, 100, 50, 70000, 0);", war(131)},
        {"move(0, 0, 0, 100, 50, 500, 0);", war(130)},
        {"move(99, 0, 0, 100, 50, 500, 0);", war(130)},
        {"click(0, 0);", war(134)},
        {"click(99, 0);", war(130)},
        {"click(p1, 2);", war(131)},
        {"vis(p1, 2);", war(131)},
        {"vis(99, 1);", war(130)},
        {"vis(page1.g1, 1);", war(130)},
        {"cadd(p1, 0, 1);", war(130)},
        {"cadd(ch, 4, 1);", war(131)},
        {"cadd(ch, 0, 256);", war(131)},
        {"cadd(ch, 3, 255);", ""},
        {"cclear(p1, 0);", war(130)},
        {"cclear(ch, 4);", war(131)},
        {"caddt(p1, 0, 5);", war(130)},
        {"caddt(ch, 0, 1025);", war(131)},
        {"int a; int b; covx(a, b, 0, 0);", war(133)},
        {"covx(p1.val, p1.txt.str, 70000, 0);", war(131)},
        {"covx(p1.txt.str, p1.id, 0, 0);", err(2)},
        {"randset(1, 10);", ""},
        {"version();", "-version:V0.3.0.2;\r\n"},
        {"get_code();", "-get_code:5;\r\n"},
        {"set_model(0);", "-set_model: OK;\r\n"},
        {"set_model(1);", "-set_model: ERROR;\r\n"},
        {"get_sdsize();", ""},
        {"printh(41 42 0D 0A);", "AB\r\n"},
        {"printh(258);", std::string("\x02\x01\x00\x00", 4)},
        {"printh(\"ab\");", "ab"},
        {"printh(10);", "\x10"},
        {"rtcs(2100, 1, 1, 0, 0, 0);", war(131)},
        {"rtcs(1999, 1, 1, 0, 0, 0);", war(131)},
        {"rtcs(2024, 13, 1, 0, 0, 0);", war(131)},
        {"rtcs(2024, 1, 32, 0, 0, 0);", war(131)},
        {"rtcs(2024, 1, 1, 24, 0, 0);", war(131)},
        {"rtcs(2024, 1, 1, 0, 60, 0);", war(131)},
        {"rtcs(2024, 1, 1, 0, 0, 60);", war(131)},
        {"beep(70000, 1000);", war(131)},
        {"beep(10, 70000);", war(131)},
        {"page(99);", war(129)},
        {"page(2);", war(129)},
        {"page(99); get(1);", war(129) + "-getn:1;\r\n"},
        {"foo(1);", err(1)},
        {"x=1;", err(1)},
        {"sys.dir=1;", err(2)},
        {"page();", err(3)},
        {"page(1, 2);", err(3)},
        {"page(\"a\");", err(4)},
        {"int a, a;", err(5)},
        {"int abcdefghijabcdefghijabcdefghijk;", err(6)},
        {"int 5;", err(7)},
        {"get(1)", "-getn:1;\r\n" + err(8)},
        {"if(){}", err(9)},
        {"get(-\"a\");", err(10)},
        {"get(1/0);", err(11)},
        {"get(" + deep + ");", err(13)},
    };
    return cases;
}

TEST_F(Commands, RepliesWarningsAndErrors)
{
    for (const reply_case &c : reply_cases()) {
        EXPECT_EQ(run(c.line), c.reply) << c.line;
    }
}

// A successful page command ends its line: get(5) behind it gives no reply, whereas the refused
// page(99) in the table lets the next command run. The page can be named by number or by object.
TEST_F(Commands, PageSwitchesAndEndsTheLine)
{
    EXPECT_EQ(run("page(1); get(5);"), "");
    EXPECT_TRUE(wait_page(1));
    back_to_page0();
    uart_capture::clear();
    EXPECT_EQ(run("page(page1);"), "");
    EXPECT_TRUE(wait_page(1));
    back_to_page0();
    // The last check compares the captured text exactly, so notices from the earlier switches have
    // to go first.
    uart_capture::clear();
    // The first of two requests in one line is shown.
    EXPECT_EQ(run("page(1); page(0);"), "");
    ASSERT_TRUE(wait_page(1));
    EXPECT_EQ(uart_capture::text(2), "-pid:1\r\n");
}

TEST_F(Commands, LongestPrintsReplyArrivesWhole)
{
    // Far wider than a reply can be. It is the padding that gets cut, since the digit and the line
    // end still arrive: 8 for the prefix, 1011 spaces, 1 digit and 3 for the ending make 1023.
    const std::string reply = run("prints(\"%2000000000d\", 1);");
    ASSERT_EQ(reply.size(), 1023u);
    EXPECT_EQ(reply, "-prints:" + std::string(1011, ' ') + "1;\r\n");
}

TEST_F(Commands, PlayReachesThePlayerWithSeekAndLoop)
{
    using fake_devs::audio_call;
    // A sound given by number reaches the player as four bytes, two of 0xFF and then the number
    // low byte first, so 3 becomes FF FF 03 00. The length is passed because the last byte is
    // zero.
    const std::string id3("\xFF\xFF\x03\x00", 4);
    EXPECT_EQ(run("play(3, 1);"), "");
    EXPECT_EQ(run("play(\"a.mp3\", 0);"), "");
    // The whole list is compared, so order counts too: play, then seek to 0, then loop with the
    // command's second argument.
    EXPECT_EQ(fake_devs::audio_calls(), (std::vector<audio_call>{{"play", id3, 0},
                                                                 {"seek", id3, 0},
                                                                 {"loop", id3, 1},
                                                                 {"play", "a.mp3", 0},
                                                                 {"seek", "a.mp3", 0},
                                                                 {"loop", "a.mp3", 0}}));
    fake_devs::set_audio_play_result(-1);
    EXPECT_EQ(run("play(3, 0);"), war(132));
}

// LVGL events that reach an object, recorded from its first callback on.
struct event_log {
    static void cb(lv_event_t *e)
    {
        // The log is reached through the user data pointer, so it has to outlive the registration;
        // a log on a test's stack must be unregistered before the test returns.
        static_cast<event_log *>(lv_event_get_user_data(e))->codes.push_back(lv_event_get_code(e));
    }
    std::vector<lv_event_code_t> codes;
    bool saw(lv_event_code_t c) const
    {
        return std::find(codes.begin(), codes.end(), c) != codes.end();
    }
};

// Gives null when the shown page has no such object. The lock covers the lookup alone, so the
// pointer is good just until the page changes or the object is deleted, and the caller must lock
// again before touching it.
lv_obj_t *object_of(u16 id)
{
    hmi_os_thread_lock();
    lv_obj_t *obj = hmi_var_find_wid_by_id(id);
    hmi_os_thread_unlock();
    return obj;
}

TEST_F(Commands, ClickRunsTheCodeThenReleases)
{
    lv_obj_t *p1 = object_of(1);
    ASSERT_NE(p1, nullptr);
    event_log log;
    hmi_os_thread_lock();
    lv_obj_add_event_cb(p1, event_log::cb, LV_EVENT_ALL, &log);
    hmi_os_thread_unlock();
    EXPECT_EQ(run("click(p1, 0);"), "-prints:c1;\r\n");
    hmi_os_thread_lock();
    // Copied under the lock, because events are recorded while LVGL runs and the vector could grow
    // during the search.
    const std::vector<lv_event_code_t> codes = log.codes;
    lv_obj_remove_event_cb_with_user_data(p1, event_log::cb, &log);
    hmi_os_thread_unlock();
    const auto clicked = std::find(codes.begin(), codes.end(), LV_EVENT_CLICKED);
    ASSERT_NE(clicked, codes.end());
    // Searching from the clicked event onwards proves the order; a release that came before it
    // would not count.
    EXPECT_NE(std::find(clicked, codes.end(), LV_EVENT_RELEASED), codes.end());
    // The second argument picks the code to run: 0 gave c1, 1 gives p1. The widget may also be
    // named by its number.
    EXPECT_EQ(run("click(1, 1);"), "-prints:p1;\r\n");
}

TEST_F(Commands, ClickOnACheckableTypeChecksAndUnchecks)
{
    lv_obj_t *cb = object_of(3);
    ASSERT_NE(cb, nullptr);
    run("click(cb, 1);");
    hmi_os_thread_lock();
    EXPECT_TRUE(lv_obj_has_state(cb, LV_STATE_CHECKED));
    hmi_os_thread_unlock();
    // Checked again, the checked code runs again: it reads the box's val.
    EXPECT_EQ(run("click(cb, 1);"), "-getn:1;\r\n");
    run("click(cb, 0);");
    hmi_os_thread_lock();
    EXPECT_FALSE(lv_obj_has_state(cb, LV_STATE_CHECKED));
    hmi_os_thread_unlock();
}

TEST_F(Commands, ElevenClicksRunTenCodes)
{
    // All eleven clicks sit in one line. Ten of them run and one is dropped without a warning,
    // since the reply has to match exactly.
    std::string line;
    for (int i = 0; i < 11; i++) {
        line += "click(p2, 0);";
    }
    std::string expected;
    for (int i = 0; i < 10; i++) {
        expected += "-prints:k;\r\n";
    }
    EXPECT_EQ(run(line), expected);
}

TEST_F(Commands, ClickedCodeRepliesBeforeTheLinesError)
{
    // The unknown name x is an error, but the click before it is still delivered, and its reply
    // goes out ahead of the error.
    EXPECT_EQ(run("click(p1, 0); x=1;"), "-prints:c1;\r\n" + err(1));
}

class ClickChain : public Runtime {
    api_env::codes package_codes() const override
    {
        api_env::codes c;
        c.p1_click = "click(p2, 0);";
        c.p2_click = "click(p1, 0);";
        return c;
    }
};

TEST_F(ClickChain, ChainBackToTheFirstWidgetWarns135)
{
    // One warning and no more: p1's code clicks p2, and the click from there back on p1 is
    // refused, which ends the chain.
    EXPECT_EQ(run("click(p1, 0);"), war(135));
}

// Delete a widget's object behind the page's back; the page record forgets it, so that the page's
// release does not reach it. The caller holds the global lock.
void delete_behind(lv_obj_t *obj)
{
    hmi_page_t *page = hmi_page_get_cur();
    for (u8 i = 0; i < page->wid_num; i++) {
        if (page->wid_obj[i] == obj) {
            page->wid_obj[i] = nullptr;
        }
    }
    lv_obj_del(obj);
}

TEST_F(Commands, ObjectGoneBeforeTheDrainIsSkipped)
{
    lv_obj_t *p1 = object_of(1);
    ASSERT_NE(p1, nullptr);
    // The click is queued; the object dies before the next line's drain delivers it.
    hmi_os_thread_lock();
    c_parser_val_t args[C_PARSER_ARGS] = {};
    args[0].type = C_PARSER_TYPE_I32;
    args[0].val = 1;
    args[1].type = C_PARSER_TYPE_I32;
    // The handler is called directly, with the lock held from here through the deletion, so that
    // no other thread can deliver the queued click while the object still exists.
    hmi_api_click(args);
    delete_behind(p1);
    hmi_os_thread_unlock();
    EXPECT_EQ(run("get(2);"), "-getn:2;\r\n");
}

void delete_on_click(lv_event_t *e)
{
    if (lv_event_get_code(e) == LV_EVENT_CLICKED) {
        *static_cast<bool *>(lv_event_get_user_data(e)) = true;
        // The object dies while its own event is still being handled, which click has to notice
        // before it sends the release.
        delete_behind(lv_event_get_target(e));
    }
}

TEST_F(Commands, ClickWhoseEventDeletesTheObjectSendsNothingMore)
{
    lv_obj_t *p1 = object_of(1);
    ASSERT_NE(p1, nullptr);
    bool deleted = false;
    hmi_os_thread_lock();
    // LVGL calls an object's callbacks in the order they were added, so this one comes after the
    // widget's own. It needs no removal, as it goes with the object.
    lv_obj_add_event_cb(p1, delete_on_click, LV_EVENT_ALL, &deleted);
    hmi_os_thread_unlock();
    // The widget's own code runs first; the release is not sent to the deleted object.
    EXPECT_EQ(run("click(p1, 0);"), "-prints:c1;\r\n");
    EXPECT_TRUE(deleted);
    EXPECT_EQ(object_of(1), nullptr);
}

TEST_F(Commands, VisHidesAndShows)
{
    lv_obj_t *p1 = object_of(1);
    ASSERT_NE(p1, nullptr);
    run("vis(p1, 0);");
    hmi_os_thread_lock();
    EXPECT_TRUE(lv_obj_has_flag(p1, LV_OBJ_FLAG_HIDDEN));
    hmi_os_thread_unlock();
    run("vis(1, 1);");
    hmi_os_thread_lock();
    EXPECT_FALSE(lv_obj_has_flag(p1, LV_OBJ_FLAG_HIDDEN));
    hmi_os_thread_unlock();
}

TEST_F(Commands, ChartTransferWritesPointsThenLinesWork)
{
    // The start notice follows the quiet gap after the line; the announced bytes end the transfer.
    uart_capture::clear();
    feed("caddt(ch, 0, 5);");
    ASSERT_TRUE(uart_capture::wait_end("-caddt:start;\r\n"));
    const uint8_t data[5] = {10, 20, 30, 40, 50};
    // Raw bytes, one per point and without a line end: the announced count alone tells where they
    // stop.
    dll_uart_recv(data, sizeof(data));
    ASSERT_TRUE(uart_capture::wait_end("-caddt:end;\r\n"));
    EXPECT_EQ(uart_capture::text(), "-caddt:start;\r\n-caddt:end;\r\n");
    EXPECT_EQ(run("get(1);"), "-getn:1;\r\n");
    lv_obj_t *ch = object_of(4);
    ASSERT_NE(ch, nullptr);
    std::vector<lv_coord_t> got;
    u16 next = 0;
    hmi_os_thread_lock();
    // If no series is found, got stays empty and the comparison below fails instead of reading
    // through null.
    if (lv_chart_series_t *ser = wid_chart_series_get(ch, 0)) {
        got.assign(ser->y_points, ser->y_points + 5);
        next = lv_wid_chart_get_x_start_point(ch, ser);
    }
    hmi_os_thread_unlock();
    EXPECT_EQ(got, (std::vector<lv_coord_t>{10, 20, 30, 40, 50}));
    EXPECT_EQ(next, 5);
}

TEST_F(Commands, ChartTransferAfterAPageSwitchIsDiscarded)
{
    uart_capture::clear();
    feed("caddt(ch, 0, 5);");
    ASSERT_TRUE(uart_capture::wait_end("-caddt:start;\r\n"));
    // The chart's page goes before the data comes.
    hmi_os_thread_lock();
    // Requested directly and not by a page line, since bytes on the link would now be taken as
    // chart data.
    hmi_page_request(1);
    hmi_os_thread_unlock();
    ASSERT_TRUE(wait_page(1));
    const uint8_t data[5] = {1, 2, 3, 4, 5};
    dll_uart_recv(data, sizeof(data));
    // The end notice comes even though the chart is gone: the five bytes still have to be taken
    // off the link, or they would be read as the start of the next line.
    ASSERT_TRUE(uart_capture::wait_end("-caddt:end;\r\n"));
    back_to_page0();
    std::vector<lv_coord_t> got;
    hmi_os_thread_lock();
    lv_obj_t *ch = hmi_var_find_wid_by_id(4);
    if (lv_chart_series_t *ser = ch != nullptr ? wid_chart_series_get(ch, 0) : nullptr) {
        got.assign(ser->y_points, ser->y_points + 5);
    }
    hmi_os_thread_unlock();
    EXPECT_EQ(got, std::vector<lv_coord_t>(5, LV_CHART_POINT_NONE)) << "the rebuilt chart starts empty";
    EXPECT_EQ(run("get(1);"), "-getn:1;\r\n");
}

TEST_F(Commands, CovxConvertsBetweenTextAndNumber)
{
    // The third argument limits the length, and 0 sets no limit. Reading text, 3 takes the first
    // three characters, so "12345" gives 123. Writing text, 2 leaves room for one character, so 77
    // gives "7".
    EXPECT_EQ(run("p1.val = 42; covx(p1.val, p1.txt.str, 0, 0); get(p1.txt.str);"), "-gets:42;\r\n");
    EXPECT_EQ(run("p1.txt.str = \"12345\"; covx(p1.txt.str, p1.val, 3, 0); get(p1.val);"), "-getn:123;\r\n");
    // The number is too large for val: the command warns and val ends at 1000, neither at the old
    // 123 nor at 99999.
    EXPECT_EQ(run("covx(\"99999\", p1.val, 0, 0); get(p1.val);"), war(128) + "-getn:1000;\r\n");
    EXPECT_EQ(run("covx(77, p1.txt.str, 2, 0); get(p1.txt.str);"), "-gets:7;\r\n");
}

TEST_F(Commands, RandsetRanges)
{
    run("randset(10, 1);");
    for (int i = 0; i < 30; i++) {
        const std::string r = run("get(sys.rand);");
        ASSERT_EQ(r.rfind("-getn:", 0), 0u) << r;
        // The prefix has six characters, and stoi stops at the semicolon.
        const int v = std::stoi(r.substr(6));
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 10);
    }
    // The whole range: a span of 0, no division by it.
    run("randset(-2147483647 - 1, 2147483647);");
    // From the lowest to the highest 32-bit number there are 2^32 values, which wraps to 0 in 32
    // bits. Any number will do here, so just the prefix is checked.
    EXPECT_EQ(run("get(sys.rand);").rfind("-getn:", 0), 0u);
}

TEST_F(Commands, AckGoesWholeInOneCall)
{
    EXPECT_EQ(run("ack();"), "-ack;\r\n");
    const std::vector<std::string> calls = uart_capture::calls();
    // The joined text would look the same if the reply went out in pieces, so the separate calls
    // are searched for one that holds all of it.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "-ack;\r\n"), calls.end());
}

TEST_F(Commands, UpdateRepliesWholeThenTheLinkIsDeaf)
{
    uart_capture::clear();
    feed("update(0);");
    ASSERT_TRUE(uart_capture::wait_for("-update:ok;\r\n"));
    EXPECT_EQ(uart_capture::calls(), std::vector<std::string>{"-update:ok;\r\n"});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    feed("get(1);");
    // Silence cannot be waited for, so a fixed 200 ms gives an unwanted reply time to appear.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(uart_capture::text(), "-update:ok;\r\n");
}

TEST_F(Commands, RtcsSetsTheClockWithTheWeekday)
{
    run("rtcs(2024, 1, 1, 10, 20, 30);");
    struct tm t = fake_devs::rtc_time();
    EXPECT_EQ(t.tm_sec, 30);
    EXPECT_EQ(t.tm_min, 20);
    EXPECT_EQ(t.tm_hour, 10);
    EXPECT_EQ(t.tm_mday, 1);
    // tm counts months from 0 and years from 1900, so January 2024 is 0 and 124. The command takes
    // no weekday; it is worked out from the date: 1 January 2024 was a Monday (1), the 7th a
    // Sunday (0).
    EXPECT_EQ(t.tm_mon, 0);
    EXPECT_EQ(t.tm_year, 124);
    EXPECT_EQ(t.tm_wday, 1);
    run("rtcs(2024, 1, 7, 0, 0, 0);");
    EXPECT_EQ(fake_devs::rtc_time().tm_wday, 0);
    EXPECT_EQ(run("rtcs(2024, 2, 30, 0, 0, 0);"), "");
    EXPECT_EQ(fake_devs::rtc_time().tm_mday, 30);
}

TEST_F(Commands, BeepReachesTheBeeper)
{
    EXPECT_EQ(run("beep(10, 1000);"), "");
    EXPECT_TRUE(wait_until([] { return fake_devs::beeps() == 1; }, 30));
}

} // namespace

namespace {

// A megabyte of the command lines in random order, as fast as the host can push it; the
// receive queue drops what does not fit, lines are cut. Afterwards a line is answered again.
TEST_F(Commands, MegabyteFloodLeavesTheLinkWorking)
{
    std::vector<std::string> seeds;
    // The table holds no update line, which would leave the link deaf, as the update test shows.
    for (const reply_case &c : reply_cases()) {
        seeds.push_back(c.line + "\r\n");
    }
    // Cut lines and lone line ends too.
    seeds.push_back("get(\"a");
    seeds.push_back("\r\n");
    std::string flood;
    uint32_t r = 12345;
    while (flood.size() < (1u << 20)) {
        r = r * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the index is taken from
        // higher ones.
        const std::string &s = seeds[(r >> 8) % seeds.size()];
        flood += s;
    }
    dll_uart_recv(reinterpret_cast<const uint8_t *>(flood.data()), (uint32_t)flood.size());
    EXPECT_TRUE(wait_until(
        [] {
            // Each try starts from an empty capture and sends the probe again, since an earlier
            // one may have been dropped by a full queue or joined to a cut line.
            uart_capture::clear();
            feed("get(424242);");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // 424242 is in no seed, so the reply can only come from the probe. It is searched for,
            // not compared, because remaining flood lines may still answer around it.
            return uart_capture::text().find("-getn:424242;\r\n") != std::string::npos;
        },
        60, 100));
}

} // namespace
