// A lock button and a picture number through the exports: command lines to dll_uart_recv, the replies
// caught from the send callback, the frame read back under the global lock.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/pc/dll_api/dll_main.h"
#include "hmi/port/hmi_os.h"
#include "hmi/wid/wid_com/wid_com_util.h"
#include "lvgl.h"
#include "support/page_wait.h"
#include "support/pkg_writer_btn.h"
#include "support/temp_root.h"
#include "support/uart_capture.h"
#include "support/wait.h"

namespace {

// Each test starts the simulator library on a temporary package of one page with a lock button and
// a picture number, sends command lines and compares the exact reply text. The picture test also
// redraws the screen and compares it pixel by pixel with the decoded digit pictures. Replies come
// back through a capture buffer shared by the tests, so it is cleared before each line is sent.
constexpr uint16_t SCR_W = 320, SCR_H = 240;
constexpr int16_t PIC = 20, NUM_X = 10, NUM_Y = 120;

class BtnE2e : public testing::Test {
  protected:
    void SetUp() override
    {
        root_ = temp_lib_root("hmisim-btn-e2e");
        ASSERT_FALSE(root_.empty());
        pkgw::package p = pkgw::minimal();
        p.width = SCR_W;
        p.height = SCR_H;
        // Twelve pictures with consecutive ids from PIC: 0 to 9 are the digits, 10 the point and
        // 11 the minus. Each has its own flat colour, so a wrong digit in the frame cannot match.
        for (int d = 0; d < 12; d++) {
            pkgw::bytes rgb;
            for (int i = 0; i < 10 * 16; i++) {
                rgb.insert(rgb.end(), {(uint8_t)(d * 21), (uint8_t)(250 - d * 20), (uint8_t)(d % 2 ? 30 : 220)});
            }
            p.pictures.push_back(pkgw::picture({.id = (int16_t)(PIC + d), .w = 10, .h = 16, .rgb = rgb}));
        }
        pkgw::btn_lock_rec bl;
        bl.com.name = "bl";
        bl.com.id = 1;
        bl.com.x = 10;
        bl.com.y = 10;
        bl.com.txt.str = "lock";
        bl.on_code = "prints(\"on%d\", bl.val);";
        bl.off_code = "prints(\"off%d\", bl.val);";
        pkgw::img_num_rec p0{.name = "p0",
                             .id = 2,
                             .x = NUM_X,
                             .y = NUM_Y,
                             .w = 200,
                             .h = 20,
                             .pic = (uint16_t)PIC,
                             .val = 0,
                             .il = 0,
                             .fl = 2,
                             .kb = 255};
        p.pages[0].widgets.push_back(pkgw::btn_lock_record(bl));
        p.pages[0].widgets.push_back(pkgw::img_num_record(p0));
        ASSERT_TRUE(p.write(root_ + "/Debug/pack.zq"));
        uart_capture::clear();
        // Registered before the library starts, so that no early reply is lost.
        dll_uart_send_register(uart_capture::ch1);
        ASSERT_EQ(dll_main_init(root_.c_str(), 0), 0);
        ASSERT_EQ(dll_page_dis_start(0), 0);
        // The commands address the widgets by name, so the page must be up before a test sends
        // one.
        ASSERT_TRUE(wait_until([] { return page_settled(0); }, 30, 1));
    }
    void TearDown() override
    {
        dll_main_destroy();
        dll_uart_send_register(nullptr);
        std::filesystem::remove_all(root_);
    }
    // The reply to one line, up to a marker line's reply sent after it.
    static std::string reply(const std::string &line)
    {
        uart_capture::clear();
        // The marker's echo ends the wait even for a line that answers nothing, which then gives
        // an empty string.
        const std::string bytes = line + "\r\nget(987654);\r\n";
        dll_uart_recv(reinterpret_cast<const uint8_t *>(bytes.data()), (uint32_t)bytes.size());
        EXPECT_TRUE(uart_capture::wait_for("-getn:987654;\r\n")) << line;
        const std::string text = uart_capture::text();
        return text.substr(0, text.find("-getn:987654;"));
    }
    // Under the global lock: the screen drawn now, and each digit picture's decoded pixels.
    static std::vector<uint16_t> frame(std::vector<std::vector<uint16_t>> *pics)
    {
        hmi_os_thread_lock();
        lv_disp_t *d = lv_disp_get_default();
        // A refresh redraws only invalid areas, so the whole screen is marked first.
        lv_obj_invalidate(lv_scr_act());
        lv_refr_now(d);
        const lv_disp_draw_buf_t *b = d->driver->draw_buf;
        // LVGL swaps its two buffers after a flush, so the frame just drawn is in the one that is
        // not active.
        const uint16_t *px = (const uint16_t *)(b->buf_act == b->buf1 ? b->buf2 : b->buf1);
        std::vector<uint16_t> out(px, px + (size_t)SCR_W * SCR_H);
        for (int16_t id = PIC; id < PIC + 12; id++) {
            lv_img_decoder_dsc_t dsc;
            std::vector<uint16_t> pic;
            if (lv_img_decoder_open(&dsc, wid_com_pic_src(id), lv_color_black(), 0) == LV_RES_OK) {
                const uint16_t *p = (const uint16_t *)dsc.img_data;
                pic.assign(p, p + 10 * 16);
                lv_img_decoder_close(&dsc);
            }
            // A picture that fails to open still adds an empty entry, which keeps index and digit
            // in step.
            pics->push_back(pic);
        }
        hmi_os_thread_unlock();
        return out;
    }
    std::string root_;
};

TEST_F(BtnE2e, LockButtonCodesAndValueOverTheLink)
{
    EXPECT_EQ(reply("click(bl,1);"), "-prints:on1;\r\n");
    EXPECT_EQ(reply("get(bl.val);"), "-getn:1;\r\n");
    // Both codes print, so an empty reply shows that writing the value runs neither.
    EXPECT_EQ(reply("bl.val=0;"), "");
    EXPECT_EQ(reply("get(bl.val);"), "-getn:0;\r\n");
    EXPECT_EQ(reply("bl.val=1;"), "");
    EXPECT_EQ(reply("click(bl,0);"), "-prints:off0;\r\n");
    EXPECT_EQ(reply("bl.val=2;"), "war:128;\r\n") << "out of range";
    // The click left 0, so reading 1 shows that the 2 was clamped to 1, not dropped.
    EXPECT_EQ(reply("get(bl.val);"), "-getn:1;\r\n") << "kept within its range, no code run";
}

TEST_F(BtnE2e, PictureNumberShowsAWrittenValue)
{
    EXPECT_EQ(reply("p0.val=-123456;"), "");
    EXPECT_EQ(reply("get(p0.val);"), "-getn:-123456;\r\n");
    std::vector<std::vector<uint16_t>> pics;
    const std::vector<uint16_t> f = frame(&pics);
    // Indexes into pics: the two decimals are only drawn, as the value reads back as -123456.
    const int digits[] = {11, 1, 2, 3, 4, 10, 5, 6}; // -1234.56
    for (size_t i = 0; i < std::size(digits); i++) {
        const std::vector<uint16_t> &pic = pics[(size_t)digits[i]];
        ASSERT_EQ(pic.size(), 160u) << digits[i];
        for (int y = 0; y < 16; y++) {
            for (int x = 0; x < 10; x++) {
                // Digit i starts at column 10 + 10 * i, so the point, i = 5, covers columns 60 to
                // 69.
                ASSERT_EQ(f[(size_t)(NUM_Y + y) * SCR_W + NUM_X + 10 * i + x], pic[(size_t)y * 10 + x])
                    << "digit " << i << " at " << x << "," << y;
            }
        }
    }
    // Eight pictures of 10 pixels end at column 89; column 90 is still inside the widget and must
    // be white.
    EXPECT_EQ(f[(size_t)NUM_Y * SCR_W + NUM_X + 80], 0xFFFF) << "nothing after the row";
    EXPECT_EQ(reply("p0.pic=3;"), "err:2;\r\n") << "read-only";
}

} // namespace
