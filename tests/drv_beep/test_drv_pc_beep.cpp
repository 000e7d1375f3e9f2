// The beeper beside the audio output. SDL's dummy and disk drivers open one output device at most, so
// both play on ALSA's null device here, set up through a configuration file in a home folder of the test.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "soc/pc/driver/src/drv_pc_audio.h"
#include "soc/pc/driver/src/drv_pc_beep.h"
#include "support/wait.h"

namespace fs = std::filesystem;

namespace {

template <typename F> bool eventually(F f)
{
    return wait_until(f, 20, 2);
}

// A folder of its own as the host's current folder, with or without the tone file.
class cwd_guard {
  public:
    explicit cwd_guard(bool with_tone)
        : old_(fs::current_path()), dir_(fs::temp_directory_path() / ("beep_" + std::to_string(getpid())))
    {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (with_tone) {
            const fs::path src = fs::path(__FILE__).parent_path() / "../../resource/beep_1000Hz_0.1s.wav";
            fs::create_directories(dir_ / "resource");
            fs::copy_file(src, dir_ / "resource/beep_1000Hz_0.1s.wav");
        }
        fs::current_path(dir_);
    }
    ~cwd_guard()
    {
        fs::current_path(old_);
        fs::remove_all(dir_);
    }

  private:
    fs::path old_, dir_;
};

void use_alsa_null_device(void)
{
    const fs::path home = fs::temp_directory_path() / ("beep_home_" + std::to_string(getpid()));
    fs::create_directories(home);
    std::ofstream(home / ".asoundrc") << "pcm.!default { type null }\nctl.!default { type hw card 0 }\n";
    setenv("HOME", home.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "alsa", 1);
}

void open_close_output(drv_audio_t *d)
{
    drv_audio_param_t p{};
    p.sample_rate = 44100;
    p.channels = 2;
    p.bits = 16;
    p.buffer_size = 4608;
    ASSERT_EQ(d->ops->open(d), 0);
    ASSERT_EQ(d->ops->ioctl(d, DRV_AUDIO_CMD_SET, &p), 0);
    ASSERT_EQ(d->ops->start(d), 0);
    ASSERT_EQ(d->ops->close(d), 0);
}

} // namespace

TEST(DrvBeep, BeepsOnItsOwnDeviceWhileTheAudioOutputOpensAndCloses)
{
    use_alsa_null_device();
    drv_beep_t b;
    ASSERT_EQ(drv_pc_beep_init(&b), &b);
    EXPECT_EQ(drv_pc_beep_init(nullptr), nullptr);
    {
        // A missing tone file is not reported, and no device is opened for it.
        cwd_guard cwd(false);
        b.ops->on(&b);
        EXPECT_EQ(drv_pc_beep_device(), 0u);
    }
    cwd_guard cwd(true);
    b.ops->set(&b, 440);
    b.ops->on(&b);
    const SDL_AudioDeviceID dev = drv_pc_beep_device();
    ASSERT_NE(dev, 0u);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(dev), SDL_AUDIO_PLAYING);

    drv_audio_t d{};
    drv_pc_audio_init(&d);
    for (int i = 0; i < 3; i++) {
        b.ops->on(&b);
        open_close_output(&d);
        EXPECT_EQ(SDL_GetAudioDeviceStatus(dev), SDL_AUDIO_PLAYING) << i;
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << i;
    }
    // The beeper's device still plays its tone to the end.
    EXPECT_TRUE(eventually([&] { return SDL_GetQueuedAudioSize(dev) == 0; }));
    b.ops->off(&b);
    b.ops->on(&b);
    EXPECT_EQ(drv_pc_beep_device(), dev);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(dev), SDL_AUDIO_PLAYING);
}
