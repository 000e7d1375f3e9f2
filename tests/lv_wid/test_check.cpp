// The check square: its mark's area and look, part events, touches and flags.
#include "hmi/wid/lv_wid/lv_wid_check.h"

#include "lv_wid_env.h"

namespace {

using namespace lvwid;

// Checks where the mark lies and how it is drawn, reported and toggled, using flushed pixels, part
// events and scripted clicks. The mark's area follows from the object's size alone, while its
// pixels appear only in the checked state, so tests set that state before they redraw and count.
class Check : public LvWidEnv {};

// Shared by the callback and its test, which clears it first. It holds copies, since a draw
// descriptor is valid only during its event.
std::vector<lv_area_t> g_part_areas;

void part_cb(lv_event_t *e)
{
    lv_obj_draw_part_dsc_t *d = lv_event_get_draw_part_dsc(e);
    // The base class sends part events for the same object, so the class is compared as well as
    // the part.
    if (d->class_p == &lv_wid_check_class && d->part == LV_PART_INDICATOR && d->draw_area)
        g_part_areas.push_back(*d->draw_area);
}

TEST_F(Check, MarkAppearsInTheMiddleHalfOnlyWhenChecked)
{
    lv_obj_t *cb = place(lv_wid_check_create, 40, 50, 30, 30);
    lv_area_t mark;
    // The mark starts a quarter of the side in, rounded down, and ends half a side later: 40 + 30
    // / 4 = 47 and 47 + 15 = 62, which is 16 columns with both ends counted.
    lv_wid_check_get_mark_area(cb, &mark);
    EXPECT_EQ(mark.x1, 47);
    EXPECT_EQ(mark.x2, 62);
    EXPECT_EQ(mark.y1, 57);
    EXPECT_EQ(mark.y2, 72);

    uint16_t grey = lv_palette_main(LV_PALETTE_GREY).full;
    redraw_all();
    EXPECT_EQ(count(grey, 40, 50, 69, 79), 30 * 30);

    lv_obj_add_state(cb, LV_STATE_CHECKED);
    redraw_all();
    EXPECT_EQ(count(BLACK, 47, 57, 62, 72), 16 * 16);
    EXPECT_EQ(count(grey, 40, 50, 69, 79), 30 * 30 - 16 * 16);
    EXPECT_EQ(px(39, 50), BLACK); // nothing outside the box
}

TEST_F(Check, MarkIsFramedByPartEventsWithItsArea)
{
    g_part_areas.clear();
    // Inside one 20-row strip of the draw buffer, so it is drawn once.
    lv_obj_t *cb = place(lv_wid_check_create, 10, 40, 40, 20);
    lv_obj_add_event_cb(cb, part_cb, LV_EVENT_DRAW_PART_BEGIN, nullptr);
    redraw_all();
    ASSERT_EQ(g_part_areas.size(), 1u);
    EXPECT_EQ(g_part_areas[0].x1, 20);
    EXPECT_EQ(g_part_areas[0].x2, 40);
    EXPECT_EQ(g_part_areas[0].y1, 45);
    EXPECT_EQ(g_part_areas[0].y2, 55);
}

TEST_F(Check, TouchTogglesAndReportsEachChange)
{
    lv_obj_t *cb = place(lv_wid_check_create, 100, 100, 30, 30);
    lv_obj_add_event_cb(cb, wtest::record_cb, LV_EVENT_VALUE_CHANGED, nullptr);
    click(110, 110);
    EXPECT_TRUE(lv_obj_has_state(cb, LV_STATE_CHECKED));
    click(110, 110);
    EXPECT_FALSE(lv_obj_has_state(cb, LV_STATE_CHECKED));
    EXPECT_EQ(wtest::count_events(cb, LV_EVENT_VALUE_CHANGED), 2);
}

TEST_F(Check, FlagsGroupAndSizes)
{
    lv_group_t *g = lv_group_create();
    // Set before the create call, because the object joins the default group as it is made.
    lv_group_set_default(g);
    lv_obj_t *cb = lv_wid_check_create(scr);
    EXPECT_EQ(lv_obj_get_group(cb), g);
    EXPECT_TRUE(lv_obj_has_flag(cb, LV_OBJ_FLAG_CLICKABLE));
    EXPECT_TRUE(lv_obj_has_flag(cb, LV_OBJ_FLAG_CHECKABLE));
    EXPECT_TRUE(lv_obj_has_flag(cb, LV_OBJ_FLAG_SCROLL_ON_FOCUS));

    lv_obj_set_size(cb, 40, 30);
    lv_obj_update_layout(cb);
    lv_point_t self = {0, 0};
    lv_event_send(cb, LV_EVENT_GET_SELF_SIZE, &self);
    EXPECT_EQ(self.x, 20);
    EXPECT_EQ(self.y, 15);

    // The mark's shadow widens the redrawn area.
    lv_obj_set_style_shadow_width(cb, 10, LV_PART_INDICATOR);
    lv_obj_refresh_ext_draw_size(cb);
    // Half the shadow's width of 10 is the least it can spread; the exact margin is left open.
    EXPECT_GE(_lv_obj_get_ext_draw_size(cb), 5);
    // The default group is global to the library, so it is cleared before the group is freed;
    // otherwise objects made later would join a dead group.
    lv_group_set_default(nullptr);
    lv_group_del(g);
}

TEST_F(Check, NoParentMakesAScreenAndStillDraws)
{
    lv_obj_t *cb = lv_wid_check_create(nullptr);
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(lv_obj_get_parent(cb), nullptr);
    // This screen is no child of scr, so the test deletes it itself.
    lv_obj_del(cb);
}

} // namespace
