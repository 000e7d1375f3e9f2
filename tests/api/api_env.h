/**
 * @file api_env.h
 * The runtime in-process on a package with probe widgets, driven through the exports as a host does:
 * lines go in through dll_uart_recv, both channels' bytes are recorded. Sound, video, backlight, clock
 * and beeper are recording fakes.
 *
 * Page 0 "page0": p1 (id 1, val 0..1000, txt of 32), p2 (id 2), cb (id 3, the probe in row 3) and the
 * chart ch (id 4, one channel of 100 points); page 1 "page1": the global probe g1 (id 1); page 2 the
 * sleep page "sleep" with the probe s1 (id 1) and the clock "clock" (id 2, hh:mm:ss).
 * Sound 3 exists.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "board/pc/dll_api/dll_main.h"
#include "support/fake_devs.h"
#include "support/pkg_writer.h"
#include "support/pkg_writer_value.h"
#include "support/probe_wid.h"
#include "support/temp_root.h"
#include "support/uart_capture.h"
#include "support/wait.h"
#include "hmi/core/hmi_core.h"
#include "hmi/core/hmi_page_dis.h"
#include "hmi/port/hmi_os.h"

namespace api_env {

/** Widget codes a test may set before the package is written. */
struct codes {
    std::string p1_click = "prints(\"c1\");";
    std::string p1_press = "prints(\"p1\");";
    std::string p2_click = "prints(\"k\");";
    std::string cb_value = "get(cb.val);";
    std::string sleep_enter = "prints(\"enter\");";
    std::string sleep_exit = "prints(\"exit\");";
    uint8_t sleep_trig = 3;
    uint16_t sleep_time = 65535;
    uint8_t sleep_bl = 30;
    uint8_t start_page = 0;
    uint8_t page1_effect = 0; /**< page 1's switch effect, its time and mode */
    uint16_t page1_effect_time = 200;
    uint8_t page1_effect_mode = 0;
};

pkgw::package package(const codes &c = {});

class Runtime : public testing::Test {
  protected:
    /** The package the suite runs on; a fixture may change the codes. */
    virtual codes package_codes() const
    {
        return {};
    }
    void SetUp() override;
    void TearDown() override;

    /** Run one line (CR LF added) and return channel 1's bytes up to a marker reply sent after it. */
    static std::string run(const std::string &line);
    /** Feed a line (CR LF added) without waiting. */
    static void feed(const std::string &line);
    /** Wait until page `id` is announced on channel 2 (since the last clear). */
    static bool wait_page(int id);
    /** Show page 0 again when another one is shown. */
    static void back_to_page0();

    std::string root_;
    std::unique_ptr<probe::row_scope> rows_[1];
};

/** The runtime on LVGL's injectable tick: the refresh thread is stopped and the test runs the LVGL steps
 *  itself. */
class Stepped : public Runtime {
  protected:
    void SetUp() override;
    void TearDown() override;
    /** Let ms of fake time pass, in LVGL steps of 10 ms. */
    static void advance(uint32_t ms);

    static inline uint32_t ms_ = 0;
    static uint32_t tick()
    {
        return ms_;
    }
};

namespace detail {

inline constexpr char kMarker[] = "get(987654);";
inline constexpr char kMarkerReply[] = "-getn:987654;\r\n";

} // namespace detail

inline pkgw::package package(const codes &c)
{
    pkgw::package p = pkgw::minimal();
    p.sounds.push_back({.id = 3, .type = 0, .data = pkgw::bytes(64, 0)});
    pkgw::page_rec page0;
    page0.name = "page0";
    p.pages[0].widgets = {pkgw::page_record(page0)};
    p.pages[0].widgets.push_back(
        probe::record({.name = "p1", .id = 1, .txt = "12345", .click_code = c.p1_click, .press_code = c.p1_press}));
    p.pages[0].widgets.push_back(probe::record({.name = "p2", .id = 2, .x = 60, .click_code = c.p2_click}));
    // A check box whose checked and unchecked codes are both cb_value.
    pkgw::record cb(3, 49);
    cb.name("cb").base(3).coord(110, 10, 40, 30).code(35, c.cb_value).code(41, c.cb_value);
    p.pages[0].widgets.push_back(cb);
    p.pages[0].widgets.push_back(pkgw::chart_record({.name = "ch", .id = 4, .x = 160, .y = 10, .w = 40, .h = 30}));
    pkgw::page_rec page1;
    page1.name = "page1";
    page1.load_type = c.page1_effect;
    page1.load_time = c.page1_effect_time;
    page1.load_mode = c.page1_effect_mode;
    p.pages.push_back(
        {.widgets = {pkgw::page_record(page1), probe::record({.name = "g1", .id = 1, .val = 7, .global = true})}});
    pkgw::screen_rec sleep;
    sleep.enter_code = c.sleep_enter;
    sleep.exit_code = c.sleep_exit;
    sleep.trig = c.sleep_trig;
    sleep.time = c.sleep_time;
    sleep.bl = c.sleep_bl;
    p.pages.push_back({.widgets = {pkgw::screen_record(sleep), probe::record({.name = "s1", .id = 1}),
                                   pkgw::rtc_record({.name = "clock", .id = 2, .x = 10, .y = 60})}});
    p.cfg.pid = c.start_page;
    return p;
}

inline void Runtime::SetUp()
{
    rows_[0] = std::make_unique<probe::row_scope>(probe::kRow);
    for (auto &r : rows_) {
        ASSERT_TRUE(r->ok());
    }
    root_ = temp_lib_root("hmisim-api");
    ASSERT_TRUE(package(package_codes()).write(root_ + "/Debug/pack.zq"));
    uart_capture::clear();
    dll_uart_send_register(uart_capture::ch1);
    dll_uart2_send_register(uart_capture::ch2);
    ASSERT_EQ(dll_main_init(root_.c_str(), 0), 0);
    fake_devs::install();
    dll_page_dis_start(0);
    if (package_codes().start_page == 0) {
        ASSERT_TRUE(wait_page(0));
    }
    uart_capture::clear();
}

inline void Runtime::TearDown()
{
    fake_devs::uninstall();
    dll_main_destroy();
    dll_uart_send_register(nullptr);
    dll_uart2_send_register(nullptr);
    for (auto &r : rows_) {
        r.reset();
    }
    std::filesystem::remove_all(root_);
}

inline void Stepped::SetUp()
{
    Runtime::SetUp();
    dll_stop_ref();
    hmi_os_thread_lock();
    ms_ = lv_tick_get();
    lv_tick_set_source(tick);
    hmi_os_thread_unlock();
}

inline void Stepped::TearDown()
{
    hmi_os_thread_lock();
    lv_tick_set_source(nullptr);
    hmi_os_thread_unlock();
    Runtime::TearDown();
}

inline void Stepped::advance(uint32_t ms)
{
    for (uint32_t t = 0; t < ms; t += 10) {
        hmi_os_thread_lock();
        ms_ += 10;
        hmi_os_thread_unlock();
        hmi_task_handler();
    }
}

inline void Runtime::feed(const std::string &line)
{
    uart_capture::send(line);
}

inline std::string Runtime::run(const std::string &line)
{
    const std::string r = uart_capture::reply(line);
    EXPECT_FALSE(r.starts_with("no marker reply")) << line;
    return r;
}

inline bool Runtime::wait_page(int id)
{
    return uart_capture::wait_for("-pid:" + std::to_string(id) + "\r\n", 2);
}

inline void Runtime::back_to_page0()
{
    hmi_os_thread_lock();
    const i32 shown = hmi_page_get_shown();
    hmi_os_thread_unlock();
    if (shown != 0) {
        uart_capture::clear();
        feed("page(0);");
        EXPECT_TRUE(wait_page(0));
    }
}

} // namespace api_env
