// The audio player with the WAV decoder, the input-port registry and the file port.
#include <cstring>

#include "aplayer/aplayer_fixture.h"
#include "components/utilities/aplayer/aplayer_dec.h"

namespace {

using mediaw::wav;
using mediaw::wav_head;

pkgw::bytes slice(const pkgw::bytes &b, size_t from, size_t n)
{
    return pkgw::bytes(b.begin() + (long)from, b.begin() + (long)(from + n));
}

// Info of a WAV through the registry's probe and the chosen decoder, as the start reads it.
int wav_info(const std::string &path, aplayer_info_t *info)
{
    void *h = aplayer_port_open(APLAYER_PORT_FS, path.c_str(), 0);
    if (h == nullptr) {
        return -100;
    }
    aplayer_dec_t *dec = aplayer_dec_probe(h);
    const int r = dec != nullptr ? dec->ops->info(dec, h, info) : -99;
    aplayer_port_close(h);
    return r;
}

} // namespace

using AplayerWav = AplayerFiles;

TEST_F(AplayerWav, StereoCdReadsTwoKibibytesACallAndPassesTheSamples)
{
    const pkgw::bytes data = mediaw::pcm_ramp(176400 * 3 + 1000);
    const pkgw::bytes file = wav(wav_head{}, data);
    ASSERT_EQ(start("a.wav", file), 0);
    EXPECT_EQ(qel_aplayer_get_total_time(), 3u);
    const drv_audio_param_t p = out_.param();
    EXPECT_EQ(p.sample_rate, 44100u);
    EXPECT_EQ(p.channels, 2);
    EXPECT_EQ(p.bits, 16);
    EXPECT_EQ(p.buffer_size, 2048u);
    EXPECT_EQ(p.data_offset, 44u);
    EXPECT_EQ(p.duration, 3u);
    EXPECT_EQ(qel_aplayer_process(), 0);
    ASSERT_EQ(out_.write_sizes().size(), 1u);
    EXPECT_EQ(out_.write_sizes()[0], 2048u);
    ASSERT_GT(run_to_end(), 0);
    // The seek to the data skipped the head; everything after it is handed on as it is.
    EXPECT_EQ(out_.written(), slice(file, 44, file.size() - 44));
}

TEST_F(AplayerWav, HeadLayouts)
{
    struct {
        const char *what;
        wav_head head;
        size_t data_len;
        int info; // result of the decoder's info
        u32 data_offset, duration, buffer_size;
    } cases[] = {
        {"data at 36", {}, 2000, 0, 44, 0, 2048},
        {"data at 1016, its size at 1020", {.data_at = 1016}, 0, 0, 1024, 0, 2048},
        {"data at 1017: its size would lie past the head", {.data_at = 1017, .min_size = 1200}, 100, -99, 0, 0, 0},
        {"data at 1021", {.data_at = 1021}, 100, -99, 0, 0, 0},
        {"no WAVE", {.wave_tag = "WAVX"}, 2000, -99, 0, 0, 0},
        {"1023 bytes", {.min_size = 0}, 1023 - 44, -99, 0, 0, 0},
        {"byte rate 0: duration 0", {.byte_rate = 0}, 2000, 0, 44, 0, 2048},
        {"block alignment 0", {.block_align = 0}, 2000, -99, 0, 0, 0},
        {"no channels", {.channels = 0, .block_align = 4}, 2000, -99, 0, 0, 0},
        {"rate 0", {.rate = 0, .byte_rate = 4}, 2000, -99, 0, 0, 0},
        {"24-bit stereo", {.bits = 24}, 2000, 0, 44, 0, 3072},
        {"ten seconds of 8 kHz mono bytes", {.channels = 1, .rate = 8000, .bits = 8}, 80000, 0, 44, 10, 512},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        put("h.wav", "");
        const pkgw::bytes file = wav(c.head, mediaw::pcm_ramp(c.data_len));
        put("h.wav", std::string(file.begin(), file.end()));
        aplayer_info_t info{};
        ASSERT_EQ(wav_info("/h.wav", &info), c.info);
        if (c.info == 0) {
            EXPECT_EQ(info.data_offset, c.data_offset);
            EXPECT_EQ(info.duration, c.duration);
            EXPECT_EQ(info.buffer_size, c.buffer_size);
            EXPECT_EQ(info.data_size, c.data_len);
        } else {
            EXPECT_EQ(qel_aplayer_start(APLAYER_PORT_FS, "/h.wav"), -2);
        }
    }
}

TEST_F(AplayerWav, SeekBoundsAndSampleFrames)
{
    // Ten seconds of 16-bit mono at 10 bytes a second: 95 bytes of data give 9 bytes a second.
    wav_head h{.channels = 1, .rate = 5, .bits = 16, .byte_rate = 9, .min_size = 1100};
    h.data_size = 95;
    ASSERT_EQ(start("s.wav", wav(h, mediaw::pcm_ramp(95))), 0);
    EXPECT_EQ(qel_aplayer_get_total_time(), 10u);
    EXPECT_EQ(qel_aplayer_seek(10), 0);
    const u32 at_end = qel_aplayer_get_cur_time();
    EXPECT_EQ(qel_aplayer_seek(11), -1);
    EXPECT_EQ(qel_aplayer_get_cur_time(), at_end) << "a refused seek moved the position";
    EXPECT_EQ(qel_aplayer_seek(0), 0);
    EXPECT_EQ(qel_aplayer_get_cur_time(), 0u);
    qel_aplayer_stop();
    EXPECT_EQ(qel_aplayer_seek(0), -1);
    EXPECT_EQ(qel_aplayer_get_total_time(), 0u);
    EXPECT_EQ(qel_aplayer_get_cur_time(), 0u);
}

// Where a seek lands, seen by the first bytes handed on after it.
TEST_F(AplayerWav, SeeksLandOnWholeSampleFrames)
{
    struct {
        wav_head head;
        size_t data_len;
        u32 seconds;
        u32 offset; // into the data
    } cases[] = {
        // 16-bit mono, 95 bytes over 10 s: (95 / 10) x 3 = 27, down to 26.
        {{.channels = 1, .rate = 5, .bits = 16, .byte_rate = 9, .min_size = 1100}, 95, 3, 26},
        // 24-bit stereo, 6-byte frames: 1000 bytes over 10 s: 100 x 7 = 700, down to 696.
        {{.channels = 2, .rate = 16, .bits = 24, .byte_rate = 100, .min_size = 1100}, 1000, 7, 696},
        {{.channels = 2, .rate = 16, .bits = 24, .byte_rate = 100, .min_size = 1100}, 1000, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seconds);
        const pkgw::bytes data = mediaw::pcm_ramp(c.data_len, 9);
        pkgw::bytes file = wav(c.head, data);
        ASSERT_EQ(start("f.wav", file), 0);
        ASSERT_EQ(qel_aplayer_seek(c.seconds), 0);
        out_.clear();
        ASSERT_EQ(qel_aplayer_process(), 0);
        const pkgw::bytes got = out_.written();
        ASSERT_GE(got.size(), 4u);
        EXPECT_EQ(slice(got, 0, 4), slice(file, 44 + c.offset, 4));
        qel_aplayer_stop();
    }
}

TEST_F(AplayerWav, CurrentTimeHalfwayAndWithoutData)
{
    // Ten seconds: 1000 bytes at 100 a second, nothing after the data.
    ASSERT_EQ(start("t.wav", wav({.channels = 1, .rate = 50, .bits = 16, .byte_rate = 100, .min_size = 0},
                                 mediaw::pcm_ramp(1000))),
              0);
    ASSERT_EQ(qel_aplayer_seek(5), 0);
    EXPECT_EQ(qel_aplayer_get_cur_time(), 5u);
    qel_aplayer_stop();
    // The data tag at the head's end: no data, and nothing follows the data offset.
    ASSERT_EQ(start("e.wav", wav({.data_at = 1016}, {})), 0);
    EXPECT_EQ(qel_aplayer_get_total_time(), 0u);
    EXPECT_EQ(qel_aplayer_get_cur_time(), 0u);
    EXPECT_EQ(run_to_end(), 1);
}

TEST_F(AplayerWav, ABusyOutputIsOfferedTheSameBytesAgainAndTheEndWaitsForTheDrain)
{
    const pkgw::bytes data = mediaw::pcm_ramp(3000);
    const pkgw::bytes file = wav(wav_head{}, data);
    ASSERT_EQ(start("b.wav", file), 0);
    out_.set_busy(true);
    EXPECT_EQ(qel_aplayer_process(), 0);
    EXPECT_EQ(qel_aplayer_process(), 0);
    EXPECT_EQ(out_.refused(), 2);
    out_.set_busy(false);
    EXPECT_EQ(qel_aplayer_process(), 0);
    EXPECT_EQ(qel_aplayer_process(), 0);
    // Both buffers in order: the refused one was not lost or read twice.
    EXPECT_EQ(out_.written(), slice(file, 44, file.size() - 44));
    out_.set_busy(true);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(qel_aplayer_process(), 0) << "the output still plays";
    }
    out_.set_busy(false);
    EXPECT_EQ(qel_aplayer_process(), 1);
}

TEST_F(AplayerWav, StartFailuresReleaseWhatTheyTook)
{
    const pkgw::bytes good = wav(wav_head{}, mediaw::pcm_ramp(2000));
    EXPECT_EQ(qel_aplayer_start(APLAYER_PORT_FS, "/missing.wav"), -1);
    EXPECT_EQ(qel_aplayer_start(APLAYER_PORT_FLASH + 1, "/missing.wav"), -1);
    EXPECT_EQ(start("noise.bin", mediaw::pcm_ramp(5000)), -2);
    // A buffer of 65535 x 512 bytes is more than the pool holds.
    EXPECT_EQ(start("big.wav", wav({.block_align = 65535}, mediaw::pcm_ramp(2000))), -5);
    out_.fail_open(true);
    EXPECT_EQ(start("g.wav", good), -6);
    out_.fail_open(false);
    out_.fail_ioctl(true);
    EXPECT_EQ(start("g.wav", good), -7);
    out_.fail_ioctl(false);
    EXPECT_FALSE(out_.is_open());
    EXPECT_EQ(qel_aplayer_process(), -1);
    ASSERT_EQ(start("g.wav", good), 0);
    EXPECT_TRUE(out_.is_open());
    // Started again without a stop: the first source's port and buffer go (the fixture counts the pool).
    ASSERT_EQ(start("g.wav", good), 0);
    EXPECT_EQ(qel_aplayer_stop(), 0);
    EXPECT_FALSE(out_.is_open());
    EXPECT_EQ(qel_aplayer_stop(), 0);
}

TEST_F(AplayerWav, VolumeGoesToTheOutput)
{
    EXPECT_EQ(qel_aplayer_set_volume(40), 0);
    EXPECT_EQ(out_.volume(), 40);
    EXPECT_EQ(qel_aplayer_get_volume(), 40);
}

namespace {

int g_other_opens = 0;

void *other_open(u8, const char *, u8)
{
    g_other_opens++;
    return nullptr;
}

constexpr aplayer_port_ops_t kOtherOps = {other_open, nullptr, nullptr, nullptr, nullptr, nullptr};

} // namespace

TEST_F(AplayerWav, PortRegistryKeepsTheFirstPortOfAType)
{
    static aplayer_port_t second = {&kOtherOps, APLAYER_PORT_FS, nullptr};
    static aplayer_port_t beyond = {&kOtherOps, 2, nullptr};
    EXPECT_EQ(aplayer_port_register(&second), 0);
    EXPECT_EQ(aplayer_port_register(&beyond), -1);
    EXPECT_EQ(aplayer_port_register(nullptr), -1);
    put("x.bin", "abc");
    void *h = aplayer_port_open(APLAYER_PORT_FS, "/x.bin", 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(g_other_opens, 0);
    EXPECT_EQ(aplayer_port_size(h), 3u);
    char buf[4] = {};
    EXPECT_EQ(aplayer_port_read(h, buf, 4), 3);
    EXPECT_EQ(aplayer_port_tell(h), 3u);
    EXPECT_EQ(aplayer_port_read(h, nullptr, 4), -1);
    EXPECT_EQ(aplayer_port_close(h), 0);
    EXPECT_EQ(aplayer_port_open(2, "/x.bin", 0), nullptr);
    EXPECT_EQ(aplayer_port_close(nullptr), -1);
    EXPECT_EQ(aplayer_port_read(nullptr, buf, 1), -1);
    EXPECT_EQ(aplayer_port_tell(nullptr), 0u);
    EXPECT_EQ(aplayer_port_size(nullptr), 0u);
    // A missing file leaves no pool block (the fixture checks).
    EXPECT_EQ(aplayer_port_open(APLAYER_PORT_FS, "/none.bin", 0), nullptr);
    EXPECT_EQ(aplayer_port_open(APLAYER_PORT_FS, "/../x.bin", 0), nullptr);
}

namespace {

int g_info_calls = 0;

int count_info(aplayer_dec_t *, void *, aplayer_info_t *)
{
    g_info_calls++;
    return -1;
}

constexpr aplayer_dec_ops_t kCountOps = {count_info, nullptr, nullptr};
constexpr aplayer_dec_desc_t kCountDesc = {&kCountOps};

} // namespace

TEST_F(AplayerWav, DecoderRegistry)
{
    static aplayer_dec_t counting;
    EXPECT_EQ(aplayer_dec_register(&counting, &kCountDesc), 0);
    EXPECT_EQ(aplayer_dec_register(&counting, &kCountDesc), -1);
    EXPECT_EQ(aplayer_dec_register(nullptr, &kCountDesc), -1);
    EXPECT_EQ(aplayer_dec_register(&counting, nullptr), -1);
    EXPECT_EQ(aplayer_dec_probe(nullptr), nullptr);
    // Asked first, it refuses; the WAV decoder behind it takes the file.
    ASSERT_EQ(start("w.wav", wav(wav_head{}, mediaw::pcm_ramp(2000))), 0);
    EXPECT_EQ(g_info_calls, 1);
    qel_aplayer_stop();
    EXPECT_EQ(aplayer_dec_unregister(&counting), 0);
    EXPECT_EQ(aplayer_dec_unregister(&counting), -1);
    // A second init registers the decoders again.
    ASSERT_EQ(aplayer_dec_register(&counting, &kCountDesc), 0);
    ASSERT_EQ(qel_aplayer_init(out_.dev(), nullptr), 0);
    g_info_calls = 0;
    ASSERT_EQ(start("w.wav", wav(wav_head{}, mediaw::pcm_ramp(2000))), 0);
    EXPECT_EQ(g_info_calls, 0);
    EXPECT_EQ(qel_aplayer_init(nullptr, nullptr), -1);
}
