// The library on a host's X11 window, as the designer runs it: a private Xvfb server, a window made with
// Xlib, the frame read back with XGetImage and pointer events sent with xdotool; and the host program.
#include <gtest/gtest.h>
#include <lodepng.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "board/board_dev.h"
#include "board/pc/dll_api/dll_main.h"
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
    start();
    ASSERT_EQ(dll_main_init(root_.c_str(), (int)win_), 0);
    dll_page_dis_start(0);
    // A colour the first init never showed.
    const lv_color_t blue = lv_color_make(0x10, 0x40, 0xC0);
    hmi_os_thread_lock();
    lv_obj_set_style_bg_color(lv_scr_act(), blue, 0);
    lv_obj_set_style_bg_opa(lv_scr_act(), LV_OPA_COVER, 0);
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

} // namespace
