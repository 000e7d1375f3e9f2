// The video output over a recording frame buffer and a fake picture decoder.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <vector>

#include "hmi/port/hmi_pic.h"
#include "soc/pc/driver/src/drv_pc_video.h"

namespace {

// A "JPEG" with a frame header of w x h and one fill byte at the end: the fake decoder writes pixel i as
// fill + i, refuses 0xEE as corrupt data, and refuses an output that cannot hold the picture.
std::vector<u8> frame(u16 w, u16 h, u8 fill)
{
    // Height goes before width, each with its high byte first: 320 x 240 is stored as 00 F0 01 40.
    // The fill must stay the last byte, because fake_decode reads it from data[len - 1].
    return {0xFF,  0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08, (u8)(h >> 8), (u8)h, (u8)(w >> 8),
            (u8)w, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xDA, 0x00,         0x03,  fill};
}

// Atomic because some tests write from a std::async thread while the test thread polls the count.
// SetUp puts it back to 0.
std::atomic<int> g_decodes;

int fake_decode(u8 type, u8 format, const void *data, u32 len, void *out, u32 out_size)
{
    // Counted before the checks, so a refused picture counts too. A rise says that a write has
    // reached the decoder, not that it has finished.
    g_decodes++;
    u16 w = 0, h = 0;
    const u8 fill = ((const u8 *)data)[len - 1];
    // The size call fills w and h, so the product has to come after it in the condition. out_size
    // is in bytes, two per pixel: 4 x 3 needs 24.
    if (type != 2 || format != 1 || drv_pc_video_jpeg_size(data, len, &w, &h) != 0 || fill == 0xEE ||
        (u32)w * h * 2 > out_size) {
        return -1;
    }
    for (u32 i = 0; i < (u32)w * h; i++) {
        ((u16 *)out)[i] = (u16)(fill + i);
    }
    return 0;
}

const hmi_pic_ops_t g_pic_ops = {fake_decode};
const hmi_pic_t g_pic = {&g_pic_ops};

// The frame buffer's layer-1 side, recorded.
struct fake_fb {
    // The callbacks below ignore the frame buffer they are given and record through g_fb, so g_fb
    // must point at the current test's object before the driver is used.
    drv_fb_t fb{};
    std::vector<u16> layer1;
    std::vector<int> enables; // on values of layer_enable(1, on)
    i16 x = 0, y = 0;
    u16 w = 0, h = 0;
} * g_fb;

int fake_layer_enable(drv_fb_t *, u8 layer, int on)
{
    if (layer == 1) {
        g_fb->enables.push_back(on);
    }
    return 0;
}
void *fake_get_layer_buf(drv_fb_t *, u8 layer)
{
    return layer == 1 ? g_fb->layer1.data() : nullptr;
}
int fake_set_layer_window(drv_fb_t *, u8 layer, i16 x, i16 y, u16 w, u16 h)
{
    if (layer == 1) {
        g_fb->x = x;
        g_fb->y = y;
        g_fb->w = w;
        g_fb->h = h;
    }
    return 0;
}
// The initialisers are positional and must follow the member order of drv_fb_ops_t. The null
// entries have no fake: a driver call through one of them would crash the test.
const drv_fb_ops_t g_fb_ops = {
    nullptr, nullptr, fake_layer_enable, nullptr, fake_get_layer_buf, nullptr, fake_set_layer_window};

class DrvVideo : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_EQ(hmi_pic_register(&g_pic), 0);
        g_decodes = 0;
        g_fb = &ffb;
        ffb.fb.ops = &g_fb_ops;
        ffb.fb.width = 4;
        ffb.fb.height = 3;
        ffb.fb.bits_per_pixel = 16;
        // 4 x 3 pixels of a value that none of the test pictures contains, so an untouched pixel
        // can be told from a written one.
        ffb.layer1.assign(12, 0xAAAA);
    }
    void TearDown() override
    {
        // ops is null until an init has succeeded. The stop also runs after tests that have
        // already stopped the device, which relies on a repeated stop being harmless.
        if (v.ops != nullptr) {
            v.ops->stop(&v);
        }
    }

    // Initialises, sets the period and starts, in that order, so that the start paces with the
    // given period. The default of 1 ms keeps writes short. A failed ASSERT here leaves only this
    // helper, not the calling test.
    void bring_up(u8 dir, u32 us_per_frame = 1000)
    {
        ASSERT_EQ(drv_pc_video_init(&ffb.fb, &v, dir), &v);
        // Width and height stay 0, which the set command accepts, so a test can afterwards write
        // pictures of any size, including ones that do not fit.
        qel_avi_info_t info{};
        info.us_per_frame = us_per_frame;
        ASSERT_EQ(v.ops->ioctl(&v, DRV_VIDEO_CMD_SET, &info), 0);
        ASSERT_EQ(v.ops->start(&v), 0);
    }

    fake_fb ffb;
    drv_video_t v{};
};

// Gives the pixels that fake_decode writes for the fill value first: seq(0x10, 4) is 0x10, 0x11,
// 0x12, 0x13.
std::vector<u16> seq(u16 first, size_t n)
{
    std::vector<u16> out(n);
    for (size_t i = 0; i < n; i++) {
        out[i] = (u16)(first + i);
    }
    return out;
}

} // namespace

TEST(DrvVideoTurn, TurnsByNinetyDegrees)
{
    // The turned picture has width and height swapped. For 2 x 3, clockwise makes the left column,
    // read upwards, the first row (e c a), and counter-clockwise makes the right column, read
    // downwards, the first row (b d f).
    struct {
        u16 w, h;
        std::vector<u16> src, cw, ccw;
    } cases[] = {
        // a b / c d / e f
        {2, 3, {'a', 'b', 'c', 'd', 'e', 'f'}, {'e', 'c', 'a', 'f', 'd', 'b'}, {'b', 'd', 'f', 'a', 'c', 'e'}},
        {1, 1, {7}, {7}, {7}},
        {3, 1, {1, 2, 3}, {1, 2, 3}, {3, 2, 1}},
        {1, 2, {1, 2}, {2, 1}, {1, 2}},
        {2, 2, {1, 2, 3, 4}, {3, 1, 4, 2}, {2, 4, 1, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        std::vector<u16> out(c.src.size());
        drv_pc_video_turn_cw(c.src.data(), c.w, c.h, out.data());
        EXPECT_EQ(out, c.cw);
        drv_pc_video_turn_ccw(c.src.data(), c.w, c.h, out.data());
        EXPECT_EQ(out, c.ccw);
    }
}

// Ticks at start + k x period; a write waits for the next unused tick, missed ticks count once.
TEST(DrvVideoPace, WritesFollowThePeriodicTick)
{
    struct take {
        i64 now, until;
    };
    // Times are microseconds after the begin. With a period of 40000, a take at 10 gets tick
    // 40000, and a take at 40000 finds that tick used and gets 80000. A take at 130000 has missed
    // three ticks, so it returns its own time, and the next one waits for 160000.
    struct {
        const char *name;
        u32 us_per_frame;
        std::vector<take> takes;
    } cases[] = {
        {"first write at once, then one per period", 40000, {{0, 0}, {10, 40000}, {40000, 80000}, {80001, 120000}}},
        {"a slow writer catches up once", 40000, {{0, 0}, {130000, 130000}, {130001, 160000}, {160000, 200000}}},
        {"writer exactly on the tick", 40000, {{0, 0}, {40000, 40000}, {40000, 80000}}},
        {"period in whole milliseconds", 41999, {{0, 0}, {1, 41000}}},
        {"below 1 ms paces at 1 ms", 500, {{0, 0}, {0, 1000}, {0, 2000}, {5500, 5500}}},
        {"period 0 paces at 1 ms", 0, {{0, 0}, {0, 1000}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        drv_pc_video_pace_t p;
        drv_pc_video_pace_begin(&p, 1000000, c.us_per_frame);
        // The takes of a row share one pacing state, so each result depends on the takes before it
        // and their order matters.
        for (const take &t : c.takes) {
            EXPECT_EQ(drv_pc_video_pace_take(&p, 1000000 + t.now) - 1000000, t.until) << "at " << t.now;
        }
    }
}

TEST(DrvVideoJpeg, SizeFromTheFrameHeader)
{
    const std::vector<u8> good = frame(320, 240, 0);
    std::vector<u8> fill = good;
    // Offset 2 is directly behind the start marker, so the extra bytes stand before the frame
    // header's own marker.
    fill.insert(fill.begin() + 2, {0xFF, 0xFF}); // fill bytes before a marker
    std::vector<u8> app = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00};
    // The copy skips the first two bytes of good, since app already has its start marker. The
    // segment length of 4 counts its own two bytes and two data bytes.
    app.insert(app.end(), good.begin() + 2, good.end());
    std::vector<u8> progressive = good;
    progressive[3] = 0xC2;
    std::vector<u8> dht = good;
    dht[3] = 0xC4; // a table, not a frame header
    std::vector<u8> zero = frame(0, 10, 0);
    // len is separate from the data so that a header can be cut: 10 bytes of good end between the
    // two bytes of the width. A segment length counts itself, so a value of 1 is impossible.
    struct {
        const char *name;
        std::vector<u8> data;
        u32 len;
        int result;
        u16 w, h;
    } cases[] = {
        {"baseline", good, (u32)good.size(), 0, 320, 240},
        {"fill bytes", fill, (u32)fill.size(), 0, 320, 240},
        {"after an application segment", app, (u32)app.size(), 0, 320, 240},
        {"progressive", progressive, (u32)progressive.size(), 0, 320, 240},
        {"no frame header", dht, (u32)dht.size(), -1, 0, 0},
        {"zero width", zero, (u32)zero.size(), -1, 0, 0},
        {"header cut short", good, 10, -1, 0, 0},
        {"no start marker", {0x00, 0xD8, 0xFF, 0xC0, 0, 0}, 6, -1, 0, 0},
        {"too short", {0xFF, 0xD8}, 2, -1, 0, 0},
        {"segment length below 2", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0, 0}, 8, -1, 0, 0},
        {"scan first", {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02}, 6, -1, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        u16 w = 0, h = 0;
        EXPECT_EQ(drv_pc_video_jpeg_size(c.data.data(), c.len, &w, &h), c.result);
        // After a failure only the result is checked, so callers should not rely on what w and h
        // hold then.
        if (c.result == 0) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
    u16 w, h;
    EXPECT_EQ(drv_pc_video_jpeg_size(nullptr, 10, &w, &h), -1);
}

TEST_F(DrvVideo, WriteDecodesIntoLayerOneTurnedByRotation)
{
    // The layer is 4 x 3. At 1 and 3 the picture is turned before it is shown, so a 3 x 4 picture
    // fits there. Rotation 2 expects the decoder's pixels unturned, as 0 does.
    struct {
        u8 dir;
        u16 w, h;
        bool cw, ccw;
    } cases[] = {{0, 4, 3, false, false}, {2, 4, 3, false, false}, {0, 2, 2, false, false},
                 {1, 3, 4, true, false},  {3, 3, 4, false, true},  {1, 1, 2, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "dir " << (int)c.dir << " " << c.w << "x" << c.h);
        // Refilled in each round, so that pixels left by the round before cannot satisfy the
        // comparison.
        ffb.layer1.assign(12, 0xAAAA);
        bring_up(c.dir);
        const std::vector<u8> f = frame(c.w, c.h, 0x10);
        ASSERT_EQ(v.ops->write(&v, f.data(), (u32)f.size()), 0);
        const size_t n = (size_t)c.w * c.h;
        std::vector<u16> want = seq(0x10, n);
        if (c.cw || c.ccw) {
            std::vector<u16> turned(n);
            (c.cw ? drv_pc_video_turn_cw : drv_pc_video_turn_ccw)(want.data(), c.w, c.h, turned.data());
            want = turned;
        }
        // The picture lies packed at its own width, not at the screen's row length: a 2 x 2
        // picture takes the first four pixels of the layer.
        EXPECT_EQ(std::vector<u16>(ffb.layer1.begin(), ffb.layer1.begin() + (long)n), want);
        ASSERT_EQ(v.ops->stop(&v), 0);
    }
}

TEST_F(DrvVideo, FailedWritesLeaveLayerOneAlone)
{
    // The result tells the rotation, not the cause: oversized and corrupt pictures give the same
    // number. At 1, a 4 x 3 picture turns into 3 x 4 and is too high, although its 12 pixels would
    // fill the layer exactly. Comparing pixel counts would therefore not be enough; each side has
    // to fit.
    struct {
        const char *name;
        u8 dir;
        u16 w, h;
        u8 fill;
        int result;
    } cases[] = {
        {"wider than the screen", 0, 5, 3, 1, -1}, {"higher than the screen at 2", 2, 4, 4, 1, -4},
        {"turned too high at 1", 1, 4, 3, 1, -3},  {"turned too wide at 3", 3, 2, 5, 1, -6},
        {"corrupt at 0", 0, 2, 2, 0xEE, -1},       {"corrupt at 1", 1, 2, 2, 0xEE, -3},
        {"corrupt at 2", 2, 2, 2, 0xEE, -4},       {"corrupt at 3", 3, 2, 2, 0xEE, -6},
        {"rotation beyond 3", 4, 2, 2, 1, -7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bring_up(c.dir);
        ffb.layer1.assign(12, 0xAAAA);
        const std::vector<u8> f = frame(c.w, c.h, c.fill);
        EXPECT_EQ(v.ops->write(&v, f.data(), (u32)f.size()), c.result);
        // The whole layer is compared, so a write that fails after storing part of a picture would
        // show up as well.
        EXPECT_EQ(ffb.layer1, std::vector<u16>(12, 0xAAAA));
        ASSERT_EQ(v.ops->stop(&v), 0);
    }
    bring_up(0);
    const u8 junk[3] = {1, 2, 3};
    EXPECT_EQ(v.ops->write(&v, junk, sizeof(junk)), -1);
    EXPECT_EQ(v.ops->write(&v, nullptr, 0), -1);
}

TEST_F(DrvVideo, WriteOutsideStartAndStopFailsAtOnce)
{
    const std::vector<u8> f = frame(2, 2, 1);
    ASSERT_EQ(drv_pc_video_init(&ffb.fb, &v, 0), &v);
    EXPECT_EQ(v.ops->write(&v, f.data(), (u32)f.size()), -1);
    ASSERT_EQ(v.ops->start(&v), 0);
    ASSERT_EQ(v.ops->stop(&v), 0);
    EXPECT_EQ(v.ops->write(&v, f.data(), (u32)f.size()), -1);
    // Both refused writes returned before the decoder was called.
    EXPECT_EQ(g_decodes, 0);
    EXPECT_EQ(v.ops->write(nullptr, f.data(), (u32)f.size()), -1);
}

TEST_F(DrvVideo, StartShowsAndStopHidesTheOverlay)
{
    ASSERT_EQ(drv_pc_video_init(&ffb.fb, &v, 0), &v);
    EXPECT_EQ(v.ops->start(&v), 0);
    EXPECT_EQ(v.ops->start(&v), 0); // a start while started begins again
    EXPECT_EQ(v.ops->stop(&v), 0);
    EXPECT_EQ(v.ops->stop(&v), 0);
    // Repeated calls are passed on to the layer as well, so two starts and two stops give four
    // entries.
    EXPECT_EQ(ffb.enables, (std::vector<int>{1, 1, 0, 0}));
    EXPECT_EQ(v.pacer, nullptr);
    EXPECT_EQ(v.ops->start(nullptr), -1);
    EXPECT_EQ(v.ops->stop(nullptr), -1);
    EXPECT_EQ(drv_pc_video_init(nullptr, &v, 0), nullptr);
    EXPECT_EQ(drv_pc_video_init(&ffb.fb, nullptr, 0), nullptr);
}

TEST_F(DrvVideo, IoctlCopiesParametersAndSetsTheWindow)
{
    ASSERT_EQ(drv_pc_video_init(&ffb.fb, &v, 0), &v);
    static const char tag[] = "00dc";
    qel_avi_info_t in{};
    in.us_per_frame = 40000;
    in.total_frames = 99;
    in.video_tag = tag;
    in.movi_offset = 1234;
    ASSERT_EQ(v.ops->ioctl(&v, DRV_VIDEO_CMD_SET, &in), 0);
    for (u8 cmd : {DRV_VIDEO_CMD_GET, DRV_VIDEO_CMD_GET2}) {
        qel_avi_info_t out{};
        ASSERT_EQ(v.ops->ioctl(&v, cmd, &out), 0);
        // The comparison covers the video_tag pointer itself, so the driver has to hand back the
        // same address and not a copy of the text.
        EXPECT_EQ(std::memcmp(&out, &in, sizeof(in)), 0);
    }
    drv_video_area_t area = {-20, 70000, 100, 50};
    ASSERT_EQ(v.ops->ioctl(&v, DRV_VIDEO_CMD_AREA, &area), 0);
    EXPECT_EQ(ffb.x, -20);
    // The window takes 16-bit positions, so 70000 is narrowed to 70000 - 65536 = 4464.
    EXPECT_EQ(ffb.y, (i16)70000);
    EXPECT_EQ(ffb.w, 100);
    EXPECT_EQ(ffb.h, 50);
    // An unknown command is accepted and returns 0.
    EXPECT_EQ(v.ops->ioctl(&v, 9, &area), 0);
    EXPECT_EQ(v.ops->ioctl(&v, DRV_VIDEO_CMD_SET, nullptr), -1);
    EXPECT_EQ(v.ops->ioctl(nullptr, DRV_VIDEO_CMD_SET, &in), -1);
    EXPECT_EQ(v.ops->open(&v), 0);
}

// The parameters of frames larger than layer 1 (turned at 1 and 3) are refused and the old ones stay.
TEST_F(DrvVideo, ParametersOfFramesLargerThanTheLayerAreRefused)
{
    // At 1, 3 x 4 turns into 4 x 3 and fits, while 4 x 3 turns into 3 x 4 and is one row too high.
    // A size of 0 x 0 passes.
    struct {
        u8 dir;
        u32 w, h;
        int r;
    } cases[] = {{0, 4, 3, 0}, {0, 5, 3, -1}, {0, 4, 4, -1}, {1, 3, 4, 0}, {1, 4, 3, -1},
                 {2, 4, 3, 0}, {3, 3, 4, 0},  {3, 4, 4, -1}, {0, 0, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "dir " << (int)c.dir << " " << c.w << "x" << c.h);
        ASSERT_EQ(drv_pc_video_init(&ffb.fb, &v, c.dir), &v);
        qel_avi_info_t in{};
        in.us_per_frame = 7;
        in.width = c.w;
        in.height = c.h;
        EXPECT_EQ(v.ops->ioctl(&v, DRV_VIDEO_CMD_SET, &in), c.r);
        qel_avi_info_t out{};
        ASSERT_EQ(v.ops->ioctl(&v, DRV_VIDEO_CMD_GET, &out), 0);
        // The init at the top of each round clears the stored parameters, so after a refusal the
        // period reads 0, not the 7 of an earlier round.
        EXPECT_EQ(out.us_per_frame, c.r == 0 ? 7u : 0u);
    }
}

// A write waiting for its tick is released by a stop from another thread; the stop frees the pacing only
// after the write has left it.
TEST_F(DrvVideo, StopReleasesAWaitingWrite)
{
    // The period is one hour, so a waiting write can only return in time if the stop releases it.
    // The unsigned factors matter: 3600000000 fits u32 but not a signed 32-bit int.
    bring_up(0, 3600u * 1000u * 1000u);
    const std::vector<u8> f = frame(2, 2, 1);
    auto write = [&] { return v.ops->write(&v, f.data(), (u32)f.size()); };
    auto first = std::async(std::launch::async, write);
    ASSERT_EQ(first.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "first write waited";
    EXPECT_EQ(first.get(), 0);
    auto second = std::async(std::launch::async, write);
    // The first write used the tick at the start, so the second has to wait. The count rises on
    // entry to the decoder, so the stop may come just before the wait begins or during it, and
    // must release the write in both cases.
    while (g_decodes < 2) {
        std::this_thread::yield();
    }
    ASSERT_EQ(v.ops->stop(&v), 0);
    ASSERT_EQ(second.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // The released write still reports success, as its picture was decoded; only a write begun
    // after the stop fails.
    EXPECT_EQ(second.get(), 0);
    EXPECT_EQ(write(), -1);
}

// A cut releases a waiting write and lets the further writes of that start go without waiting; the
// device stays started, and the next start paces again.
TEST_F(DrvVideo, ACutReleasesTheWaitUntilTheNextStart)
{
    bring_up(0, 3600u * 1000u * 1000u);
    const std::vector<u8> f = frame(2, 2, 1);
    auto write = [&] { return v.ops->write(&v, f.data(), (u32)f.size()); };
    ASSERT_EQ(write(), 0);
    auto second = std::async(std::launch::async, write);
    while (g_decodes < 2) {
        std::this_thread::yield();
    }
    drv_pc_video_cut(&v);
    ASSERT_EQ(second.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(second.get(), 0);
    // Unlike after a stop, a further write succeeds, and it returns without waiting for the hour
    // to pass.
    auto third = std::async(std::launch::async, write);
    ASSERT_EQ(third.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "a write after the cut waited";
    EXPECT_EQ(third.get(), 0);
    drv_pc_video_cut(nullptr);
    ASSERT_EQ(v.ops->stop(&v), 0);
    // A cut on a stopped device must do nothing, and in particular must not carry over into the
    // start that follows.
    drv_pc_video_cut(&v);
    ASSERT_EQ(v.ops->start(&v), 0);
    ASSERT_EQ(write(), 0);
    auto paced = std::async(std::launch::async, write);
    // Here the timeout is the expected outcome. The write before it took the immediate tick, so
    // this one has to be still waiting after 50 ms.
    EXPECT_EQ(paced.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout) << "the new start does not pace";
    // Without this cut the get below would block for the rest of the hour.
    drv_pc_video_cut(&v);
    EXPECT_EQ(paced.get(), 0);
}
