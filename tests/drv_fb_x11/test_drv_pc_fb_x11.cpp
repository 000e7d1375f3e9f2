// The frame buffer on a host's X11 window, as the designer hands it over: a private Xvfb server, a window
// made with Xlib, the frame read back with XGetImage and pointer events sent with xdotool.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "board/pc/applications/board_param.h"
#include "board/pc/board.h"
#include "soc/pc/driver/src/drv_pc_fb.h"
#include "support/fb_timer_stub.h"
#include "support/pkg_writer.h"
#include "soc/pc/driver/src/drv_pc_touch.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include "support/xvfb.h"

// The X11 client libraries that SDL loads (and partly unloads again) keep allocations for the process,
// which the leak check would report against this program; our own blocks are checked by the other device
// tests.
extern "C" int __lsan_is_turned_off(void)
{
    return 1;
}

namespace {

const drv_fb_param_t g_param = {16, 2};

template <typename F> bool eventually(F f)
{
    return wait_until(f, 20);
}

class DrvFbX11 : public ::testing::Test {
  protected:
    static constexpr u16 W = 33, H = 21; // an odd width: surface rows carry padding

    void SetUp() override
    {
        if (access("/usr/bin/Xvfb", X_OK) != 0) {
            GTEST_SKIP() << "no Xvfb";
        }
        server_ = xvfb::start("320x240x24", display_);
        ASSERT_GT(server_, 0);
        ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
        ASSERT_NE(dpy_ = xvfb::open(display_), nullptr);
        setenv("DISPLAY", display_.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_TRUE(xvfb::map_window(dpy_, W, H, win_));
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(pc_fb_timer_register(fb_timer_stub_ops()), 0);
        buf0.assign((size_t)W * H, 0);
        buf1.assign((size_t)W * H, 0);
        ASSERT_EQ(pc_fb_init(&fb, &g_param, W, H, buf0.data(), buf1.data(), (int)win_), &fb);
    }

    void TearDown() override
    {
        pc_fb_deinit(&fb);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (dpy_ != nullptr) {
            XCloseDisplay(dpy_);
        }
        xvfb::stop(server_);
    }

    // The window's pixel as the X server holds it.
    u32 window_px(int x, int y)
    {
        XImage *img = XGetImage(dpy_, win_, 0, 0, W, H, AllPlanes, ZPixmap);
        if (img == nullptr) {
            return 0xFFFFFFFF;
        }
        const u32 px = (u32)XGetPixel(img, x, y) & 0xFFFFFF;
        XDestroyImage(img);
        return px;
    }

    static u32 shown(u16 px, u8 level)
    {
        SDL_PixelFormat *f = SDL_AllocFormat(SDL_PIXELFORMAT_RGB565);
        u8 r, g, b;
        SDL_GetRGB(px, f, &r, &g, &b);
        SDL_FreeFormat(f);
        return (u32)pc_fb_dim_channel(r, level, 3) << 16 | (u32)pc_fb_dim_channel(g, level, 2) << 8 |
               pc_fb_dim_channel(b, level, 3);
    }

    int xdotool(const std::string &args)
    {
        return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str());
    }

    std::string display_;
    pid_t server_ = -1;
    Display *dpy_ = nullptr;
    Window win_ = 0;
    drv_fb_t fb{};
    std::vector<u16> buf0, buf1;
};

} // namespace

TEST_F(DrvFbX11, TheWindowShowsTheFrameAtTheBacklight)
{
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W; x++) {
            buf0[(size_t)y * W + x] = (u16)((x * 2) << 11 | (y * 3) << 5 | ((x + y) & 0x1F));
        }
    }
    for (u8 level : {100, 50}) {
        SCOPED_TRACE((int)level);
        fb.ops->set_backlight(&fb, level);
        auto frame_matches = [&] {
            pc_fb_refresh(&fb);
            XImage *img = XGetImage(dpy_, win_, 0, 0, W, H, AllPlanes, ZPixmap);
            bool same = img != nullptr;
            for (int y = 0; same && y < H; y++) {
                for (int x = 0; same && x < W; x++) {
                    same = ((u32)XGetPixel(img, x, y) & 0xFFFFFF) == shown(buf0[(size_t)y * W + x], level);
                }
            }
            if (img != nullptr) {
                XDestroyImage(img);
            }
            return same;
        };
        EXPECT_TRUE(eventually(frame_matches));
        EXPECT_EQ(window_px(W - 1, H - 1), shown(buf0[(size_t)W * H - 1], level));
    }
}

TEST_F(DrvFbX11, PointerEventsBecomeTouches)
{
    if (access("/usr/bin/xdotool", X_OK) != 0) {
        GTEST_SKIP() << "no xdotool";
    }
    drv_touch_t t;
    drv_pc_touch_init(&t);
    const std::string id = std::to_string(win_);
    auto touch_is = [&](u8 state, i16 x, i16 y) {
        return eventually([&] {
            pc_fb_refresh(&fb);
            return t.state == state && t.x == x && t.y == y;
        });
    };
    ASSERT_EQ(xdotool("mousemove --window " + id + " 10 12 mousedown 1"), 0);
    EXPECT_TRUE(touch_is(DRV_TOUCH_STATE_PRESSED, 10, 12));
    ASSERT_EQ(xdotool("mousemove --window " + id + " 25 7"), 0);
    EXPECT_TRUE(touch_is(DRV_TOUCH_STATE_PRESSED, 25, 7));
    ASSERT_EQ(xdotool("mouseup 1"), 0);
    EXPECT_TRUE(touch_is(DRV_TOUCH_STATE_RELEASED, 25, 7));
    ASSERT_EQ(xdotool("mousemove --window " + id + " 3 4 click 3"), 0);
    EXPECT_TRUE(touch_is(DRV_TOUCH_STATE_RELEASED, 3, 4));
}

// A host that takes button presses itself keeps them; the device still follows the pointer, and asking
// the server for presses a second time (which ends the process) never happens.
TEST_F(DrvFbX11, AHostTakingButtonPressesKeepsThem)
{
    if (access("/usr/bin/xdotool", X_OK) != 0) {
        GTEST_SKIP() << "no xdotool";
    }
    pc_fb_deinit(&fb);
    const Window own = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 40, 40, W, H, 0, 0, 0);
    XSelectInput(dpy_, own, ButtonPressMask | ButtonReleaseMask);
    XMapWindow(dpy_, own);
    XSync(dpy_, False);
    ASSERT_EQ(pc_fb_init(&fb, &g_param, W, H, buf0.data(), buf1.data(), (int)own), &fb);
    drv_touch_t t;
    drv_pc_touch_init(&t);
    ASSERT_EQ(xdotool("mousemove --window " + std::to_string(own) + " 9 8 click 1"), 0);
    EXPECT_TRUE(eventually([&] {
        pc_fb_refresh(&fb);
        return t.x == 9 && t.y == 8;
    }));
    pc_fb_refresh(&fb);
    EXPECT_EQ(t.state, DRV_TOUCH_STATE_NONE);
    XEvent e;
    EXPECT_TRUE(eventually([&] { return XCheckWindowEvent(dpy_, own, ButtonPressMask, &e) == True; }));
}

// The library's bring-up on the host's window from a package turned by 90 degrees: the frame buffer has
// the turned size, and the video output turns with it.
TEST_F(DrvFbX11, BoardBringUpOnTheHostWindowFromARotatedPackage)
{
    pc_fb_deinit(&fb);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string path = "board_x11_" + std::to_string(getpid()) + ".zq";
    pkgw::package p = pkgw::minimal();
    p.width = H;
    p.height = W;
    p.cfg.dir = 1;
    ASSERT_TRUE(p.write(path));
    ASSERT_EQ(board_param_init(path.c_str()), 0);
    ASSERT_EQ(board_init((int)win_), 0);
    board_dev_t *t = board_dev_get();
    ASSERT_NE(t->fb, nullptr);
    EXPECT_EQ(t->fb->width, (u32)W);
    EXPECT_EQ(t->fb->height, (u32)H);
    ASSERT_NE(t->video, nullptr);
    EXPECT_EQ(t->video->dir, 1);
    auto *frame = (u16 *)t->fb->ops->get_layer_buf(t->fb, 0);
    ASSERT_NE(frame, nullptr);
    for (int i = 0; i < W * H; i++) {
        frame[i] = 0xFFFF;
    }
    EXPECT_TRUE(eventually([&] {
        pc_fb_refresh(t->fb);
        return window_px(W - 1, H - 1) == 0xFFFFFF && window_px(0, 0) == 0xFFFFFF;
    }));
    board_deinit();
    EXPECT_EQ(t->fb->window, nullptr);
    std::remove(path.c_str());
}
