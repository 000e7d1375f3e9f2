// The exported interface through dlopen, as the host uses it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <qrcodegen.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include "dll/dll_lib.h"

using dll::lib;
using dll::log_sink;

namespace {

TEST(DllExports, EveryExportIsThereAndNothingElse)
{
    for (const std::string &name : dll::export_names) {
        EXPECT_NE(dlsym(dll::handle(), name.c_str()), nullptr) << name;
    }
    for (const char *inner : {"hmi_init", "hmi_start", "_pc_platform_init", "qel_malloc", "elog_output",
                              "hmi_uart_recv", "dll_main_request_restart", "board_init", "lv_init"}) {
        EXPECT_EQ(dlsym(dll::handle(), inner), nullptr) << inner;
    }
}

TEST(DllExports, QrEncodingIsForwardedUnchanged)
{
    const char *text = "hmisim 0123456789";
    std::vector<uint8_t> tmp_a(qrcodegen_BUFFER_LEN_MAX), tmp_b(qrcodegen_BUFFER_LEN_MAX);
    std::vector<uint8_t> qr_a(qrcodegen_BUFFER_LEN_MAX), qr_b(qrcodegen_BUFFER_LEN_MAX);
    memcpy(tmp_a.data(), text, strlen(text));
    memcpy(tmp_b.data(), text, strlen(text));
    ASSERT_TRUE(lib().qrcodegen_encodeBinary(tmp_a.data(), strlen(text), qr_a.data(), qrcodegen_Ecc_MEDIUM, 1, 40,
                                             qrcodegen_Mask_AUTO, true));
    ASSERT_TRUE(qrcodegen_encodeBinary(tmp_b.data(), strlen(text), qr_b.data(), qrcodegen_Ecc_MEDIUM, 1, 40,
                                       qrcodegen_Mask_AUTO, true));
    const int size = qrcodegen_getSize(qr_b.data());
    ASSERT_EQ(lib().qrcodegen_getSize(qr_a.data()), size);
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            ASSERT_EQ(lib().qrcodegen_getModule(qr_a.data(), x, y), qrcodegen_getModule(qr_b.data(), x, y));
        }
    }
}

TEST(DllExports, CompileCheckPassesEveryText)
{
    dll_c_compile_res_t r = lib().c_compile(0, "n0.val=1\r\n", 1);
    EXPECT_EQ(r.line, 0);
    EXPECT_EQ(r.error, 0);
    ASSERT_NE(r.message, nullptr);
    EXPECT_STREQ(r.message, "");
}

TEST(DllExports, NullBuffersAndNoOpsAreHarmless)
{
    lib().uart_recv(nullptr, 16);
    const uint8_t bytes[] = {'t', 0x0D, 0x0A};
    lib().uart_recv(bytes, sizeof(bytes));
    lib().uart2_recv();
    lib().msg_download();
    lib().msg_recive_cb_register();
    lib().debug_log_out_register(nullptr);
    lib().stop_ref();
    lib().start_ref();
    EXPECT_EQ(lib().page_dis_start(0), 0);
}

TEST(DllLifecycle, DestroyWithoutInitDoesNothing)
{
    EXPECT_EQ(lib().main_destroy(), 0);
    EXPECT_EQ(lib().main_destroy(), 0);
}

// Start-up failures of the platform part: each reports its own line and returns -1.
TEST(DllLifecycle, PlatformStartUpFailuresReturnMinusOne)
{
    const std::string long_root(DLL_ROOT_MAX + 1, 'r');
    const std::string missing_root = "/nonexistent/hmisim-root";
    struct {
        const char *what;
        const char *root;
        int hwnd;
        std::vector<std::string> lines;
    } cases[] = {
        {"root too long", long_root.c_str(), 0, {"root path len > 1024!!", "_pc_platform_init error: -10"}},
        {"window without root", nullptr, 1, {"_pc_platform_init error: -10"}},
        {"storage cannot be mounted", missing_root.c_str(), 0, {"_pc_platform_init error: -3"}},
    };
    log_sink::capture();
    for (const auto &c : cases) {
        log_sink::clear();
        EXPECT_EQ(lib().main_init(c.root, c.hwnd), -1) << c.what;
        for (const std::string &line : c.lines) {
            EXPECT_NE(log_sink::text().find(line), std::string::npos) << c.what << ": " << line << "\n"
                                                                      << log_sink::text();
        }
        // A failed start-up leaves nothing up.
        EXPECT_EQ(lib().main_destroy(), 0) << c.what;
    }
}

TEST(DllLifecycle, InitThenDestroyTwice)
{
    ASSERT_EQ(lib().main_init(nullptr, 0), 0);
    EXPECT_EQ(lib().main_destroy(), 1);
    EXPECT_EQ(lib().main_destroy(), 0);
}

TEST(DllLifecycle, SecondInitTearsTheFirstDown)
{
    ASSERT_EQ(lib().main_init(nullptr, 0), 0);
    ASSERT_EQ(lib().main_init(nullptr, 0), 0);
    EXPECT_EQ(lib().main_destroy(), 1);
    EXPECT_EQ(lib().main_destroy(), 0);
}

TEST(DllLogSink, TheVariablesValueAtRegistrationCounts)
{
    const std::string long_root(DLL_ROOT_MAX + 1, 'r');
    log_sink::capture();
    log_sink::clear();
    // A null pointer is ignored: the sink stays.
    lib().debug_log_out_register(nullptr);
    EXPECT_EQ(lib().main_init(long_root.c_str(), 0), -1);
    EXPECT_NE(log_sink::text().find("root path len > 1024!!"), std::string::npos);

    // A variable that holds null removes the sink, and filling it later changes nothing.
    dll_log_out_t later = nullptr;
    lib().debug_log_out_register(&later);
    later = [](const char *, int) { ADD_FAILURE() << "the sink was read after its registration"; };
    log_sink::clear();
    EXPECT_EQ(lib().main_init(long_root.c_str(), 0), -1);
    EXPECT_EQ(log_sink::text(), "");
}

// Repeated start-up and tear-down leaves the pool, the files and the threads as the first cycle left them.
TEST(DllLifecycle, InitDestroyCyclesLeakNothing)
{
    ASSERT_EQ(lib().main_init(nullptr, 0), 0);
    ASSERT_EQ(lib().main_destroy(), 1);
    const uint32_t mem = lib().get_mem_remain_size();
    const size_t fds = dll::open_fds();
    const size_t threads = dll::thread_count();
    for (int i = 0; i < 200; i++) {
        ASSERT_EQ(lib().main_init(nullptr, 0), 0) << i;
        ASSERT_EQ(lib().main_destroy(), 1) << i;
    }
    EXPECT_EQ(lib().get_mem_remain_size(), mem);
    EXPECT_EQ(dll::open_fds(), fds);
    EXPECT_EQ(dll::thread_count(), threads);
}

} // namespace

namespace {

// A host thread keeps calling the exports that take no lifecycle lock while another one initialises,
// starts and destroys the library.
TEST(DllConcurrency, ExportsFromAnotherThreadDuringCycles)
{
    std::atomic<bool> done{false};
    std::atomic<int> calls{0};
    std::thread other([&] {
        const uint8_t line[] = {'g', 'e', 't', ' ', '1', 0x0D, 0x0A};
        while (!done.load()) {
            lib().uart_recv(line, sizeof(line));
            (void)lib().get_mem_remain_size();
            (void)lib().get_code();
            (void)lib().c_compile(0, "a=1", 0);
            lib().stop_ref();
            lib().start_ref();
            calls++;
        }
    });
    for (int i = 0; i < 50; i++) {
        ASSERT_EQ(lib().main_init(nullptr, 0), 0) << i;
        EXPECT_EQ(lib().page_dis_start(0), 0);
        ASSERT_EQ(lib().main_destroy(), 1) << i;
    }
    // The other thread has run at least once before it is told to end.
    while (calls.load() == 0) {
        std::this_thread::yield();
    }
    done.store(true);
    other.join();
}

} // namespace
