// The audio output and the RTC. SDL's disk driver writes what the output plays to a file.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "soc/pc/driver/src/drv_pc_audio.h"
#include "soc/pc/driver/src/drv_pc_rtc.h"
#include "support/wait.h"

namespace {

// Named and deleted by the suite's setup and teardown, and read back by the playback test. The
// process id keeps runs in one folder apart.
std::string g_disk_file;

class DrvAudio : public ::testing::Test {
  protected:
    // SDL reads these variables when its audio starts, so they are set before the first test. The
    // short disk delay lets buffers drain faster than real time: 4608 samples at 44100 Hz would
    // otherwise take about 104 ms.
    static void SetUpTestSuite()
    {
        g_disk_file = "drv_audio_out_" + std::to_string(getpid()) + ".raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", g_disk_file.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "2", 1);
    }
    static void TearDownTestSuite()
    {
        std::remove(g_disk_file.c_str());
    }

    void SetUp() override
    {
        ASSERT_EQ(drv_pc_audio_init(&d), &d);
        ops = d.ops;
    }
    // Runs even where a test has closed the output or never opened it, so close must accept both
    // states. The check then shows that SDL's audio subsystem was let go.
    void TearDown() override
    {
        ops->close(&d);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }

    // Opens the output, then applies the parameters. -99 marks a failed open, so that it cannot be
    // taken for the -1 of a refused parameter set.
    int open(u32 rate, u16 channels, u16 bits, u32 buffer_size)
    {
        if (ops->open(&d) != 0) {
            return -99;
        }
        drv_audio_param_t p{};
        p.sample_rate = rate;
        p.channels = channels;
        p.bits = bits;
        p.buffer_size = buffer_size;
        return ops->ioctl(&d, DRV_AUDIO_CMD_SET, &p);
    }

    template <typename F> static bool eventually(F f)
    {
        return wait_until(f, 20, 2);
    }

    drv_audio_t d{};
    const drv_audio_ops_t *ops = nullptr;
};

} // namespace

TEST_F(DrvAudio, ParametersChooseTheSampleFormat)
{
    // 24-bit input opens as 32-bit samples and 8-bit input as 16-bit. SDL's sample count has 16
    // bits, so 0x10400 becomes 0x400 there, while the get command must still return the full
    // 0x10400.
    struct {
        u32 rate;
        u16 channels, bits;
        u32 buffer_size;
        SDL_AudioFormat format;
        u16 samples;
    } cases[] = {
        {44100, 2, 16, 4608, AUDIO_S16LSB, 4608},
        {48000, 2, 24, 4608, AUDIO_S32LSB, 4608},
        {22050, 1, 32, 2048, AUDIO_S32LSB, 2048},
        {8000, 1, 8, 0x10400, AUDIO_S16LSB, 0x400},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bits);
        ASSERT_EQ(open(c.rate, c.channels, c.bits, c.buffer_size), 0);
        EXPECT_EQ(d.spec.format, c.format);
        EXPECT_EQ(d.spec.samples, c.samples);
        EXPECT_EQ(d.spec.freq, (int)c.rate);
        EXPECT_EQ(d.spec.channels, c.channels);
        drv_audio_param_t got{};
        ASSERT_EQ(ops->ioctl(&d, DRV_AUDIO_CMD_GET, &got), 0);
        EXPECT_EQ(got.sample_rate, c.rate);
        EXPECT_EQ(got.buffer_size, c.buffer_size);
        EXPECT_EQ(ops->close(&d), 0);
    }
    drv_audio_param_t p{};
    EXPECT_EQ(ops->ioctl(&d, 3, &p), -1);
}

TEST_F(DrvAudio, VolumeOnSdlScale)
{
    int pct = -1;
    ASSERT_EQ(ops->volume(&d, DRV_AUDIO_VOL_GET, &pct), 0);
    EXPECT_EQ(pct, 78);
    // A percentage is cut to a whole step of SDL's 0 to 128 scale and cut again on the way back:
    // 33 gives 33 * 128 / 100 = 42, and 42 * 100 / 128 reads as 32. Values outside 0 to 100 end up
    // at the nearer limit.
    struct {
        int set, sdl, get;
    } cases[] = {{50, 64, 50}, {100, 128, 100}, {0, 0, 0}, {33, 42, 32}, {150, 128, 100}, {-4, 0, 0}};
    for (const auto &c : cases) {
        // Set takes the number itself in the pointer argument, while get takes the address of an
        // int.
        ASSERT_EQ(ops->volume(&d, DRV_AUDIO_VOL_SET, (void *)(intptr_t)c.set), 0);
        EXPECT_EQ(d.volume, c.sdl) << c.set;
        ASSERT_EQ(ops->volume(&d, DRV_AUDIO_VOL_GET, &pct), 0);
        EXPECT_EQ(pct, c.get) << c.set;
    }
    EXPECT_EQ(ops->volume(&d, 3, &pct), -1);
    EXPECT_EQ(ops->volume(nullptr, DRV_AUDIO_VOL_SET, nullptr), -1);
}

TEST_F(DrvAudio, RefusalsWithoutAnOpenOutput)
{
    const u8 pcm[16] = {};
    EXPECT_EQ(ops->write(&d, pcm, 0, sizeof(pcm)), -1);
    EXPECT_EQ(ops->write(nullptr, pcm, 0, sizeof(pcm)), -1);
    EXPECT_EQ(ops->close(nullptr), -1);
    EXPECT_EQ(ops->busy(nullptr), -1);
    EXPECT_EQ(ops->busy(&d), 0);
    ASSERT_EQ(open(8000, 1, 16, 64), 0);
    EXPECT_EQ(ops->write(&d, nullptr, 0, 16), -1);
}

// No pool block for the mix buffer: the output closes again, and writes are refused.
TEST_F(DrvAudio, MixBufferFailureClosesTheOutput)
{
    // The -1 comes from the parameter step, since a failed open would give -99.
    EXPECT_EQ(open(8000, 1, 16, 0), -1);
    EXPECT_EQ(d.sdl_dev, 0u);
    EXPECT_EQ(d.mix_buf, nullptr);
    const u8 pcm[16] = {};
    EXPECT_EQ(ops->write(&d, pcm, 0, sizeof(pcm)), -1);
}

TEST_F(DrvAudio, SixQueuedBuffersHoldBackTheNextWrite)
{
    constexpr u32 size = 4608;
    ASSERT_EQ(open(44100, 2, 16, size), 0);
    std::vector<u8> pcm(size, 0x11);
    // The output starts paused, so nothing drains until start.
    for (int i = 0; i < PC_AUDIO_QUEUE_BUFFERS; i++) {
        ASSERT_EQ(ops->write(&d, pcm.data(), 0, size), 0) << i;
    }
    EXPECT_EQ(ops->busy(&d), -1);
    // A refused write must add nothing, which the exact queue size below confirms.
    EXPECT_EQ(ops->write(&d, pcm.data(), 0, size), -1);
    EXPECT_EQ(SDL_GetQueuedAudioSize(d.sdl_dev), PC_AUDIO_QUEUE_BUFFERS * size);
    ASSERT_EQ(ops->start(&d), 0);
    EXPECT_TRUE(eventually([&] { return ops->write(&d, pcm.data(), 0, size) == 0; }));
    EXPECT_TRUE(eventually([&] { return ops->busy(&d) == 0; }));
}

TEST_F(DrvAudio, WriteQueuesOneBufferAtMost)
{
    constexpr u32 size = 4608;
    ASSERT_EQ(open(44100, 2, 16, size), 0);
    std::vector<u8> pcm(10000, 0x22);
    // One write takes at most the configured buffer size: 4608 of the 10000 bytes are queued and
    // the call still returns 0. The output is not started here, so nothing drains and the next 100
    // bytes make 4708.
    ASSERT_EQ(ops->write(&d, pcm.data(), 0, 10000), 0);
    EXPECT_EQ(SDL_GetQueuedAudioSize(d.sdl_dev), size);
    ASSERT_EQ(ops->write(&d, pcm.data(), 0, 100), 0);
    EXPECT_EQ(SDL_GetQueuedAudioSize(d.sdl_dev), size + 100);
}

// The disk driver's file holds exactly the written samples scaled by the volume, among silence.
TEST_F(DrvAudio, PlayedBytesReachTheDeviceAtTheSetVolume)
{
    struct {
        int pct;
        u16 bits;
        i32 in, out;
    } cases[] = {{100, 16, 1000, 1000}, {50, 16, 1000, 500}, {25, 16, -2000, -500}, {50, 32, 1 << 20, 1 << 19}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pct << "% " << c.bits << " bits");
        constexpr u32 size = 2048;
        // Set before the open, so the level must survive opening the output.
        ops->volume(&d, DRV_AUDIO_VOL_SET, (void *)(intptr_t)c.pct);
        ASSERT_EQ(open(8000, 1, c.bits, size), 0);
        const u32 bytes = c.bits / 8;
        std::vector<u8> pcm(size);
        for (u32 i = 0; i < size; i += bytes) {
            std::memcpy(&pcm[i], &c.in, bytes);
        }
        ASSERT_EQ(ops->write(&d, pcm.data(), 0, size), 0);
        ASSERT_EQ(ops->write(&d, pcm.data(), 0, size), 0);
        ASSERT_EQ(ops->start(&d), 0);
        ASSERT_TRUE(eventually([&] { return ops->busy(&d) == 0; }));
        ASSERT_EQ(ops->close(&d), 0);

        // Read only after close, when the file is complete. The exact counts below also need each
        // open to start the file anew, or samples of earlier cases would turn up.
        std::ifstream f(g_disk_file, std::ios::binary);
        std::vector<u8> file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        ASSERT_EQ(file.size() % bytes, 0u);
        size_t scaled = 0, other = 0;
        for (size_t i = 0; i < file.size(); i += bytes) {
            i32 v = 0;
            std::memcpy(&v, &file[i], bytes);
            // Two bytes fill only the low half of v; without the cast -500 would read as 65036.
            if (bytes == 2) {
                v = (i16)v;
            }
            scaled += v == c.out;
            other += v != c.out && v != 0;
        }
        EXPECT_EQ(scaled, 2 * size / bytes);
        EXPECT_EQ(other, 0u);
    }
}

TEST(DrvRtc, ReadsTheHostClockAndIgnoresBeingSet)
{
    drv_rtc_t r;
    ASSERT_EQ(drv_pc_rtc_init(&r), &r);
    EXPECT_EQ(drv_pc_rtc_init(nullptr), nullptr);
    struct tm set {};
    set.tm_year = 80;
    set.tm_mon = 5;
    set.tm_mday = 1;
    EXPECT_EQ(r.ops->set(&r, &set), 0);
    struct tm got {};
    // The two host readings bracket the driver's, so the result fits between them only if the
    // earlier set had no effect. mktime takes local time, so get must deliver local fields.
    const time_t t0 = time(nullptr);
    ASSERT_EQ(r.ops->get(&r, &got), 0);
    const time_t t1 = time(nullptr);
    const time_t g = mktime(&got);
    EXPECT_GE(g, t0);
    EXPECT_LE(g, t1);
    EXPECT_EQ(r.ops->get(&r, nullptr), -1);
}
