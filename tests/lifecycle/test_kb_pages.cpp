// Keyboard pages opened by the serial line's page switches, through the exports and the refresh thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/pc/dll_api/dll_main.h"
#include "components/utilities/mem/qel_mem.h"
#include "hmi/core/hmi_page_dis.h"
#include "hmi/core/hmi_screen_sleep.h"
#include "hmi/port/hmi_os.h"
#include "hmi/wid/wid_com/wid_com_keyboard.h"
#include "support/page_wait.h"
#include "support/pkg_writer_kb.h"
#include "support/temp_root.h"
#include "support/uart_capture.h"
#include "support/wait.h"

namespace {

// Runs a four-page package (an ordinary page, a number pad, a picture keyboard, a sleep page) and
// follows when the keyboards' roots appear and vanish. The tests send serial lines from their own
// thread and the library works on them in another, so a step is awaited by polling or by a reply
// before its result is checked. Each test takes the pool's block count on the settled start page
// and expects it again at the end, so that a keyboard closed by a page switch, a wake or a
// tear-down must give back its blocks.
class KbPages : public testing::Test {
  protected:
    void SetUp() override
    {
        root_ = temp_lib_root("hmisim-kb");
        ASSERT_FALSE(root_.empty());
        pkgw::package p = pkgw::minimal();
        p.width = 320;
        p.height = 240;
        p.pages[0].widgets[0] = pkgw::page_widget(320, 240);
        // A page's position in this list is its number on the link: 1 is this number pad, 2 the
        // picture keyboard, 3 the sleep page. Inserting a page shifts the numbers the tests use.
        p.pages.push_back({.widgets = {pkgw::kb_soft_record({.type = 27, .w = 320, .h = 240})}});
        pkgw::kb_pic_rec k{.type = 30, .x = 0, .y = 120, .w = 320, .h = 120};
        k.keys = {{.x = 0, .y = 120, .w = 160, .h = 120, .code = '1'},
                  {.x = 160, .y = 120, .w = 160, .h = 120, .code = 1}};
        p.pages.push_back({.widgets = {pkgw::kb_pic_record(k)}});
        p.pages.push_back({.widgets = {pkgw::screen_record({.w = 320, .h = 240, .trig = 3, .time = 600})}});
        ASSERT_TRUE(p.write(root_ + "/Debug/pack.zq"));
        // Old captured text could satisfy the wait for the page notice below, and a callback
        // registered after the start could miss that notice.
        uart_capture::clear();
        dll_uart_send_register(uart_capture::ch1);
        dll_uart2_send_register(uart_capture::ch2);
        ASSERT_EQ(dll_main_init(root_.c_str(), 0), 0);
        ASSERT_EQ(dll_page_dis_start(0), 0);
        ASSERT_TRUE(uart_capture::wait_for("-pid:0\r\n", 2));
        // The notice alone is not enough: the tests read the block count next, and it must be that
        // of a page at rest.
        ASSERT_TRUE(wait_until([] { return page_settled(0); }, 30));
    }
    void TearDown() override
    {
        dll_main_destroy();
        dll_uart_send_register(nullptr);
        dll_uart2_send_register(nullptr);
        std::filesystem::remove_all(root_);
    }
    static void send(const std::string &line)
    {
        const std::string bytes = line + "\r\n";
        dll_uart_recv(reinterpret_cast<const uint8_t *>(bytes.data()), (uint32_t)bytes.size());
    }
    // The open keyboard's root of a style, read under the lock.
    static lv_obj_t *root_of(u8 style)
    {
        hmi_os_thread_lock();
        // The pointer may be stale once the lock is released, so the tests compare it but do not
        // follow it.
        lv_obj_t *r = wid_com_kb_root(style);
        hmi_os_thread_unlock();
        return r;
    }
    // A line answered: everything sent before it has run.
    static void sync(int n)
    {
        // Give a number that no captured reply holds yet: sync(7) waits for "-getn:7;", and an
        // older one could end the wait early.
        send("get(" + std::to_string(n) + ");");
        ASSERT_TRUE(uart_capture::wait_for("-getn:" + std::to_string(n) + ";\r\n"));
    }
    std::string root_;
};

TEST_F(KbPages, PageSwitchOpensTheNumberPadOverThePageAndAnotherPageTakesItAway)
{
    const uint32_t blocks = qel_mem_get_block_count();
    send("page(1);");
    ASSERT_TRUE(wait_until([] { return root_of(WID_KB_STYLE_SOFT) != nullptr; }, 30));
    lv_obj_t *root = root_of(WID_KB_STYLE_SOFT);
    send("get(sys.pid);");
    ASSERT_TRUE(uart_capture::wait_for("-getn:0;\r\n"));
    // Opening the pad again changes nothing that could be polled for, so sync() tells when this
    // line has run; the same root afterwards stands for a pad that was kept.
    send("page(1);");
    sync(7);
    ASSERT_TRUE(wait_until([] { return page_settled(0); }, 30));
    EXPECT_EQ(root_of(WID_KB_STYLE_SOFT), root);
    EXPECT_EQ(uart_capture::text(2), "-pid:0\r\n") << "a keyboard is announced by no page notice";
    send("page(0);");
    ASSERT_TRUE(wait_until([] { return root_of(WID_KB_STYLE_SOFT) == nullptr; }, 30));
    ASSERT_TRUE(wait_until([] { return page_settled(0); }, 30));
    EXPECT_EQ(qel_mem_get_block_count(), blocks);
}

// A wake from the sleep page cleans the top layer, which closes an open soft keyboard.
TEST_F(KbPages, SleepWakeClosesTheSoftKeyboard)
{
    const uint32_t blocks = qel_mem_get_block_count();
    send("page(1);");
    ASSERT_TRUE(wait_until([] { return root_of(WID_KB_STYLE_SOFT) != nullptr; }, 30));
    // The sleep page as its countdown shows it (no command line names it).
    hmi_os_thread_lock();
    hmi_page_request(3);
    hmi_os_thread_unlock();
    ASSERT_TRUE(wait_until(
        [] {
            hmi_os_thread_lock();
            const int sleeping = hmi_screen_sleep_check();
            hmi_os_thread_unlock();
            return sleeping == 0;
        },
        30));
    // Still open on the sleep page, so the closing seen next belongs to the wake and not to the
    // switch to that page.
    EXPECT_NE(root_of(WID_KB_STYLE_SOFT), nullptr);
    sync(5);
    ASSERT_TRUE(wait_until([] { return root_of(WID_KB_STYLE_SOFT) == nullptr; }, 30));
    ASSERT_TRUE(wait_until([] { return page_settled(0); }, 30));
    EXPECT_EQ(qel_mem_get_block_count(), blocks);
}

// Destroying the library with both keyboards open releases them; a new start opens them again, with the
// pool's blocks as after the first start.
TEST_F(KbPages, TearDownAndRestartWithKeyboardsOpen)
{
    const uint32_t blocks = qel_mem_get_block_count();
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        send("page(1);");
        ASSERT_TRUE(wait_until([] { return root_of(WID_KB_STYLE_SOFT) != nullptr; }, 30));
        send("page(2);");
        ASSERT_TRUE(wait_until([] { return root_of(WID_KB_STYLE_PIC) != nullptr; }, 30));
        EXPECT_EQ(dll_main_destroy(), 1);
        EXPECT_EQ(wid_com_kb_root(WID_KB_STYLE_SOFT), nullptr);
        EXPECT_EQ(wid_com_kb_root(WID_KB_STYLE_PIC), nullptr);
        // Without the clear, the first start's notice would pass for the new one. The callbacks
        // from SetUp are not registered again, so the wait below also needs them to outlast the
        // destroy.
        uart_capture::clear();
        ASSERT_EQ(dll_main_init(root_.c_str(), 0), 0);
        ASSERT_EQ(dll_page_dis_start(0), 0);
        ASSERT_TRUE(uart_capture::wait_for("-pid:0\r\n", 2));
        ASSERT_TRUE(wait_until([] { return page_settled(0); }, 30));
        EXPECT_EQ(qel_mem_get_block_count(), blocks);
    }
}

} // namespace
