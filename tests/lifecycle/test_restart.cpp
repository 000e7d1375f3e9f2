// The restart the "reset" command asks for, run by the refresh thread; linked with the system itself,
// which makes the request that no export offers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "board/pc/dll_api/dll_main.h"
#include "support/pkg_writer.h"
#include "support/temp_root.h"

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
    const uint32_t mem = dll_get_mem_remain_size();
    const size_t fds = entries("/proc/self/fd");
    const size_t threads = entries("/proc/self/task");
    for (size_t i = 2; i <= 201; i++) {
        dll_main_request_restart();
        ASSERT_TRUE(wait_count("restart done", i)) << i;
    }
    EXPECT_EQ(dll_get_mem_remain_size(), mem);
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
