// The audio player on the PC's real output, with SDL's disk driver writing what it plays to a file.
#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "aplayer/aplayer_fixture.h"
#include "soc/pc/driver/src/drv_pc_audio.h"

namespace {

// Plays a WAV through the PC audio driver into a file written by SDL's disk driver, then compares
// that file with the samples sent. The suite setup picks a file name holding the process id and
// sets SDL's environment before a device is opened. Both sides drop zero samples, because the
// output may add silence.
std::string g_disk_file;

} // namespace

class AplayerDisk : public AplayerFiles {
  protected:
    static void SetUpTestSuite()
    {
        g_disk_file = "aplayer_disk_" + std::to_string(getpid()) + ".raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", g_disk_file.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
    }
    static void TearDownTestSuite()
    {
        std::remove(g_disk_file.c_str());
    }
    void SetUp() override
    {
        AplayerFiles::SetUp();
        ASSERT_EQ(drv_pc_audio_init(&dev_), &dev_);
        // The base setup bound the player to the recording output; this second init moves it to
        // the real one.
        ASSERT_EQ(qel_aplayer_init(&dev_, nullptr), 0);
    }
    void TearDown() override
    {
        qel_aplayer_stop();
        dev_.ops->close(&dev_);
        AplayerFiles::TearDown();
    }

    // Play the samples at that volume; what the disk file holds, silence left out.
    std::vector<int16_t> play(const pkgw::bytes &data, u8 volume)
    {
        // Removes the previous play's output, so the file holds this play alone.
        std::remove(g_disk_file.c_str());
        EXPECT_EQ(qel_aplayer_set_volume(volume), 0);
        EXPECT_EQ(start("d.wav", mediaw::wav({.rate = 8000}, data)), 0);
        EXPECT_GT(run_to_end(10000000), 0);
        qel_aplayer_stop();
        std::ifstream in(g_disk_file, std::ios::binary);
        return mediaw::words_without_silence(pkgw::bytes(std::istreambuf_iterator<char>(in), {}));
    }

    drv_audio_t dev_{};
};

TEST_F(AplayerDisk, SamplesReachTheOutputInOrderAtFullAndHalfVolume)
{
    const pkgw::bytes data = mediaw::pcm_ramp(16000, 3);
    const std::vector<int16_t> sent = mediaw::words_without_silence(data);
    EXPECT_EQ(play(data, 100), sent);
    std::vector<int16_t> half;
    for (int16_t s : sent) {
        // Division truncates towards zero: 3 becomes 1, while 1 and -1 become 0 and vanish with
        // the silence.
        if (s / 2 != 0) {
            half.push_back((int16_t)(s / 2));
        }
    }
    EXPECT_EQ(play(data, 50), half);
}
