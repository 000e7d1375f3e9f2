// A page of QR-code, timer and variable widgets through the exported functions: a package the writer
// made, command lines to the serial input, replies from the send callback, and a timer's tick printed
// about its period after the page start. (The drawn code is compared in the X11 end-to-end tests.)
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "board/pc/dll_api/dll_main.h"
#include "support/pkg_writer_misc.h"
#include "support/temp_root.h"
#include "support/uart_capture.h"

namespace {

constexpr uint16_t W = 160, H = 96;

class WidMiscE2e : public testing::Test {
  protected:
    void SetUp() override
    {
        root_ = temp_lib_root("hmisim-wid-misc");
        pkgw::package p = pkgw::minimal();
        p.width = W;
        p.height = H;
        pkgw::page_rec page;
        page.name = "page0";
        page.w = W;
        page.h = H;
        pkgw::qrcode_rec q;
        q.x = 0;
        q.y = 0;
        q.w = q.h = 90;
        q.str = "Hello QR";
        q.size = 64;
        pkgw::timer_rec t;
        t.id = 2;
        t.mode = 0;
        t.en = 1;
        t.code = "prints(\"tick\");";
        pkgw::value_rec v;
        v.id = 3;
        v.type = 1;
        v.str = "Blue";
        v.size = 16;
        p.pages = {pkgw::page{.widgets = {pkgw::page_record(page), pkgw::qrcode_record(q), pkgw::timer_record(t),
                                          pkgw::value_record(v)}}};
        ASSERT_TRUE(p.write(root_ + "/Debug/pack.zq"));
        uart_capture::clear();
        dll_uart_send_register(uart_capture::ch1);
        dll_uart2_send_register(uart_capture::ch2);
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
        dll_uart_recv(reinterpret_cast<const uint8_t *>(line.data()), (uint32_t)line.size());
    }
    std::string root_;
};

TEST_F(WidMiscE2e, ATimersTickAndTextsThroughTheSerialLink)
{
    ASSERT_EQ(dll_main_init(root_.c_str(), 0), 0);
    // The once timer's tick, one period after the page start (which comes after this point).
    const auto before_start = std::chrono::steady_clock::now();
    ASSERT_EQ(dll_page_dis_start(0), 0);
    ASSERT_TRUE(uart_capture::wait_for("-pid:0\r\n", 2));
    ASSERT_TRUE(uart_capture::wait_for("-prints:tick;\r\n"));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                          before_start)
                        .count();
    EXPECT_GE(ms, 490);
    EXPECT_LE(ms, 10000);
    send("get(v0.str);\r\nget(tm0.en);\r\n");
    ASSERT_TRUE(uart_capture::wait_for("-gets:Blue;\r\n-getn:0;\r\n")) << uart_capture::text();
    // A script line writes the code's text; the reply shows the capacity kept.
    send("q0.str=\"https://example.org/a-longer-text\";\r\nget(q0.str);\r\nget(q0.size);\r\n");
    ASSERT_TRUE(uart_capture::wait_for("-gets:https://example.org/a-longer-text;\r\n-getn:64;\r\n"))
        << uart_capture::text();
    // One tick only.
    EXPECT_EQ(uart_capture::text().find("-prints:tick;"), uart_capture::text().rfind("-prints:tick;"));
}

} // namespace
