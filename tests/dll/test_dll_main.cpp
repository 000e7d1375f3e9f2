// The exported interface through dlopen, as the host uses it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <qrcodegen.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <cstring>
#include <filesystem>
#include <regex>
#include <thread>
#include <string>
#include <vector>

#include "dll/dll_lib.h"
#include "support/pkg_writer.h"
#include "support/pkg_writer_value.h"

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

// Before any start-up there is no page to check against.
TEST(DllExports, CompileCheckWithoutAPackageCannotLoadThePage)
{
    dll_c_compile_res_t r = lib().c_compile(0, "n0.val=1\r\n", 1);
    EXPECT_EQ(r.line, -1);
    EXPECT_EQ(r.error, 13);
    EXPECT_EQ(r.message, nullptr);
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

// Start-up failures of the platform part: each reports its own line and returns -1, and leaves nothing up.
TEST(DllLifecycle, PlatformStartUpFailuresReturnMinusOne)
{
    const std::string long_root(DLL_ROOT_MAX + 1, 'r');
    dll::root_dir good(dll::demo_package());
    dll::root_dir no_package(dll::demo_package());
    std::filesystem::remove(no_package.path() + "/Debug/pack.zq");
    // The storage driver takes roots of up to 1022 characters: a root of exactly 1024 is copied whole
    // and then refused at the mount.
    dll::root_dir longest(dll::demo_package(), DLL_ROOT_MAX);
    ASSERT_EQ(longest.path().size(), (size_t)DLL_ROOT_MAX);
    struct {
        const char *what;
        const char *root;
        int hwnd;
        std::vector<std::string> lines;
    } cases[] = {
        {"root too long", long_root.c_str(), 0, {"root path len > 1024!!", "_pc_platform_init error: -10"}},
        {"window without root", nullptr, 1, {"_pc_platform_init error: -10"}},
        {"no package", no_package.path().c_str(), 0, {"copy hmi file error : -1", "_pc_platform_init error: -1"}},
        {"window that does not exist",
         good.path().c_str(),
         0x7ffffff0,
         {"boot init error! : -1", "_pc_platform_init error: -2"}},
        {"storage root too long",
         longest.path().c_str(),
         0,
         {"mount file system path error!", "_pc_platform_init error: -3"}},
    };
    log_sink::capture();
    for (const auto &c : cases) {
        log_sink::clear();
        EXPECT_EQ(lib().main_init(c.root, c.hwnd), -1) << c.what;
        for (const std::string &line : c.lines) {
            EXPECT_NE(log_sink::text().find(line), std::string::npos) << c.what << ": " << line << "\n"
                                                                      << log_sink::text();
        }
        EXPECT_EQ(lib().main_destroy(), 0) << c.what;
    }
    // The missing package leaves an empty working copy; the longest root's copy is whole.
    EXPECT_EQ(no_package.file_size("Debug/pack_sim.zq"), 0);
    EXPECT_EQ(longest.file_size("Debug/pack_sim.zq"), longest.file_size("Debug/pack.zq"));
}

// Failures of the runtime's start-up return -2 with the runtime's code, and leave nothing up.
TEST(DllLifecycle, RuntimeStartUpFailuresReturnMinusTwo)
{
    pkgw::package bad_crc = pkgw::minimal();
    bad_crc.defect.bad_header_crc = true;
    pkgw::package no_pages = pkgw::minimal();
    no_pages.pages.clear();
    // A global page record cut short: page display refuses to start.
    pkgw::package short_global = pkgw::minimal();
    short_global.pages.push_back({.widgets = {{.type = 0, .global = true, .attr = pkgw::bytes(40, 0)}}});
    struct {
        const char *what;
        std::vector<uint8_t> package;
        const char *line;
    } cases[] = {
        {"header checksum", bad_crc.build(), "hmi_init error -2"},
        {"no pages", no_pages.build(), "hmi_init error -2"},
        {"page display", short_global.build(), "hmi_init error -8"},
    };
    log_sink::capture();
    for (const auto &c : cases) {
        dll::root_dir root(c.package);
        log_sink::clear();
        EXPECT_EQ(lib().main_init(root.path().c_str(), 0), -2) << c.what;
        EXPECT_NE(log_sink::text().find(c.line), std::string::npos) << c.what << "\n" << log_sink::text();
        EXPECT_EQ(lib().main_destroy(), 0) << c.what;
    }
}

// A display that cannot be set up for the package's screen fails the start-up with the display down,
// whether a display was up before or not; the pool is as a library that was up and is down left it, and
// a later good start-up works.
TEST(DllLifecycle, DisplaySetUpFailuresReturnMinusOneWithTheDisplayDown)
{
    dll::root_dir good(dll::demo_package());
    struct {
        const char *what;
        uint16_t w, h;
        bool up_before;
    } cases[] = {
        {"width 0", 0, 240, true},
        {"two buffers do not fit", 2600, 2600, true},
        {"two buffers do not fit, nothing up before", 2600, 2600, false},
        {"one buffer does not fit", 4000, 4000, false},
    };
    ASSERT_EQ(lib().main_init(good.path().c_str(), 0), 0);
    ASSERT_EQ(lib().main_destroy(), 1);
    const uint32_t mem = lib().get_mem_remain_size();
    log_sink::capture();
    for (const auto &c : cases) {
        dll::root_dir bad(dll::demo_package(c.w, c.h));
        if (c.up_before) {
            ASSERT_EQ(lib().main_init(good.path().c_str(), 0), 0) << c.what;
            ASSERT_EQ(lib().page_dis_start(0), 0) << c.what;
        }
        log_sink::clear();
        EXPECT_EQ(lib().main_init(bad.path().c_str(), 0), -1) << c.what;
        const std::string log = log_sink::text();
        // At error level, with the start-up's tag.
        EXPECT_TRUE(std::regex_search(log, std::regex("E/dll_main +\\([0-9]+\\)hmi_disp_init error -1")))
            << c.what << "\n"
            << log;
        EXPECT_EQ(log.find("hmi_init error"), std::string::npos) << c.what << "\n" << log;
        // Nothing to start and nothing to tear down.
        EXPECT_EQ(lib().page_dis_start(0), 0) << c.what;
        lib().start_ref();
        EXPECT_EQ(lib().main_destroy(), 0) << c.what;
        EXPECT_EQ(lib().get_mem_remain_size(), mem) << c.what;
        ASSERT_EQ(lib().main_init(good.path().c_str(), 0), 0) << c.what;
        ASSERT_EQ(lib().page_dis_start(0), 0) << c.what;
        ASSERT_EQ(lib().main_destroy(), 1) << c.what;
    }
}

TEST(DllLifecycle, TheProjectsTextEncodingIsReported)
{
    for (uint8_t code : {0, 3, 5}) {
        pkgw::package p = pkgw::minimal();
        p.cfg.code = code;
        dll::root_dir root(p.build());
        ASSERT_EQ(lib().main_init(root.path().c_str(), 0), 0);
        EXPECT_EQ(lib().get_code(), code);
    }
    EXPECT_EQ(lib().main_destroy(), 1);
}

TEST(DllLifecycle, InitThenDestroyTwice)
{
    dll::root_dir root(dll::demo_package());
    ASSERT_EQ(lib().main_init(root.path().c_str(), 0), 0);
    EXPECT_EQ(lib().main_destroy(), 1);
    EXPECT_EQ(lib().main_destroy(), 0);
}

// A second full init copies the package anew; an init without root or window reuses the stored root.
TEST(DllLifecycle, SecondInitTearsTheFirstDownAndCopiesAnew)
{
    dll::root_dir root(dll::demo_package());
    ASSERT_EQ(lib().main_init(root.path().c_str(), 0), 0);
    std::filesystem::remove(root.path() + "/Debug/pack_sim.zq");
    ASSERT_EQ(lib().main_init(root.path().c_str(), 0), 0);
    EXPECT_EQ(root.file_size("Debug/pack_sim.zq"), root.file_size("Debug/pack.zq"));
    EXPECT_EQ(lib().main_init(nullptr, 0), 0);
    // A too long root is not stored: the runtime still finds the working copy below the old one.
    const std::string long_root(DLL_ROOT_MAX + 1, 'r');
    EXPECT_EQ(lib().main_init(long_root.c_str(), 0), -1);
    EXPECT_EQ(lib().main_init(nullptr, 0), 0);
    EXPECT_EQ(lib().main_destroy(), 1);
    EXPECT_EQ(lib().main_destroy(), 0);
}

// The board devices stay up through an init without root or window, and are released by destroy even
// when that init failed.
TEST(DllLifecycle, DestroyReleasesTheBoardAfterAFailedRuntimeInit)
{
    dll::root_dir root(dll::demo_package());
    ASSERT_EQ(lib().main_init(root.path().c_str(), 0), 0);
    // Break the working copy: the runtime part fails on it, the board stays up.
    std::filesystem::resize_file(root.path() + "/Debug/pack_sim.zq", 10);
    EXPECT_EQ(lib().main_init(nullptr, 0), -2);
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

// "-pid" notices on channel 2, counted.
std::atomic<int> g_pid_notices{0};
void count_notice(const void *, int)
{
    g_pid_notices++;
}

// Start the display and wait until the start page is shown (its notice counted).
bool start_shown()
{
    const int before = g_pid_notices.load();
    if (lib().page_dis_start(0) != 0) {
        return false;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (g_pid_notices.load() == before) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Repeated start-up, start page shown and tear-down leaves the pool, the files and the threads as the first
// cycle left them. (The tear-down's order of page records and objects is held by the lifecycle tests.)
TEST(DllLifecycle, InitDestroyCyclesLeakNothing)
{
    dll::root_dir root(dll::demo_package());
    lib().uart2_send_register(count_notice);
    ASSERT_EQ(lib().main_init(root.path().c_str(), 0), 0);
    ASSERT_TRUE(start_shown());
    ASSERT_EQ(lib().main_destroy(), 1);
    const uint32_t mem = lib().get_mem_remain_size();
    const size_t fds = dll::open_fds();
    const size_t threads = dll::thread_count();
    for (int i = 0; i < 200; i++) {
        ASSERT_EQ(lib().main_init(root.path().c_str(), 0), 0) << i;
        ASSERT_TRUE(start_shown()) << i;
        ASSERT_EQ(lib().main_destroy(), 1) << i;
    }
    lib().uart2_send_register(nullptr);
    EXPECT_EQ(lib().get_mem_remain_size(), mem);
    EXPECT_EQ(dll::open_fds(), fds);
    EXPECT_EQ(dll::thread_count_awaiting(threads), threads);
}

// A runtime start-up that fails on the package undoes the steps before it: the driver start-up's tasks,
// the interpreter and the serial link do not pile up over repeated failures.
TEST(DllLifecycle, FailedRuntimeStartUpsLeakNothing)
{
    pkgw::package bad = pkgw::minimal();
    bad.defect.bad_table_crc = true;
    dll::root_dir root(bad.build());
    // The figures of a library that was up and is down again.
    dll::root_dir good(dll::demo_package());
    ASSERT_EQ(lib().main_init(good.path().c_str(), 0), 0);
    ASSERT_EQ(lib().main_destroy(), 1);
    const uint32_t mem = lib().get_mem_remain_size();
    const size_t fds = dll::open_fds();
    const size_t threads = dll::thread_count();
    ASSERT_EQ(lib().main_init(root.path().c_str(), 0), -2);
    EXPECT_EQ(dll::thread_count_awaiting(threads), threads);
    for (int i = 0; i < 100; i++) {
        ASSERT_EQ(lib().main_init(i % 2 == 0 ? nullptr : root.path().c_str(), 0), -2) << i;
    }
    EXPECT_EQ(lib().get_mem_remain_size(), mem);
    EXPECT_EQ(dll::open_fds(), fds);
    EXPECT_EQ(dll::thread_count_awaiting(threads), threads);
    // A failed start-up with a root released the board as well.
    EXPECT_EQ(lib().main_destroy(), 0);
}

// The same for re-initialisations of the runtime on the working copy, the board staying up.
TEST(DllLifecycle, RuntimeReinitCyclesLeakNothing)
{
    dll::root_dir root(dll::demo_package());
    lib().uart2_send_register(count_notice);
    // The figures of a library that was up with a page shown and is down again: threads that allocate
    // side by side leave the pool's free figure exact only once everything is released.
    ASSERT_EQ(lib().main_init(root.path().c_str(), 0), 0);
    ASSERT_EQ(lib().main_init(nullptr, 0), 0);
    ASSERT_TRUE(start_shown());
    ASSERT_EQ(lib().main_destroy(), 1);
    const uint32_t mem = lib().get_mem_remain_size();
    const size_t fds = dll::open_fds();
    const size_t threads = dll::thread_count();
    ASSERT_EQ(lib().main_init(root.path().c_str(), 0), 0);
    for (int i = 0; i < 200; i++) {
        ASSERT_EQ(lib().main_init(nullptr, 0), 0) << i;
        ASSERT_TRUE(start_shown()) << i;
    }
    EXPECT_EQ(lib().main_destroy(), 1);
    lib().uart2_send_register(nullptr);
    EXPECT_EQ(lib().get_mem_remain_size(), mem);
    EXPECT_EQ(dll::open_fds(), fds);
    EXPECT_EQ(dll::thread_count_awaiting(threads), threads);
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
    dll::root_dir root(dll::demo_package());
    for (int i = 0; i < 50; i++) {
        ASSERT_EQ(lib().main_init(root.path().c_str(), 0), 0) << i;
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

namespace {

// The serial link through the loaded library: replies byte for byte, page notices on channel 2.
std::mutex g_ch_mx;
std::string g_ch[2];

void on_ch1(const char *data, int len)
{
    std::lock_guard<std::mutex> lk(g_ch_mx);
    g_ch[0].append(data, (size_t)len);
}

void on_ch2(const void *data, int len)
{
    std::lock_guard<std::mutex> lk(g_ch_mx);
    g_ch[1].append(static_cast<const char *>(data), (size_t)len);
}

std::string channel(int n)
{
    std::lock_guard<std::mutex> lk(g_ch_mx);
    return g_ch[n - 1];
}

bool channel_ends_with(int n, const std::string &suffix)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!channel(n).ends_with(suffix)) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Both channels recorded from empty, the library up on the root and its start page announced.
bool serial_up(const dll::root_dir &root)
{
    {
        std::lock_guard<std::mutex> lk(g_ch_mx);
        g_ch[0].clear();
        g_ch[1].clear();
    }
    lib().uart_send_register(on_ch1);
    lib().uart2_send_register(on_ch2);
    return lib().main_init(root.path().c_str(), 0) == 0 && lib().page_dis_start(0) == 0 &&
           channel_ends_with(2, "-pid:0\r\n");
}

void send_lines(const std::string &lines)
{
    lib().uart_recv(reinterpret_cast<const uint8_t *>(lines.data()), (uint32_t)lines.size());
}

TEST(DllSerial, CommandLinesAnswerThroughTheLoadedLibrary)
{
    dll::root_dir root(dll::demo_package());
    ASSERT_TRUE(serial_up(root));
    send_lines("get(7);\r\nget(\"ab\");\r\nversion();\r\nx=1;\r\nprints(\"%d-%s\", 5, \"ab\");\r\npage(99);\r\nget(1);\r\n");
    ASSERT_TRUE(channel_ends_with(1, "-getn:1;\r\n"));
    EXPECT_EQ(channel(1), "-getn:7;\r\n-gets:ab;\r\n-version:V0.3.0.2;\r\nerr:1;\r\n-prints:5-ab;\r\nwar:129;\r\n"
                          "-getn:1;\r\n");
    dll_c_compile_res_t r = lib().c_compile(0, "foo(1);", 0);
    EXPECT_EQ(r.line, 1);
    EXPECT_STREQ(r.message, "foo");
    EXPECT_EQ(r.error, 1);
    EXPECT_EQ(lib().main_destroy(), 1);
    lib().uart_send_register(nullptr);
    lib().uart2_send_register(nullptr);
}

} // namespace

namespace {

// A page of every value widget type, whose codes answer on the serial line.
std::vector<uint8_t> value_package()
{
    pkgw::package p = pkgw::minimal();
    p.width = 320;
    p.height = 240;
    p.pages[0].widgets = {
        pkgw::page_widget(320, 240),
        pkgw::checkbox_record({.name = "cb1", .id = 1, .x = 10, .y = 10, .off_code = "prints(\"cb1 off\");",
                               .on_code = "prints(\"cb1 on\");"}),
        pkgw::switch_record({.name = "sw1", .id = 2, .x = 60, .y = 10, .off_code = "prints(\"sw1 off\");",
                             .on_code = "prints(\"sw1 on\");", .val = 1}),
        pkgw::slider_record({.name = "sl1", .id = 3, .x = 10, .y = 60, .w = 200, .value_code = "prints(\"%d\", sl1.val);"}),
        pkgw::bar_record({.name = "bar1", .id = 4, .x = 10, .y = 100, .val = 40}),
        pkgw::guage_record({.name = "g1", .id = 5, .x = 220, .y = 10, .rtc = 3}),
        pkgw::arc_record({.name = "arc1", .id = 6, .x = 10, .y = 130}),
        pkgw::rtc_record({.name = "cnt", .id = 7, .x = 200, .y = 200, .cmp_code = "prints(\"reached\");", .fmt = 6,
                          .state = 1, .cmp = 2}),
    };
    return p.build();
}

// Occurrences of a text in another.
size_t count_of(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        n++;
    return n;
}

TEST(DllValueWidgets, ClicksReadsWritesAndTheCounterAnswerOnTheLine)
{
    dll::root_dir root(value_package());
    ASSERT_TRUE(serial_up(root));
    send_lines("click(cb1,1);\r\nclick(sw1,0);\r\nget(cb1.val);\r\nget(sw1.val);\r\nsw1.val=2;\r\nget(sw1.val);\r\n"
               "get(bar1.val);\r\nget(987);\r\n");
    ASSERT_TRUE(channel_ends_with(1, "-getn:987;\r\n")) << channel(1);
    const std::string answers = channel(1);
    EXPECT_NE(answers.find("-prints:cb1 on;\r\n"), std::string::npos) << answers;
    EXPECT_NE(answers.find("-prints:sw1 off;\r\n"), std::string::npos) << answers;
    EXPECT_NE(answers.find("-getn:1;\r\n-getn:0;\r\nwar:128;\r\n-getn:1;\r\n-getn:40;\r\n"), std::string::npos)
        << answers;
    // The counter reaches 2 on the second clock tick after the page is built, and answers once.
    ASSERT_TRUE(channel_ends_with(1, "-prints:reached;\r\n")) << channel(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(count_of(channel(1), "-prints:reached;"), 1u) << channel(1);
    send_lines("get(cnt.sec);\r\n");
    EXPECT_TRUE(channel_ends_with(1, "-getn:2;\r\n")) << channel(1);
    EXPECT_EQ(lib().main_destroy(), 1);
    lib().uart_send_register(nullptr);
    lib().uart2_send_register(nullptr);
}

} // namespace
