// The library on a host's X11 window, as the designer runs it: a private Xvfb server, a window made with
// Xlib, the frame read back with XGetImage and pointer events sent with xdotool; and the host program.
#include <gtest/gtest.h>
#include <lodepng.h>
#include <qrcodegen.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "board/board_dev.h"
#include "board/pc/dll_api/dll_main.h"
#include "components/utilities/pic_decode/pic_decode.h"
#include "hmi/port/hmi_os.h"
#include "hmi/wid/wid_com/wid_com_keyboard.h"
#include "lv_driver/lvgl_port_indev.h"
#include "lvgl.h"
#include "soc/pc/driver/src/drv_pc_fb.h"
#include "hmi/port/player/hmi_player.h"
#include "support/log_lines.h"
#include "support/media_avi.h"
#include "support/media_writer.h"
#include "support/pkg_font.h"
#include "support/pkg_writer.h"
#include "support/pkg_writer_btn.h"
#include "support/pkg_writer_media.h"
#include "support/pkg_writer_misc.h"
#include "support/pkg_writer_txt.h"
#include "support/temp_root.h"
#include "support/uart_capture.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include "support/xvfb.h"

// The X11 client libraries that SDL loads keep allocations for the process; our own blocks are checked
// by the other suites.
extern "C" int __lsan_is_turned_off(void)
{
    return 1;
}

namespace {

std::string read_text(const std::string &path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
    void start(const std::function<void(pkgw::package &)> &more = nullptr)
    {
        pkgw::package p = pkgw::minimal();
        p.width = W;
        p.height = H;
        if (more) {
            more(p);
        }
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

    // The host program on the demo project with `args` before its screenshot, taken after `shot_ms` and
    // decoded; false when the host or the decoding fails.
    bool host_screenshot(const std::string &args, int shot_ms, std::vector<unsigned char> &rgba, unsigned &w,
                         unsigned &h)
    {
        const std::string shot = root_ + "/shot.png";
        // A root of its own: the library writes its working copy of the package into the root, and other
        // tests run the host at the same time.
        const std::string host_root = root_ + "/host";
        std::error_code ec;
        std::filesystem::remove_all(host_root, ec);
        std::filesystem::create_directories(host_root);
        std::filesystem::copy(CMAKE_DEMO_ROOT, host_root, std::filesystem::copy_options::recursive, ec);
        if (ec) {
            ADD_FAILURE() << "cannot copy the demo root: " << ec.message();
            return false;
        }
        // The host's own leak check would report the system libraries' process allocations (D-Bus, SDL).
        const std::string cmd = std::string("cd ") + HMISIM_SOURCE_DIR + " && ASAN_OPTIONS=detect_leaks=0 " +
                                HMISIM_HOST + " --root " + host_root + " " + args + " --screenshot " + shot +
                                " --shot-after " + std::to_string(shot_ms) + " --exit-after " +
                                std::to_string(shot_ms + 500) + " </dev/null >" + root_ + "/host.log 2>&1";
        const int status = std::system(cmd.c_str());
        if (status != 0) {
            ADD_FAILURE() << "host status " << status << ":\n" << read_text(root_ + "/host.log");
            return false;
        }
        return lodepng::decode(rgba, w, h, shot) == 0u;
    }

    // Pixels of RGB565 colour c, as the window shows it, in the columns x1..x2 of a screenshot w wide.
    static size_t count_px(const std::vector<unsigned char> &rgba, unsigned w, uint16_t c, unsigned x1, unsigned x2)
    {
        const uint32_t v = shown(c);
        size_t n = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
            const unsigned x = (unsigned)(i / 4 % w);
            n += x >= x1 && x <= x2 && rgba[i] == (unsigned char)(v >> 16) && rgba[i + 1] == (unsigned char)(v >> 8) &&
                 rgba[i + 2] == (unsigned char)v;
        }
        return n;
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

// The tear-down while a video waits out a long frame period returns, and the next start-up plays it again.
TEST_F(E2eX11, TheTearDownDuringAVideoReturnsAndTheNextStartUpPlays)
{
    aviw::movie m;
    m.streams = aviw::order::video_only;
    m.frames = 3;
    m.us_per_frame = 10000000;
    const pkgw::bytes video = aviw::video_file(m, 30);
    const auto with_video = [&](pkgw::package &p) { p.videos = {{.id = 1, .width = 32, .height = 16, .data = video}}; };
    const char src[4] = {(char)0xFF, (char)0xFF, 1, 0};
    const auto play = [&] {
        hmi_player_set_area(0, 0, 32, 16);
        ASSERT_EQ(hmi_player_play(HMI_PLAYER_VIDEO, src), 0);
        hmi_player_seek(HMI_PLAYER_VIDEO, nullptr, 0);
        ASSERT_TRUE(eventually([] { return hmi_player_get_state(HMI_PLAYER_VIDEO, nullptr) == 1; }));
    };
    start(with_video);
    play();
    auto down = std::async(std::launch::async, [] { dll_main_destroy(); });
    // Far below the frame period: a tear-down that sat the frame out would take 10 s.
    ASSERT_EQ(down.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    start(with_video);
    play();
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
    std::vector<unsigned char> rgba;
    unsigned w = 0, h = 0;
    ASSERT_TRUE(host_screenshot("", 1000, rgba, w, h));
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
    std::vector<unsigned char> rgba;
    unsigned w = 0, h = 0;
    ASSERT_TRUE(host_screenshot("--send 'page(4);'", 1500, rgba, w, h));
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

// A QR code on a page of the writer's package, drawn by the refresh thread on the window: every pixel of
// the widget is a module of the exported encoder's code of the same text (level Q raised, automatic mask)
// at the whole scale, centred; a serial line changes the text and the drawn code follows.
TEST_F(E2eX11, TheDrawnQrCodeIsTheExportedEncodersAndFollowsASerialLine)
{
    constexpr int side = 90;
    constexpr uint16_t dark = 0x0010, light = 0xFFFF;
    pkgw::package p = pkgw::minimal();
    p.width = W;
    p.height = H;
    pkgw::page_rec page;
    page.w = W;
    page.h = H;
    pkgw::qrcode_rec q;
    q.w = q.h = side;
    q.color = light;
    q.color2 = dark;
    q.str = "Hello QR";
    q.size = 64;
    p.pages[0].widgets = {pkgw::page_record(page), pkgw::qrcode_record(q)};
    ASSERT_TRUE(p.write(root_ + "/Debug/pack.zq"));
    ASSERT_TRUE(xvfb::map_window(dpy_, W, H, win_));
    ASSERT_EQ(dll_main_init(root_.c_str(), (int)win_), 0);
    dll_page_dis_start(0);
    auto shows_code = [&](const std::vector<uint16_t> &f, const std::string &text) {
        std::vector<uint8_t> work(qrcodegen_BUFFER_LEN_MAX), qr(qrcodegen_BUFFER_LEN_MAX);
        std::memcpy(work.data(), text.data(), text.size());
        if (f.size() != (size_t)W * H ||
            !dll_qrcodegen_encodeBinary(work.data(), text.size(), qr.data(), qrcodegen_Ecc_QUARTILE,
                                        qrcodegen_VERSION_MIN, qrcodegen_VERSION_MAX, qrcodegen_Mask_AUTO, true)) {
            return false;
        }
        const int s = dll_qrcodegen_getSize(qr.data()), scale = side / s, margin = (side - s * scale) / 2;
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++) {
                const bool in = x >= margin && y >= margin && (x - margin) / scale < s && (y - margin) / scale < s;
                const bool d = in && dll_qrcodegen_getModule(qr.data(), (x - margin) / scale, (y - margin) / scale);
                if (f[(size_t)y * W + x] != (d ? dark : light)) {
                    return false;
                }
            }
        return true;
    };
    std::vector<uint16_t> frame;
    ASSERT_TRUE(eventually([&] {
        frame = rendered();
        return shows_code(frame, "Hello QR") && window_shows(frame);
    }));
    const std::string line = "q0.str=\"https://example.org/a-longer-text\";\r\n";
    dll_uart_recv(reinterpret_cast<const uint8_t *>(line.data()), (uint32_t)line.size());
    EXPECT_TRUE(eventually([&] { return shows_code(rendered(), "https://example.org/a-longer-text"); }));
}

// The demo's gallery page, asked for on the serial line: the host's screenshot shows the QR code, which
// zbarimg reads back as its text, and both pictures over the page picture.
TEST_F(E2eX11, TheHostScreenshotOfTheGalleryPageHoldsAReadableQrCode)
{
    if (access("/usr/bin/zbarimg", X_OK) != 0) {
        GTEST_SKIP() << "no zbarimg";
    }
    std::vector<unsigned char> rgba;
    unsigned w = 0, h = 0;
    ASSERT_TRUE(host_screenshot("--send 'page(14);'", 1500, rgba, w, h));
    const std::string out = root_ + "/zbar.txt";
    ASSERT_EQ(std::system(("zbarimg --quiet --raw " + root_ + "/shot.png >" + out + " 2>/dev/null").c_str()), 0);
    EXPECT_EQ(read_text(out), "https://example.org/hmisim\n");
    auto px = [&](unsigned x, unsigned y) {
        const unsigned char *p = &rgba[((size_t)y * w + x) * 4];
        return (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
    };
    // The window picture's squares: dark and light grey on the screen's 16 px grid (mode 1).
    auto grey = [&](unsigned x, unsigned y) {
        const uint32_t c = px(x, y);
        return ((c >> 16) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
    };
    EXPECT_LT(grey(216, 104), 90u) << "dark square";
    EXPECT_GT(grey(232, 104), 170u) << "light square";
    EXPECT_LT(grey(232, 120), 90u) << "dark square";
}

// The demo's value widget page, asked for on the serial line, in the host's screenshot: the checked box's
// mark, the switch's track when on, the bars' fills from the left, from the right and from the bottom.
TEST_F(E2eX11, TheHostScreenshotOfTheValuePageShowsItsWidgets)
{
    std::vector<unsigned char> rgba;
    unsigned w = 0, h = 0;
    ASSERT_TRUE(host_screenshot("--send 'page(5);'", 1500, rgba, w, h));
    ASSERT_EQ(w, 480u);
    auto rgb = [&](unsigned x, unsigned y) {
        const unsigned char *p = &rgba[((size_t)y * w + x) * 4];
        return (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
    };
    EXPECT_EQ(rgb(25, 25), shown(0x001F)) << "the round box's mark";
    EXPECT_EQ(rgb(100, 25), shown(0x001F)) << "the switch's track, on";
    EXPECT_EQ(rgb(210, 20), shown(0x07E0)) << "the bar from the left";
    EXPECT_EQ(rgb(310, 50), shown(0xF800)) << "the bar from the right";
    EXPECT_EQ(rgb(340, 85), shown(0x001F)) << "the upright bar";
    EXPECT_EQ(rgb(300, 20), shown(0xC618)) << "the first bar's track";
}

// The demo's value widget page on the window: a drag over the colour slider answers with rising values
// while it moves and with nothing after the release; taps toggle the square box and the switch.
TEST_F(E2eX11, DemoValuePageDragsTheSliderAndTapsToggle)
{
    uart_capture::clear();
    dll_uart_send_register(uart_capture::ch1);
    start_demo();
    ASSERT_TRUE(eventually([&] { return notices() == "-pid:0\r\n"; })) << notices();
    const std::string line = "page(5);\r\n";
    dll_uart_recv(reinterpret_cast<const uint8_t *>(line.data()), (uint32_t)line.size());
    ASSERT_TRUE(eventually([&] { return notices() == "-pid:0\r\n-pid:5\r\n"; })) << notices();
    const std::string id = std::to_string(win_);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ASSERT_EQ(xdotool("mousemove --window " + id + " 20 102 mousedown 1"), 0);
    for (int x = 35; x <= 170; x += 15) {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        ASSERT_EQ(xdotool("mousemove --window " + id + " " + std::to_string(x) + " 102"), 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(xdotool("mouseup 1"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string during = uart_capture::text();
    std::vector<int> values;
    for (size_t at = during.find("-prints:"); at != std::string::npos; at = during.find("-prints:", at + 1)) {
        values.push_back(std::atoi(during.c_str() + at + 8));
    }
    ASSERT_GE(values.size(), 3u) << during;
    for (size_t i = 1; i < values.size(); i++) {
        EXPECT_GT(values[i], values[i - 1]) << during;
    }
    EXPECT_GT(values.back(), 80) << during;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(uart_capture::text(), during) << "nothing after the release";
    click_at(65, 25);
    EXPECT_TRUE(uart_capture::wait_for("-prints:checked;\r\n")) << uart_capture::text();
    click_at(120, 25);
    EXPECT_TRUE(uart_capture::wait_for("-prints:off;\r\n")) << uart_capture::text();
    dll_uart_send_register(nullptr);
}

// The demo's text page in the host's screenshot: each widget's box in its background colour with text
// drawn inside it, and the scrolling text in a different place a moment later.
TEST_F(E2eX11, TheHostScreenshotOfTheTextPageShowsEveryWidgetsText)
{
    auto shoot = [&](int after) {
        std::vector<unsigned char> rgba;
        unsigned w = 0, h = 0;
        EXPECT_TRUE(host_screenshot("--send 'page(12);'", after, rgba, w, h));
        EXPECT_EQ(w, 480u);
        return rgba;
    };
    const std::vector<unsigned char> shot = shoot(1500);
    ASSERT_EQ(shot.size(), (size_t)480 * 272 * 4);
    auto px = [&](const std::vector<unsigned char> &s, int x, int y) {
        const size_t i = ((size_t)y * 480 + x) * 4;
        return (uint32_t)s[i] << 16 | (uint32_t)s[i + 1] << 8 | s[i + 2];
    };
    // Boxes as examples/demo/project.txt places them: the background at the corner, text pixels inside.
    struct box {
        const char *name;
        int x, y, w, h;
        uint16_t bg;
    } boxes[] = {
        {"hello", 20, 16, 200, 32, 0xC618},       {"secret", 260, 16, 200, 32, 0xC618},
        {"news", 20, 64, 440, 32, 0x0010},        {"dec", 20, 112, 140, 32, 0xE71C},
        {"thousands", 170, 112, 140, 32, 0xE71C}, {"hex", 320, 112, 140, 32, 0xE71C},
        {"price", 20, 160, 140, 32, 0xE71C},      {"mixed", 170, 160, 140, 32, 0xE71C},
    };
    auto inked = [&](const std::vector<unsigned char> &s, const box &b) {
        size_t n = 0;
        for (int y = b.y; y < b.y + b.h; y++) {
            for (int x = b.x; x < b.x + b.w; x++) {
                n += px(s, x, y) != shown(b.bg);
            }
        }
        return n;
    };
    for (const box &b : boxes) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(px(shot, b.x, b.y), shown(b.bg));
        EXPECT_GT(inked(shot, b), 40u);
    }
    // The scrolling text has moved on 600 ms later.
    const std::vector<unsigned char> later = shoot(2100);
    ASSERT_EQ(later.size(), shot.size());
    size_t moved = 0;
    for (int y = 64; y < 96; y++) {
        for (int x = 20; x < 460; x++) {
            moved += px(shot, x, y) != px(later, x, y);
        }
    }
    EXPECT_GT(moved, 40u);
}

} // namespace

namespace {

// The demo's choosing page on the window: a click on a row of the list selects it, and the list's click
// code prints the row's text on the serial line.
TEST_F(E2eX11, DemoAClickOnAListRowPrintsItsText)
{
    uart_capture::clear();
    dll_uart_send_register(uart_capture::ch1);
    start_demo();
    ASSERT_TRUE(eventually([&] { return notices() == "-pid:0\r\n"; }));
    const char line[] = "page(11);\r\n";
    dll_uart_recv((const uint8_t *)line, (uint32_t)strlen(line));
    ASSERT_TRUE(eventually([&] { return notices() == "-pid:0\r\n-pid:11\r\n"; })) << notices();
    // Six rows of (200 + 1) / 6 = 33 px from y 36: Blue is the fifth.
    click_at(120, 36 + 4 * 33 + 16);
    EXPECT_TRUE(uart_capture::wait_for("-prints:Blue;\r\n")) << uart_capture::text();
    EXPECT_EQ(uart_capture::text(), "-prints:Blue;\r\n");
    EXPECT_TRUE(eventually([&] { return window_px(45, 36 + 4 * 33 + 2) == shown(0x001F); }));
    EXPECT_EQ(window_px(45, 40), shown(0xFFFF)) << "Red is no longer selected";
    dll_uart_send_register(nullptr);
}

// The demo's choosing page, asked for on the serial line: the list with its selected row and
// separators, and the endless roller with its band's lines, in the host's screenshot.
TEST_F(E2eX11, TheHostScreenshotOfTheChoosingPageShowsTheListAndTheRoller)
{
    std::vector<unsigned char> rgba;
    unsigned w = 0, h = 0;
    ASSERT_TRUE(host_screenshot("--send 'page(11);'", 1500, rgba, w, h));
    ASSERT_EQ(w, 480u);
    EXPECT_GT(count_px(rgba, w, 0x001F, 40, 199), 160u * 20) << "the list's selected row";
    EXPECT_GT(count_px(rgba, w, 0x8410, 40, 199), 160u * 4) << "the separators";
    EXPECT_GT(count_px(rgba, w, 0x2104, 280, 439), 160u * 100) << "the roller";
    EXPECT_GE(count_px(rgba, w, 0xFFE0, 280, 439), 160u * 2) << "the band's lines";
    EXPECT_GT(count_px(rgba, w, 0x8410, 280, 439), 50u) << "the options around the band";
}

// The demo's button page, asked for on the serial line: the button slides in, shows its pressed
// background while a held pointer presses it and its released look again after the release; the click
// counts the picture number up.
TEST_F(E2eX11, DemoButtonShowsItsPressedLookWhileHeld)
{
    start_demo();
    ASSERT_TRUE(eventually([&] { return notices() == "-pid:0\r\n"; }));
    const std::string line = "page(13);\r\n";
    dll_uart_recv(reinterpret_cast<const uint8_t *>(line.data()), (uint32_t)line.size());
    ASSERT_TRUE(eventually([&] { return notices() == "-pid:0\r\n-pid:13\r\n"; })) << notices();
    // The button at (40, 40) 160 x 50, blue released, red pressed; (50, 65) lies beside its label.
    auto at = [](const std::vector<uint16_t> &f, int x, int y) { return f.empty() ? 0 : f[(size_t)y * DW + x]; };
    std::vector<uint16_t> before;
    ASSERT_TRUE(eventually([&] {
        before = demo_frame();
        return at(before, 50, 65) == 0x001F && window_px(50, 65) == shown(0x001F);
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(600)); // the entrance effect has ended
    before = demo_frame();
    ASSERT_EQ(xdotool("mousemove --window " + std::to_string(win_) + " 50 65 mousedown 1"), 0);
    EXPECT_TRUE(eventually([&] { return at(demo_frame(), 50, 65) == 0xF800 && window_px(50, 65) == shown(0xF800); }));
    ASSERT_EQ(xdotool("mouseup 1"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<uint16_t> after = demo_frame();
    ASSERT_EQ(after.size(), before.size());
    for (int y = 30; y < 100; y++) {
        for (int x = 30; x < 210; x++) {
            ASSERT_EQ(at(after, x, y), at(before, x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(window_px(50, 65), shown(0x001F));
    // The picture number's row (at y 140, centred) changed with the count.
    bool changed = false;
    for (int x = 40; x < 440 && !changed; x++) {
        for (int y = 140; y < 162 && !changed; y++) {
            changed = at(after, x, y) != at(before, x, y);
        }
    }
    EXPECT_TRUE(changed);
}


// Video widgets with the real player service on the window: the playing one's frames land on the video
// layer at its rectangle, a second video widget on the page does not move them, and its end code runs.
TEST_F(E2eX11, AVideoWidgetShowsItsFramesOnTheVideoLayerInItsRectangle)
{
    pkgw::package p = pkgw::minimal();
    p.width = W;
    p.height = H;
    const pkgw::bytes red = mediaw::avi_clip(32, 16, 10, 1, "color=c=red", 440);
    const pkgw::bytes blue = mediaw::avi_clip(32, 16, 10, 1, "color=c=blue", 440);
    ASSERT_FALSE(red.empty());
    p.videos = {pkgw::video(1, 32, 16, 1, red), pkgw::video(2, 32, 16, 1, blue)};
    p.pages[0].widgets.push_back(
        pkgw::video_record({.id = 1, .x = 20, .y = 30, .end_code = "prints(\"vend\");", .num = 1, .play = 1}));
    p.pages[0].widgets.push_back(pkgw::video_record({.name = "v1", .id = 2, .x = 100, .y = 60, .num = 2}));
    ASSERT_TRUE(p.write(root_ + "/Debug/pack.zq"));
    ASSERT_TRUE(xvfb::map_window(dpy_, W, H, win_));
    static std::mutex mx;
    static std::string replies;
    replies.clear();
    dll_uart_send_register([](const char *d, int n) {
        std::lock_guard<std::mutex> g(mx);
        replies.append(d, (size_t)n);
    });
    ASSERT_EQ(dll_main_init(root_.c_str(), (int)win_), 0);
    dll_page_dis_start(0);
    // Layer 1 holds the frame at its own size; its window places it on the screen.
    struct shown_t {
        bool on = false;
        uint16_t centre = 0;
        int x = 0, y = 0, w = 0, h = 0;
    };
    auto layer1 = [] {
        shown_t out;
        hmi_os_thread_lock();
        drv_fb_t *fb = board_dev_get()->fb;
        if (fb != nullptr && fb->layer1_buf != nullptr) {
            out = {fb->layer1_en != 0, ((const uint16_t *)fb->layer1_buf)[8 * 32 + 16], fb->layer1_x, fb->layer1_y,
                   fb->layer1_w, fb->layer1_h};
        }
        hmi_os_thread_unlock();
        return out;
    };
    auto is_red = [](uint16_t c) { return (c >> 11) > 24 && ((c >> 5) & 0x3F) < 16 && (c & 0x1F) < 8; };
    EXPECT_TRUE(eventually([&] { return layer1().on && is_red(layer1().centre); })) << std::hex << layer1().centre;
    // Refreshes draw both widgets; only the playing one places the window.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const shown_t s1 = layer1();
    EXPECT_EQ(s1.x, 20);
    EXPECT_EQ(s1.y, 30);
    EXPECT_EQ(s1.w, 32);
    EXPECT_EQ(s1.h, 16);
    EXPECT_TRUE(eventually([&] {
        std::lock_guard<std::mutex> g(mx);
        return replies.find("-prints:vend;") != std::string::npos;
    }));
    dll_main_destroy();
    dll_uart_send_register(nullptr);
}

} // namespace

namespace {

// Text in project fonts on the window: a text field and a button label under three text encodings, each
// drawn by the refresh thread and flushed to the window. Glyphs are solid boxes of distinct widths, so the
// expected frame follows from the font alone: boxes at advancing pens (width + 1), the field's text from
// its top left corner, the label centred in the button. The window shows that frame pixel for pixel.
TEST_F(E2eX11, TextInProjectFontsIsFlushedToTheWindowInEveryEncoding)
{
    using pkgw::box_glyph;
    constexpr uint16_t WHITE = 0xFFFF, BLACK = 0x0000;
    constexpr int LINE_H = 16, GLYPH_TOP = 3, GLYPH_H = 10; // box glyphs on a base line of 3
    constexpr int BTN_X = 20, BTN_Y = 40, BTN_W = 120, BTN_H = 40;
    const std::string zh = "\xE4\xB8\xAD", wen = "\xE6\x96\x87"; // U+4E2D, U+6587
    const std::string gbk_zh = pkgw::in_charset("GBK", zh), gbk_wen = pkgw::in_charset("GBK", wen);
    ASSERT_EQ(gbk_zh.size(), 2u);
    ASSERT_EQ(gbk_wen.size(), 2u);
    struct row {
        const char *what;
        uint8_t code; // the configuration's text encoding
        pkgw::font_opts opts;
        std::vector<pkgw::glyph> glyphs;
        std::string text;
        std::vector<int> drawn; // the widths of the boxes drawn, in order
    };
    const row rows[] = {
        {"UTF-8, code table",
         5,
         {.id = 1, .in_ram = 1},
         {box_glyph('A', 3), box_glyph(0x4E2D, 5), box_glyph(0x6587, 7)},
         "A" + zh + wen,
         {3, 5, 7}},
        {"ISO-8859-1, code table", 0, {.id = 1, .in_ram = 1}, {box_glyph('h', 3), box_glyph(0xE9, 5)}, "h\xE9", {3, 5}},
        {"GBK, index by formula",
         3,
         {.id = 1, .in_ram = 1, .code = 3},
         {box_glyph(pkgw::dbcs_letter(gbk_zh), 5), box_glyph(pkgw::dbcs_letter(gbk_wen), 7)},
         gbk_zh + gbk_wen,
         {5, 7}},
    };
    auto put_boxes = [&](std::vector<uint16_t> &f, int x, int top, const std::vector<int> &widths) {
        for (int w : widths) {
            for (int y = top + GLYPH_TOP; y < top + GLYPH_TOP + GLYPH_H; y++) {
                for (int xx = x; xx < x + w; xx++) {
                    f[(size_t)y * W + xx] = WHITE;
                }
            }
            x += w + 1;
        }
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        start([&](pkgw::package &p) {
            p.cfg.code = r.code;
            p.fonts = {pkgw::font_from_glyphs(r.opts, r.glyphs)};
            pkgw::page_rec page;
            page.w = W;
            page.h = H;
            page.bg = BLACK;
            const pkgw::txt_look look = {.font = 1, .alx = 0, .aly = 0, .color = WHITE};
            p.pages[0].widgets = {
                pkgw::page_record(page),
                pkgw::txt_record(
                    {.box = {.name = "t0", .id = 1, .w = W, .h = 20, .bg = BLACK}, .text = r.text, .look = look, .kb = 255}),
                pkgw::btn_record({.com = {.name = "b0",
                                          .id = 2,
                                          .x = BTN_X,
                                          .y = BTN_Y,
                                          .w = BTN_W,
                                          .h = BTN_H,
                                          .bg = BLACK,
                                          .bg2 = BLACK,
                                          .txt = {.str = r.text, .font = 1, .color = WHITE, .color2 = WHITE}}}),
            };
        });
        std::vector<uint16_t> want((size_t)W * H, BLACK);
        put_boxes(want, 0, 0, r.drawn);
        int label_w = 0;
        for (int w : r.drawn) {
            label_w += w + 1;
        }
        put_boxes(want, BTN_X + (BTN_W - label_w) / 2, BTN_Y + (BTN_H - LINE_H) / 2, r.drawn);
        std::vector<uint16_t> frame;
        EXPECT_TRUE(eventually([&] {
            frame = rendered();
            return frame == want && window_shows(frame);
        }));
        for (size_t i = 0, bad = 0; i < frame.size() && i < want.size() && bad < 6; i++) {
            if (frame[i] != want[i]) {
                bad++;
                ADD_FAILURE() << "pixel (" << i % W << ", " << i / W << "): " << std::hex << frame[i] << " expected "
                              << want[i];
            }
        }
        dll_main_destroy();
    }
}

// The demo's password field on the window: a click opens the picture number pad over the text page with
// the field's text; the pad's keys type, OK closes it, stores the text and runs the field's done code.
TEST_F(E2eX11, DemoPasswordFieldTakesTheNumberPadsText)
{
    uart_capture::clear();
    dll_uart_send_register(uart_capture::ch1);
    start_demo();
    ASSERT_TRUE(eventually([&] { return notices() == "-pid:0\r\n"; })) << notices();
    const std::string line = "page(12);\r\n";
    dll_uart_recv(reinterpret_cast<const uint8_t *>(line.data()), (uint32_t)line.size());
    ASSERT_TRUE(eventually([&] { return notices() == "-pid:0\r\n-pid:12\r\n"; })) << notices();
    auto pad_text = [] {
        hmi_os_thread_lock();
        lv_obj_t *ta = wid_com_kb_textarea(WID_KB_STYLE_PIC);
        const std::string t = ta != nullptr ? lv_textarea_get_text(ta) : "<closed>";
        hmi_os_thread_unlock();
        return t;
    };
    click_at(360, 32);
    ASSERT_TRUE(eventually([&] { return pad_text() == "hunter2"; })) << pad_text();
    // The pad over the lower two thirds: keys 120 x 60 from y 90; '1' and '2' on the first row, OK at the
    // right of the third.
    click_at(60, 120);
    click_at(180, 120);
    ASSERT_TRUE(eventually([&] { return pad_text() == "hunter212"; })) << pad_text();
    click_at(420, 240);
    EXPECT_TRUE(uart_capture::wait_for("-prints:hunter212;\r\n")) << uart_capture::text();
    EXPECT_EQ(pad_text(), "<closed>");
    EXPECT_EQ(uart_capture::reply("get(secret.txt.str);"), "-gets:hunter212;\r\n");
    EXPECT_EQ(notices(), "-pid:0\r\n-pid:12\r\n") << "the pad opens no page";
    dll_uart_send_register(nullptr);
}

} // namespace
