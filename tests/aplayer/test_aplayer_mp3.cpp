// The MP3 decoder and its frame adapter over libmpg123, on MP3s that ffmpeg makes.
#include <mpg123.h>

#include <cstring>

#include "aplayer/aplayer_fixture.h"
#include "components/utilities/aplayer/aplayer_dec.h"
#include "components/utilities/aplayer/mp3dec.h"
#include "log/elog.h"
#include "support/log_lines.h"

namespace {

using pkgw::bytes;

// Checks MP3 playback at three levels: the frame decoder against libmpg123 given the whole file,
// the registered decoder's info and seek, and the player with its recording output. Frame
// positions found by the scanner supply the expected counts, sizes and seek targets. Playback
// starts at the second frame, so the expected output is one frame short of the scan.
struct frame_pos {
    size_t at;
    int bytes;
};

// The frames the scanner finds, walking from the start.
std::vector<frame_pos> frames_of(const bytes &b)
{
    std::vector<frame_pos> out;
    mp3dec_t dec{};
    size_t at = 0;
    while (at < b.size()) {
        mp3dec_frame_info_t fi{};
        const int n = (int)std::min<size_t>(2304, b.size() - at);
        const int samples = mp3dec_decode_frame(&dec, b.data() + at, n, nullptr, &fi);
        // Zero bytes consumed means no progress; without this exit the loop would never end.
        if (fi.frame_bytes == 0) {
            break;
        }
        if (samples > 0) {
            // frame_bytes includes any junk before the frame. With 300 bytes of junk and a
            // 417-byte frame it is 717, so the frame starts at 300 and is 717 - 300 = 417 long.
            out.push_back({at + (size_t)fi.frame_offset, fi.frame_bytes - fi.frame_offset});
        }
        // Also taken when no samples were found, to step over bytes that hold no frame.
        at += (size_t)fi.frame_bytes;
    }
    return out;
}

// The whole file through libmpg123 at once, with the adapter's settings.
std::vector<int16_t> whole_decode(const bytes &b)
{
    mpg123_handle *mh = mpg123_new(nullptr, nullptr);
    // With the Info frame ignored, libmpg123 decodes it as ordinary audio, which keeps the sample
    // count equal to a frame-by-frame decode.
    mpg123_param(mh, MPG123_FLAGS, MPG123_QUIET | MPG123_IGNORE_INFOFRAME, 0);
    // Clears the accepted formats, so that the loop below allows 16-bit output alone, at every
    // rate the library supports.
    mpg123_format_none(mh);
    const long *rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; i++) {
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    mpg123_open_feed(mh);
    std::vector<int16_t> out;
    std::vector<unsigned char> buf(1 << 16);
    size_t done = 0;
    // The first call hands over the whole input; the later ones pass none and only drain decoded
    // samples.
    int r = mpg123_decode(mh, b.data(), b.size(), buf.data(), buf.size(), &done);
    for (;;) {
        out.insert(out.end(), (int16_t *)buf.data(), (int16_t *)(buf.data() + done));
        // MPG123_NEW_FORMAT announces a format and is no end. Any other result, such as a request
        // for more input, stops the loop after its samples were kept.
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) {
            break;
        }
        r = mpg123_decode(mh, nullptr, 0, buf.data(), buf.size(), &done);
    }
    mpg123_delete(mh);
    return out;
}

bytes cat(bytes a, const bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const mediaw::mp3_params kStereo{};
const mediaw::mp3_params kMono22{.rate = 22050, .channels = 1, .kbps = 32};

} // namespace

class AplayerMp3 : public AplayerFiles {
  protected:
    void SetUp() override
    {
        AplayerFiles::SetUp();
        stereo_ = mediaw::mp3(kStereo);
        ASSERT_GT(stereo_.size(), 4000u) << "ffmpeg made no MP3";
    }
    bytes stereo_;
};

TEST_F(AplayerMp3, FramesInOrderEqualAWholeFileDecode)
{
    const std::vector<frame_pos> frames = frames_of(stereo_);
    ASSERT_GT(frames.size(), 30u);
    EXPECT_EQ(frames[0].at, 0u);
    std::vector<int16_t> pcm;
    // One decoder state serves all frames in order, since a Layer III frame may use bits stored in
    // earlier ones.
    mp3dec_t dec{};
    mp3dec_init(&dec);
    for (const frame_pos &f : frames) {
        int16_t out[MP3DEC_MAX_SAMPLES_PER_FRAME * 2];
        mp3dec_frame_info_t fi{};
        const int n = (int)std::min<size_t>(2304, stereo_.size() - f.at);
        const int samples = mp3dec_decode_frame(&dec, stereo_.data() + f.at, n, out, &fi);
        ASSERT_EQ(samples, 1152) << f.at;
        EXPECT_EQ(fi.frame_offset, 0);
        EXPECT_EQ(fi.channels, 2);
        EXPECT_EQ(fi.hz, 44100);
        EXPECT_EQ(fi.layer, 3);
        EXPECT_EQ(fi.bitrate_kbps, 128);
        // The decoder counts samples per channel, so a stereo frame adds 1152 x 2 = 2304 values.
        pcm.insert(pcm.end(), out, out + samples * 2);
    }
    EXPECT_EQ(pcm, whole_decode(stereo_));
}

TEST_F(AplayerMp3, AnMp3HandsItsDeviceAllFramesButTheSkippedFirst)
{
    const size_t frames = frames_of(stereo_).size();
    ASSERT_EQ(start("a.mp3", stereo_), 0);
    const drv_audio_param_t p = out_.param();
    // One decoded frame: 1152 samples x 2 channels x 2 bytes = 4608.
    EXPECT_EQ(p.buffer_size, 4608u);
    EXPECT_EQ(p.channels, 2);
    EXPECT_EQ(p.bits, 16);
    EXPECT_EQ(p.sample_rate, 44100u);
    EXPECT_EQ(p.data_offset, 0u);
    // The whole file's bits over the bit rate, rounded down: 40000 bytes would give 320000 /
    // 128000 = 2 seconds.
    EXPECT_EQ(p.duration, (u32)(stereo_.size() * 8 / 128000));
    ASSERT_GT(run_to_end(), 0);
    EXPECT_EQ(out_.written().size(), (frames - 1) * 1152 * 2 * 2);
}

TEST_F(AplayerMp3, AcceptedSourcesNeverReachTheWavDecoder)
{
    // Static, because a lambda without captures, as a plain function pointer needs, can reach it
    // only that way.
    static int calls = 0;
    static constexpr aplayer_dec_ops_t counting_ops = {
        [](aplayer_dec_t *, void *, aplayer_info_t *) {
            calls++;
            return -1;
        },
        nullptr, nullptr};
    static constexpr aplayer_dec_desc_t desc = {&counting_ops};
    static aplayer_dec_t counting;
    // The counting decoder stands where WAV stands: behind MP3.
    aplayer_dec_init();
    // The decoder registered last is asked first, so this one must be registered before MP3 to
    // stand behind it.
    ASSERT_EQ(aplayer_dec_register(&counting, &desc), 0);
    ASSERT_EQ(aplayer_dec_mp3_register(), 0);
    ASSERT_EQ(start("a.mp3", stereo_), 0);
    EXPECT_EQ(calls, 0);
    qel_aplayer_stop();
    EXPECT_EQ(start("w.wav", mediaw::wav({}, mediaw::pcm_ramp(4000))), -2);
    EXPECT_EQ(calls, 1);
    // Puts the player's own decoders back in place of the counting one.
    ASSERT_EQ(qel_aplayer_init(out_.dev(), nullptr), 0);
}

TEST_F(AplayerMp3, LeadingJunkAndTags)
{
    // The first frame at 300: found there, then the next window starts on it.
    const bytes junk300 = cat(bytes(300, 0), stereo_);
    mp3dec_t dec{};
    mp3dec_frame_info_t fi{};
    // A null output scans without handing out samples, yet the sample count is still returned.
    EXPECT_EQ(mp3dec_decode_frame(&dec, junk300.data(), 2304, nullptr, &fi), 1152);
    EXPECT_EQ(fi.frame_offset, 300);
    EXPECT_EQ(fi.frame_bytes, 300 + frames_of(stereo_)[0].bytes);
    EXPECT_EQ(start("j.mp3", junk300), 0);
    EXPECT_EQ(out_.param().data_size, junk300.size());
    qel_aplayer_stop();
    // A tag longer than a window: refused at once, with the debug line.
    {
        log_lines::capture log;
        elog_set_fmt(ELOG_LVL_DEBUG, ELOG_FMT_LVL | ELOG_FMT_TAG | ELOG_FMT_FUNC | ELOG_FMT_LINE);
        // 3000 zero bytes fill the whole 2304-byte window, so no frame is seen.
        EXPECT_EQ(start("t.mp3", cat(bytes(3000, 0), stereo_)), -2);
        // The MP3 decoder's own code, its node found through a source it takes.
        put("ok.mp3", std::string(stereo_.begin(), stereo_.end()));
        void *ok = aplayer_port_open(APLAYER_PORT_FS, "/ok.mp3", 0);
        void *tagged = aplayer_port_open(APLAYER_PORT_FS, "/t.mp3", 0);
        // The start reports just -2 for a refused source, so the decoder is fetched through a good
        // file and its info called directly to see the -3.
        aplayer_dec_t *mp3 = aplayer_dec_probe(ok);
        ASSERT_NE(mp3, nullptr);
        aplayer_info_t info{};
        EXPECT_EQ(mp3->ops->info(mp3, tagged, &info), -3);
        aplayer_port_close(ok);
        aplayer_port_close(tagged);
        EXPECT_NE(log.text().find("mp3_decode"), std::string::npos) << log.text();
        // The expected text holds a function name and a source line number, so moving that log
        // call in the decoder changes it.
        EXPECT_NE(log.text().find("(_mp3_info:51)mp3dec_decode_frame : 0"), std::string::npos) << log.text();
    }
    // ID3v2 and the Info frame, at either rate and channel count, at constant and variable bit rates.
    const mediaw::mp3_params specs[] = {
        {.id3v2 = true},
        {.info_frame = true},
        {.rate = 22050, .channels = 1, .kbps = 0, .id3v2 = true, .info_frame = true},
        {.rate = 44100, .channels = 2, .kbps = 0, .info_frame = true},
    };
    for (const auto &s : specs) {
        const bytes m = mediaw::mp3(s);
        ASSERT_FALSE(m.empty());
        out_.clear();
        ASSERT_EQ(start("v.mp3", m), 0) << s.rate << " " << s.id3v2 << s.info_frame;
        EXPECT_EQ(out_.param().sample_rate, s.rate);
        EXPECT_EQ(out_.param().channels, s.channels);
        ASSERT_GT(run_to_end(), 0);
        // A low bound in bytes: at 22050 Hz mono it is 11025 bytes, about a quarter of a second.
        EXPECT_GT(out_.written().size(), s.rate / 2u);
        qel_aplayer_stop();
    }
}

TEST_F(AplayerMp3, Mpeg2MonoSizesItsBufferByItsFrame)
{
    ASSERT_EQ(start("m.mp3", mediaw::mp3(kMono22)), 0);
    // An MPEG-2 Layer III frame has 576 samples: 576 x 1 channel x 2 bytes = 1152.
    EXPECT_EQ(out_.param().buffer_size, 1152u);
    EXPECT_EQ(out_.param().channels, 1);
    EXPECT_EQ(out_.param().sample_rate, 22050u);
}

TEST_F(AplayerMp3, ASeekIntoAFrameSkipsToTheFrameAfterTheNext)
{
    const std::vector<frame_pos> frames = frames_of(stereo_);
    put("s.mp3", std::string(stereo_.begin(), stereo_.end()));
    void *h = aplayer_port_open(APLAYER_PORT_FS, "/s.mp3", 0);
    ASSERT_NE(h, nullptr);
    aplayer_dec_t *dec = aplayer_dec_probe(h);
    ASSERT_NE(dec, nullptr);
    // Ten bytes into frame 5 the next frame found is 6, and the position is left behind it, at 7.
    // From 0, frame 0 is found and the position is frame 1.
    EXPECT_EQ(dec->ops->seek(dec, h, (u32)(frames[5].at + 10)), 0);
    EXPECT_EQ(aplayer_port_tell(h), frames[7].at);
    EXPECT_EQ(dec->ops->seek(dec, h, 0), 0);
    EXPECT_EQ(aplayer_port_tell(h), frames[1].at);
    aplayer_port_close(h);
}

TEST_F(AplayerMp3, ALargerLaterFramePlaysAsSilence)
{
    // Mono then stereo frames of one rate: the buffer holds one mono frame.
    const bytes mono = mediaw::mp3(kMono22);
    const bytes stereo = mediaw::mp3({.rate = 22050, .channels = 2, .kbps = 32});
    const size_t mono_frames = frames_of(mono).size(), stereo_frames = frames_of(stereo).size();
    ASSERT_EQ(start("ms.mp3", cat(mono, stereo)), 0);
    ASSERT_GT(run_to_end(), 0);
    const std::vector<uint32_t> sizes = out_.write_sizes();
    // The mono part loses its skipped first frame; the stereo part keeps all of its frames.
    ASSERT_EQ(sizes.size(), mono_frames - 1 + stereo_frames);
    const bytes got = out_.written();
    // A stereo frame needs 576 x 2 x 2 = 2304 bytes, but the buffer stays at 1152, so each one is
    // written as 1152 zero bytes.
    const size_t tail = stereo_frames * 1152;
    ASSERT_EQ(got.size(), (mono_frames - 1) * 1152 + tail);
    EXPECT_EQ(bytes(got.end() - (long)tail, got.end()), bytes(tail, 0));
}

TEST_F(AplayerMp3, TailsEndThePlay)
{
    const bytes tagged = mediaw::mp3({.id3v1 = true});
    // An ID3v1 tag is the last 128 bytes and begins with TAG; this makes sure that the generated
    // file really has one.
    ASSERT_EQ(bytes(tagged.end() - 128, tagged.end() - 125), (bytes{'T', 'A', 'G'}));
    const bytes cut(stereo_.begin(), stereo_.end() - 200);
    for (const bytes &m : {tagged, cut}) {
        out_.clear();
        ASSERT_EQ(start("e.mp3", m), 0);
        // run_to_end gives -1 on an error or when its steps run out, so a positive count means a
        // normal end.
        EXPECT_GT(run_to_end(), 0);
        qel_aplayer_stop();
    }
}

TEST_F(AplayerMp3, TheScannerRefusesWavNoiseAndFreeFormat)
{
    mp3dec_t dec{};
    mp3dec_frame_info_t fi{};
    const bytes w = mediaw::wav({}, mediaw::pcm_ramp(8000));
    EXPECT_EQ(mp3dec_decode_frame(&dec, w.data(), 2304, nullptr, &fi), 0);
    // Without a frame, frame_bytes still tells how far to move on, which a walk like frames_of
    // relies on.
    EXPECT_GT(fi.frame_bytes, 0);
    // Samples of -1: sync bytes everywhere.
    const bytes ff(2304, 0xFF);
    EXPECT_EQ(mp3dec_decode_frame(&dec, ff.data(), 2304, nullptr, &fi), 0);
    // A fixed seed makes the noise the same in every run. The bytes come from high bits, as the
    // low bits of such a generator repeat quickly.
    uint32_t x = 12345;
    for (int round = 0; round < 200; round++) {
        bytes noise(2304);
        for (uint8_t &b : noise) {
            x = x * 1103515245u + 12345u;
            b = (uint8_t)(x >> 23);
        }
        ASSERT_EQ(mp3dec_decode_frame(&dec, noise.data(), 2304, nullptr, &fi), 0) << round;
    }
    // Free format (bit-rate index 0) headers, chained at a fixed distance, are no frames here.
    bytes free_fmt(2304, 0);
    // Equal spacing lets the headers confirm one another as a run of frames would, so the refusal
    // must come from the bit-rate index.
    for (size_t at = 0; at + 4 <= free_fmt.size(); at += 400) {
        free_fmt[at] = 0xFF;
        free_fmt[at + 1] = 0xFB;
        free_fmt[at + 2] = 0x00;
        free_fmt[at + 3] = 0x64;
    }
    EXPECT_EQ(mp3dec_decode_frame(&dec, free_fmt.data(), 2304, nullptr, &fi), 0);
    EXPECT_EQ(start("free.mp3", free_fmt), -2);
}
