// The compile check on a page record of its own, next to the running runtime.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "api/api_env.h"
#include "board/pc/dll_api/c_compile.h"
#include "support/log_lines.h"
#include "components/utilities/mem/qel_mem.h"

namespace {

using api_env::Runtime;

class Compile : public Runtime {};

TEST_F(Compile, ErrorsGiveLineTextAndCode)
{
    dll_c_compile_res_t r = dll_c_compile(0, "get(1);\r\nfoo(1);", 1);
    EXPECT_EQ(r.line, 2);
    EXPECT_STREQ(r.message, "foo");
    EXPECT_EQ(r.error, 1);
    r = dll_c_compile(0, "foo(1);", 1);
    EXPECT_EQ(r.line, 1);
    EXPECT_STREQ(r.message, "foo");
    EXPECT_EQ(r.error, 1);
    r = dll_c_compile(0, "p1.val = 3; get(p1.txt.str);", 1);
    EXPECT_EQ(r.line, 0);
    EXPECT_EQ(r.error, 0);
    ASSERT_NE(r.message, nullptr);
    r = dll_c_compile(0, nullptr, 1);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.line, 0);
}

TEST_F(Compile, EveryCommandRightWithOneMoreAndWithAWrongType)
{
    const struct {
        const char *name;
        const char *args;  // a right call's arguments
        const char *wrong; // the same with a wrong type, or null
    } cases[] = {
        {"page", "1", "\"a\""},
        {"get", "1", "p1"},
        {"prints", "\"x\"", "5"},
        {"play", "3, 0", "p1, 0"},
        {"move", "p1, 0, 0, 1, 1, 1, 0", "\"a\", 0, 0, 1, 1, 1, 0"},
        {"click", "p1, 0", "\"a\", 0"},
        {"vis", "p1, 1", "\"a\", 1"},
        {"cadd", "ch, 0, 1", "\"a\", 0, 1"},
        {"covx", "p1.val, p1.txt.str, 0, 0", "p1, p1.txt.str, 0, 0"},
        {"randset", "1, 2", "\"a\", 2"},
        {"reset", "", nullptr},
        {"ack", "", nullptr},
        {"update", "0", "\"a\""},
        {"rtcs", "2024, 1, 1, 0, 0, 0", "\"a\", 1, 1, 0, 0, 0"},
        {"beep", "1, 1", "\"a\", 1"},
        {"version", "", nullptr},
        {"cclear", "ch, 0", "\"a\", 0"},
        {"caddt", "ch, 0, 1", "\"a\", 0, 1"},
        {"printh", "41 42", "p1"},
        {"get_code", "", nullptr},
        {"set_model", "0", "\"a\""},
        {"get_sdsize", "", nullptr},
    };
    for (const auto &c : cases) {
        const std::string name = c.name;
        const std::string args = c.args;
        EXPECT_EQ(dll_c_compile(0, (name + "(" + args + ");").c_str(), 1).error, 0) << name;
        // prints takes further values after its format, so one more is no error there.
        if (name != "prints") {
            // A command without arguments gets a lone 1, the others a 1 at the end, so page
            // becomes page(1, 1) and must give error 3.
            const std::string more = args.empty() ? "1" : args + ", 1";
            EXPECT_EQ(dll_c_compile(0, (name + "(" + more + ");").c_str(), 1).error, 3) << name;
        }
        if (c.wrong != nullptr) {
            EXPECT_EQ(dll_c_compile(0, (name + "(" + c.wrong + ");").c_str(), 1).error, 4) << name;
        }
    }
}

TEST_F(Compile, UnloadablePageThenAValidOne)
{
    log_lines::capture log;
    dll_c_compile_res_t r = dll_c_compile(99, "get(1);", 0);
    // Line -1 tells a page that could not be loaded from an error in the text, whose lines start
    // at 1, and from success, which is 0.
    EXPECT_EQ(r.line, -1);
    EXPECT_EQ(r.message, nullptr);
    EXPECT_EQ(r.error, 13);
    EXPECT_TRUE(log.has("dll_c_compile page malloc error!"));
    r = dll_c_compile(1, "get(g1.val);", 0);
    EXPECT_EQ(r.error, 0);
}

// Counted in pool blocks with the refresh stopped: its steps allocate for a moment. Once the stop is
// followed by the global lock, no step is under way or begins.
TEST_F(Compile, OnePageIsLoadedOnceAnotherFreesIt)
{
    dll_stop_ref();
    hmi_os_thread_lock();
    hmi_os_thread_unlock();
    const uint32_t before = qel_mem_get_block_count();
    ASSERT_EQ(dll_c_compile(0, "get(p1.val);", 0).error, 0);
    const uint32_t loaded = qel_mem_get_block_count();
    // The page stays loaded after the check returns, so the count is higher; the second check of
    // page 0 must add nothing to it.
    EXPECT_GT(loaded, before);
    ASSERT_EQ(dll_c_compile(0, "get(p2.val);", 0).error, 0);
    EXPECT_EQ(qel_mem_get_block_count(), loaded);
    // Another page frees the first; an unloadable one keeps what is cached.
    ASSERT_EQ(dll_c_compile(1, "get(1);", 0).error, 0);
    // Back to page 0 before counting, since another page may take a different number of blocks.
    // Had page 1 or the first copy been left behind, the count would now be above loaded.
    ASSERT_EQ(dll_c_compile(0, "get(1);", 0).error, 0);
    EXPECT_EQ(qel_mem_get_block_count(), loaded);
    EXPECT_EQ(dll_c_compile(99, "get(1);", 0).error, 13);
    EXPECT_EQ(qel_mem_get_block_count(), loaded);
    EXPECT_EQ(dll_c_compile(0, "get(p1.val);", 0).error, 0);
    EXPECT_EQ(qel_mem_get_block_count(), loaded);
    // Frees the cached page. The count taken before the first check shows that the checks have
    // left nothing else allocated.
    c_compile_deinit();
    EXPECT_EQ(qel_mem_get_block_count(), before);
}

TEST_F(Compile, TheMessageOutlivesAFailingSerialLine)
{
    dll_c_compile_res_t r = dll_c_compile(0, "nosuch = 1;", 0);
    ASSERT_EQ(r.error, 1);
    EXPECT_EQ(run("other = 2;"), "err:1;\r\n");
    // Read after the serial line has failed on another name: if both shared one buffer, the
    // message would now be "other".
    EXPECT_STREQ(r.message, "nosuch");
}

// Checks of the shown page looping while lines and page switches run widgets' code.
TEST_F(Compile, ChecksBesideTheRunningPage)
{
    std::atomic<bool> stop{false};
    std::thread checker([&] {
        while (!stop.load()) {
            // The checked text sets p1.val and clicks p2, but the reply expected from the running
            // page is c1 alone, so nothing of the check may run there.
            EXPECT_EQ(dll_c_compile(0, "p1.val = 1; click(p2, 0);", 1).error, 0);
            EXPECT_EQ(dll_c_compile(1, "g1.val = 2;", 1).error, 0);
        }
    });
    for (int i = 0; i < 20; i++) {
        EXPECT_EQ(run("click(p1, 0); p1.val = 3;"), "-prints:c1;\r\n");
        feed("page(1);");
        ASSERT_TRUE(wait_page(1));
        back_to_page0();
        uart_capture::clear();
    }
    stop.store(true);
    // The thread uses stop by reference, so it has to end before the test returns.
    checker.join();
}

} // namespace
