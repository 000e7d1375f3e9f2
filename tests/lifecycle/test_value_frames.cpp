// The value widgets through the exported functions: commands on the serial line change them, and the
// frames the library draws show the change.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/pc/dll_api/dll_main.h"
#include "hmi/port/hmi_os.h"
#include "lvgl.h"
#include "support/pkg_writer_value.h"
#include "support/temp_root.h"
#include "support/uart_capture.h"
#include "support/wait.h"

namespace {

constexpr uint16_t W = 320, H = 240;
constexpr uint16_t WHITE = 0xFFFF, RED = 0xF800, GREEN = 0x07E0, BLUE = 0x001F, YELLOW = 0xFFE0, GREY = 0x8410;

class ValueFrames : public testing::Test {
  protected:
    void SetUp() override
    {
        root_ = temp_lib_root("hmisim-value");
        ASSERT_FALSE(root_.empty());
        pkgw::package p = pkgw::minimal();
        p.width = W;
        p.height = H;
        p.pages[0].widgets = {
            pkgw::page_widget(W, H),
            // Box RED, mark BLUE.
            pkgw::checkbox_record({.name = "cb1", .id = 1, .x = 10, .y = 10, .color = RED, .color2 = BLUE, .shape = 1}),
            // 60 x 30, knob 80 %: off knob GREEN on a RED track, on knob YELLOW on a BLUE track; on at first.
            pkgw::switch_record({.name = "sw1", .id = 2, .x = 60, .y = 10, .color = RED, .color2 = GREEN,
                                 .on_color = BLUE, .on_color2 = YELLOW, .val = 1}),
            // 100 x 20: track GREY, fill RED to 40 %.
            pkgw::bar_record({.name = "bar1", .id = 3, .x = 10, .y = 100, .color = GREY, .color2 = RED, .val = 40}),
            // 90 x 90 dial, a GREEN line needle 40 long pointing right.
            pkgw::guage_record({.name = "g1", .id = 4, .x = 220, .y = 10, .bg = WHITE, .color = GREEN}),
        };
        ASSERT_TRUE(p.write(root_ + "/Debug/pack.zq"));
        uart_capture::clear();
        dll_uart_send_register(uart_capture::ch1);
        ASSERT_EQ(dll_main_init(root_.c_str(), 0), 0);
        dll_page_dis_start(0);
    }
    void TearDown() override
    {
        dll_main_destroy();
        dll_uart_send_register(nullptr);
        std::filesystem::remove_all(root_);
    }
    static void send(const std::string &line)
    {
        const std::string bytes = line + "\r\n";
        dll_uart_recv(reinterpret_cast<const uint8_t *>(bytes.data()), (uint32_t)bytes.size());
    }
    // The frame LVGL drew last (without a window there is no frame buffer device: the display's full-frame
    // buffers alternate, the one drawn last is the one not active), read between two LVGL steps.
    static std::vector<uint16_t> frame()
    {
        hmi_os_thread_lock();
        lv_disp_t *d = lv_disp_get_default();
        const lv_disp_draw_buf_t *b = d != nullptr ? d->driver->draw_buf : nullptr;
        const auto *px = b != nullptr ? (const uint16_t *)(b->buf_act == b->buf1 ? b->buf2 : b->buf1) : nullptr;
        std::vector<uint16_t> out;
        if (px != nullptr && lv_disp_get_hor_res(d) == W && lv_disp_get_ver_res(d) == H) {
            out.assign(px, px + (size_t)W * H);
        }
        hmi_os_thread_unlock();
        return out;
    }
    struct px {
        int x, y;
        uint16_t c;
    };
    // Whether a frame soon shows every one of the pixels; the last frame's differences are reported.
    static testing::AssertionResult shows(const std::vector<px> &want)
    {
        std::vector<uint16_t> f;
        auto same = [&] {
            f = frame();
            for (const px &p : want) {
                if (f.empty() || f[(size_t)p.y * W + p.x] != p.c) {
                    return false;
                }
            }
            return true;
        };
        if (wait_until(same, 30)) {
            return testing::AssertionSuccess();
        }
        testing::AssertionResult r = testing::AssertionFailure();
        for (const px &p : want) {
            const unsigned got = f.empty() ? 0x10000u : f[(size_t)p.y * W + p.x];
            if (got != p.c) {
                r << "(" << p.x << ", " << p.y << "): " << std::hex << got << " not " << p.c << std::dec << "; ";
            }
        }
        return r;
    }
    std::string root_;
};

TEST_F(ValueFrames, CommandsChangeWhatTheFramesShow)
{
    // Unchecked box; switch knob at the on end; fill edge at x 50; the needle right of the centre (265, 55).
    ASSERT_TRUE(shows({{25, 25, RED},
                       {60 + 44, 25, YELLOW},
                       {60 + 15, 25, BLUE},
                       {48, 110, RED},
                       {52, 110, GREY},
                       {265 + 20, 55, GREEN},
                       {265, 55 + 20, WHITE}}));
    send("click(cb1,1);");
    send("click(sw1,0);");
    EXPECT_TRUE(shows({{25, 25, BLUE}, {12, 12, RED}, {60 + 15, 25, GREEN}, {60 + 44, 25, RED}}));
    send("bar1.val=70;");
    send("g1.val=90;");
    EXPECT_TRUE(shows({{78, 110, RED}, {82, 110, GREY}, {265, 55 + 20, GREEN}, {265 + 20, 55, WHITE}}));
    send("get(cb1.val);");
    EXPECT_TRUE(uart_capture::wait_for("-getn:1;\r\n")) << uart_capture::text();
}

} // namespace
