// The frame reader and the animation class on the fake clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "components/utilities/mem/qel_mem.h"
#include "hmi/wid/lv_wid/lv_hmi_gif_decode.h"
#include "hmi/wid/lv_wid/lv_wid_gif.h"
#include "hmi/wid/wid_com/wid_com_attr.h"
#include "media_env.h"

namespace {

// Small one-colour animations are played or read frame by frame, and the colour that comes out
// tells which frame it was. solid() makes the frames, with() packs them as a package's animations
// and shows an empty page, and make() puts an animation object on it. The reader tests call open,
// next and read themselves: next moves to a frame's head, read delivers that frame's pixels. The
// class tests move the fake clock with run(), look at one pixel through shown() and count end
// events in ends. The last test checks no behaviour but writes input files for a fuzz target.
constexpr uint16_t GW = 16;
// 16 x 8 makes 128 pixels: 256 bytes for an opaque frame, 384 with an alpha byte for each pixel.
constexpr uint16_t GH = 8;

// cont 1 announces a further frame and 0 ends the sequence. Any letter other than r, g and b gives
// black.
pkgw::gif_frame solid(char c, uint32_t delay = 100, uint8_t cont = 1)
{
    const uint8_t r = c == 'r' ? 255 : 0, g = c == 'g' ? 255 : 0, b = c == 'b' ? 255 : 0;
    return {.rgb = pkgw::rgb_fill(GW, GH, r, g, b), .delay = delay, .cont = cont};
}

// The dominant channel of an RGB565 pixel: 'r', 'g', 'b', or '?' (white, black, mixed).
char channel(uint16_t c)
{
    // Green has six bits and is halved to the range of the other two, 0 to 31, so one pair of
    // limits fits all three. 0xF800 gives 31, 0, 0 and so 'r'; 0xFFFF gives 31 three times and so
    // '?'. The margins leave room for colours changed slightly by JPEG coding.
    const int r = (c >> 11) & 0x1F, g = ((c >> 5) & 0x3F) >> 1, b = c & 0x1F;
    if (r > 24 && g < 8 && b < 8) {
        return 'r';
    }
    if (g > 24 && r < 8 && b < 8) {
        return 'g';
    }
    if (b > 24 && r < 8 && g < 8) {
        return 'b';
    }
    return '?';
}

class Gif : public mediatest::MediaEnv {
  protected:
    void with(std::vector<pkgw::res> gifs)
    {
        pkgw::package p = package();
        p.gifs = std::move(gifs);
        build_with(p, {});
    }
    lv_obj_t *make(u16 id)
    {
        // The object is created on the active screen, so with() has to have shown its page before.
        // Each object made in a test counts into the same ends.
        lv_obj_t *obj = lv_wid_gif_create(lv_scr_act());
        lv_obj_add_event_cb(
            obj, [](lv_event_t *e) { (*(int *)lv_event_get_user_data(e))++; }, LV_EVENT_VALUE_CHANGED, &ends);
        // src is gone when make() returns, yet the animation plays on, so the class has to take
        // the id over during the call.
        const lv_wid_gif_src_t src = {LV_WID_GIF_SRC_MARK, id};
        lv_wid_gif_set_src(obj, &src);
        return obj;
    }
    char shown()
    {
        // Pixel (4, 4) lies inside the 16 x 8 image, which sits at the screen's top left corner.
        return channel(at(frame(), 4, 4));
    }
    static lv_wid_gif_t *cls(lv_obj_t *obj)
    {
        return (lv_wid_gif_t *)obj;
    }
    int ends = 0;
};

TEST_F(Gif, ReaderWalksFramesAndAnswersItsCodes)
{
    pkgw::gif_frame not_frame = solid('b');
    // Another type value makes the second head something other than a frame, which next answers
    // with -2.
    not_frame.type = 4;
    // The colour bytes are filler: both animations that use this frame are refused by their size
    // when opened.
    const pkgw::gif_frame any = {.color = pkgw::bytes(40, 1)};
    // Animation 5 is followed by 31 bytes, one fewer than the 32 of a head, as the offset check
    // below shows.
    with({pkgw::gif(1, GW, GH, {solid('r'), solid('g', 100, 0), solid('b')}),
          pkgw::gif(2, GW, GH, {solid('r'), not_frame}), pkgw::gif(3, 2048, 4, {any}), pkgw::gif(4, 0, 4, {any}),
          pkgw::gif(5, GW, GH, {solid('r')}, pkgw::bytes(31, 0))});
    lv_hmi_gif_decode_t h;
    std::vector<u8> px((size_t)GW * GH * 2);
    // No animation 9 is in the package.
    EXPECT_EQ(lv_hmi_gif_decode_open(9, &h), -1);
    EXPECT_EQ(lv_hmi_gif_decode_open(3, &h), -1) << "width 2048";
    EXPECT_EQ(lv_hmi_gif_decode_open(4, &h), -1) << "width 0";
    ASSERT_EQ(lv_hmi_gif_decode_open(1, &h), 0);
    EXPECT_EQ(h.width, GW);
    EXPECT_EQ(h.height, GH);
    EXPECT_EQ(lv_hmi_gif_decode_next(&h), 0);
    EXPECT_EQ(lv_hmi_gif_decode_read(&h, px.data()), 0);
    EXPECT_EQ(channel(wid_rd_u16(px.data())), 'r');
    EXPECT_EQ(lv_hmi_gif_decode_next(&h), 0);
    EXPECT_EQ(lv_hmi_gif_decode_read(&h, px.data()), 0);
    EXPECT_EQ(channel(wid_rd_u16(px.data())), 'g');
    // The green frame carries cont 0, so the blue one behind it is not reached although its data
    // is there.
    EXPECT_EQ(lv_hmi_gif_decode_next(&h), -3) << "continuation byte 0";
    lv_hmi_gif_decode_rewind(&h);
    EXPECT_EQ(lv_hmi_gif_decode_next(&h), 0);
    // After the rewind the first head has been taken again, and the offset stands right behind its
    // 32 bytes.
    EXPECT_EQ(h.ofs, 32u);

    ASSERT_EQ(lv_hmi_gif_decode_open(2, &h), 0);
    EXPECT_EQ(lv_hmi_gif_decode_next(&h), 0);
    EXPECT_EQ(lv_hmi_gif_decode_read(&h, px.data()), 0);
    EXPECT_EQ(lv_hmi_gif_decode_next(&h), -2);

    // The last frame goes on, but what follows is no room for a head: the sequence ends.
    ASSERT_EQ(lv_hmi_gif_decode_open(5, &h), 0);
    EXPECT_EQ(lv_hmi_gif_decode_next(&h), 0);
    EXPECT_EQ(lv_hmi_gif_decode_read(&h, px.data()), 0);
    EXPECT_EQ(lv_hmi_gif_decode_next(&h), -3);

    // A read that fails (no such animation any more) answers -1.
    ASSERT_EQ(lv_hmi_gif_decode_open(1, &h), 0);
    // The id is changed behind the reader's back, so the next head has to be fetched from an
    // animation that does not exist.
    h.id = 77;
    EXPECT_EQ(lv_hmi_gif_decode_next(&h), -1);
}

// The next animation's frames in the package are not this one's.
TEST_F(Gif, ReadsStayInsideTheAnimation)
{
    // The only frame of animation 1 has cont 1, so the flag does not end it. The end of its own
    // data must, or the next head would be animation 2's green frame.
    with({pkgw::gif(1, GW, GH, {solid('r')}), pkgw::gif(2, GW, GH, {solid('g'), solid('b')})});
    lv_hmi_gif_decode_t h;
    std::vector<u8> px((size_t)GW * GH * 2);
    ASSERT_EQ(lv_hmi_gif_decode_open(1, &h), 0);
    EXPECT_EQ(lv_hmi_gif_decode_next(&h), 0);
    EXPECT_EQ(lv_hmi_gif_decode_read(&h, px.data()), 0);
    EXPECT_EQ(lv_hmi_gif_decode_next(&h), -3);
}

TEST_F(Gif, FramesBeyondTheirLimitsAreRefused)
{
    const size_t n = (size_t)GW * GH;
    pkgw::gif_frame big = solid('g');
    // One byte above the limit for a frame's colour data.
    big.color = pkgw::bytes(LVGL_PORT_IMG_BUF_SIZE + 1, 0xAB);
    pkgw::gif_frame long_alpha = solid('g');
    long_alpha.alpha.assign(n, 200);
    // 129 bytes of runs for 128 pixels, one more than is accepted.
    long_alpha.runs = pkgw::bytes(n + 1, 1);
    pkgw::gif_frame other_size = solid('g');
    // The JPEG is 24 pixels wide while the animation is 16.
    other_size.jpeg_w = GW + 8;
    other_size.rgb = pkgw::rgb_fill(GW + 8, GH, 0, 255, 0);
    // A frame with alpha behind an opaque first one; the first frame sets the kind for the whole
    // animation.
    pkgw::gif_frame with_alpha = solid('g');
    with_alpha.alpha.assign(n, 128);
    struct row {
        const char *what;
        pkgw::gif_frame second;
        bool first_alpha;
    } rows[] = {
        {"colour data of 819201 bytes", big, false},
        {"alpha data beyond width x height", long_alpha, true},
        {"a JPEG of another size", other_size, false},
        {"a frame of the other alpha kind", with_alpha, false},
    };
    std::vector<pkgw::res> gifs;
    for (size_t i = 0; i < std::size(rows); i++) {
        // Each animation is a good red frame, the frame under test and an opaque blue one. Where
        // the tested frame has alpha data that is too long, the red one gets alpha too, so that it
        // is the length and not the kind that is refused.
        pkgw::gif_frame first = solid('r');
        if (rows[i].first_alpha) {
            first.alpha.assign(n, 255);
        }
        gifs.push_back(pkgw::gif((int16_t)(i + 1), GW, GH, {first, rows[i].second, solid('b')}));
    }
    with(gifs);
    for (size_t i = 0; i < std::size(rows); i++) {
        SCOPED_TRACE(rows[i].what);
        lv_hmi_gif_decode_t h;
        ASSERT_EQ(lv_hmi_gif_decode_open((u16)(i + 1), &h), 0);
        // Three bytes per pixel are enough for either kind of frame.
        std::vector<u8> px(n * 3, 0);
        ASSERT_EQ(lv_hmi_gif_decode_next(&h), 0);
        ASSERT_EQ(lv_hmi_gif_decode_read(&h, px.data()), 0);
        ASSERT_EQ(lv_hmi_gif_decode_next(&h), 0);
        EXPECT_EQ(lv_hmi_gif_decode_read(&h, px.data()), -1);
        // The refused frame is passed over: the next one is found and read.
        ASSERT_EQ(lv_hmi_gif_decode_next(&h), 0);
        // In the animation that starts with alpha the opaque blue frame is itself of the other
        // kind, so it is found by next but refused by read.
        EXPECT_EQ(lv_hmi_gif_decode_read(&h, px.data()), rows[i].first_alpha ? -1 : 0);
    }
}

// Runs that end before the last pixel leave the rest transparent, read within the runs given.
TEST_F(Gif, AlphaRunsEndingEarlyLeaveTheRestTransparent)
{
    const size_t n = (size_t)GW * GH;
    pkgw::gif_frame f = solid('r');
    f.alpha.assign(n, 0);
    // Pairs of count and value: 10 pixels at 200, then 6 at 100. That covers pixels 0 to 15 of
    // 128, and the remaining 112 have to come out as 0.
    f.runs = pkgw::bytes{10, 200, 6, 100};
    with({pkgw::gif(1, GW, GH, {f})});
    lv_hmi_gif_decode_t h;
    ASSERT_EQ(lv_hmi_gif_decode_open(1, &h), 0);
    // The pixel size is known only once the first head has been read; a buffer sized before that
    // would be a third too small for an alpha animation.
    EXPECT_EQ(lv_hmi_gif_decode_px_size(&h), 2u) << "before the first head";
    ASSERT_EQ(lv_hmi_gif_decode_next(&h), 0);
    EXPECT_EQ(lv_hmi_gif_decode_px_size(&h), 3u);
    // Filled with a value that is not expected anywhere, so a 0 in the tail shows that it was
    // written and not just left over.
    std::vector<u8> px(n * 3, 0x55);
    ASSERT_EQ(lv_hmi_gif_decode_read(&h, px.data()), 0);
    EXPECT_EQ(px[2], 200);
    // Each pixel is two colour bytes and then its alpha, so pixel 9 has its alpha at 9 * 3 + 2 =
    // 29. Pixels 9 and 10 are the two sides of the first run's end.
    EXPECT_EQ(px[9 * 3 + 2], 200);
    EXPECT_EQ(px[10 * 3 + 2], 100);
    EXPECT_EQ(px[15 * 3 + 2], 100);
    EXPECT_EQ(px[16 * 3 + 2], 0);
    EXPECT_EQ(px[(n - 1) * 3 + 2], 0);
    EXPECT_EQ(channel(wid_rd_u16(px.data())), 'r');
}

TEST_F(Gif, SpeedScalesEachFramesDelay)
{
    with({pkgw::gif(1, GW, GH, {solid('r'), solid('g'), solid('b')})});
    // Speed is a percentage: a delay of 100 ms lasts 100 * 100 / 200 = 50 ms at 200 and 200 ms at
    // 50.
    for (const auto &[speed, due] : {std::pair{200, 50}, std::pair{50, 200}, std::pair{100, 100}}) {
        SCOPED_TRACE(speed);
        lv_obj_t *obj = make(1);
        lv_wid_gif_set_speed(obj, (u16)speed);
        EXPECT_EQ(shown(), 'r');
        lv_wid_gif_ctrl(obj, LV_WID_GIF_PLAY);
        // Looks 10 ms before the due time and again at it, so a change that comes too early is
        // noticed as well as one that is late.
        run((uint32_t)due - 10);
        EXPECT_EQ(shown(), 'r');
        run(10);
        EXPECT_EQ(shown(), 'g');
        lv_obj_del(obj);
    }
}

TEST_F(Gif, SpeedsOutsideTheirRangeAreIgnored)
{
    with({pkgw::gif(1, GW, GH, {solid('r')})});
    lv_obj_t *obj = make(1);
    // 9 and 1001 are the direct neighbours of the limits 10 and 1000. A refused value leaves the
    // speed at its initial 100 and is not cut to the nearest limit.
    for (u16 s : {9, 1001, 0, 5}) {
        lv_wid_gif_set_speed(obj, s);
    }
    EXPECT_EQ(cls(obj)->speed, 100);
    lv_wid_gif_set_speed(obj, 10);
    lv_wid_gif_set_speed(obj, 1000);
    EXPECT_EQ(cls(obj)->speed, 1000);
}

// A frame shown late starts the next one's time at its due point.
TEST_F(Gif, LatenessCountsTowardTheNextFrame)
{
    with({pkgw::gif(1, GW, GH, {solid('r', 25), solid('g', 25), solid('b', 25)})});
    lv_obj_t *obj = make(1);
    lv_wid_gif_ctrl(obj, LV_WID_GIF_PLAY);
    run(30);
    EXPECT_EQ(shown(), 'g') << "5 ms late";
    // The clock now stands at 50 ms. Counted from when green was shown, at 30 ms, blue would be
    // due only at 55.
    run(20);
    EXPECT_EQ(shown(), 'b') << "due 25 ms after the first frame's end, not after it was shown";
}

TEST_F(Gif, WithoutLoopTheEndFiresOnceAndStopsOnTheFirstFrame)
{
    with({pkgw::gif(1, GW, GH, {solid('r', 50), solid('g', 50)})});
    lv_obj_t *obj = make(1);
    lv_wid_gif_ctrl(obj, LV_WID_GIF_PLAY);
    run(50);
    EXPECT_EQ(shown(), 'g');
    run(50);
    EXPECT_EQ(ends, 1);
    // The class goes back to the first frame by itself at the end and pauses its timer, so the 300
    // ms that follow can neither change the picture nor send the event again.
    EXPECT_EQ(shown(), 'r');
    EXPECT_TRUE(cls(obj)->timer->paused);
    run(300);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(shown(), 'r');
}

TEST_F(Gif, WithLoopEveryPassEndsWithTheEventAndTheFirstFrameFollows)
{
    with({pkgw::gif(1, GW, GH, {solid('r', 50), solid('g', 50)})});
    lv_obj_t *obj = make(1);
    lv_wid_gif_set_loop(obj, 1);
    lv_wid_gif_ctrl(obj, LV_WID_GIF_PLAY);
    // Two frames of 50 ms make one pass. At 100 ms the end event has been sent and the first frame
    // of the second pass is already on show.
    run(100);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(shown(), 'r');
    run(50);
    EXPECT_EQ(shown(), 'g');
    run(50);
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(cls(obj)->timer->paused);
}

TEST_F(Gif, StopShowsTheFirstFramePauseKeepsTheCurrentOne)
{
    with({pkgw::gif(1, GW, GH, {solid('r', 50), solid('g', 50), solid('b', 50)})});
    lv_obj_t *obj = make(1);
    lv_wid_gif_ctrl(obj, LV_WID_GIF_PLAY);
    run(50);
    lv_wid_gif_ctrl(obj, LV_WID_GIF_PAUSE);
    // Four frame times pass without a change, since pausing holds the picture as well as the clock
    // of the animation.
    run(200);
    EXPECT_EQ(shown(), 'g');
    // Play again: the current frame's time starts anew.
    lv_wid_gif_ctrl(obj, LV_WID_GIF_PLAY);
    run(40);
    EXPECT_EQ(shown(), 'g');
    run(10);
    EXPECT_EQ(shown(), 'b');
    // Stopped while blue is on show, so the return to red is a real change.
    lv_wid_gif_ctrl(obj, LV_WID_GIF_STOP);
    EXPECT_EQ(shown(), 'r');
    EXPECT_TRUE(cls(obj)->timer->paused);
}

TEST_F(Gif, AnAlphaFirstFrameGivesThreeBytesPerPixelForAllFrames)
{
    const size_t n = (size_t)GW * GH;
    pkgw::gif_frame first = solid('r', 50);
    first.alpha.assign(n, 255);
    pkgw::gif_frame second = solid('g', 50);
    second.alpha.assign(n, 255);
    // The third frame is opaque in an animation that began with alpha, which read refuses.
    with({pkgw::gif(1, GW, GH, {first, second, solid('b', 50)}), pkgw::gif(2, GW, GH, {solid('r')})});
    lv_obj_t *obj = make(1);
    // The format and the buffer are fixed by the first frame: 128 pixels at 3 bytes here, against
    // 2 bytes for the opaque animation below.
    EXPECT_EQ(cls(obj)->dsc.header.cf, LV_IMG_CF_TRUE_COLOR_ALPHA);
    EXPECT_EQ(cls(obj)->dsc.data_size, n * 3);
    EXPECT_EQ(cls(obj)->dsc.header.w, GW);
    // The size is laid out at the next layout update.
    EXPECT_NE(lv_obj_get_width(obj), GW);
    lv_obj_update_layout(obj);
    EXPECT_EQ(lv_obj_get_width(obj), GW);
    EXPECT_EQ(shown(), 'r');
    lv_wid_gif_ctrl(obj, LV_WID_GIF_PLAY);
    run(50);
    EXPECT_EQ(shown(), 'g');
    run(50);
    EXPECT_EQ(shown(), 'g') << "the opaque frame is refused; the buffer keeps what it held";
    lv_obj_t *opaque = make(2);
    EXPECT_EQ(cls(opaque)->dsc.header.cf, LV_IMG_CF_TRUE_COLOR);
    EXPECT_EQ(cls(opaque)->dsc.data_size, n * 2);
}

// The first head of the new animation is no frame: the image lets go of the freed pixels.
TEST_F(Gif, AFailedSetSrcLeavesNothingDrawnFromTheOldBuffer)
{
    pkgw::gif_frame bad = solid('g');
    // A type that is not a frame's makes the very first head fail, so no pixels are set up for
    // animation 2.
    bad.type = 2;
    with({pkgw::gif(1, GW, GH, {solid('r')}), pkgw::gif(2, GW, GH, {bad})});
    lv_obj_t *obj = make(1);
    EXPECT_EQ(shown(), 'r');
    const lv_wid_gif_src_t src = {LV_WID_GIF_SRC_MARK, 2};
    lv_wid_gif_set_src(obj, &src);
    // Both pointers have to be cleared. If the image kept its source, the next redraw would read
    // pixels that have already been freed.
    EXPECT_EQ(lv_img_get_src(obj), nullptr);
    EXPECT_EQ(cls(obj)->dsc.data, nullptr);
    EXPECT_EQ(at(frame(), 4, 4), 0xFFFF);
    // Without a buffer, play only runs the timer, which does nothing.
    lv_wid_gif_ctrl(obj, LV_WID_GIF_PLAY);
    run(300);
    lv_wid_gif_ctrl(obj, LV_WID_GIF_STOP);
    EXPECT_EQ(ends, 0);
}

TEST_F(Gif, DeletingTheObjectGivesThePoolBack)
{
    with({pkgw::gif(1, GW, GH, {solid('r', 20), solid('g', 20)})});
    // LVGL keeps its temporary drawing buffers for reuse. They are let go before both measurements
    // so that they do not count as memory held by the object.
    _lv_mem_buf_free_all();
    const uint32_t before = qel_mem_get_remain_size();
    lv_obj_t *obj = make(1);
    lv_wid_gif_ctrl(obj, LV_WID_GIF_PLAY);
    run(100);
    frame();
    lv_obj_del(obj);
    // An entry in LVGL's image cache can outlive the object, so the cache is emptied before the
    // second measurement.
    lv_img_cache_invalidate_src(nullptr);
    _lv_mem_buf_free_all();
    EXPECT_NEAR((double)qel_mem_get_remain_size(), (double)before, 1024.0);
}

} // namespace

namespace {

/* Not a check: writes the seeds of fuzz_gif (width and height, then the animation's data) into
 * $GIF_SEEDS (run with --gtest_also_run_disabled_tests). */
TEST(GifSeeds, DISABLED_WriteFuzzSeeds)
{
    const char *dir = std::getenv("GIF_SEEDS");
    // Without the variable the test ends here, before any path is put together.
    ASSERT_NE(dir, nullptr);
    const size_t n = (size_t)GW * GH;
    pkgw::gif_frame a = solid('g', 30);
    a.alpha.assign(n, 0);
    // Every third pixel is opaque and the two after it are clear, which gives many short runs; the
    // second frame's constant 90 gives long ones.
    for (size_t i = 0; i < n; i += 3) {
        a.alpha[i] = 255;
    }
    pkgw::gif_frame b = solid('b', 10, 0);
    b.alpha.assign(n, 90);
    const struct {
        const char *name;
        std::vector<pkgw::gif_frame> frames;
    } seeds[] = {{"opaque", {solid('r', 20), solid('g', 40, 0)}}, {"alpha", {a, b}}};
    for (const auto &s : seeds) {
        const pkgw::res r = pkgw::gif(1, GW, GH, s.frames);
        // Four bytes in front hold the width and height, low byte first: 16 and 8 become 16, 0, 8,
        // 0. The animation's data follows unchanged.
        pkgw::bytes f(4 + r.data.size());
        f[0] = GW & 0xFF;
        f[1] = GW >> 8;
        f[2] = GH & 0xFF;
        f[3] = GH >> 8;
        std::copy(r.data.begin(), r.data.end(), f.begin() + 4);
        ASSERT_TRUE(pkgw::write_file(std::string(dir) + "/" + s.name, f));
    }
}

} // namespace
