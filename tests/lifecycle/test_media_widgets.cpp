// Sound widgets with the real player service on SDL's disk driver at its real-time pace, driven over the
// serial link: start position, end code, one file at a time, stops at deletion and at page switches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "board/pc/dll_api/dll_main.h"
#include "hmi/port/hmi_audio.h"
#include "support/media_writer.h"
#include "support/pkg_writer_media.h"
#include "support/temp_root.h"
#include "support/uart_capture.h"
#include "support/wait.h"

namespace {

// Plays generated sounds through sound widgets and checks them by two outputs: the text on the
// serial link and the samples that SDL's disk driver writes to disk.raw. SetUp only prepares the
// driver and the capture; each test then calls start() with its own pages, which writes the
// package and brings the library up. Playing and line handling go on beside the test thread, so
// results are polled for, and the fixed sleeps are measured against the length of the sound, which
// plays in real time.
constexpr uint32_t kRate = 8000;
// Ten seconds of 8 kHz mono.
const pkgw::bytes kRamp = mediaw::pcm_ramp(kRate * 2 * 10);

class MediaWidgets : public testing::Test {
  protected:
    void SetUp() override
    {
        // SDL reads these variables when its audio is opened, so they are set before start()
        // brings the library up. The file lies in the test's own directory, which keeps samples of
        // another test out of played().
        setenv("SDL_AUDIODRIVER", "disk", 1);
        root_ = temp_lib_root("hmisim-media");
        ASSERT_FALSE(root_.empty());
        setenv("SDL_DISKAUDIOFILE", (root_ + "/disk.raw").c_str(), 1);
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
    // The package with sounds 1 and 3 (ten seconds), 2 (`short_ms` long) and 6 (11 bytes: no sound), pages of
    // the given widgets, started with page 0 shown.
    void start(std::vector<std::vector<pkgw::widget>> pages, uint32_t short_ms = 300)
    {
        pkgw::package p = pkgw::minimal();
        p.width = 320;
        p.height = 240;
        // At full volume the samples reach the disk file unscaled, so they can be compared with
        // the ramp's own bytes.
        p.cfg.vol = 100;
        p.sounds = {
            {.id = 1, .data = mediaw::wav({.channels = 1, .rate = kRate}, kRamp)},
            {.id = 2,
             .data = mediaw::wav({.channels = 1, .rate = kRate}, mediaw::pcm_ramp(kRate * 2 * short_ms / 1000))},
            {.id = 3, .data = mediaw::wav({.channels = 1, .rate = kRate}, kRamp)},
            pkgw::sound(6, pkgw::bytes(11, 0))};
        p.pages.clear();
        // Each inner list becomes one page, led by its page record; an empty list gives a bare
        // page to switch to.
        for (auto &w : pages) {
            pkgw::page pg{.widgets = {pkgw::page_record({.w = 320, .h = 240})}};
            pg.widgets.insert(pg.widgets.end(), w.begin(), w.end());
            p.pages.push_back(pg);
        }
        ASSERT_TRUE(p.write(root_ + "/Debug/pack.zq"));
        ASSERT_EQ(dll_main_init(root_.c_str(), 0), 0);
        ASSERT_EQ(dll_page_dis_start(0), 0);
        ASSERT_TRUE(uart_capture::wait_for("-pid:0\r\n", 2));
    }
    static void send(const std::string &line)
    {
        const std::string bytes = line + "\r\n";
        dll_uart_recv(reinterpret_cast<const uint8_t *>(bytes.data()), (uint32_t)bytes.size());
    }
    // The reply to one line, up to a marker line's reply sent after it.
    static std::string reply(const std::string &line)
    {
        // Only text after this point counts, so an earlier marker reply cannot end the wait.
        // Output of an end code that runs meanwhile lands in the result too.
        const size_t from = uart_capture::text().size();
        send(line);
        send("get(987654);");
        const std::string marker = "-getn:987654;\r\n";
        wait_until([&] { return uart_capture::text().substr(from).find(marker) != std::string::npos; }, 20, 2);
        const std::string text = uart_capture::text().substr(from);
        // A line without an answer gives an empty string. If the marker never came, find() yields
        // npos and all the text received since is returned.
        return text.substr(0, text.find(marker));
    }
    static int count(const std::string &needle)
    {
        const std::string t = uart_capture::text();
        int n = 0;
        for (size_t at = t.find(needle); at != std::string::npos; at = t.find(needle, at + 1)) {
            n++;
        }
        return n;
    }
    std::vector<int16_t> played(size_t n) const
    {
        std::vector<int16_t> out;
        wait_until(
            [&] {
                // The file grows while the sound plays, so each poll reads it again from its
                // beginning.
                std::ifstream in(root_ + "/disk.raw", std::ios::binary);
                out = mediaw::words_without_silence(pkgw::bytes{std::istreambuf_iterator<char>(in), {}});
                return out.size() >= n;
            },
            20, 10);
        // Cuts but never pads: if too few samples came in time, the shorter vector makes the
        // comparison fail.
        out.resize(std::min(out.size(), n));
        return out;
    }
    std::string root_;
};

TEST_F(MediaWidgets, AStartAtTimeTwoPlaysTheSamplesFromSecondTwo)
{
    start({{pkgw::audio_record({.num = 1, .play = 1, .time = 2})}});
    // Two seconds of 16-bit mono are 8000 * 2 * 2 = 32000 bytes, a fifth of the ramp's 160000.
    const size_t from = kRate * 2 * 2;
    const pkgw::bytes rest(kRamp.begin() + (long)from, kRamp.end());
    // The expected samples go through the same filter as the recorded ones, so zeros are missing
    // from both sides.
    std::vector<int16_t> want = mediaw::words_without_silence(rest);
    want.resize(2000);
    EXPECT_EQ(played(2000), want);
    // Those bytes are the 'V' (0x56) and 'E' (0x45) of the header's "WAVE"; read low byte first
    // they make 0x4556, which is 17750.
    EXPECT_EQ(reply("get(a0.atime);"), "-getn:17750;\r\n") << "a plain WAV: its bytes 10-11";
}

TEST_F(MediaWidgets, TheEndCodeRunsOnceWithoutLoopAndAtEveryEndWithIt)
{
    start({{pkgw::audio_record({.end_code = "prints(\"end\");", .num = 2, .play = 1})}});
    ASSERT_TRUE(uart_capture::wait_for("-prints:end;\r\n"));
    // The sound lasts 300 ms, so an unwanted second round would have ended, and printed, within
    // this time.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(count("-prints:end;"), 1);
    EXPECT_EQ(reply("get(a0.play);"), "-getn:0;\r\n");
    EXPECT_EQ(reply("a0.loop=1;a0.play=1;"), "");
    // One end is left from the run without loop, so three need two more, the later of them from a
    // repeated round.
    EXPECT_TRUE(wait_until([] { return count("-prints:end;") >= 3; }, 20, 10));
}

TEST_F(MediaWidgets, ASecondSoundWidgetEndsTheFirst)
{
    // The second widget has no play set and stays idle until the line below starts it. Both sounds
    // last ten seconds, so the first would still be playing if it were left alone.
    start({{pkgw::audio_record({.num = 1, .play = 1}), pkgw::audio_record({.name = "a1", .id = 2, .num = 3})}});
    ASSERT_TRUE(wait_until([] { return reply("get(a0.play);") == "-getn:1;\r\n"; }, 20, 10));
    EXPECT_EQ(reply("a1.play=1;"), "");
    EXPECT_TRUE(wait_until([] { return reply("get(a1.play);") == "-getn:1;\r\n"; }, 20, 10));
    EXPECT_EQ(reply("get(a0.play);"), "-getn:0;\r\n");
}

TEST_F(MediaWidgets, DeletingAWidgetWithoutASourceStopsWhatThePlayCommandStarted)
{
    // Sound 6 is too short to be a sound, so the widget has nothing of its own to stop when page 1
    // replaces it.
    start({{pkgw::audio_record({.num = 6})}, {}});
    EXPECT_EQ(reply("play(1,0);"), "");
    ASSERT_TRUE(wait_until([] { return hmi_audio_get_state(nullptr) == HMI_MEDIA_STATE_PLAY; }, 20, 2));
    send("page(1);");
    ASSERT_TRUE(uart_capture::wait_for("-pid:1\r\n", 2));
    EXPECT_TRUE(wait_until([] { return hmi_audio_get_state(nullptr) == HMI_MEDIA_STATE_STOP; }, 20, 2));
}

// Switches timed around the sound's end: the deleted page's end code never runs afterwards.
TEST_F(MediaWidgets, PageSwitchesStopTheSoundAndNoEndCodeOfADeletedPageRuns)
{
    start({{pkgw::audio_record({.end_code = "prints(\"e\");", .num = 2, .play = 1})}, {}}, 60);
    for (int i = 0; i < 100; i++) {
        const std::string pid0 = "-pid:0\r\n";
        // Taken before the line is sent, so that only a notice newer than this round's start ends
        // the wait.
        const int before = (int)uart_capture::text(2).size();
        send("page(0);");
        wait_until([&] { return uart_capture::text(2).substr((size_t)before).find(pid0) != std::string::npos; }, 20, 1);
        // Sweeps 40 to 79 ms around the 60 ms sound: round 0 switches before its end, round 20 at
        // about its end, round 39 after it, and round 40 begins again at 40.
        std::this_thread::sleep_for(std::chrono::milliseconds(40 + i % 40));
        send("page(1);");
    }
    ASSERT_TRUE(wait_until([] { return uart_capture::text(2).ends_with("-pid:1\r\n"); }, 20, 2));
    EXPECT_TRUE(wait_until([] { return hmi_audio_get_state(nullptr) == HMI_MEDIA_STATE_STOP; }, 20, 2));
    // How many rounds reached their end depends on timing, so no fixed number is expected, only
    // that it stops growing once page 1 is up; the 300 ms wait is five times the sound's length.
    const int ends = count("-prints:e;");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(count("-prints:e;"), ends);
}

} // namespace
