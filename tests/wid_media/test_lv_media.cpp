// The sound and video classes over recording interface tables.
#include <gtest/gtest.h>

#include <cstring>

#include "hmi/wid/lv_wid/lv_wid_audio.h"
#include "hmi/wid/lv_wid/lv_wid_video.h"
#include "media_env.h"

namespace {

using mediatest::audio_fake;
using mediatest::video_fake;

// The sound and video classes are called directly on an empty page, and the outcome is read from
// the recorded interface calls, the drawn frame and the events sent. LvMedia shows the page and
// keeps its screen as parent; each test creates its objects there and gives them a source such as
// kRes3, an id record that the fakes log as "#3". The fakes answer the classes' questions about
// the player, so a test sets their state before it draws. Window moves are recorded during
// frame(), which therefore comes before any check of them.
const char kRes3[4] = {'\xFF', '\xFF', 3, 0};

class LvMedia : public mediatest::MediaEnv {
  protected:
    void SetUp() override
    {
        MediaEnv::SetUp();
        // A fatal failure in the base only ends the base's SetUp(). Without this check a page
        // would be built on an environment that is half set up.
        if (HasFatalFailure()) {
            return;
        }
        build({});
        // Taken after build(), which puts the new page's screen in place.
        parent = lv_scr_act();
    }
    int events = 0;
    lv_obj_t *parent = nullptr;
    // The counter is passed as user data, so one function can count for several objects
    // separately.
    static void count_cb(lv_event_t *e)
    {
        (*(int *)lv_event_get_user_data(e))++;
    }
};

TEST_F(LvMedia, ConstructorsLeaveNoStylesAndPutTheObjectOffScreenAtOneByOne)
{
    // Both objects are created before the first pass of the loop, so each class is checked and
    // deleted on its own afterwards.
    for (lv_obj_t *obj : {lv_wid_audio_create(parent), lv_wid_video_create(parent)}) {
        ASSERT_NE(obj, nullptr);
        lv_obj_update_layout(obj);
        // The theme's styles are gone; only the local one holding the position is left.
        ASSERT_EQ(obj->style_cnt, 1u);
        EXPECT_TRUE(obj->styles[0].is_local);
        EXPECT_EQ(lv_obj_get_width(obj), 1);
        EXPECT_EQ(lv_obj_get_height(obj), 1);
        // One full screen to the left and above, so an object that has not been placed yet touches
        // no visible pixel.
        EXPECT_EQ(lv_obj_get_x(obj), -W);
        EXPECT_EQ(lv_obj_get_y(obj), -H);
        lv_obj_del(obj);
    }
}

// The class's event function never calls the base: nothing is drawn, yet the object's callbacks run.
TEST_F(LvMedia, TheSoundObjectOnScreenDrawsNothingButItsCallbacksRun)
{
    lv_obj_t *obj = lv_wid_audio_create(parent);
    lv_obj_set_pos(obj, 10, 10);
    lv_obj_set_size(obj, 40, 30);
    // A solid red background would be painted by LVGL's base object; the page's white at (20, 20)
    // shows that the drawing was not passed on.
    lv_obj_set_style_bg_color(obj, lv_color_make(255, 0, 0), 0);
    lv_obj_set_style_bg_opa(obj, LV_OPA_COVER, 0);
    lv_obj_add_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(obj, count_cb, LV_EVENT_CLICKED, &events);
    const auto f = frame();
    EXPECT_EQ(at(f, 20, 20), 0xFFFF);
    click(20, 20);
    EXPECT_EQ(events, 1);
}

TEST_F(LvMedia, VideoWindowFollowsTheObjectInsideTheScreen)
{
    const struct {
        i16 x, y, w, h;
        const char *area;
    } rows[] = {
        {10, 20, 40, 30, "area(10,20,40,30)"},
        {-12, -7, 40, 30, "area(0,0,40,30)"},
        {140, 80, 40, 30, "area(120,66,40,30)"},
        {W - 40, H - 30, 40, 30, "area(120,66,40,30)"},
    };
    lv_obj_t *obj = lv_wid_video_create(parent);
    // The window is moved only while the player reports playing or paused, so the state has to be
    // set before the first frame.
    video_fake.state = HMI_MEDIA_STATE_PLAY;
    for (const auto &r : rows) {
        SCOPED_TRACE(r.area);
        // Cleared for each row, so the last entry cannot be left from the row before.
        video_fake.calls.clear();
        lv_wid_video_set_src(obj, r.x, r.y, r.w, r.h, kRes3);
        frame();
        ASSERT_FALSE(video_fake.calls.empty());
        EXPECT_EQ(video_fake.calls.back(), r.area);
    }
}

TEST_F(LvMedia, VideoPaintsBlackCoversAndMovesTheWindowOnlyWhilePlayingOrPaused)
{
    lv_obj_t *obj = lv_wid_video_create(parent);
    lv_wid_video_set_src(obj, 20, 10, 40, 30, kRes3);
    auto f = frame();
    EXPECT_EQ(at(f, 30, 20), 0x0000);
    // The object covers columns 20 to 59, so 19 and 60 are the first pixels outside on either
    // side.
    EXPECT_EQ(at(f, 19, 20), 0xFFFF);
    EXPECT_EQ(at(f, 60, 20), 0xFFFF);
    EXPECT_TRUE(video_fake.calls.empty()) << "stopped: no window";
    video_fake.state = HMI_MEDIA_STATE_PAUSE;
    frame();
    // The full list is compared: the frame drawn while stopped added nothing, and the paused one
    // added a single move.
    EXPECT_EQ(video_fake.calls, std::vector<std::string>{"area(20,10,40,30)"});
    // Handlers can only lower the answer: an unstyled plain object does, the video does not.
    lv_area_t a = {20, 10, 59, 39};
    // The area is the object's own rectangle with both ends included: 20 + 40 - 1 = 59 and 10 + 30
    // - 1 = 39.
    lv_cover_check_info_t info = {LV_COVER_RES_COVER, &a};
    lv_event_send(obj, LV_EVENT_COVER_CHECK, &info);
    EXPECT_EQ(info.res, LV_COVER_RES_COVER);
    lv_obj_t *plain = lv_obj_create(parent);
    lv_obj_remove_style_all(plain);
    lv_obj_set_pos(plain, 20, 10);
    lv_obj_set_size(plain, 40, 30);
    lv_obj_update_layout(plain);
    // info still says covered after the video, so the plain object starts from the same answer and
    // has to lower it itself.
    lv_event_send(plain, LV_EVENT_COVER_CHECK, &info);
    EXPECT_EQ(info.res, LV_COVER_RES_NOT_COVER);
}

TEST_F(LvMedia, SetSrcCopiesRecordsAndTexts)
{
    lv_obj_t *obj = lv_wid_audio_create(parent);
    char rec[4] = {'\xFF', '\xFF', 7, 1};
    lv_wid_audio_set_src(obj, rec);
    // The caller's buffer is changed after the call, which would show through if only the pointer
    // had been kept.
    rec[2] = 9;
    ASSERT_NE(lv_wid_audio_get_src(obj), nullptr);
    // Compared by length and not as text, since a record has no terminating zero and may hold
    // zeros of its own.
    EXPECT_EQ(std::memcmp(lv_wid_audio_get_src(obj), "\xFF\xFF\x07\x01", 4), 0);
    char name[] = "tone.wav";
    lv_wid_audio_set_src(obj, name);
    name[0] = 'X';
    EXPECT_STREQ(lv_wid_audio_get_src(obj), "tone.wav");
    // A text whose first byte is the marker is a record: four bytes.
    const char marked[] = "\xFFz\x05\x00zzz";
    lv_obj_t *v = lv_wid_video_create(parent);
    lv_wid_video_set_src(v, 0, 0, 8, 8, marked);
    // The first byte alone decides, as the second is 'z' here. The fourth byte is a zero that has
    // to be copied like the others.
    EXPECT_EQ(std::memcmp(lv_wid_video_get_src(v), "\xFFz\x05\x00", 4), 0);
    lv_wid_audio_set_src(obj, nullptr);
    EXPECT_EQ(lv_wid_audio_get_src(obj), nullptr);
}

TEST_F(LvMedia, OperationsMapToTheInterfaceAndNeedASource)
{
    lv_obj_t *a = lv_wid_audio_create(parent);
    lv_wid_audio_play(a, 1);
    lv_wid_audio_seek(a, 4);
    lv_wid_audio_set_loop(a, 1);
    EXPECT_TRUE(audio_fake.calls.empty());
    EXPECT_EQ(lv_wid_audio_get_state(a), 0);
    // The fake now reports values other than zero, so the next 0 can only come from the class
    // itself.
    audio_fake.state = 2;
    audio_fake.total = 30;
    audio_fake.cur = 12;
    audio_fake.loop = 1;
    EXPECT_EQ(lv_wid_audio_get_state(a), 0) << "no source";
    lv_wid_audio_set_src(a, kRes3);
    // 1 plays and 2 pauses; 0 and the unknown 7 both stop.
    lv_wid_audio_play(a, 1);
    lv_wid_audio_play(a, 2);
    lv_wid_audio_play(a, 0);
    lv_wid_audio_play(a, 7);
    lv_wid_audio_seek(a, 5);
    lv_wid_audio_set_loop(a, 1);
    EXPECT_EQ(audio_fake.calls,
              (std::vector<std::string>{"play(#3)", "pause(#3)", "stop(#3)", "stop(#3)", "seek(#3,5)", "loop(#3,1)"}));
    // Playing registers the object itself as the end function's argument, and that is how the
    // event finds its way back.
    EXPECT_EQ(audio_fake.end_arg, a);
    EXPECT_EQ(lv_wid_audio_get_state(a), 2);
    EXPECT_EQ(lv_wid_audio_get_total_time(a), 30u);
    EXPECT_EQ(lv_wid_audio_get_cur_time(a), 12u);
    EXPECT_EQ(lv_wid_audio_get_loop(), 1);
    lv_wid_audio_set_volume(40);
    EXPECT_EQ(lv_wid_audio_get_volume(), 40);

    // The video plays in its rectangle as just set: the layout is brought up to date first.
    lv_obj_t *v = lv_wid_video_create(parent);
    lv_wid_video_set_src(v, 12, 8, 64, 32, kRes3);
    // lv_wid_video_set_src() has only just requested the rectangle. Without a layout update the
    // play call would get the old place and size.
    lv_wid_video_play(v, 1);
    lv_wid_video_play(v, 2);
    lv_wid_video_seek(v, 3);
    EXPECT_EQ(video_fake.calls, (std::vector<std::string>{"play(#3,12,8,64,32)", "pause(#3)", "seek(#3,3)"}));
    EXPECT_EQ(video_fake.end_arg, v);
    lv_wid_video_set_volume(9);
    EXPECT_EQ(lv_wid_video_get_volume(), 9);
}

TEST_F(LvMedia, DestructorsStopWithAndWithoutASource)
{
    lv_obj_t *a = lv_wid_audio_create(parent);
    lv_obj_del(a);
    lv_obj_t *b = lv_wid_audio_create(parent);
    lv_wid_audio_set_src(b, "x.mp3");
    lv_obj_del(b);
    // Deleting an object calls stop even when no source was set, which the fake logs as "-". With
    // one, stop gets the name, so the copy has to be freed after the call.
    EXPECT_EQ(audio_fake.calls, (std::vector<std::string>{"stop(-)", "stop(x.mp3)"}));
    lv_obj_t *v = lv_wid_video_create(parent);
    lv_obj_del(v);
    EXPECT_EQ(video_fake.calls, std::vector<std::string>{"stop(-)"});
}

// The end function reaches only the object it was last registered for, and never a deleted one.
TEST_F(LvMedia, EndFunctionsSendTheEventOnlyToTheLiveRegisteredObject)
{
    lv_obj_t *a = lv_wid_audio_create(parent);
    lv_obj_t *b = lv_wid_audio_create(parent);
    int ends_a = 0;
    int ends_b = 0;
    lv_obj_add_event_cb(a, count_cb, LV_EVENT_VALUE_CHANGED, &ends_a);
    lv_obj_add_event_cb(b, count_cb, LV_EVENT_VALUE_CHANGED, &ends_b);
    lv_wid_audio_set_src(a, kRes3);
    lv_wid_audio_set_src(b, kRes3);
    lv_wid_audio_play(a, 1);
    // Kept because end() always passes the argument registered last. Calling it with a acts as a
    // late end report for a file that b's play has replaced.
    const hmi_media_end_cb_t cb = audio_fake.end_cb;
    audio_fake.end();
    EXPECT_EQ(ends_a, 1);
    lv_wid_audio_play(b, 1);
    cb(a);
    EXPECT_EQ(ends_a, 1) << "a is no longer registered";
    lv_obj_del(b);
    // The fake still holds the function and the argument that were registered last, as a player
    // would that finishes after the object is gone.
    audio_fake.end();
    EXPECT_EQ(ends_b, 0);

    lv_obj_t *v = lv_wid_video_create(parent);
    lv_wid_video_set_src(v, 0, 0, 8, 8, kRes3);
    lv_wid_video_play(v, 1);
    lv_obj_del(v);
    // No counter is attached here; the call only has to return without touching the deleted
    // object.
    video_fake.end();
}

} // namespace
