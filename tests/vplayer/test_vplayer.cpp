// The video player over writer-made AVIs in memory, with recording video and sound devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "components/utilities/mem/qel_mem.h"
#include "components/utilities/pic_decode/jpg/qel_jpg_decode.h"
#include "components/utilities/pic_decode/pic_decode.h"
#include "components/utilities/vplayer/qel_avi.h"
#include "components/utilities/vplayer/qel_vplayer.h"
#include "hmi/port/hmi_pic.h"
#include "soc/pc/driver/src/drv_pc_video.h"
#include "log/elog.h"
#include "support/fakes.h"
#include "support/log_lines.h"
#include "support/media_avi.h"

namespace {

using aviw::bytes;

/* A chunk's data as the player hands it on: with the pad byte of an odd size. */
bytes padded(bytes b)
{
    if (b.size() & 1) {
        b.push_back(0);
    }
    return b;
}

/* --- recording devices ------------------------------------------------------------------------------ */

struct video_rec {
    // A non-zero set_result makes the device refuse DRV_VIDEO_CMD_SET with that very value; starts
    // and stops are counted apart so that a test can check that they balance.
    int opens = 0, starts = 0, stops = 0, set_result = 0;
    qel_avi_info_t param{};
    drv_video_area_t area{};
    std::vector<bytes> frames;
} g_video;

int v_open(drv_video_t *)
{
    g_video.opens++;
    return 0;
}
int v_ioctl(drv_video_t *, u8 cmd, void *arg)
{
    if (cmd == DRV_VIDEO_CMD_SET) {
        // The refusal comes before the copy, so g_video.param keeps its former content when the
        // parameters are refused.
        if (g_video.set_result != 0) {
            return g_video.set_result;
        }
        // arg is read as a whole qel_avi_info_t; the GET branch hands the same bytes back, so the
        // player reads what it has set.
        std::memcpy(&g_video.param, arg, sizeof(g_video.param));
    } else if (cmd == DRV_VIDEO_CMD_GET) {
        std::memcpy(arg, &g_video.param, sizeof(g_video.param));
    } else if (cmd == DRV_VIDEO_CMD_AREA) {
        std::memcpy(&g_video.area, arg, sizeof(g_video.area));
    }
    return 0;
}
int v_start(drv_video_t *)
{
    g_video.starts++;
    return 0;
}
int v_stop(drv_video_t *)
{
    g_video.stops++;
    return 0;
}
int v_write(drv_video_t *, const void *jpeg, u32 len)
{
    const u8 *p = static_cast<const u8 *>(jpeg);
    // The bytes are copied because the tests compare frames after later steps, when the caller's
    // pointer need no longer hold this chunk.
    g_video.frames.emplace_back(p, p + len);
    return 0;
}
int v_nop(drv_video_t *)
{
    return 0;
}
void v_nop8(drv_video_t *) {}
// The initialisers are positional, so their order has to follow the members of drv_video_ops_t.
const drv_video_ops_t g_video_ops = {v_open, v_ioctl, v_start, v_stop, v_write, v_nop, v_nop, v_nop8};

/* The sound device: `busy_writes` refusals while busy before each acceptance, or failing for good. */
struct audio_rec {
    int opens = 0, closes = 0, starts = 0, set_result = 0, volume = -1;
    // busy_left counts the refusals still to come and is reloaded from busy_writes at each
    // acceptance. It starts at 0, so the first write is taken at once even when busy_writes is
    // set.
    int busy_writes = 0, busy_left = 0;
    bool failed = false, busy_forever = false;
    int refusals = 0;
    drv_audio_param_t param{};
    // Only the lengths are kept, in the order of acceptance; refused writes show up in refusals
    // alone.
    std::vector<u32> writes;
} g_audio;

int a_open(drv_audio_t *)
{
    g_audio.opens++;
    return 0;
}
int a_ioctl(drv_audio_t *, int cmd, drv_audio_param_t *p)
{
    if (cmd == DRV_AUDIO_CMD_SET) {
        // Unlike the video device, this one records the parameters even when set_result then
        // refuses them.
        g_audio.param = *p;
        return g_audio.set_result;
    }
    return 0;
}
int a_start(drv_audio_t *)
{
    g_audio.starts++;
    return 0;
}
int a_close(drv_audio_t *)
{
    g_audio.closes++;
    return 0;
}
int a_write(drv_audio_t *, const void *, int, u32 len)
{
    // All three kinds of trouble give the same -1 here. busy_left may drop below zero while one of
    // the flags holds; a value below zero counts as not busy, since the test is for more than 0.
    if (g_audio.failed || g_audio.busy_forever || g_audio.busy_left > 0) {
        g_audio.busy_left--;
        g_audio.refusals++;
        return -1;
    }
    g_audio.busy_left = g_audio.busy_writes;
    g_audio.writes.push_back(len);
    return 0;
}
int a_volume(drv_audio_t *, int cmd, void *arg)
{
    if (cmd == DRV_AUDIO_VOL_SET) {
        // The volume travels in the pointer value itself, so arg is converted back to a number and
        // must not be dereferenced.
        g_audio.volume = (int)(intptr_t)arg;
    }
    return 0;
}
int a_busy(drv_audio_t *)
{
    // This is the one answer that tells a failed output from a busy one, as a_write returns -1 for
    // both: 0 when failed, -1 otherwise. The player can drop a chunk on the first and ask again on
    // the second.
    return g_audio.failed ? 0 : -1;
}
const drv_audio_ops_t g_audio_ops = {a_open, a_ioctl, a_start, a_close, a_write, a_volume, a_busy};

std::atomic<bool> g_stop_requested{false};
bool stop_check()
{
    return g_stop_requested.load();
}

class VPlayer : public ::testing::Test {
  protected:
    // The recorders are cleared before qel_vplayer_init, so whatever a test finds in them comes
    // from its own player. The memory statistics are read last, so that anything the set-up itself
    // takes from the pool belongs to the baseline.
    void SetUp() override
    {
        fakes::use_pc_bindings();
        ASSERT_EQ(aviw::mem_port_register(), 0);
        g_video = video_rec{};
        g_audio = audio_rec{};
        g_stop_requested = false;
        video.ops = &g_video_ops;
        audio.ops = &g_audio_ops;
        qel_vplayer_init(&video, &audio, nullptr, nullptr, nullptr);
        qel_vplayer_set_stop_check(stop_check);
        qel_mem_get_stats(&before);
    }
    // Stopping comes first because a running movie may still hold its source and buffers. Tests
    // that stopped already get a second stop here, so a repeated stop has to leave the handles and
    // the pool balanced.
    void TearDown() override
    {
        qel_vplayer_stop();
        EXPECT_EQ(aviw::mem_port_open_handles(), 0);
        qel_mem_stats_t after;
        qel_mem_get_stats(&after);
        EXPECT_EQ(after.free_size, before.free_size) << "the pool is back";
    }

    // Wraps the AVI as a flash source and starts it at x 10, y 20 in an area of 300 x 200.
    // aviw::source puts 32 bytes ahead of the file, so port positions are file offsets plus 32.
    // Returns the start code of the player: 0 or a negative number.
    int start(const bytes &avi_data)
    {
        bytes src = aviw::source(avi_data);
        aviw::mem_port_source(src.data(), src.size());
        return qel_vplayer_start(APLAYER_PORT_FLASH, 10, 20, 300, 200, aplayer_port_id_path(1));
    }

    /* Steps until the end or an error; the last result. */
    int play_to_end(int limit = 10000)
    {
        // A step gives 0 to go on, 1 at the end and a negative number on error. A result of 0 from
        // this helper therefore means that the limit ran out with the movie still playing.
        int r = 0;
        for (int i = 0; i < limit && r == 0; i++) {
            r = qel_vplayer_task();
        }
        return r;
    }

    // The player is given the addresses of these two, so they live in the fixture and outlast the
    // stop in TearDown.
    drv_video_t video{};
    drv_audio_t audio{};
    qel_mem_stats_t before{};
};

/* --- stream orders and sound ------------------------------------------------------------------------ */

TEST_F(VPlayer, BothStreamOrdersPlayEveryChunk)
{
    for (aviw::order o : {aviw::order::video_first, aviw::order::sound_first}) {
        SCOPED_TRACE(aviw::video_tag(o));
        // Both orders run in one test, so the recorders must be cleared here as well; SetUp does
        // it only once per test.
        g_video = video_rec{};
        g_audio = audio_rec{};
        aviw::movie s;
        s.streams = o;
        // The last size in the list holds for the remaining sound chunks, so one entry gives four
        // chunks of 3528 bytes, one for each frame.
        s.sound_sizes = {3528};
        ASSERT_EQ(start(aviw::avi(s)), 0);
        // The tag is compared as exactly four characters, so the field needs no terminating zero.
        EXPECT_STREQ(std::string(g_video.param.video_tag, 4).c_str(), aviw::video_tag(o).c_str());
        EXPECT_STREQ(std::string(g_video.param.audio_tag, 4).c_str(), aviw::sound_tag(o).c_str());
        EXPECT_EQ(g_video.param.audio_rate, 22050u);
        EXPECT_EQ(g_video.param.width, 32u);
        EXPECT_EQ(g_video.param.height, 16u);
        EXPECT_EQ(g_video.area.x, 10);
        EXPECT_EQ(g_video.area.w, 300);
        EXPECT_EQ(play_to_end(), 1) << "the index chunk's head ends the movie";
        ASSERT_EQ(g_video.frames.size(), 4u);
        for (unsigned i = 0; i < 4; i++) {
            EXPECT_EQ(g_video.frames[i], padded(aviw::frame(32, 16, i)));
        }
        EXPECT_EQ(g_audio.writes, std::vector<u32>(4, 3528));
        qel_vplayer_stop();
    }
}

TEST_F(VPlayer, VideoWithoutSoundOpensNoSoundDevice)
{
    aviw::movie s;
    s.streams = aviw::order::video_only;
    ASSERT_EQ(start(aviw::avi(s)), 0);
    // A rate of 0 is how the parsed header shows that the movie has no sound stream.
    EXPECT_EQ(g_video.param.audio_rate, 0u);
    EXPECT_EQ(play_to_end(), 1);
    EXPECT_EQ(g_video.frames.size(), 4u);
    EXPECT_EQ(g_audio.opens, 0);
    qel_vplayer_stop();
    EXPECT_EQ(g_audio.closes, 0) << "a device the player did not open stays as it is";
}

/* The buffer is the second sound chunk's size (32 bits); larger chunks go in pieces of it. */
TEST_F(VPlayer, SoundBufferIsTheSecondChunkAndLargerChunksGoInPieces)
{
    // With sizes {4000, 3528} the buffer is 3528, so the first chunk goes out as 3528 + 472 and
    // the other three in one piece each. 70002 does not fit 16 bits (it would become 4466), which
    // checks the width of the size. 1001 is odd and counts as 1002 with its pad byte, in the
    // buffer as in the writes.
    struct {
        std::vector<uint32_t> sizes;
        uint32_t buffer;
        std::vector<u32> writes;
    } cases[] = {
        {{4000, 3528}, 3528, {3528, 472, 3528, 3528, 3528}},
        {{70000, 70002}, 70002, {70000, 70002, 70002, 70002}},
        {{1001, 1001}, 1002, {1002, 1002, 1002, 1002}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.buffer);
        // Cleared for each case so that the single close expected below belongs to this movie
        // alone.
        g_audio = audio_rec{};
        aviw::movie s;
        s.sound_sizes = c.sizes;
        ASSERT_EQ(start(aviw::avi(s)), 0);
        EXPECT_EQ(g_audio.param.buffer_size, c.buffer);
        EXPECT_EQ(g_audio.param.sample_rate, 22050u);
        EXPECT_EQ(g_audio.param.channels, 1);
        EXPECT_EQ(g_audio.param.bits, 16);
        EXPECT_EQ(play_to_end(), 1);
        EXPECT_EQ(g_audio.writes, c.writes);
        qel_vplayer_stop();
        EXPECT_EQ(g_audio.closes, 1);
    }
}

TEST_F(VPlayer, OddChunkAdvancesItsPaddedSizeAndTheNextHead)
{
    aviw::movie s;
    s.streams = aviw::order::video_only;
    bytes odd(1001, 0x5A);
    s.chunks = {{"00dc", odd}, {"00dc", aviw::frame(32, 16, 1)}};
    aviw::layout at;
    bytes file = aviw::avi(s, &at);
    ASSERT_EQ(start(file), 0);
    /* After the start the port stands behind the first head: the data of the odd chunk. */
    u32 data = (u32)(32 + at.chunks[0] + 8);
    EXPECT_EQ(aviw::mem_port_position(), data);
    ASSERT_EQ(qel_vplayer_task(), 0);
    // One step reads the chunk's data together with the head of the next chunk, so the position
    // moves by the padded 1002 plus 8. Adding only 1001 would leave every later head one byte off.
    EXPECT_EQ(aviw::mem_port_position(), data + 1010) << "1002 + 8 bytes on";
    bytes with_pad = odd;
    with_pad.push_back(0);
    EXPECT_EQ(g_video.frames.back(), with_pad) << "written with its pad byte";
    // The step that meets the end still delivers its own chunk: it returns 1 because the head read
    // along with the data is not a video or sound one, and the frame is written all the same.
    ASSERT_EQ(qel_vplayer_task(), 1) << "the next head is the index's";
    EXPECT_EQ(g_video.frames.back(), padded(aviw::frame(32, 16, 1)));
}

TEST_F(VPlayer, WithoutAnIndexTheShortReadAtTheEndEndsTheMovie)
{
    aviw::movie s;
    // Without an index there is no foreign head behind the last chunk, so the read of data plus
    // next head comes up short. The last frame must still be delivered, hence four frames.
    s.index = false;
    ASSERT_EQ(start(aviw::avi(s)), 0);
    EXPECT_EQ(play_to_end(), 1);
    EXPECT_EQ(g_video.frames.size(), 4u);
}

/* 'wb' chunks of a movie without a sound stream are skipped. */
TEST_F(VPlayer, SoundChunksWithoutASoundStreamAreSkipped)
{
    aviw::movie s;
    s.streams = aviw::order::video_only;
    // The sound chunk stands between two frames, so the second frame is only reached if the
    // skipped chunk's size is still stepped over.
    s.chunks = {{"00dc", aviw::frame(32, 16, 0)}, {"01wb", bytes(500, 3)}, {"00dc", aviw::frame(32, 16, 1)}};
    ASSERT_EQ(start(aviw::avi(s)), 0);
    EXPECT_EQ(play_to_end(), 1);
    EXPECT_EQ(g_video.frames.size(), 2u);
    EXPECT_TRUE(g_audio.writes.empty());
    EXPECT_EQ(g_audio.opens, 0);
}

/* --- sound output trouble ------------------------------------------------------------------------------- */

TEST_F(VPlayer, BusySoundOutputIsAskedAgainUntilItTakesTheChunk)
{
    // The first write is accepted at once, and each of the next four waits for three refusals: 4 x
    // 3 = 12 refusals for five writes.
    g_audio.busy_writes = 3;
    ASSERT_EQ(start(aviw::avi(aviw::movie{})), 0);
    EXPECT_EQ(play_to_end(), 1);
    EXPECT_EQ(g_audio.writes.size(), 5u);
    EXPECT_GE(g_audio.refusals, 12);
}

TEST_F(VPlayer, FailedSoundOutputDropsTheChunksWithoutHangingTheTask)
{
    // The device still opens, takes its parameters and starts; only the writes fail, so the
    // trouble first shows in the middle of playback.
    g_audio.failed = true;
    ASSERT_EQ(start(aviw::avi(aviw::movie{})), 0);
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(play_to_end(), 1);
    // The bound is generous: it is there to catch endless or very long retries on a dead output,
    // not to measure speed.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    EXPECT_EQ(g_video.frames.size(), 4u);
    EXPECT_TRUE(g_audio.writes.empty());
}

TEST_F(VPlayer, StopRequestEndsTheRetriesOfABusyOutput)
{
    g_audio.busy_forever = true;
    ASSERT_EQ(start(aviw::avi(aviw::movie{})), 0);
    ASSERT_EQ(qel_vplayer_task(), 0); /* the first frame */
    // Set only after the first frame, so that the next step runs into the busy device with the
    // request already standing. Without it the device would refuse this chunk for good and the
    // retries could not succeed.
    g_stop_requested = true;
    // Giving up on the chunk is not an error of the movie, so the step still returns 0.
    EXPECT_EQ(qel_vplayer_task(), 0); /* the sound chunk: given up */
    EXPECT_TRUE(g_audio.writes.empty());
}

/* --- times and seeking ---------------------------------------------------------------------------------- */

TEST_F(VPlayer, TotalTimeAndCurrentTime)
{
    aviw::movie s;
    s.streams = aviw::order::video_only;
    s.frames = 3;
    // The total time follows the length in the header, not the chunks present: the file holds 3
    // frames but claims 250, which gives 10 s.
    s.video_length = 250;
    ASSERT_EQ(start(aviw::avi(s)), 0);
    EXPECT_EQ(qel_vplayer_get_total_time(), 10u);
    EXPECT_EQ(qel_vplayer_get_cur_time(), 1u);
    qel_vplayer_stop();
    EXPECT_EQ(qel_vplayer_get_total_time(), 0u);
    EXPECT_EQ(qel_vplayer_get_cur_time(), 0u);

    /* The product of two 32-bit values is formed in 64 bits. */
    s.us_per_frame = 4000000;
    // 4,000,000 us x 100,000 frames is 400,000,000,000 us, or 400,000 s. In 32 bits the product
    // would wrap to 568,041,472 and give 568 s.
    s.video_length = 100000;
    ASSERT_EQ(start(aviw::avi(s)), 0);
    EXPECT_EQ(qel_vplayer_get_total_time(), 400000u);
}

TEST_F(VPlayer, SeekPastTheEndDoesNothingAndSeekZeroGoesBackToTheFirstFrame)
{
    aviw::movie s;
    s.frames = 6;
    s.video_length = 250; /* 10 s */
    ASSERT_EQ(start(aviw::avi(s)), 0);
    // Video and sound chunks alternate, so six steps deliver three frames and three sound chunks,
    // and the next step is due to bring frame 3.
    for (int i = 0; i < 6; i++) {
        ASSERT_EQ(qel_vplayer_task(), 0);
    }
    ASSERT_EQ(g_video.frames.size(), 3u);
    qel_vplayer_seek(11);
    ASSERT_EQ(qel_vplayer_task(), 0);
    EXPECT_EQ(g_video.frames.back(), padded(aviw::frame(32, 16, 3))) << "seek (total + 1) does nothing";
    qel_vplayer_seek(0);
    ASSERT_EQ(qel_vplayer_task(), 0);
    EXPECT_EQ(g_video.frames.back(), padded(aviw::frame(32, 16, 0)));
    /* Half way: the proportional offset, then the next video chunk. */
    qel_vplayer_seek(5);
    // The offset is only proportional to the time, so the exact frame is not fixed. The test
    // checks that the step lands on the start of a JPEG, the bytes FF D8, and not in the middle of
    // a chunk.
    ASSERT_EQ(qel_vplayer_task(), 0);
    ASSERT_GE(g_video.frames.back().size(), 2u);
    EXPECT_EQ(g_video.frames.back()[0], 0xFF);
    EXPECT_EQ(g_video.frames.back()[1], 0xD8);
}

TEST_F(VPlayer, SeekThatFindsNoVideoChunkLeavesAnEmptyStep)
{
    aviw::movie s;
    s.streams = aviw::order::video_only;
    s.video_length = 250;
    ASSERT_EQ(start(aviw::avi(s)), 0);
    // 10 equals the total time, so this seek is carried out, unlike one to 11.
    qel_vplayer_seek(10); /* beyond the last frame: only the index is left */
    size_t n = g_video.frames.size();
    qel_vplayer_task();
    EXPECT_EQ(g_video.frames.size(), n);
}

/* --- refusals -------------------------------------------------------------------------------------------- */

struct parse_case {
    // Each case takes a well-formed file with the given stream order, breaks it in one respect
    // through patch and names the code the parser must return. The offsets count from the start of
    // the AVI itself, without the 32 bytes of the source.
    const char *name;
    aviw::order streams;
    void (*patch)(bytes &f, const aviw::layout &at);
    int code;
};

// The same code can stand for different defects: 6 is a missing first stream list as well as a
// wrong second one, and 9 is a wrong handler as well as a missing movie list. The case name, not
// the code, tells them apart. The lambdas capture nothing, which lets them convert to the plain
// function pointer.
const parse_case kParse[] = {
    {"riff", aviw::order::video_first, [](bytes &f, const aviw::layout &) { aviw::put_tag(f, 0, "RIFX"); }, 1},
    {"avi", aviw::order::video_first, [](bytes &f, const aviw::layout &) { aviw::put_tag(f, 8, "AVIX"); }, 2},
    {"hdrl_list", aviw::order::video_first, [](bytes &f, const aviw::layout &) { aviw::put_tag(f, 12, "LIS "); }, 3},
    {"hdrl", aviw::order::video_first, [](bytes &f, const aviw::layout &) { aviw::put_tag(f, 20, "hdrx"); }, 4},
    {"avih", aviw::order::video_first, [](bytes &f, const aviw::layout &) { aviw::put_tag(f, 24, "avix"); }, 5},
    {"list1", aviw::order::video_first, [](bytes &f, const aviw::layout &a) { aviw::put_tag(f, a.list1, "LIS "); },
     6},
    {"strl1", aviw::order::video_first,
     [](bytes &f, const aviw::layout &a) { aviw::put_tag(f, a.list1 + 8, "strx"); }, 7},
    {"strh1", aviw::order::video_first,
     [](bytes &f, const aviw::layout &a) { aviw::put_tag(f, a.list1 + 12, "strx"); }, 8},
    {"handler", aviw::order::video_first,
     [](bytes &f, const aviw::layout &a) { aviw::put_tag(f, a.list1 + 24, "H264"); }, 9},
    {"no_movi", aviw::order::video_first, [](bytes &f, const aviw::layout &a) { aviw::put_tag(f, a.movi, "mov "); },
     9},
    {"video_strf", aviw::order::video_first, [](bytes &f, const aviw::layout &a) { aviw::put_tag(f, a.strf1, "strx"); },
     10},
    {"second_strl", aviw::order::video_first,
     [](bytes &f, const aviw::layout &a) { aviw::put_tag(f, a.list2 + 8, "strx"); }, 6},
    {"second_strh", aviw::order::video_first,
     [](bytes &f, const aviw::layout &a) { aviw::put_tag(f, a.list2 + 12, "strx"); }, 7},
    {"second_not_auds", aviw::order::video_first,
     [](bytes &f, const aviw::layout &a) { aviw::put_tag(f, a.list2 + 20, "txts"); }, 10},
    {"sound_strf", aviw::order::video_first,
     [](bytes &f, const aviw::layout &a) { aviw::put_tag(f, a.strf2, "strx"); }, 8},
    {"video_only_list_after", aviw::order::video_only,
     /* the 16-byte JUNK chunk before the movie list becomes a list: read as a second stream list */
     [](bytes &f, const aviw::layout &a) { aviw::put_tag(f, a.movi - 8 - 24, "LIST"); }, 6},
    {"walk_bad_chunk", aviw::order::video_first,
     [](bytes &f, const aviw::layout &a) { aviw::put_tag(f, a.chunks[1], "01xx"); }, 11},
    {"walk_one_sound_chunk", aviw::order::video_first,
     [](bytes &f, const aviw::layout &a) {
         // Sound chunks have the odd indices 1, 3, 5 and so on. From 3 onward they become video
         // chunks, which leaves one sound chunk; the buffer size comes from the second one, so the
         // walk finds none and gives 11.
         for (size_t i = 3; i < a.chunks.size(); i += 2) {
             aviw::put_tag(f, a.chunks[i], "00dc");
         }
     },
     11},
    {"sf_sound_strf", aviw::order::sound_first, [](bytes &f, const aviw::layout &a) { aviw::put_tag(f, a.strf1, "strx"); },
     8},
    {"sf_second_list", aviw::order::sound_first,
     [](bytes &f, const aviw::layout &a) { aviw::put_tag(f, a.list2, "LIS "); }, 3},
    {"sf_second_strl", aviw::order::sound_first,
     [](bytes &f, const aviw::layout &a) { aviw::put_tag(f, a.list2 + 8, "strx"); }, 6},
    {"sf_second_strh", aviw::order::sound_first,
     [](bytes &f, const aviw::layout &a) { aviw::put_tag(f, a.list2 + 12, "strx"); }, 7},
    {"sf_second_not_vids", aviw::order::sound_first,
     [](bytes &f, const aviw::layout &a) { aviw::put_tag(f, a.list2 + 20, "auds"); }, 10},
    {"sf_video_strf", aviw::order::sound_first,
     [](bytes &f, const aviw::layout &a) { aviw::put_tag(f, a.strf2, "strx"); }, 8},
    {"sf_compression", aviw::order::sound_first,
     [](bytes &f, const aviw::layout &a) { aviw::put_tag(f, a.strf2 + 24, "XVID"); }, 10},
    /* Offsets from the file that point past the bytes read. */
    {"avih_size_huge", aviw::order::video_first, [](bytes &f, const aviw::layout &) { aviw::put32(f, 28, 0xFFFFFFF0); },
     6},
    {"strh_size_huge", aviw::order::video_first,
     [](bytes &f, const aviw::layout &a) { aviw::put32(f, a.list1 + 16, 0xFFFFFFF0); }, 10},
    {"sf_list_size_huge", aviw::order::sound_first,
     [](bytes &f, const aviw::layout &a) { aviw::put32(f, a.list1 + 4, 0xFFFFFFF0); }, 3},
    {"second_strh_size_huge", aviw::order::video_first,
     [](bytes &f, const aviw::layout &a) { aviw::put32(f, a.list2 + 16, 0x7FFFFFF0); }, 8},
    {"walk_chunk_size_huge", aviw::order::video_first,
     [](bytes &f, const aviw::layout &a) { aviw::put32(f, a.chunks[0] + 4, 0xFFFFFFFF); }, 11},
};

class AviParse : public ::testing::TestWithParam<parse_case> {};

// Calls the parser directly on the patched bytes, with no port or device, so the code is that of
// the parser and not the -4 into which the start turns it.
TEST_P(AviParse, RefusalCode)
{
    const parse_case &c = GetParam();
    aviw::movie s;
    s.streams = c.streams;
    aviw::layout at;
    bytes f = aviw::avi(s, &at);
    c.patch(f, at);
    qel_avi_info_t info{};
    EXPECT_EQ(_avi_parse(&info, f.data(), (u32)f.size()), c.code);
}

// The case name becomes part of the test name, so names in kParse have to be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Defects, AviParse, ::testing::ValuesIn(kParse),
                         [](const ::testing::TestParamInfo<parse_case> &i) { return std::string(i.param.name); });

TEST(AviParseCut, EveryPrefixOfTheHeadersGivesACodeAndReadsInside)
{
    for (aviw::order o : {aviw::order::video_first, aviw::order::sound_first, aviw::order::video_only}) {
        aviw::movie s;
        s.streams = o;
        aviw::layout at;
        bytes f = aviw::avi(s, &at);
        // The range runs from an empty buffer up to the end of the head of chunk 3, the second
        // sound chunk when there is sound, which is as far as the parser looks for the buffer
        // size. Beyond chunk 0 a prefix may succeed, as video alone needs no sound chunks; before
        // it, success is ruled out.
        for (size_t n = 0; n <= at.chunks[3] + 8; n++) {
            /* An exact-size heap copy: the sanitizer build sees any read past it. */
            std::vector<u8> part(f.begin(), f.begin() + n);
            qel_avi_info_t info{};
            int r = _avi_parse(&info, part.data(), (u32)part.size());
            EXPECT_TRUE(r >= 0 && r <= 11) << n;
            if (n < at.chunks[0]) {
                EXPECT_NE(r, 0) << n;
            }
        }
    }
}

TEST(AviChunkHead, KindsAndEvenSizes)
{
    struct {
        // The type is the last two characters of the id with the first of them in the high byte:
        // "dc" gives 0x6463. The even size is 64 bits wide because 0xFFFFFFFF rounds up to
        // 0x100000000, which would become 0 in 32 bits. An unknown id such as "idx1" is refused
        // with 11, yet type and size are still filled in.
        const char *id;
        u32 size;
        int r;
        u16 type;
        u64 even;
    } cases[] = {
        {"00dc", 1001, 0, 0x6463, 1002}, {"01wb", 4000, 0, 0x7762, 4000},      {"idx1", 16, 11, 0x7831, 16},
        {"00dc", 0, 0, 0x6463, 0},       {"00dc", 0xFFFFFFFF, 0, 0x6463, 0x100000000ull},
    };
    for (const auto &c : cases) {
        bytes h(8);
        aviw::put_tag(h, 0, c.id);
        aviw::put32(h, 4, c.size);
        qel_avi_info_t info{};
        u64 even = 0;
        EXPECT_EQ(_avi_chunk_head(&info, h.data(), &even), c.r) << c.id;
        EXPECT_EQ(info.cur_chunk_type, c.type);
        EXPECT_EQ(even, c.even);
    }
    const u8 buf[] = "xxmovimovi";
    // The first of two matches counts. With only 5 bytes the tag is cut off after "mov", and the
    // length itself comes back as the sign of not found.
    EXPECT_EQ(_avi_find_tag(buf, 10, "movi"), 2u);
    EXPECT_EQ(_avi_find_tag(buf, 5, "movi"), 5u);
}

TEST_F(VPlayer, StartCodes)
{
    /* -1: no video device, or no source. */
    qel_vplayer_init(nullptr, &audio, nullptr, nullptr, nullptr);
    EXPECT_EQ(start(aviw::avi(aviw::movie{})), -1);
    // A start refused for want of a video device must not leave the source open.
    EXPECT_EQ(aviw::mem_port_open_handles(), 0);
    qel_vplayer_init(&video, &audio, nullptr, nullptr, nullptr);
    EXPECT_EQ(qel_vplayer_start(APLAYER_PORT_FS, 0, 0, 1, 1, "/none/such.avi"), -1);
    /* -3: nothing after the head. */
    EXPECT_EQ(start(bytes{}), -3);
    /* -4: the headers refused. */
    bytes bad = aviw::avi(aviw::movie{});
    aviw::put_tag(bad, 0, "RIFX");
    EXPECT_EQ(start(bad), -4);
    /* -5: the first chunk is neither video nor sound (no tag, or a tag that is not its kind). */
    aviw::movie vo;
    vo.streams = aviw::order::video_only;
    aviw::layout at;
    bytes g = aviw::avi(vo, &at);
    // The kind "dc" is right here but the stream number is not, so a check of the kind alone would
    // let this chunk pass.
    aviw::put_tag(g, at.first_chunk, "02dc");
    EXPECT_EQ(start(g), -5);
    g = aviw::avi(vo, &at);
    aviw::put_tag(g, at.first_chunk, "xx00");
    // Stored low byte first, the size becomes the bytes 'd', 'c', 0, 0. The head then reads
    // "xx00dc", so a search finds "00dc" at offset 2, while the kind in its proper place is "00".
    aviw::put32(g, at.first_chunk + 4, 'd' | 'c' << 8);
    EXPECT_EQ(start(g), -5) << "the tag inside the head, the kind not video";
    bytes f = aviw::avi(aviw::movie{});
    /* -7: the video device refuses the parameters. */
    g_video.set_result = -1;
    EXPECT_EQ(start(f), -7);
    g_video.set_result = 0;
    /* -9: the sound device refuses them; what the start took is given back. */
    g_audio.set_result = -1;
    EXPECT_EQ(start(f), -9);
    EXPECT_EQ(g_audio.closes, 1);
    g_audio.set_result = 0;
    // The counts cover the refused starts above; however far each of them got, every start of the
    // video device needs its stop.
    EXPECT_EQ(g_video.starts, g_video.stops);
    EXPECT_EQ(qel_vplayer_task(), -1) << "not started";
}

TEST_F(VPlayer, NoMemoryForTheChunkBufferGivesMinusTwo)
{
    bytes f = aviw::avi(aviw::movie{});
    // The filler is local to the test body, so its destructor has run by the time TearDown
    // compares the free memory.
    fakes::pool_filler fill(256 * 1024);
    EXPECT_EQ(start(f), -2);
}

std::vector<std::vector<u16>> g_shown;
void fake_disp(void *, i32, i32, u16 w, u16 h, const void *pixels)
{
    const u16 *p = static_cast<const u16 *>(pixels);
    // The pixels are copied so that both frames can be compared after playback. The cast makes the
    // product w * h a size_t instead of an int, which two large 16-bit values could overflow.
    g_shown.emplace_back(p, p + (size_t)w * h);
}

/* Boards whose output takes pixels: frames are decoded into the frame buffer and shown. */
TEST_F(VPlayer, JpegDecoderBoardsShowEachFrameAndNeedTheFrameBuffer)
{
    qel_jpg_decode_register();
    qel_vplayer_init(&video, &audio, nullptr, aviw::registry_jpeg(), fake_disp);
    g_shown.clear();
    aviw::movie s;
    s.streams = aviw::order::video_only;
    s.frames = 2;
    ASSERT_EQ(start(aviw::avi(s)), 0);
    EXPECT_EQ(play_to_end(), 1);
    ASSERT_EQ(g_shown.size(), 2u);
    // The expected picture comes from decoding frame 1 directly, without the player: 32 x 16
    // pixels of two bytes each, 1024 bytes in all.
    std::vector<u16> want(32 * 16);
    bytes j = aviw::frame(32, 16, 1);
    ASSERT_EQ(pic_decode_image(PIC_DECODE_TYPE_JPEG, 1, j.data(), (u32)j.size(), want.data(), 32 * 16 * 2), 0);
    EXPECT_EQ(g_shown[1], want);
    qel_vplayer_stop();

    /* -8: no memory for a frame buffer of the header's size. */
    s.w = 4000;
    s.h = 4000;
    s.chunks = {{"00dc", aviw::frame(32, 16, 0)}};
    EXPECT_EQ(start(aviw::avi(s)), -8);
    /* A frame larger than the header says is not decoded into the smaller frame buffer. */
    s.w = 8;
    s.h = 8;
    s.chunks = {{"00dc", aviw::frame(32, 16, 0)}};
    ASSERT_EQ(start(aviw::avi(s)), 0);
    EXPECT_EQ(qel_vplayer_task(), -1);
    qel_vplayer_stop();

    /* A frame the decoder refuses ends playback with the DEBUG line. */
    log_lines::capture log;
    // The expected texts are matched literally, so colour codes have to be off and the format has
    // to include level, tag and the place of the call.
    elog_set_color_enabled(false);
    elog_set_fmt(ELOG_LVL_DEBUG, ELOG_FMT_LVL | ELOG_FMT_TAG | ELOG_FMT_FUNC | ELOG_FMT_LINE);
    s.chunks = {{"00dc", bytes(100, 0x11)}};
    ASSERT_EQ(start(aviw::avi(s)), 0);
    EXPECT_EQ(qel_vplayer_task(), -1);
    EXPECT_TRUE(log.has("D/qel_vplayer")) << log.copy();
    // This text holds the place of the log call in the player's source, so it has to be adapted
    // whenever that call moves.
    EXPECT_TRUE(log.has("(qel_vplayer_task:457)qel_jpeg_prepare error -1")) << log.copy();
    qel_vplayer_init(&video, &audio, nullptr, nullptr, nullptr);
}

TEST_F(VPlayer, ChunkLargerThanTheBufferEndsPlaybackWithoutReading)
{
    aviw::movie s;
    s.streams = aviw::order::video_only;
    // A step reads a chunk's data and the next 8-byte head into one buffer, so data may take at
    // most QEL_VPLAYER_BUF_SIZE - 8 bytes. The second chunk is two bytes over, the smallest excess
    // with an even size. The first step succeeds, since it reads only the head of that chunk.
    s.chunks = {{"00dc", aviw::frame(32, 16, 0)}, {"00dc", bytes(QEL_VPLAYER_BUF_SIZE - 8 + 2, 1)}};
    ASSERT_EQ(start(aviw::avi(s)), 0);
    EXPECT_EQ(qel_vplayer_task(), 0);
    EXPECT_EQ(qel_vplayer_task(), -1);
    EXPECT_EQ(g_video.frames.size(), 1u);
}

TEST_F(VPlayer, VolumeGoesToTheSoundDevice)
{
    // No movie is started: the volume has to reach the device given to the init right away.
    qel_vplayer_set_volume(40);
    EXPECT_EQ(g_audio.volume, 40);
}

/* --- the real video output -------------------------------------------------------------------------------- */

int pic_decode_fn(u8 type, u8 fmt, const void *data, u32 len, void *out, u32 out_size)
{
    return pic_decode_image(type, fmt, data, len, out, out_size);
}
const hmi_pic_ops_t g_pic_ops = {pic_decode_fn};
const hmi_pic_t g_pic = {&g_pic_ops};

std::vector<u16> g_layer;
void *layer_buf(drv_fb_t *, u8 layer)
{
    // Only layer 1 has memory behind it; a request for another layer gets a null pointer.
    return layer == 1 ? g_layer.data() : nullptr;
}
int layer_enable(drv_fb_t *, u8, int)
{
    return 0;
}
int layer_window(drv_fb_t *, u8, i16, i16, u16, u16)
{
    return 0;
}
const drv_fb_ops_t g_fb_ops = {nullptr, nullptr, layer_enable, nullptr, layer_buf, nullptr, layer_window};

TEST_F(VPlayer, FrameLargerThanTheScreenIsRefusedAtTheStartByTheRealOutput)
{
    qel_jpg_decode_register();
    ASSERT_EQ(hmi_pic_register(&g_pic), 0);
    drv_fb_t fb{};
    fb.ops = &g_fb_ops;
    fb.width = 48;
    fb.height = 32;
    fb.bits_per_pixel = 16;
    g_layer.assign(48 * 32, 0);
    // The screen is 48 x 32. In direction 0 a width of 64 or a height of 48 is too large.
    // Directions 1 and 3 swap the sides, so 32 x 48 fits where 48 x 32 does not, and 16 x 40 needs
    // 40 x 16 on the screen. A refusal shows as -7, the code for parameters the video device does
    // not take.
    struct {
        u8 dir;
        u32 w, h;
        int r;
    } cases[] = {{0, 48, 32, 0}, {0, 64, 16, -7}, {0, 16, 48, -7}, {1, 32, 48, 0}, {1, 48, 32, -7}, {3, 16, 40, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "dir " << (int)c.dir << " " << c.w << "x" << c.h);
        drv_video_t real{};
        ASSERT_EQ(drv_pc_video_init(&fb, &real, c.dir), &real);
        qel_vplayer_init(&real, &audio, nullptr, nullptr, nullptr);
        aviw::movie s;
        s.streams = aviw::order::video_only;
        s.w = c.w;
        s.h = c.h;
        s.frames = 1;
        s.us_per_frame = 1000;
        EXPECT_EQ(start(aviw::avi(s)), c.r);
        if (c.r == 0) {
            EXPECT_EQ(play_to_end(), 1);
        }
        qel_vplayer_stop();
    }
    // The device and frame buffer used above are locals of this test, so the player must let go of
    // them before TearDown stops it once more.
    qel_vplayer_init(&video, &audio, nullptr, nullptr, nullptr);
}

/* --- ffmpeg's movie ------------------------------------------------------------------------------------------ */

TEST_F(VPlayer, FfmpegMoviePlaysEveryFrame)
{
    bytes movie = aviw::ffmpeg_avi(800, 480, 30, 2);
    ASSERT_FALSE(movie.empty()) << "ffmpeg made no movie";
    // The same 32 bytes of prefix that the start helper gets from aviw::source. The helper is not
    // used here because its area is fixed at 300 x 200.
    bytes src(32, 0);
    src.insert(src.end(), movie.begin(), movie.end());
    aviw::mem_port_source(src.data(), src.size());
    ASSERT_EQ(qel_vplayer_start(APLAYER_PORT_FLASH, 0, 0, 800, 480, aplayer_port_id_path(1)), 0);
    EXPECT_EQ(g_video.param.width, 800u);
    EXPECT_EQ(g_video.param.height, 480u);
    EXPECT_EQ(g_video.param.audio_rate, 44100u);
    EXPECT_EQ(g_video.param.audio_channels, 2);
    // 60 x 33333 us is 1,999,980 us, just short of 2 s, and the fraction is cut off, not rounded.
    EXPECT_EQ(qel_vplayer_get_total_time(), 1u) << "60 x 33333 us, whole seconds";
    EXPECT_EQ(play_to_end(), 1);
    EXPECT_EQ(g_video.frames.size(), 60u);
    EXPECT_FALSE(g_audio.writes.empty());
    /* Its frames are baseline JPEGs the decoder takes. */
    qel_jpg_decode_register();
    std::vector<u16> out(800 * 480);
    // Steps of 29 pick frames 0, 29 and 58, a sample from the beginning, middle and end that
    // spares decoding all 60.
    for (size_t i = 0; i < g_video.frames.size(); i += 29) {
        const bytes &fr = g_video.frames[i];
        EXPECT_EQ(pic_decode_image(PIC_DECODE_TYPE_JPEG, 1, fr.data(), (u32)fr.size(), out.data(), 800 * 480 * 2), 0)
            << "frame " << i;
    }
}

} // namespace

/* Not a check: writes the fuzz seeds of fuzz_avi into $AVI_SEEDS (run with --gtest_also_run_disabled_tests). */
TEST(AviSeeds, DISABLED_WriteFuzzSeeds)
{
    const char *dir = std::getenv("AVI_SEEDS");
    // The test stops here when the variable is unset, before a path is built from the null
    // pointer.
    ASSERT_NE(dir, nullptr);
    struct {
        const char *name;
        aviw::order o;
        std::vector<uint32_t> sizes;
        uint32_t frames;
    } seeds[] = {{"video_first", aviw::order::video_first, {400, 352}, 3},
                 {"sound_first", aviw::order::sound_first, {352}, 2},
                 {"video_only", aviw::order::video_only, {}, 3},
                 {"odd_sound", aviw::order::video_first, {101, 99}, 2}};
    for (const auto &sd : seeds) {
        aviw::movie s;
        s.streams = sd.o;
        s.w = 16;
        s.h = 8;
        s.frames = sd.frames;
        s.sound_sizes = sd.sizes;
        s.video_length = 250;
        // The seeds carry the 32-byte prefix of a source, so they are images of the flash contents
        // and not bare AVI files.
        bytes f = aviw::source(aviw::avi(s));
        std::string path = std::string(dir) + "/" + sd.name;
        // The directory has to exist, as only the files are created; a seed left from an earlier
        // run is overwritten.
        FILE *out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(f.data(), 1, f.size(), out);
        std::fclose(out);
    }
}
