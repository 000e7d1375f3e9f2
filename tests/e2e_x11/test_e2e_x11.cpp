// The library on a host's X11 window, as the designer runs it: a private Xvfb server, a window made with
// Xlib, the frame read back with XGetImage and pointer events sent with xdotool; and the host program.
#include <gtest/gtest.h>
#include <lodepng.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "board/board_dev.h"
#include "board/pc/dll_api/dll_main.h"
#include "components/utilities/pic_decode/pic_decode.h"
#include "hmi/port/hmi_os.h"
#include "lv_driver/lvgl_port_indev.h"
#include "lvgl.h"
#include "soc/pc/driver/src/drv_pc_fb.h"
#include "support/log_lines.h"
#include "support/pkg_writer.h"
#include "support/temp_root.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include "support/xvfb.h"

// The X11 client libraries that SDL loads keep allocations for the process; our own blocks are checked
// by the other suites.
extern "C" int __lsan_is_turned_off(void)
{
    return 1;
}

namespace {

template <typename F> bool eventually(F f)
{
    return wait_until(f, 30);
}

class E2eX11 : public testing::Test {
  protected:
    // An odd width: the window surface's rows carry padding.
    static constexpr uint16_t W = 161, H = 97;

    // One server for the program: SDL keeps its connection to the server it first met.
    static void SetUpTestSuite()
    {
        if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/xdotool", X_OK) != 0) {
            return;
        }
        server_ = xvfb::start("640x480x24", display_);
        if (display_.empty()) {
            return;
        }
        dpy_ = xvfb::open(display_);
        setenv("DISPLAY", display_.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    static void TearDownTestSuite()
    {
        if (dpy_ != nullptr) {
            XCloseDisplay(dpy_);
            dpy_ = nullptr;
        }
        xvfb::stop(server_);
    }

    void SetUp() override
    {
        if (dpy_ == nullptr) {
            GTEST_SKIP() << "no Xvfb or xdotool";
        }
        root_ = temp_lib_root("hmisim-e2e");
    }

    void TearDown() override
    {
        dll_main_destroy();
        dll_uart2_send_register(nullptr);
        if (win_ != 0) {
            XDestroyWindow(dpy_, win_);
            XSync(dpy_, False);
        }
        std::filesystem::remove_all(root_);
    }

    // The host's part: a mapped window (the test's one once made), the library initialised on it and the
    // display started.
    void start()
    {
        pkgw::package p = pkgw::minimal();
        p.width = W;
        p.height = H;
        ASSERT_TRUE(p.write(root_ + "/Debug/pack.zq"));
        if (win_ == 0) {
            ASSERT_TRUE(xvfb::map_window(dpy_, W, H, win_));
        }
        ASSERT_EQ(dll_main_init(root_.c_str(), (int)win_), 0);
        dll_page_dis_start(0);
    }

    // The frame LVGL last handed to the frame buffer, taken between two LVGL steps.
    std::vector<uint16_t> rendered()
    {
        hmi_os_thread_lock();
        drv_fb_t *fb = board_dev_get()->fb;
        const auto *px = fb != nullptr ? (const uint16_t *)fb->ops->get_layer_buf(fb, 0) : nullptr;
        std::vector<uint16_t> out;
        if (px != nullptr) {
            out.assign(px, px + (size_t)W * H);
        }
        hmi_os_thread_unlock();
        return out;
    }

    // A frame pixel as the window shows it at full backlight.
    static uint32_t shown(uint16_t px)
    {
        const uint8_t r = (uint8_t)((px >> 11) << 3), g = (uint8_t)(((px >> 5) & 0x3F) << 2),
                      b = (uint8_t)((px & 0x1F) << 3);
        return (uint32_t)pc_fb_dim_channel(r, 100, 3) << 16 | (uint32_t)pc_fb_dim_channel(g, 100, 2) << 8 |
               pc_fb_dim_channel(b, 100, 3);
    }

    bool window_shows(const std::vector<uint16_t> &frame)
    {
        XImage *img = XGetImage(dpy_, win_, 0, 0, W, H, AllPlanes, ZPixmap);
        bool same = img != nullptr && frame.size() == (size_t)W * H;
        for (int y = 0; same && y < H; y++) {
            for (int x = 0; same && x < W; x++) {
                same = ((uint32_t)XGetPixel(img, x, y) & 0xFFFFFF) == shown(frame[(size_t)y * W + x]);
            }
        }
        if (img != nullptr) {
            XDestroyImage(img);
        }
        return same;
    }

    // The LVGL pointer's state and last point, read between two LVGL steps.
    bool pointer_is(lv_indev_state_t state, lv_coord_t x, lv_coord_t y)
    {
        hmi_os_thread_lock();
        lv_indev_t *indev = lvgl_port_indev_get();
        lv_point_t p{};
        bool same = false;
        if (indev != nullptr) {
            lv_indev_get_point(indev, &p);
            same = indev->proc.state == state && p.x == x && p.y == y;
        }
        hmi_os_thread_unlock();
        return same;
    }

    int xdotool(const std::string &args)
    {
        return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str());
    }

    static constexpr uint16_t DW = 480, DH = 272;
    static inline std::mutex notices_lock_;
    static inline std::string notices_;
    static void notice_cb(const void *data, int len)
    {
        std::lock_guard<std::mutex> g(notices_lock_);
        notices_.append((const char *)data, (size_t)len);
    }
    static std::string notices()
    {
        std::lock_guard<std::mutex> g(notices_lock_);
        return notices_;
    }

    void start_demo()
    {
        std::filesystem::copy_file(std::string(CMAKE_DEMO_ROOT) + "/Debug/pack.zq", root_ + "/Debug/pack.zq");
        ASSERT_TRUE(xvfb::map_window(dpy_, DW, DH, win_));
        {
            std::lock_guard<std::mutex> g(notices_lock_);
            notices_.clear();
        }
        dll_uart2_send_register(notice_cb);
        ASSERT_EQ(dll_main_init(root_.c_str(), (int)win_), 0);
        dll_page_dis_start(0);
    }

    std::vector<uint16_t> demo_frame()
    {
        hmi_os_thread_lock();
        drv_fb_t *fb = board_dev_get()->fb;
        const auto *px = fb != nullptr ? (const uint16_t *)fb->ops->get_layer_buf(fb, 0) : nullptr;
        std::vector<uint16_t> out;
        if (px != nullptr) {
            out.assign(px, px + (size_t)DW * DH);
        }
        hmi_os_thread_unlock();
        return out;
    }

    // The window's pixel at (x, y), as 0xRRGGBB.
    uint32_t window_px(int x, int y)
    {
        XImage *img = XGetImage(dpy_, win_, x, y, 1, 1, AllPlanes, ZPixmap);
        const uint32_t px = img != nullptr ? ((uint32_t)XGetPixel(img, 0, 0) & 0xFFFFFF) : 0xFFFFFFFFu;
        if (img != nullptr) {
            XDestroyImage(img);
        }
        return px;
    }

    // A click as a user makes it: after a page switch the input ignores a touch until it has read one
    // release, so a click waits for the next few reads first.
    void click_at(int x, int y)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ASSERT_EQ(xdotool("mousemove --window " + std::to_string(win_) + " " + std::to_string(x) + " " +
                          std::to_string(y) + " mousedown 1"),
                  0);
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        ASSERT_EQ(xdotool("mouseup 1"), 0);
    }

    static inline std::string display_;
    static inline pid_t server_ = -1;
    static inline Display *dpy_ = nullptr;
    Window win_ = 0;
    std::string root_;
};

TEST_F(E2eX11, TheWindowShowsTheFrameLvglRendered)
{
    start();
    // The first frame is flushed by the refresh thread; the window follows within a refresh tick.
    std::vector<uint16_t> frame;
    ASSERT_TRUE(eventually([&] {
        frame = rendered();
        return window_shows(frame);
    }));
    EXPECT_EQ(frame.size(), (size_t)W * H);
}

// A second full init on the same window brings the board up on it again, and the display follows.
TEST_F(E2eX11, ASecondInitOnTheSameWindowShowsFramesAgain)
{
    {
        std::lock_guard<std::mutex> g(notices_lock_);
        notices_.clear();
    }
    dll_uart2_send_register(notice_cb);
    start();
    ASSERT_TRUE(eventually([&] { return notices() == "-pid:0\r\n"; })) << notices();
    ASSERT_EQ(dll_main_init(root_.c_str(), (int)win_), 0);
    dll_page_dis_start(0);
    // The start page shown again (its load cleans the top layer), then a colour the first init never
    // showed over it on the top layer (the tear-down cleans it).
    ASSERT_TRUE(eventually([&] { return notices() == "-pid:0\r\n-pid:0\r\n"; })) << notices();
    const lv_color_t blue = lv_color_make(0x10, 0x40, 0xC0);
    hmi_os_thread_lock();
    lv_obj_t *cover = lv_obj_create(lv_layer_top());
    lv_obj_remove_style_all(cover);
    lv_obj_set_size(cover, W, H);
    lv_obj_set_style_bg_color(cover, blue, 0);
    lv_obj_set_style_bg_opa(cover, LV_OPA_COVER, 0);
    hmi_os_thread_unlock();
    std::vector<uint16_t> frame;
    ASSERT_TRUE(eventually([&] {
        frame = rendered();
        return !frame.empty() && frame[0] == lv_color_to16(blue) && window_shows(frame);
    }));
}

// On a window, a screen whose frame-buffer layers fit in the pool but whose display draw buffer does not
// fails the start-up with the display down; a good start-up on the same window shows frames again.
TEST_F(E2eX11, AFailedDisplaySetUpOnTheWindowLeavesTheDisplayDown)
{
    start();
    ASSERT_TRUE(eventually([&] { return window_shows(rendered()); }));
    pkgw::package big = pkgw::minimal();
    big.width = 2200;
    big.height = 2200;
    ASSERT_TRUE(big.write(root_ + "/Debug/pack.zq"));
    {
        log_lines::capture log;
        EXPECT_EQ(dll_main_init(root_.c_str(), (int)win_), -1);
        EXPECT_NE(log.text().find("hmi_disp_init error -1"), std::string::npos) << log.text();
    }
    dll_page_dis_start(0);
    EXPECT_EQ(dll_main_destroy(), 0) << "nothing is up";
    start();
    std::vector<uint16_t> frame;
    ASSERT_TRUE(eventually([&] {
        frame = rendered();
        return window_shows(frame);
    }));
}

TEST_F(E2eX11, PointerEventsArriveAsTouchesAtTheirCoordinates)
{
    start();
    const std::string id = std::to_string(win_);
    ASSERT_EQ(xdotool("mousemove --window " + id + " 17 23 mousedown 1"), 0);
    EXPECT_TRUE(eventually([&] { return pointer_is(LV_INDEV_STATE_PRESSED, 17, 23); }));
    ASSERT_EQ(xdotool("mousemove --window " + id + " 150 90"), 0);
    EXPECT_TRUE(eventually([&] { return pointer_is(LV_INDEV_STATE_PRESSED, 150, 90); }));
    ASSERT_EQ(xdotool("mouseup 1"), 0);
    // A release keeps the last point.
    EXPECT_TRUE(eventually([&] { return pointer_is(LV_INDEV_STATE_RELEASED, 150, 90); }));
}

// The demo project on the window: its start page, then clicks from page to page. The demo's package is
// the one the writer made for the examples (480 x 272): page 0 turned blue by its load code, page 1 a
// generated picture, page 2 a yellow box over page 1 darkened.
TEST_F(E2eX11, DemoTheStartPageIsAnnouncedOnceInItsLoadCodesColour)
{
    start_demo();
    ASSERT_TRUE(eventually([&] { return notices() == "-pid:0\r\n"; })) << notices();
    EXPECT_TRUE(eventually([&] { return window_px(0, 0) == shown(0x001F) && window_px(DW - 1, DH - 1) == shown(0x001F); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(notices(), "-pid:0\r\n");
}

TEST_F(E2eX11, DemoClicksMoveFromPageToPageAndBack)
{
    start_demo();
    ASSERT_TRUE(eventually([&] { return notices() == "-pid:0\r\n"; }));
    // Page 1: the picture as our decoder gives it.
    std::vector<uint16_t> picture(DW * DH);
    {
        pkgw::bytes pack;
        std::ifstream in(root_ + "/Debug/pack.zq", std::ios::binary);
        pack.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_FALSE(pack.empty());
        // The picture section's one picture: its data behind the 32-byte head.
        uint32_t sec_ofs, rec_size, rec_ofs;
        std::memcpy(&sec_ofs, &pack[128 + 16 * 3], 4);
        std::memcpy(&rec_size, &pack[sec_ofs + 7], 4);
        std::memcpy(&rec_ofs, &pack[sec_ofs + 11], 4);
        const uint8_t *data = &pack[sec_ofs + rec_ofs];
        uint32_t color_ofs, color_len;
        std::memcpy(&color_ofs, data + 6, 4);
        std::memcpy(&color_len, data + 10, 4);
        ASSERT_EQ(pic_decode_image(PIC_DECODE_TYPE_JPEG, PIC_DECODE_FMT_RGB565, data + color_ofs, color_len,
                                   (uint8_t *)picture.data(), (uint32_t)picture.size() * 2),
                  0);
    }
    click_at(100, 100);
    ASSERT_TRUE(eventually([&] { return notices() == "-pid:0\r\n-pid:1\r\n"; })) << notices();
    ASSERT_TRUE(eventually([&] { return demo_frame() == picture; }));
    EXPECT_TRUE(eventually([&] { return window_px(10, 10) == shown(picture[10 * DW + 10]); }));
    click_at(100, 100);
    ASSERT_TRUE(eventually([&] { return notices() == "-pid:0\r\n-pid:1\r\n-pid:2\r\n"; })) << notices();
    // The box at (140, 76) 200 x 120 in yellow; outside it the picture under 60 % black.
    // The blender mixes with a coarser weight than lv_color_mix: a level apart per channel at most.
    auto dark = [](uint16_t got, uint16_t under) {
        const lv_color_t g{.full = got};
        const lv_color_t w = lv_color_mix(lv_color_black(), lv_color_t{.full = under}, 153);
        return std::abs(g.ch.red - w.ch.red) <= 1 && std::abs(g.ch.green - w.ch.green) <= 1 &&
               std::abs(g.ch.blue - w.ch.blue) <= 1 && got != under;
    };
    ASSERT_TRUE(eventually([&] {
        const std::vector<uint16_t> f = demo_frame();
        return f.size() == picture.size() && f[100 * DW + 200] == 0xFFE0 && dark(f[10 * DW + 10], picture[10 * DW + 10]) &&
               dark(f[(DH - 1) * DW + DW - 1], picture[(DH - 1) * DW + DW - 1]);
    }));
    // A click outside the box reaches the overlay's catcher: page 0 again, blue.
    click_at(20, 20);
    ASSERT_TRUE(eventually([&] { return notices() == "-pid:0\r\n-pid:1\r\n-pid:2\r\n-pid:0\r\n"; })) << notices();
    EXPECT_TRUE(eventually([&] { return window_px(0, 0) == shown(0x001F) && window_px(300, 200) == shown(0x001F); }));
}

// Page 1 is page 0's right neighbour: a drag to the left across the window brings it in, announced once
// the swipe is over.
TEST_F(E2eX11, DemoADragAcrossPageZeroShowsPageOne)
{
    start_demo();
    ASSERT_TRUE(eventually([&] { return notices() == "-pid:0\r\n"; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const std::string id = std::to_string(win_);
    ASSERT_EQ(xdotool("mousemove --window " + id + " 420 136 mousedown 1"), 0);
    for (int x = 400; x >= 60; x -= 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ASSERT_EQ(xdotool("mousemove --window " + id + " " + std::to_string(x) + " 136"), 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    ASSERT_EQ(xdotool("mouseup 1"), 0);
    ASSERT_TRUE(eventually([&] { return notices() == "-pid:0\r\n-pid:1\r\n"; })) << notices();
}

// The host program on the demo project writes a screenshot of the project's size and its start page: the
// colour its load code gives it (RGB565 0x001F, blue).
TEST_F(E2eX11, TheHostSavesAScreenshotOfTheDemo)
{
    const std::string shot = root_ + "/demo.png";
    // The host's own leak check would report the system libraries' process allocations (D-Bus, SDL).
    const std::string cmd = std::string("cd ") + HMISIM_SOURCE_DIR + " && ASAN_OPTIONS=detect_leaks=0 " + HMISIM_HOST +
                            " --root " + CMAKE_DEMO_ROOT + " --screenshot " + shot +
                            " --shot-after 1000 --exit-after 1500 </dev/null >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::vector<unsigned char> rgba;
    unsigned w = 0, h = 0;
    ASSERT_EQ(lodepng::decode(rgba, w, h, shot), 0u);
    EXPECT_EQ(w, 480u);
    EXPECT_EQ(h, 272u);
    const uint32_t blue = shown(0x001F);
    const unsigned char want[4] = {(unsigned char)(blue >> 16), (unsigned char)(blue >> 8), (unsigned char)blue, 255};
    for (size_t i = 0; i < rgba.size(); i += 4) {
        ASSERT_EQ(std::memcmp(&rgba[i], want, 4), 0) << "pixel " << i / 4;
    }
}

// The demo's chart page, asked for on the serial line: its loaded code fills a red ramp and a green
// square wave, both traces in the host's screenshot.
TEST_F(E2eX11, TheHostScreenshotOfTheChartPageShowsBothTraces)
{
    const std::string shot = root_ + "/chart.png";
    const std::string cmd = std::string("cd ") + HMISIM_SOURCE_DIR + " && ASAN_OPTIONS=detect_leaks=0 " + HMISIM_HOST +
                            " --root " + CMAKE_DEMO_ROOT + " --send 'page(4);' --screenshot " + shot +
                            " --shot-after 1500 --exit-after 2000 </dev/null >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::vector<unsigned char> rgba;
    unsigned w = 0, h = 0;
    ASSERT_EQ(lodepng::decode(rgba, w, h, shot), 0u);
    auto count = [&](uint16_t c) {
        const uint32_t v = shown(c);
        size_t n = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            n += rgba[i] == (unsigned char)(v >> 16) && rgba[i + 1] == (unsigned char)(v >> 8) &&
                 rgba[i + 2] == (unsigned char)v;
        return n;
    };
    EXPECT_GT(count(0xF800), 100u) << "the red ramp";
    EXPECT_GT(count(0x07E0), 100u) << "the green square wave";
}

} // namespace
