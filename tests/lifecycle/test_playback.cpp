// Sound playback across the library's tear-down and start, on SDL's disk driver at its real-time pace:
// the tear-down waits until the player's task has let go of the output, and a new start plays again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/pc/dll_api/dll_main.h"
#include "hmi/port/hmi_audio.h"
#include "support/fakes.h"
#include "support/media_writer.h"
#include "support/temp_root.h"
#include "support/thread_count.h"
#include "support/uart_capture.h"
#include "support/wait.h"

namespace {

const char kSound1[4] = {(char)0xFF, (char)0xFF, 1, 0};
// Ten seconds of 8 kHz mono: it plays on through every step below.
const pkgw::bytes kRamp = mediaw::pcm_ramp(160000);

class Playback : public testing::Test {
  protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        root_ = temp_lib_root("hmisim-playback");
        ASSERT_FALSE(root_.empty());
        setenv("SDL_DISKAUDIOFILE", (root_ + "/disk.raw").c_str(), 1);
        pkgw::package p = pkgw::minimal();
        p.width = 320;
        p.height = 240;
        p.sounds = {{.id = 1, .data = mediaw::wav({.channels = 1, .rate = 8000}, kRamp)},
                    {.id = 2, .data = mediaw::mp3({.seconds = 2.0})}};
        ASSERT_TRUE(p.write(root_ + "/Debug/pack.zq"));
    }
    void TearDown() override
    {
        dll_main_destroy();
        std::filesystem::remove_all(root_);
    }
    // Start the library and the sound; true once it plays.
    bool start_playing()
    {
        if (dll_main_init(root_.c_str(), 0) != 0 || hmi_audio_play(kSound1) != 0) {
            return false;
        }
        hmi_audio_seek(nullptr, 0);
        // The total time is published once the start has opened the output.
        return wait_until([] { return hmi_audio_get_total_time(kSound1) == 10; }, 20, 1) &&
               hmi_audio_get_state(kSound1) == HMI_MEDIA_STATE_PLAY;
    }
    std::string root_;
};

// The library driven over the serial link, its replies recorded.
class LinkPlayback : public Playback {
  protected:
    void SetUp() override
    {
        Playback::SetUp();
        uart_capture::clear();
        dll_uart_send_register(uart_capture::ch1);
        ASSERT_EQ(dll_main_init(root_.c_str(), 0), 0);
    }
    void TearDown() override
    {
        Playback::TearDown();
        dll_uart_send_register(nullptr);
    }
    static std::string reply(const std::string &line)
    {
        return uart_capture::reply(line);
    }
    // The first `n` samples the disk output received, silence left out; empty when they never come.
    std::vector<int16_t> played(size_t n) const
    {
        std::vector<int16_t> out;
        wait_until(
            [&] {
                out = disk_words(root_ + "/disk.raw");
                return out.size() >= n;
            },
            20, 10);
        if (out.size() >= n) {
            out.resize(n);
        }
        return out;
    }
    static std::vector<int16_t> disk_words(const std::string &file)
    {
        std::ifstream in(file, std::ios::binary);
        return mediaw::words_without_silence(pkgw::bytes{std::istreambuf_iterator<char>(in), {}});
    }
    // The sound's first `n` samples at that volume in percent, the zeros left out.
    static std::vector<int16_t> sent(size_t n, int volume)
    {
        std::vector<int16_t> out;
        for (size_t i = 0; i + 1 < kRamp.size() && out.size() < n; i += 2) {
            const int s = (int16_t)(kRamp[i] | kRamp[i + 1] << 8) * volume / 100;
            if (s != 0) {
                out.push_back((int16_t)s);
            }
        }
        return out;
    }
};

} // namespace

TEST_F(LinkPlayback, ThePlayCommandSendsTheSamplesAtTheSetVolume)
{
    for (int volume : {100, 50}) {
        SCOPED_TRACE(volume);
        EXPECT_EQ(reply("sys.vol=" + std::to_string(volume) + ";"), "");
        std::filesystem::remove(root_ + "/disk.raw");
        EXPECT_EQ(reply("play(1,0);"), "");
        EXPECT_EQ(played(2000), sent(2000, volume));
        hmi_audio_stop(nullptr);
        ASSERT_TRUE(wait_until([] { return hmi_audio_get_state(nullptr) == HMI_MEDIA_STATE_STOP; }, 20, 1));
        hmi_audio_set_volume(100);
    }
}

TEST_F(LinkPlayback, TheAudioVariableIsSetWhilePlaying)
{
    EXPECT_EQ(reply("play(2,0);"), "");
    ASSERT_TRUE(wait_until([] { return hmi_audio_get_total_time(nullptr) > 0; }, 20, 1));
    EXPECT_EQ(reply("get(sys.audio);"), "-getn:1;\r\n");
    ASSERT_TRUE(wait_until([] { return hmi_audio_get_state(nullptr) == HMI_MEDIA_STATE_STOP; }, 20, 1));
    EXPECT_EQ(reply("get(sys.audio);"), "-getn:0;\r\n");
}

TEST_F(LinkPlayback, AMissingFileWarnsTheHost)
{
    uart_capture::send("play(\"none.wav\",0);");
    EXPECT_TRUE(uart_capture::wait_for("war:132;\r\n"));
}

TEST_F(Playback, TheTearDownWaitsForThePlayerAndTheNextStartPlays)
{
    ASSERT_TRUE(start_playing());
    EXPECT_EQ(dll_main_destroy(), 1);
    EXPECT_EQ(hmi_audio_get_state(nullptr), HMI_MEDIA_STATE_STOP);
    ASSERT_TRUE(start_playing());
    EXPECT_EQ(hmi_audio_get_state(kSound1), HMI_MEDIA_STATE_PLAY);
}

TEST_F(Playback, StoppingTheRefreshStopsTheSound)
{
    ASSERT_TRUE(start_playing());
    dll_stop_ref();
    EXPECT_TRUE(wait_until([] { return hmi_audio_get_state(nullptr) == HMI_MEDIA_STATE_STOP; }, 20, 1));
}

// The figures are those of the second start: the first start-up of the process sets up what later ones
// reuse.
TEST_F(Playback, RestartsWhilePlayingKeepThreadsFilesAndPool)
{
    ASSERT_TRUE(start_playing());
    ASSERT_EQ(dll_main_destroy(), 1);
    ASSERT_TRUE(start_playing());
    const int fds = fakes::open_fd_count();
    const size_t tasks = settled_thread_count();
    const u32 pool = dll_get_mem_remain_size();
    for (int i = 0; i < 100; i++) {
        SCOPED_TRACE(i);
        ASSERT_EQ(dll_main_destroy(), 1);
        ASSERT_TRUE(start_playing());
        EXPECT_EQ(fakes::open_fd_count(), fds);
        EXPECT_EQ(settled_thread_count(), tasks);
        EXPECT_EQ(dll_get_mem_remain_size(), pool);
    }
}
