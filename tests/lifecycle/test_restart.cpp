// The restart the "reset" command asks for, run by the refresh thread; linked with the system itself,
// which makes the request that no export offers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "board/pc/dll_api/dll_main.h"
#include "components/utilities/mem/qel_mem.h"
#include "support/pkg_writer.h"
#include "support/page_wait.h"
#include "support/temp_root.h"
#include "support/wait.h"
#include "support/uart_capture.h"

namespace {

std::mutex g_log_mx;
std::string g_log;

void sink(const char *line, int len)
{
    std::lock_guard<std::mutex> lk(g_log_mx);
    g_log.append(line, (size_t)len);
    g_log.push_back('\n');
}

size_t count_of(const std::string &needle)
{
    std::lock_guard<std::mutex> lk(g_log_mx);
    size_t n = 0;
    for (size_t at = g_log.find(needle); at != std::string::npos; at = g_log.find(needle, at + 1)) {
        n++;
    }
    return n;
}

// Wait (generously) until the log holds `n` lines with `needle`.
bool wait_count(const std::string &needle, size_t n)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (count_of(needle) < n) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Blocks in use once the refresh thread has shown the start page after a restart and the screen it
// replaced is gone (the bytes depend on
// where the blocks land, the blocks do not).
uint32_t blocks_when_shown()
{
    EXPECT_TRUE(wait_until([] { return page_settled(0); }, 30));
    return qel_mem_get_block_count();
}

size_t entries(const char *path)
{
    size_t n = 0;
    DIR *d = opendir(path);
    while (dirent *e = d != nullptr ? readdir(d) : nullptr) {
        n += e->d_name[0] != '.';
    }
    if (d != nullptr) {
        closedir(d);
    }
    return n;
}

class Restart : public testing::Test {
  protected:
    void SetUp() override
    {
        root_ = temp_lib_root("hmisim-restart");
        ASSERT_TRUE(pkgw::minimal().write(root_ + "/Debug/pack.zq"));
        dll_log_out_t fn = sink;
        dll_debug_log_out_register(&fn);
        ASSERT_EQ(dll_main_init(root_.c_str(), 0), 0);
        dll_page_dis_start(0);
    }
    void TearDown() override
    {
        dll_main_destroy();
        std::filesystem::remove_all(root_);
    }
    std::string root_;
};

TEST_F(Restart, RepeatedRestartsLeakNothing)
{
    dll_main_request_restart();
    ASSERT_TRUE(wait_count("restart done", 1));
    const uint32_t blocks = blocks_when_shown();
    const size_t fds = entries("/proc/self/fd");
    const size_t threads = entries("/proc/self/task");
    for (size_t i = 2; i <= 201; i++) {
        dll_main_request_restart();
        ASSERT_TRUE(wait_count("restart done", i)) << i;
    }
    EXPECT_EQ(blocks_when_shown(), blocks);
    EXPECT_EQ(entries("/proc/self/fd"), fds);
    EXPECT_EQ(entries("/proc/self/task"), threads);
}

// A restart whose init fails leaves the display off; the board stays up until destroy releases it.
TEST_F(Restart, FailedRestartLeavesTheDisplayOff)
{
    const std::string copy = root_ + "/Debug/pack_sim.zq";
    std::filesystem::resize_file(copy, 10);
    dll_main_request_restart();
    ASSERT_TRUE(wait_count("restart: init error -2, display not started", 1));
    // The refresh stays off, also when asked for, while the library is not initialised: the refresh
    // thread, which takes restart requests only while the refresh is on, leaves one on a whole working
    // copy alone.
    const size_t done = count_of("restart done");
    dll_start_ref();
    dll_page_dis_start(0);
    std::filesystem::copy_file(root_ + "/Debug/pack.zq", copy, std::filesystem::copy_options::overwrite_existing);
    dll_main_request_restart();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(count_of("restart done"), done);
    EXPECT_EQ(count_of("restart: init error"), 1u);
    EXPECT_EQ(dll_main_destroy(), 1);
    EXPECT_EQ(dll_main_destroy(), 0);
}

// A host init while the refresh thread restarts: the lifecycle lock keeps them apart.
TEST_F(Restart, HostInitDuringRestarts)
{
    for (size_t i = 1; i <= 50; i++) {
        dll_main_request_restart();
        ASSERT_EQ(dll_main_init(nullptr, 0), 0);
        dll_page_dis_start(0);
    }
    EXPECT_EQ(dll_main_destroy(), 1);
}

} // namespace

namespace {

// The "reset" command over the serial link: the runtime comes back with the start page and answers.
class ResetCommand : public Restart {
  protected:
    void SetUp() override
    {
        uart_capture::clear();
        dll_uart_send_register(uart_capture::ch1);
        dll_uart2_send_register(uart_capture::ch2);
        Restart::SetUp();
        ASSERT_TRUE(uart_capture::wait_for("-pid:0\r\n", 2));
    }
    void TearDown() override
    {
        Restart::TearDown();
        dll_uart_send_register(nullptr);
        dll_uart2_send_register(nullptr);
    }
    static void send(const std::string &line)
    {
        const std::string bytes = line + "\r\n";
        dll_uart_recv(reinterpret_cast<const uint8_t *>(bytes.data()), (uint32_t)bytes.size());
    }
    // One reset: the start page is announced again, then a line answers.
    static bool reset_once(int n)
    {
        uart_capture::clear();
        send("reset();");
        if (!wait_count("restart done", (size_t)n) || !uart_capture::wait_for("-pid:0\r\n", 2)) {
            return false;
        }
        send("get(1);");
        return uart_capture::wait_for("-getn:1;\r\n");
    }
};

TEST_F(ResetCommand, ResetShowsTheStartPageAgainAndAnswers)
{
    ASSERT_TRUE(reset_once(1));
    EXPECT_EQ(uart_capture::text(2), "-pid:0\r\n");
}

// The pool is compared by its blocks in use: where a start-up's blocks land (and so the bytes their
// headers and the grown ones take) differs from one start-up to the next.
TEST_F(ResetCommand, ResetsKeepPoolFilesAndThreads)
{
    ASSERT_TRUE(reset_once(1));
    ASSERT_TRUE(reset_once(2));
    const uint32_t blocks = qel_mem_get_block_count();
    const size_t fds = entries("/proc/self/fd");
    const size_t threads = entries("/proc/self/task");
    for (int i = 3; i <= 52; i++) {
        ASSERT_TRUE(reset_once(i)) << i;
    }
    // The refresh thread may be inside a step that allocates for a moment.
    EXPECT_TRUE(wait_until([&] { return qel_mem_get_block_count() == blocks; }, 10));
    EXPECT_EQ(entries("/proc/self/fd"), fds);
    EXPECT_EQ(entries("/proc/self/task"), threads);
}

// Bytes keep coming from a host thread while the restarts tear the link down and set it up again.
TEST_F(ResetCommand, BytesAcrossRestarts)
{
    std::atomic<bool> stop{false};
    std::thread host([&] {
        while (!stop.load()) {
            send("get(2);");
        }
    });
    for (int i = 1; i <= 20; i++) {
        dll_main_request_restart();
        ASSERT_TRUE(wait_count("restart done", (size_t)i)) << i;
    }
    stop.store(true);
    host.join();
    // The flood filled the receive queue (bytes were dropped, lines cut): a line gets through once it
    // has drained.
    EXPECT_TRUE(wait_until(
        [] {
            send("get(1);");
            return uart_capture::text().find("-getn:1;\r\n") != std::string::npos;
        },
        60, 200));
}

} // namespace
