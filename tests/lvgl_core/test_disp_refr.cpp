// Screens, invalidation and the refresh into the draw buffers.
#include "lv_test_env.h"

#include <string>

namespace {

using lvtest::fake_ms;
using lvtest::LvEnv;

// Checks which screens a display shows and which areas it redraws and flushes. Screen tests tag
// their screens, and log_cb appends each event to g_log, so one vector comparison covers both the
// order and the absence of events. Drawing tests mark something invalid, refresh, then read what
// the environment's flush callback recorded. LvDisp starts from an already drawn screen, while the
// two later fixtures build directly on LvEnv, whose first refresh still has the initial frame to
// draw.
std::vector<std::string> g_log;

void log_cb(lv_event_t *e)
{
    // An entry reads "tag:code", with the code as a decimal number. The user data must be a C
    // string that outlives the registration, because only its pointer is passed along; the tests
    // use literals.
    g_log.push_back(std::string((const char *)lv_event_get_user_data(e)) + ":" + std::to_string(lv_event_get_code(e)));
}

class LvDisp : public LvEnv {
  protected:
    // The base SetUp must run first because it creates disp. g_log is global and would otherwise
    // carry entries over from the previous test, and clearing flushes after the first frame leaves
    // only what the test itself causes.
    void SetUp() override
    {
        LvEnv::SetUp();
        g_log.clear();
        lv_refr_now(disp); /* the first full frame */
        flushes.clear();
    }

    void screen_events(lv_obj_t *scr, const char *tag)
    {
        // Registers for these four codes instead of all events, so creation, drawing or deletion
        // events cannot get into the log and break the exact comparisons.
        for (lv_event_code_t c : {LV_EVENT_SCREEN_UNLOAD_START, LV_EVENT_SCREEN_LOAD_START, LV_EVENT_SCREEN_LOADED,
                                  LV_EVENT_SCREEN_UNLOADED})
            lv_obj_add_event_cb(scr, log_cb, c, (void *)tag);
    }
};

TEST_F(LvDisp, ResolutionDpiAndRotation)
{
    EXPECT_EQ(lv_disp_get_default(), disp);
    EXPECT_EQ(lv_disp_get_hor_res(nullptr), W);
    EXPECT_EQ(lv_disp_get_ver_res(nullptr), H);
    EXPECT_EQ(lv_disp_get_dpi(nullptr), 130);
    // Scales from a 160 DPI reference: 160 * 130 / 160 = 130. A single pixel gives about 0.8 and
    // still comes out as 1, so thin lines do not vanish.
    EXPECT_EQ(lv_dpx(160), 130);
    EXPECT_EQ(LV_DPX(1), 1);
    lv_disp_set_rotation(disp, LV_DISP_ROT_90);
    EXPECT_EQ(lv_disp_get_rotation(disp), LV_DISP_ROT_90);
    EXPECT_EQ(lv_disp_get_hor_res(disp), H);
    EXPECT_EQ(lv_disp_get_ver_res(disp), W);
    // The active screen is resized along with the display, so its width follows the turn from 200
    // to 120 and back.
    EXPECT_EQ(lv_obj_get_width(lv_scr_act()), H);
    lv_disp_set_rotation(disp, LV_DISP_ROT_NONE);
    EXPECT_EQ(lv_obj_get_width(lv_scr_act()), W);
}

TEST_F(LvDisp, LoadScreenSendsUnloadStartLoadStartLoaded)
{
    lv_obj_t *old_scr = lv_scr_act();
    lv_obj_t *scr = lv_obj_create(nullptr);
    screen_events(old_scr, "old");
    screen_events(scr, "new");
    lv_scr_load(scr);
    EXPECT_EQ(lv_scr_act(), scr);
    // Comparing the whole vector also proves that the old screen gets no SCREEN_UNLOADED here: a
    // fourth entry would fail the test.
    EXPECT_EQ(g_log, (std::vector<std::string>{"old:" + std::to_string(LV_EVENT_SCREEN_UNLOAD_START),
                                               "new:" + std::to_string(LV_EVENT_SCREEN_LOAD_START),
                                               "new:" + std::to_string(LV_EVENT_SCREEN_LOADED)}));
    EXPECT_EQ(lv_disp_get_scr_prev(disp), nullptr);
    // Loading does not delete the replaced screen; it stays valid and remains the caller's to
    // delete or load again.
    EXPECT_TRUE(lv_obj_is_valid(old_scr));
}

// A screen built and never loaded goes without touching the display's screens.
TEST_F(LvDisp, ANeverLoadedScreenDeletesSafely)
{
    lv_obj_t *act = lv_scr_act();
    lv_obj_t *scr = lv_obj_create(nullptr);
    lv_obj_t *child = lv_obj_create(scr);
    lv_obj_create(child);
    screen_events(scr, "never");
    // Taken after scr was created, so scr is included and its deletion must lower the count by
    // exactly one.
    const uint32_t screens = disp->screen_cnt;
    lv_obj_del(scr);
    EXPECT_EQ(disp->screen_cnt, screens - 1);
    EXPECT_EQ(lv_scr_act(), act);
    EXPECT_FALSE(lv_obj_is_valid(child));
    // rfind with position 0 matches only at the start of the string, so a result of 0 means the
    // entry came from the deleted screen.
    for (const auto &s : g_log)
        EXPECT_NE(s.rfind("never:", 0), 0u) << s;
    // Draws once more after the deletion, which would expose a pointer to the deleted screen left
    // in the display.
    lv_refr_now(disp);
}

TEST_F(LvDisp, AnimatedLoadKeepsThePreviousScreenUntilTheEnd)
{
    lv_obj_t *old_scr = lv_scr_act();
    lv_obj_t *scr = lv_obj_create(nullptr);
    screen_events(scr, "new");
    // A 100 ms slide with no delay; the final true asks for the old screen to be deleted at the
    // end.
    lv_scr_load_anim(scr, LV_SCR_LOAD_ANIM_MOVE_LEFT, 100, 0, true);
    EXPECT_EQ(disp->scr_to_load, scr);
    // 40 of the 100 ms have passed, so both screens exist: the new one is already the active one
    // but still to the right of its final x of 0.
    run(40, 10);
    EXPECT_EQ(lv_disp_get_scr_prev(disp), old_scr);
    EXPECT_EQ(lv_scr_act(), scr);
    EXPECT_GT(lv_obj_get_x(scr), 0);
    run(200, 10);
    EXPECT_EQ(lv_disp_get_scr_prev(disp), nullptr);
    EXPECT_EQ(disp->scr_to_load, nullptr);
    EXPECT_FALSE(lv_obj_is_valid(old_scr)); /* del_prev */
    EXPECT_EQ(lv_obj_get_x(scr), 0);
    EXPECT_EQ(g_log.back(), "new:" + std::to_string(LV_EVENT_SCREEN_LOADED));
    for (const auto &s : g_log)
        EXPECT_NE(s, "new:" + std::to_string(LV_EVENT_SCREEN_UNLOADED));
}

TEST_F(LvDisp, SlidingLoadsMoveTheScreensTheirWay)
{
    /* Halfway through: the side each screen is on (-1, 0, 1) on x and y; the old one moves only on MOVE. */
    static const struct {
        lv_scr_load_anim_t type;
        int new_x, new_y, old_x, old_y;
    } cases[] = {
        {LV_SCR_LOAD_ANIM_OVER_LEFT, 1, 0, 0, 0},  {LV_SCR_LOAD_ANIM_OVER_RIGHT, -1, 0, 0, 0},
        {LV_SCR_LOAD_ANIM_OVER_TOP, 0, 1, 0, 0},   {LV_SCR_LOAD_ANIM_OVER_BOTTOM, 0, -1, 0, 0},
        {LV_SCR_LOAD_ANIM_MOVE_LEFT, 1, 0, -1, 0}, {LV_SCR_LOAD_ANIM_MOVE_RIGHT, -1, 0, 1, 0},
        {LV_SCR_LOAD_ANIM_MOVE_TOP, 0, 1, 0, -1},  {LV_SCR_LOAD_ANIM_MOVE_BOTTOM, 0, -1, 0, 1},
        {LV_SCR_LOAD_ANIM_FADE_ON, 0, 0, 0, 0},
    };
    // Reduces a coordinate to its sign, so the table does not depend on the animation curve: 70
    // gives 1 - 0 = 1, -70 gives 0 - 1 = -1, and 0 stays 0.
    auto side = [](lv_coord_t v) { return (v > 0) - (v < 0); };
    for (const auto &c : cases) {
        SCOPED_TRACE((int)c.type);
        // Each case starts from the screen the previous case loaded, so the animation must have
        // finished before the loop goes on.
        lv_obj_t *old_scr = lv_scr_act();
        lv_obj_t *scr = lv_obj_create(nullptr);
        lv_scr_load_anim(scr, c.type, 100, 0, true);
        run(50, 10);
        EXPECT_EQ(side(lv_obj_get_x(scr)), c.new_x);
        EXPECT_EQ(side(lv_obj_get_y(scr)), c.new_y);
        EXPECT_EQ(side(lv_obj_get_x(old_scr)), c.old_x);
        EXPECT_EQ(side(lv_obj_get_y(old_scr)), c.old_y);
        // Only the fade works through opacity; in the sliding cases the new screen must be fully
        // opaque even halfway.
        lv_opa_t opa = lv_obj_get_style_opa(scr, LV_PART_MAIN);
        if (c.type == LV_SCR_LOAD_ANIM_FADE_ON)
            EXPECT_LT(opa, LV_OPA_COVER);
        else
            EXPECT_EQ(opa, LV_OPA_COVER);
        run(200, 10);
        EXPECT_EQ(lv_scr_act(), scr);
        EXPECT_EQ(lv_obj_get_x(scr), 0);
        EXPECT_EQ(lv_obj_get_y(scr), 0);
        EXPECT_FALSE(lv_obj_is_valid(old_scr));
    }
}

TEST_F(LvDisp, QuarterTurnsSwapTheResolution)
{
    static const struct {
        lv_disp_rot_t rot;
        lv_coord_t hor, ver;
    } cases[] = {{LV_DISP_ROT_NONE, W, H}, {LV_DISP_ROT_90, H, W}, {LV_DISP_ROT_180, W, H}, {LV_DISP_ROT_270, H, W}};
    for (const auto &c : cases) {
        lv_disp_set_rotation(disp, c.rot);
        EXPECT_EQ(lv_disp_get_hor_res(nullptr), c.hor) << (int)c.rot;
        EXPECT_EQ(lv_disp_get_ver_res(nullptr), c.ver) << (int)c.rot;
    }
}

TEST_F(LvDisp, LayersAreSeparateScreens)
{
    EXPECT_NE(lv_layer_top(), nullptr);
    EXPECT_NE(lv_layer_sys(), nullptr);
    EXPECT_NE(lv_layer_top(), lv_scr_act());
    EXPECT_EQ(lv_disp_get_layer_top(disp), lv_layer_top());
    // The top layer lies over the active screen, so if it were clickable it would take the presses
    // meant for the objects below.
    EXPECT_FALSE(lv_obj_has_flag(lv_layer_top(), LV_OBJ_FLAG_CLICKABLE));
    EXPECT_EQ(lv_obj_get_disp(lv_layer_sys()), disp);
}

TEST_F(LvDisp, InvalidationCollectsClippedAreas)
{
    lv_obj_t *o = lv_obj_create(lv_scr_act());
    lv_obj_set_pos(o, 10, 10);
    lv_obj_set_size(o, 20, 20);
    // Position and size take effect with the layout. Without this call the object would still have
    // its old coordinates when it is invalidated.
    lv_obj_update_layout(o);
    // A null area empties the list, dropping what creating and placing the object had marked.
    _lv_inv_area(disp, nullptr);
    lv_obj_invalidate(o);
    ASSERT_EQ(disp->inv_p, 1);
    EXPECT_EQ(disp->inv_areas[0].x1, 10);
    // Area ends are inclusive: 20 pixels starting at 10 end at 10 + 20 - 1 = 29.
    EXPECT_EQ(disp->inv_areas[0].x2, 29);
    lv_area_t part = {12, 12, 15, 15};
    lv_obj_invalidate_area(o, &part);
    EXPECT_EQ(disp->inv_p, 1); /* inside an area already marked */
    lv_area_t off = {500, 500, 600, 600};
    _lv_inv_area(disp, &off);
    EXPECT_EQ(disp->inv_p, 1);
    // Partly off the display, so it is stored cut down to x 190 to 199 and y 110 to 119.
    lv_area_t edge = {190, 110, 260, 300};
    _lv_inv_area(disp, &edge);
    ASSERT_EQ(disp->inv_p, 2);
    EXPECT_EQ(disp->inv_areas[1].x2, W - 1);
    EXPECT_EQ(disp->inv_areas[1].y2, H - 1);
    /* Hidden objects and objects of screens not shown invalidate nothing. */
    _lv_inv_area(disp, nullptr);
    lv_obj_t *other = lv_obj_create(lv_obj_create(nullptr));
    lv_obj_invalidate(other);
    EXPECT_EQ(disp->inv_p, 0);
}

TEST_F(LvDisp, RefreshFlushesInPartsOfTheBuffer)
{
    lv_obj_invalidate(lv_scr_act());
    lv_refr_now(disp);
    /* 200 x 120 through a 2000-pixel buffer: 12 bands of 10 rows. */
    ASSERT_EQ(flushes.size(), 12u);
    for (size_t i = 0; i < flushes.size(); i++) {
        EXPECT_EQ(flushes[i].area.x1, 0);
        EXPECT_EQ(flushes[i].area.x2, W - 1);
        EXPECT_EQ(flushes[i].area.y1, (lv_coord_t)(i * 10));
        EXPECT_EQ(flushes[i].area.y2, (lv_coord_t)(i * 10 + 9));
        // Without full refresh the environment passes no second buffer, so every band is drawn
        // into buf1.
        EXPECT_EQ(flushes[i].buf, buf1);
    }
    EXPECT_EQ(disp->inv_p, 0);
    flushes.clear();
    lv_refr_now(disp);
    EXPECT_TRUE(flushes.empty()); /* nothing invalid */
}

TEST_F(LvDisp, RefreshTimerRunsOnlyWhenSomethingIsInvalid)
{
    // SetUp has drawn everything, so the timer finds nothing to do and pauses itself.
    run(100, 10);
    EXPECT_TRUE(flushes.empty());
    EXPECT_TRUE(disp->refr_timer->paused);
    lv_obj_t *o = lv_obj_create(lv_scr_act());
    lv_obj_set_size(o, 30, 30);
    EXPECT_FALSE(disp->refr_timer->paused);
    run(LV_DISP_DEF_REFR_PERIOD, 10);
    ASSERT_FALSE(flushes.empty());
    EXPECT_EQ(flushes[0].area.x1, 0);
    EXPECT_EQ(flushes[0].area.y1, 0);
}

TEST_F(LvDisp, DrawEventsCarryTheClipAreaAndParentsClipChildren)
{
    lv_obj_t *p = lv_obj_create(lv_scr_act());
    lv_obj_remove_style_all(p);
    lv_obj_set_pos(p, 10, 10);
    lv_obj_set_size(p, 40, 40);
    lv_obj_t *c = lv_obj_create(p);
    lv_obj_remove_style_all(c);
    lv_obj_set_pos(c, 30, 30);
    lv_obj_set_size(c, 40, 40);
    lv_obj_update_layout(p);
    // Static because a lambda without captures, as the C callback needs, cannot reach locals. The
    // counter is set again below since statics outlive one run of the test.
    static lv_area_t child_clip;
    static int child_draws;
    child_draws = 0;
    lv_obj_add_event_cb(
        c,
        [](lv_event_t *e) {
            // Copies the area, because the pointer is only meant for use during the event.
            child_clip = *lv_event_get_clip_area(e);
            child_draws++;
        },
        LV_EVENT_DRAW_MAIN, nullptr);
    lv_obj_invalidate(lv_scr_act());
    lv_refr_now(disp);
    ASSERT_GT(child_draws, 0);
    // The parent spans 10 to 49 and the child starts at 10 + 30 = 40 and would reach 79, so only
    // 40 to 49 may be drawn.
    EXPECT_LE(child_clip.x2, 49); /* never beyond the parent */
    EXPECT_LE(child_clip.y2, 49);
    EXPECT_GE(child_clip.x1, 40);
}

TEST_F(LvDisp, CoverCheckStartsFromCoverAndSkipsCoveredObjects)
{
    lv_obj_t *o = lv_obj_create(lv_scr_act());
    lv_obj_remove_style_all(o);
    lv_obj_set_size(o, W, H);
    lv_obj_set_style_bg_opa(o, LV_OPA_COVER, 0);
    lv_obj_update_layout(o);
    static int screen_draws;
    static lv_cover_res_t initial;
    screen_draws = 0;
    // A value other than the expected one, so finding COVER afterwards proves that the handler
    // ran.
    initial = LV_COVER_RES_MASKED;
    lv_obj_add_event_cb(
        lv_scr_act(), [](lv_event_t *) { screen_draws++; }, LV_EVENT_DRAW_MAIN, nullptr);
    lv_obj_add_event_cb(
        o, [](lv_event_t *e) { initial = ((lv_cover_check_info_t *)lv_event_get_param(e))->res; }, LV_EVENT_COVER_CHECK,
        nullptr);
    lv_obj_invalidate(lv_scr_act());
    lv_refr_now(disp);
    EXPECT_EQ(screen_draws, 0);
    EXPECT_EQ(initial, LV_COVER_RES_COVER);
    // A half transparent object no longer hides the screen, which must be drawn again. The style
    // change itself invalidates the object, so no explicit call is needed.
    lv_obj_set_style_bg_opa(o, LV_OPA_50, 0);
    lv_refr_now(disp);
    EXPECT_GT(screen_draws, 0);
}

TEST_F(LvDisp, RefreshNowFromInsideAnEvent)
{
    lv_obj_t *o = lv_obj_create(lv_scr_act());
    lv_obj_add_event_cb(
        o,
        [](lv_event_t *e) {
            lv_obj_set_style_bg_opa(lv_event_get_target(e), LV_OPA_70, 0);
            lv_refr_now(nullptr);
        },
        LV_EVENT_CLICKED, nullptr);
    // Draws the new object first, so the flushes counted after the clear can only come from the
    // refresh inside the handler.
    lv_refr_now(disp);
    flushes.clear();
    lv_event_send(o, LV_EVENT_CLICKED, nullptr);
    EXPECT_FALSE(flushes.empty());
}

class LvFullRefresh : public LvEnv {
  protected:
    // This one switch also makes buf_px return 200 * 120 = 24000 pixels and hands over buf2. The
    // base SetUp calls it, which reaches this override because the object is fully constructed by
    // then.
    bool full_refresh() const override
    {
        return true;
    }
};

TEST_F(LvFullRefresh, FlushesWholeFramesAlternatingTwoBuffers)
{
    EXPECT_EQ(drv.full_refresh, 1u);
    std::vector<const void *> bufs;
    // Each round invalidates only a small object, yet must give one flush of the whole display.
    for (int i = 0; i < 4; i++) {
        lv_obj_t *o = lv_obj_create(lv_scr_act());
        lv_obj_set_pos(o, (lv_coord_t)(i * 5), 0);
        lv_obj_set_size(o, 5, 5);
        lv_refr_now(disp);
    }
    ASSERT_EQ(flushes.size(), 4u);
    for (size_t i = 0; i < flushes.size(); i++) {
        EXPECT_EQ(flushes[i].area.x1, 0);
        EXPECT_EQ(flushes[i].area.y1, 0);
        EXPECT_EQ(flushes[i].area.x2, W - 1);
        EXPECT_EQ(flushes[i].area.y2, H - 1);
        EXPECT_EQ(flushes[i].buf, i % 2 == 0 ? (const void *)buf1 : (const void *)buf2);
    }
}

TEST_F(LvFullRefresh, OffsetsShiftTheFlushedArea)
{
    // Set after registration and still effective, since the display keeps using this driver
    // structure. The last row becomes 119 + 3 = 122.
    drv.offset_x = 7;
    drv.offset_y = 3;
    lv_obj_invalidate(lv_scr_act());
    lv_refr_now(disp);
    ASSERT_FALSE(flushes.empty());
    EXPECT_EQ(flushes.back().area.x1, 7);
    EXPECT_EQ(flushes.back().area.y2, H - 1 + 3);
}

} // namespace

namespace {

class LvDispRemove : public lvtest::LvEnv {};

// Removing a display from the DELETE handler of one of its screens cannot finish while that screen is being
// deleted: the request is ignored (no endless loop, no freed display under the deletion), and a later
// removal from outside any deletion still works.
TEST_F(LvDispRemove, RemovalFromAScreensDeleteHandlerIsIgnored)
{
    lv_obj_t *scr = lv_obj_create(nullptr);
    lv_obj_add_event_cb(
        scr, [](lv_event_t *e) { lv_disp_remove((lv_disp_t *)lv_event_get_user_data(e)); }, LV_EVENT_DELETE, disp);
    lv_obj_del(scr);
    EXPECT_EQ(lv_disp_get_default(), disp);
    EXPECT_NE(lv_disp_get_scr_act(disp), nullptr);
    lv_disp_remove(disp);
    EXPECT_EQ(lv_disp_get_default(), nullptr);
    // The display is gone after the removal, so the fixture must not keep the pointer.
    disp = nullptr;
}

} // namespace
