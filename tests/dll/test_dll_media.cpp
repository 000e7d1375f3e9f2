// The media widgets end to end through the loaded library: a page with a sound, a video and an animation,
// driven by command lines on the serial link, with the real player service.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "dll/dll_lib.h"
#include "support/media_writer.h"
#include "support/pkg_writer_media.h"
#include "support/wait.h"

using dll::lib;

namespace {

std::mutex g_mx;
std::string g_replies;
std::string g_notices;

void on_notices(const void *data, int len)
{
    std::lock_guard<std::mutex> lk(g_mx);
    g_notices.append(static_cast<const char *>(data), (size_t)len);
}

void on_replies(const char *data, int len)
{
    std::lock_guard<std::mutex> lk(g_mx);
    g_replies.append(data, (size_t)len);
}

std::string replies()
{
    std::lock_guard<std::mutex> lk(g_mx);
    return g_replies;
}

// Send a line and wait for the reply that ends with `suffix`; the replies since the line.
std::string ask(const std::string &line, const std::string &suffix)
{
    const size_t from = replies().size();
    const std::string l = line + "\r\n";
    lib().uart_recv(reinterpret_cast<const uint8_t *>(l.data()), (uint32_t)l.size());
    wait_until([&] { return replies().substr(from).ends_with(suffix); }, 30, 2);
    return replies().substr(from);
}

// A three-second tone as a plain WAV (its bytes 10-11 are "VE"), a small MJPEG video, a two-frame
// animation.
std::vector<uint8_t> media_package()
{
    pkgw::package p = pkgw::minimal();
    p.width = 320;
    p.height = 240;
    p.pages.clear();
    p.sounds.push_back(
        {.id = 1, .type = 0, .data = mediaw::wav({.channels = 1, .rate = 8000}, mediaw::pcm_ramp(48000))});
    const pkgw::bytes avi = mediaw::avi_clip(96, 64, 5, 2, "testsrc2", 440);
    p.videos.push_back(pkgw::video(1, 96, 64, 2, avi));
    pkgw::gif_frame f{.rgb = pkgw::rgb_fill(16, 8, 255, 0, 0), .delay = 40};
    p.gifs.push_back(pkgw::gif(1, 16, 8, {f, f}));
    pkgw::page pg{.widgets = {pkgw::page_record({.w = 320, .h = 240})}};
    pg.widgets.push_back(pkgw::audio_record({.id = 1, .num = 1}));
    pg.widgets.push_back(pkgw::video_record({.id = 2, .x = 10, .y = 10, .num = 1}));
    pg.widgets.push_back(pkgw::gif_record({.id = 3, .x = 100, .y = 10, .num = 1, .play = 1, .loop = 1}));
    p.pages.push_back(pg);
    return p.build();
}

} // namespace

TEST(DllMedia, CommandLinesDriveTheMediaWidgets)
{
    dll::root_dir root(media_package());
    lib().uart_send_register(on_replies);
    lib().uart2_send_register(on_notices);
    ASSERT_EQ(lib().main_init(root.path().c_str(), 0), 0);
    ASSERT_EQ(lib().page_dis_start(0), 0);
    ASSERT_TRUE(wait_until(
        [] {
            std::lock_guard<std::mutex> lk(g_mx);
            return g_notices.ends_with("-pid:0\r\n");
        },
        30));
    // A plain WAV: the length field reads the bytes "VE" of its head.
    EXPECT_EQ(ask("get(a0.atime);", ";\r\n"), "-getn:17750;\r\n");
    ask("a0.play=1;", "");
    // The service takes the request on its own task.
    EXPECT_TRUE(wait_until([] { return ask("get(a0.play);", ";\r\n") == "-getn:1;\r\n"; }, 20, 20));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::string t = ask("get(a0.time);", ";\r\n");
    EXPECT_TRUE(t == "-getn:1;\r\n" || t == "-getn:2;\r\n") << t;
    // Without a window there is no video output to play on; the widget took its source and size.
    EXPECT_EQ(ask("get(v0.w);get(v0.atime);", ";\r\n-getn:2;\r\n"), "-getn:96;\r\n-getn:2;\r\n");
    EXPECT_EQ(ask("g0.speed=200;get(g0.speed);get(g0.w);", ";\r\n-getn:16;\r\n"), "-getn:200;\r\n-getn:16;\r\n");
    EXPECT_EQ(ask("g0.speed=5;get(g0.speed);", ";\r\n-getn:10;\r\n"), "war:128;\r\n-getn:10;\r\n");
    EXPECT_EQ(lib().main_destroy(), 1);
    lib().uart_send_register(nullptr);
    lib().uart2_send_register(nullptr);
}
