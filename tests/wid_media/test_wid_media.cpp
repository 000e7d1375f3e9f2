// The sound, video and animation widget types through the page build, the finder and the interpreter.
#include <gtest/gtest.h>

#include "hmi/wid/hmi_wid/wid_audio.h"
#include "hmi/wid/hmi_wid/wid_gif.h"
#include "hmi/wid/hmi_wid/wid_video.h"
#include "hmi/wid/lv_wid/lv_wid_audio.h"
#include "hmi/wid/lv_wid/lv_wid_gif.h"
#include "hmi/wid/lv_wid/lv_wid_video.h"
#include "media_env.h"
#include "support/log_lines.h"

namespace {

using mediatest::audio_fake;
using mediatest::video_fake;
using strings = std::vector<std::string>;
using pagetest::warnings;

// A sound of 44 bytes whose bytes 10-11 say 77 seconds.
pkgw::audio sound3()
{
    return pkgw::sound(3, pkgw::bytes(32, 0x11), 77);
}

// The default 64 x 32 and the length of 9 are what the video tests expect back in v0.w and
// v0.atime.
pkgw::res video2(uint16_t w = 64, uint16_t h = 32)
{
    aviw::movie m;
    m.w = w;
    m.h = h;
    m.frames = 1;
    return pkgw::video(2, (uint16_t)w, (uint16_t)h, 9, aviw::avi(m));
}

// Each test builds one page over the same small set of media, then compares the calls recorded by
// the fake players with an exact list. In that list "#3" is resource 3 of the package, a bare name
// is a file, and "-" means that no source is named, which stops everything.
class WidMedia : public mediatest::MediaEnv {
  protected:
    // Ids left out here are used as missing ones: sound 5, video 7 and animation 99. The animation
    // has two frames of 100 ms, so one pass takes 200 ms.
    void page(std::vector<pkgw::widget> widgets)
    {
        pkgw::package p = package();
        p.sounds = {sound3(), pkgw::sound(4, pkgw::bytes(40, 0x22), 5), pkgw::sound(6, pkgw::bytes(11, 0))};
        p.videos = {video2()};
        pkgw::gif_frame f{.rgb = pkgw::rgb_fill(16, 8, 255, 0, 0), .delay = 100};
        p.gifs = {pkgw::gif(1, 16, 8, {f, f})};
        build_with(p, widgets);
    }
    // Returns the interpreter's result, 0 when the line was accepted. A value out of range still
    // gives 0 and is reported through the warnings list instead.
    i32 run_line(const char *text)
    {
        std::string line = std::string(text) + "\r\n";
        return c_parser_run_cmd(line.data());
    }
};

TEST_F(WidMedia, RecordsBecomeObjectsOfTheirClasses)
{
    page({pkgw::audio_record({.id = 1}), pkgw::video_record({.id = 2, .x = 4, .y = 6, .w = 20, .h = 10}),
          pkgw::gif_record({.id = 3, .x = 30, .y = 2, .w = 50, .h = 50, .num = 1})});
    EXPECT_TRUE(lv_obj_check_type(obj(1), &lv_wid_audio_class));
    EXPECT_TRUE(lv_obj_check_type(obj(2), &lv_wid_video_class));
    EXPECT_TRUE(lv_obj_check_type(obj(3), &lv_wid_gif_class));
    // The animation's record follows the object's size once it is laid out.
    frame();
    // The record asked for 50 x 50, but the object takes the 16 x 8 of its animation, and the
    // record is brought in line with that.
    EXPECT_EQ(value_of("g0.w"), 16);
    EXPECT_EQ(value_of("g0.h"), 8);
    EXPECT_EQ(value_of("g0.speed"), 100);
    EXPECT_EQ(value_of("v0.x"), 4);
}

TEST_F(WidMedia, TheStartPlaysTheResourceFromItsTimeAndShowsItsLength)
{
    page({pkgw::audio_record({.num = 3, .play = 1, .time = 20})});
    EXPECT_EQ(audio_fake.calls, (strings{"play(#3)", "seek(#3,20)", "loop(#3,0)"}));
    EXPECT_EQ(value_of("a0.atime"), 77);
    // The object is the argument of the end callback, which is how the end of a sound finds the
    // end code of its own widget.
    EXPECT_EQ(audio_fake.end_arg, obj(1));
}

TEST_F(WidMedia, SourcesThatCannotBePlayed)
{
    // A file that cannot be opened logs, stops all sound and clears atime from 9 to 0. A package
    // id that gives no source leaves atime at 9 and logs nothing; the unknown id still stops all
    // sound, while the source that is too short makes no player call.
    const struct {
        const char *what;
        pkgw::audio_rec r;
        strings calls;
        bool info;
        bool has_src;
        i32 atime;
    } rows[] = {
        {"a missing file", {.from = 1, .path = "nope.wav", .play = 1, .atime = 9}, {"stop(-)"}, true, true, 0},
        {"a path out of the folder", {.from = 1, .path = "../x", .play = 1, .atime = 9}, {"stop(-)"}, true, true, 0},
        {"a name taken for a record", {.from = 1, .path = "\xFFz", .play = 1, .atime = 9}, {"stop(-)"}, true, false, 0},
        {"an unknown id", {.num = 5, .play = 1, .atime = 9}, {"stop(-)"}, false, false, 9},
        {"an 11-byte source", {.num = 6, .play = 1, .atime = 9}, {}, false, false, 9},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // The pair ends the environment that is open and starts a new one, so each row begins with
        // an empty call list and its own page, and the framework's own SetUp and TearDown stay
        // balanced. The log capture comes after it and so sees only this row's build.
        TearDown();
        SetUp();
        log_lines::capture log;
        page({pkgw::audio_record(row.r)});
        EXPECT_EQ(audio_fake.calls, row.calls);
        EXPECT_EQ(log.has("audio open path error"), row.info);
        EXPECT_EQ(value_of("a0.atime"), row.atime);
        EXPECT_EQ(lv_wid_audio_get_src(obj(1)) != nullptr, row.has_src);
    }
}

TEST_F(WidMedia, AFileSourcePlaysFromTheAudioFolder)
{
    // The file holds the same bytes as a package sound, so its length of 12 is read from the same
    // place and shows up in a0.atime.
    put("QEL_HMI/AUDIO/t.mp3", pkgw::sound(0, pkgw::bytes(20, 0x33), 12).data);
    page({pkgw::audio_record({.from = 1, .path = "t.mp3", .path_size = 20, .play = 1})});
    EXPECT_EQ(audio_fake.calls, (strings{"play(t.mp3)", "seek(t.mp3,0)", "loop(t.mp3,0)"}));
    EXPECT_EQ(value_of("a0.atime"), 12);
    c_parser_val_t v;
    ASSERT_EQ(find("a0.path", &v), 0);
    EXPECT_STREQ(v.str, "t.mp3");
    // A new name: the old file stops, the new one waits for play.
    put("QEL_HMI/AUDIO/u.mp3", pkgw::sound(0, pkgw::bytes(20, 0x44), 4).data);
    audio_fake.calls.clear();
    ASSERT_EQ(run_line("a0.path=\"u.mp3\";"), 0);
    EXPECT_EQ(audio_fake.calls, (strings{"stop(t.mp3)", "seek(u.mp3,0)", "loop(u.mp3,0)"}));
    EXPECT_EQ(value_of("a0.atime"), 4);
}

// Play takes 0 for stop, 1 for play and 2 for pause. The fake's state and position are set by hand
// between the writes, because what a write does depends on what the player reports at that moment.
TEST_F(WidMedia, PlayWritesPauseResumeAndStop)
{
    page({pkgw::audio_record({.num = 3, .time = 4})});
    audio_fake.calls.clear();
    ASSERT_EQ(run_line("a0.play=1;"), 0);
    EXPECT_EQ(audio_fake.calls, (strings{"play(#3)", "seek(#3,0)", "loop(#3,0)"})) << "a stopped source starts at 0";
    audio_fake.state = 1;
    audio_fake.cur = 6;
    audio_fake.calls.clear();
    ASSERT_EQ(run_line("a0.play=2;"), 0);
    EXPECT_EQ(audio_fake.calls, strings{"pause(#3)"});
    // With the player paused at 6, the next play seeks to 6; from the stopped state above it went
    // to 0, although the record's time was 4.
    audio_fake.state = 2;
    EXPECT_EQ(value_of("a0.time"), 6);
    audio_fake.calls.clear();
    ASSERT_EQ(run_line("a0.play=1;"), 0);
    EXPECT_EQ(audio_fake.calls, (strings{"play(#3)", "seek(#3,6)", "loop(#3,0)"})) << "resumed where it paused";
    audio_fake.calls.clear();
    ASSERT_EQ(run_line("a0.play=0;"), 0);
    EXPECT_EQ(audio_fake.calls, strings{"stop(#3)"});
    audio_fake.state = 0;
    EXPECT_EQ(value_of("a0.play"), 0);
    EXPECT_EQ(value_of("a0.time"), 0);
    audio_fake.calls.clear();
    warnings.clear();
    // A write of 5 warns and then acts as a pause, the upper end of the range.
    ASSERT_EQ(run_line("a0.play=5;"), 0);
    EXPECT_EQ(warnings, std::vector<i32>{C_PARSER_WAR_RANGE});
    EXPECT_EQ(audio_fake.calls, strings{"pause(#3)"});
    audio_fake.calls.clear();
    // Time and loop go to the player one by one, without a new play call.
    ASSERT_EQ(run_line("a0.time=7;a0.loop=1;"), 0);
    EXPECT_EQ(audio_fake.calls, (strings{"seek(#3,7)", "loop(#3,1)"}));
}

TEST_F(WidMedia, ReadsRefreshPlayAndTimeButNotNum)
{
    page({pkgw::audio_record({.num = 3, .play = 1, .time = 2})});
    audio_fake.state = 2;
    audio_fake.cur = 33;
    // The order matters: reading num leaves the record alone, while the read of loop further down
    // refreshes play and time from the player. The fields are looked at through the record itself,
    // since reading a0.play by name could refresh it as well.
    EXPECT_EQ(value_of("a0.num"), 3);
    wid_audio_t *a = (wid_audio_t *)lv_obj_get_user_data(obj(1));
    EXPECT_EQ(a->pri.play, 1);
    EXPECT_EQ(a->pri.time, 2);
    EXPECT_EQ(value_of("a0.loop"), 0);
    EXPECT_EQ(a->pri.play, 2);
    EXPECT_EQ(a->pri.time, 33);
}

// The list has no play call even though the old sound was playing. The position is not carried
// over either: time 2 becomes 0.
TEST_F(WidMedia, ANewSoundSourceStopsTheOldAndWaitsForPlay)
{
    page({pkgw::audio_record({.num = 3, .play = 1, .time = 2})});
    audio_fake.calls.clear();
    ASSERT_EQ(run_line("a0.num=4;"), 0);
    EXPECT_EQ(audio_fake.calls, (strings{"stop(#3)", "seek(#4,0)", "loop(#4,0)"}));
    EXPECT_EQ(value_of("a0.atime"), 5);
    EXPECT_EQ(value_of("a0.time"), 0);
}

TEST_F(WidMedia, ANewVideoSourcePlaysAtOnceFromItsStart)
{
    page({pkgw::video_record({.x = 10, .y = 20, .num = 7, .play = 1})});
    EXPECT_EQ(video_fake.calls, strings{"stop(-)"}) << "no video 7: all video stops";
    video_fake.calls.clear();
    ASSERT_EQ(run_line("v0.num=2;"), 0);
    // Unlike a new sound, a new video starts without a play write. The numbers after the id are
    // the place and size, and the size is the video's own 64 x 32.
    EXPECT_EQ(video_fake.calls, (strings{"play(#2,10,20,64,32)", "seek(#2,0)", "loop(#2,0)"}));
    EXPECT_EQ(value_of("v0.w"), 64);
    EXPECT_EQ(value_of("v0.atime"), 9);
    video_fake.calls.clear();
    video_fake.state = 1;
    ASSERT_EQ(run_line("v0.play=2;"), 0);
    EXPECT_EQ(video_fake.calls, strings{"pause(#2)"});
}

TEST_F(WidMedia, AVideoThatDoesNotFitGetsNoSourceAndIgnoresPlay)
{
    // The video is 64 wide, so from W - 63 it would end one pixel beyond the right edge. That is
    // enough to refuse it, and not even a stop reaches the player.
    page({pkgw::video_record({.x = W - 63, .y = 0, .num = 2, .play = 1})});
    EXPECT_EQ(lv_wid_video_get_src(obj(1)), nullptr);
    ASSERT_EQ(run_line("v0.play=1;"), 0);
    EXPECT_TRUE(video_fake.calls.empty());
}

TEST_F(WidMedia, AMissingVideoFileLogsAndStopsAllVideo)
{
    log_lines::capture log;
    page({pkgw::video_record({.x = 3, .y = 4, .from = 1, .path = "none.avi", .play = 1})});
    EXPECT_EQ(video_fake.calls, strings{"stop(-)"});
    EXPECT_TRUE(log.has("video open path error"));
    // The name stays readable as the source although the file could not be opened.
    EXPECT_STREQ(lv_wid_video_get_src(obj(1)), "none.avi");
}

TEST_F(WidMedia, AnimationWrites)
{
    page({pkgw::gif_record({.num = 1, .play = 1, .loop = 1})});
    lv_wid_gif_t *g = (lv_wid_gif_t *)obj(1);
    EXPECT_FALSE(g->timer->paused);
    EXPECT_EQ(g->loop, 1);
    warnings.clear();
    ASSERT_EQ(run_line("g0.speed=5;"), 0);
    EXPECT_EQ(warnings, std::vector<i32>{C_PARSER_WAR_RANGE});
    // The lowest speed is 10, and both the record and the object hold the corrected value.
    EXPECT_EQ(value_of("g0.speed"), 10);
    EXPECT_EQ(g->speed, 10);
    ASSERT_EQ(run_line("g0.play=2;"), 0);
    EXPECT_TRUE(g->timer->paused);
    // The first write sets the timer going again, so the pause seen below comes from the missing
    // animation and not from the earlier play=2.
    ASSERT_EQ(run_line("g0.play=1;g0.num=99;"), 0);
    EXPECT_TRUE(g->timer->paused) << "no animation 99: stopped on frame 1";
    EXPECT_NE(g->dsc.data, nullptr) << "the old animation stays";
    EXPECT_EQ(value_of("g0.play"), 1);
}

// With loop 0 the animation stops on its first frame at the end, and its `play` still reads 1; the end
// code runs.
TEST_F(WidMedia, AnimationEndRunsTheEndCode)
{
    page({pkgw::gif_record({.end_code = "g0.speed = g0.speed + 10;", .num = 1, .play = 1}),
          pkgw::audio_record({.id = 2, .end_code = "g0.loop = 1;", .num = 3, .play = 1})});
    // Two frames of 100 ms end the only pass. The end code adds 10 to a speed of 100, so 110 also
    // shows that it ran once.
    run(200);
    EXPECT_EQ(value_of("g0.speed"), 110);
    EXPECT_EQ(value_of("g0.play"), 1);
    EXPECT_TRUE(((lv_wid_gif_t *)obj(1))->timer->paused);
    // The sound's end code writes to another widget, the animation, by its name.
    audio_fake.end();
    EXPECT_EQ(value_of("g0.loop"), 1);
}

// Global widgets of pages not shown: only the record changes.
TEST_F(WidMedia, SlotsTakeANullObject)
{
    wid_audio_t a{};
    a.pri.play = 7;
    wid_audio_start(&a, nullptr);
    // At the start a play value of 7 becomes 0, whereas a script's write of 5 ends up as pause.
    EXPECT_EQ(a.pri.play, 0);
    wid_gif_t g{};
    g.speed = 3;
    wid_gif_start(&g, nullptr);
    wid_var_ref_t ref{};
    // Finding a variable and setting it both work on the record alone, so a write needs no object.
    ASSERT_EQ(wid_gif_var_find(&g, nullptr, "speed", &ref), 0);
    wid_gif_var_set(&g, nullptr, &ref);
    wid_video_t v{};
    ASSERT_EQ(wid_video_var_find(&v, nullptr, "size", &ref), 0);
    wid_video_start(&v, nullptr);
    // Creation gives null when either the parent or the record is missing.
    EXPECT_EQ(wid_audio_create(nullptr, &a), nullptr);
    EXPECT_EQ(wid_video_create(lv_scr_act(), nullptr), nullptr);
    EXPECT_TRUE(audio_fake.calls.empty());
}

} // namespace
