// The switch: knob places by orientation, state and pad, the track, touches and the knob animation.
#include "hmi/wid/lv_wid/lv_wid_switch.h"

#include "lv_wid_env.h"

namespace {

using namespace lvwid;

class Switch : public LvWidEnv {
  protected:
    // A switch with a red track and a green knob grown by pad on every side.
    lv_obj_t *make(lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, lv_coord_t pad)
    {
        lv_obj_t *sw = place(lv_wid_switch_create, x, y, w, h);
        paint(sw, LV_PART_MAIN, RED);
        paint(sw, LV_PART_KNOB, GREEN);
        lv_obj_set_style_pad_all(sw, pad, LV_PART_KNOB);
        lv_obj_refresh_ext_draw_size(sw);
        return sw;
    }
};

TEST_F(Switch, ClassDefaults)
{
    lv_obj_t *sw = lv_wid_switch_create(scr);
    lv_obj_update_layout(sw);
    EXPECT_EQ(lv_obj_get_width(sw), 52);
    EXPECT_EQ(lv_obj_get_height(sw), 30);
    EXPECT_EQ(((lv_switch_t *)sw)->anim_state, LV_WID_SWITCH_ANIM_STATE_INV);
    EXPECT_FALSE(lv_obj_has_flag(sw, LV_OBJ_FLAG_SCROLLABLE));
    EXPECT_TRUE(lv_obj_has_flag(sw, LV_OBJ_FLAG_CHECKABLE));
    EXPECT_TRUE(lv_obj_has_flag(sw, LV_OBJ_FLAG_SCROLL_ON_FOCUS));
    EXPECT_EQ(lv_obj_get_style_radius(sw, LV_PART_MAIN), LV_RADIUS_CIRCLE);
    EXPECT_EQ(lv_obj_get_style_radius(sw, LV_PART_KNOB), LV_RADIUS_CIRCLE);
    // No theme styles remain.
    EXPECT_EQ(lv_obj_get_style_bg_opa(sw, LV_PART_MAIN), LV_OPA_TRANSP);
}

TEST_F(Switch, KnobAreaByOrientationStateAndPads)
{
    struct Case {
        lv_coord_t w, h, pad;
        bool on;
        lv_coord_t x1, y1, x2, y2; // relative to the object
    } cases[] = {
        {60, 30, -3, false, 3, 3, 27, 26},  // size 80 of 30
        {60, 30, -3, true, 32, 3, 56, 26},  //
        {60, 30, 0, false, 0, 0, 30, 29},   // size 100
        {60, 30, 7, true, 22, -7, 66, 36},  // size 150: beyond the track
        {30, 80, -3, false, 3, 52, 26, 76}, // upright: off at the bottom
        {30, 80, -3, true, 3, 3, 26, 27},   // on at the top
    };
    for (const auto &c : cases) {
        lv_obj_t *sw = make(100, 100, c.w, c.h, c.pad);
        if (c.on)
            lv_obj_add_state(sw, LV_STATE_CHECKED);
        lv_area_t a;
        lv_wid_switch_get_knob_area(sw, &a);
        EXPECT_EQ(a.x1 - 100, c.x1) << c.w << "x" << c.h << " pad " << c.pad << " on " << c.on;
        EXPECT_EQ(a.y1 - 100, c.y1) << c.w << "x" << c.h << " pad " << c.pad << " on " << c.on;
        EXPECT_EQ(a.x2 - 100, c.x2) << c.w << "x" << c.h << " pad " << c.pad << " on " << c.on;
        EXPECT_EQ(a.y2 - 100, c.y2) << c.w << "x" << c.h << " pad " << c.pad << " on " << c.on;
        lv_obj_del(sw);
    }
}

TEST_F(Switch, DrawsTheKnobOverTheTrackAndMovesItOnToggle)
{
    lv_obj_t *sw = make(100, 100, 60, 30, -3);
    lv_obj_set_style_radius(sw, 0, LV_PART_MAIN);
    lv_obj_set_style_radius(sw, 0, LV_PART_KNOB);
    redraw_all();
    EXPECT_EQ(count(GREEN, 103, 103, 127, 126), 25 * 24);
    EXPECT_EQ(count(GREEN, 100, 100, 159, 129), 25 * 24);
    EXPECT_EQ(count(RED, 100, 100, 159, 129), 60 * 30 - 25 * 24);

    // A touch turns it on; the old knob place is redrawn as track.
    click(110, 110);
    EXPECT_TRUE(lv_obj_has_state(sw, LV_STATE_CHECKED));
    refresh();
    EXPECT_EQ(count(GREEN, 132, 103, 156, 126), 25 * 24);
    EXPECT_EQ(count(GREEN, 100, 100, 159, 129), 25 * 24);
}

TEST_F(Switch, LargeKnobIsRedrawnOutsideTheTrack)
{
    lv_obj_t *sw = make(100, 100, 60, 30, 7);
    lv_obj_set_style_radius(sw, 0, LV_PART_KNOB);
    EXPECT_GE(_lv_obj_get_ext_draw_size(sw), 7 + _LV_SWITCH_KNOB_EXT_AREA_CORRECTION);
    redraw_all();
    EXPECT_EQ(px(100, 93), GREEN);
    EXPECT_EQ(px(93, 114), GREEN);
    lv_obj_add_state(sw, LV_STATE_CHECKED);
    lv_event_send(sw, LV_EVENT_VALUE_CHANGED, nullptr);
    refresh();
    EXPECT_EQ(px(93, 114), BLACK); // the old place outside the object was redrawn
    EXPECT_EQ(px(166, 136), GREEN);
}

TEST_F(Switch, AnimationRunsOnlyWithAnAnimationTime)
{
    lv_obj_t *sw = make(100, 100, 60, 30, 0);
    lv_switch_t *s = (lv_switch_t *)sw;
    click(110, 110);
    EXPECT_EQ(s->anim_state, LV_WID_SWITCH_ANIM_STATE_INV);

    lv_obj_set_style_anim_time(sw, 100, 0);
    click(110, 110); // off: 256 -> 0
    EXPECT_FALSE(lv_obj_has_state(sw, LV_STATE_CHECKED));
    run(50);
    EXPECT_GT(s->anim_state, 0);
    EXPECT_LT(s->anim_state, 256);
    run(200);
    EXPECT_EQ(s->anim_state, LV_WID_SWITCH_ANIM_STATE_INV);

    // 0 -> 256 on, and a second toggle mid-way starts from the running state.
    lv_obj_add_state(sw, LV_STATE_CHECKED);
    lv_event_send(sw, LV_EVENT_VALUE_CHANGED, nullptr);
    run(50);
    int32_t mid = s->anim_state;
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 256);
    lv_obj_clear_state(sw, LV_STATE_CHECKED);
    lv_event_send(sw, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(lv_anim_count_running(), 1);
    run(40);
    EXPECT_LT(s->anim_state, mid);
    // Deleting it mid-way stops the animation.
    lv_obj_del(sw);
    EXPECT_EQ(lv_anim_count_running(), 0);
    run(200);
}

} // namespace
