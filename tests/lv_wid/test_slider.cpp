// The slider: pointer to value, the knob, dragging with the scripted pointer and its edge cases.
#include "hmi/wid/lv_wid/lv_wid_slider.h"

#include "lv_wid_env.h"

namespace {

using namespace lvwid;

class Slider : public LvWidEnv {
  protected:
    // Track, fill and knob get three different colours, so that pixel counts can tell the parts
    // apart.
    lv_obj_t *make(lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
    {
        lv_obj_t *s = place(lv_wid_slider_create, x, y, w, h);
        paint(s, LV_PART_MAIN, RED);
        paint(s, LV_PART_INDICATOR, GREEN);
        paint(s, LV_PART_KNOB, BLUE);
        return s;
    }
};

// Global because the LVGL callback is a plain function. Tests that use it clear it first, as
// values would otherwise carry over from one test to the next.
std::vector<i32> g_values;

void value_cb(lv_event_t *e)
{
    g_values.push_back(lv_wid_bar_get_value(lv_event_get_target(e)));
}

TEST_F(Slider, ClassDefaults)
{
    lv_group_t *g = lv_group_create();
    // LVGL puts a new object into the default group while creating it, so the group must be set
    // before the slider exists.
    lv_group_set_default(g);
    lv_obj_t *s = lv_wid_slider_create(scr);
    lv_obj_update_layout(s);
    EXPECT_EQ(lv_obj_get_width(s), 260);
    EXPECT_EQ(lv_obj_get_height(s), 13);
    EXPECT_EQ(lv_obj_get_group(s), g);
    EXPECT_TRUE(lv_obj_is_editable(s));
    EXPECT_TRUE(lv_obj_check_type(s, &lv_wid_slider_class));
    EXPECT_TRUE(lv_obj_has_class(s, &lv_wid_bar_class));
    EXPECT_FALSE(lv_obj_has_flag(s, LV_OBJ_FLAG_SCROLL_CHAIN));
    EXPECT_FALSE(lv_obj_has_flag(s, LV_OBJ_FLAG_SCROLLABLE));
    // This margin lets a press just outside the slider reach it. EmptyLengthOrRangeChangesNothing
    // relies on it to press an object without any size.
    EXPECT_EQ(s->spec_attr->ext_click_pad, 7);
    // Unset the default before deleting the group, so that objects created later do not join a
    // deleted one.
    lv_group_set_default(nullptr);
    lv_group_del(g);
}

TEST_F(Slider, PointerPointToValueByOrientationAndDirection)
{
    // The distance from the start edge times the range, divided by the length: x 120 on a slider
    // at 20 gives 100 * 100 / 200 = 50. From the right edge it is 219 - 120 = 99 and gives 49.
    // Upright sliders count from the bottom, or from the top when right-to-left. Points outside
    // are not clamped, so x 10 gives -5.
    struct Case {
        lv_coord_t w, h;
        bool rtl;
        lv_point_t p;
        i32 value;
    } cases[] = {
        {200, 20, false, {120, 110}, 50}, {200, 20, true, {120, 110}, 49},  {200, 20, false, {20, 110}, 0},
        {200, 20, false, {10, 110}, -5},  {20, 200, false, {160, 120}, 49}, {20, 200, true, {160, 120}, 50},
        {20, 200, false, {160, 20}, 99},  {20, 200, false, {160, 219}, 0},
    };
    for (const auto &c : cases) {
        lv_obj_t *s = c.w > c.h ? make(20, 100, c.w, c.h) : make(150, 20, c.w, c.h);
        lv_obj_set_style_base_dir(s, c.rtl ? LV_BASE_DIR_RTL : LV_BASE_DIR_LTR, 0);
        // A value that no case expects, so an output left unwritten is noticed.
        i32 v = 12345;
        EXPECT_TRUE(lv_wid_slider_point_to_value(s, &c.p, &v));
        EXPECT_EQ(v, c.value) << c.w << "x" << c.h << (c.rtl ? " rtl" : "") << " at " << c.p.x << "," << c.p.y;
        lv_obj_del(s);
    }
}

TEST_F(Slider, FarPointsOfALongRangeDoNotOverflow)
{
    lv_obj_t *s = make(-8000, 100, 8000, 20);
    lv_wid_bar_set_range(s, 0, 65535);
    lv_point_t p = {30000, 110};
    // 30000 + 8000 = 38000 pixels, times 65535 is about 2.49 billion, more than 32 signed bits
    // hold. The product needs 64 bits before the division brings it back to 311291.
    int64_t d = p.x - s->coords.x1;
    ASSERT_GT(d * 65535, (int64_t)INT32_MAX);
    i32 v = 0;
    EXPECT_TRUE(lv_wid_slider_point_to_value(s, &p, &v));
    // The result is far above the range's maximum of 65535: the conversion does not clamp, the bar
    // does so when a value is set.
    EXPECT_EQ(v, (i32)(d * 65535 / lv_obj_get_width(s)));
    // Without a pointer device a press changes nothing.
    lv_event_send(s, LV_EVENT_PRESSED, nullptr);
    lv_event_send(s, LV_EVENT_PRESSING, nullptr);
    EXPECT_EQ(lv_wid_bar_get_value(s), 0);
}

TEST_F(Slider, KnobAreaBySizeShapeAndDirection)
{
    // The knob is centred on the end of the fill. At value 50 of 200 pixels that end is at 100, so
    // a 40 pixel knob spans 80 to 119. Positive pads shrink it on both sides: a pad of 10 leaves
    // 40 - 20 = 20 pixels, 90 to 109. From the right everything moves one pixel, to 79 to 118.
    struct Case {
        lv_coord_t w, h;
        bool rtl;
        lv_coord_t pad_h, pad_v;   // knob pads left/right and top/bottom
        lv_coord_t x1, y1, x2, y2; // relative to the object at value 50
    } cases[] = {
        {200, 40, false, 0, 0, 80, 0, 119, 39},    // size 100: as large as the shorter side
        {200, 40, false, 10, 10, 90, 10, 109, 29}, // size 50, round
        {200, 40, false, 10, 0, 90, 0, 109, 39},   // size 50, rectangular lying
        {200, 40, true, 0, 0, 79, 0, 118, 39},     // from the right
        {40, 200, false, 0, 10, 0, 90, 39, 109},   // rectangular upright
        {40, 200, false, 0, 0, 0, 80, 39, 119},    //
    };
    for (const auto &c : cases) {
        lv_obj_t *s = make(20, 20, c.w, c.h);
        lv_obj_set_style_base_dir(s, c.rtl ? LV_BASE_DIR_RTL : LV_BASE_DIR_LTR, 0);
        lv_obj_set_style_pad_hor(s, c.pad_h, LV_PART_KNOB);
        lv_obj_set_style_pad_ver(s, c.pad_v, LV_PART_KNOB);
        lv_wid_bar_set_value(s, 50);
        redraw_all();
        lv_area_t a;
        lv_wid_slider_get_knob_area(s, &a);
        std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + (c.rtl ? " rtl" : "") + " pads " +
                           std::to_string(c.pad_h) + "," + std::to_string(c.pad_v);
        EXPECT_EQ(a.x1 - 20, c.x1) << what;
        EXPECT_EQ(a.y1 - 20, c.y1) << what;
        EXPECT_EQ(a.x2 - 20, c.x2) << what;
        EXPECT_EQ(a.y2 - 20, c.y2) << what;
        // The drawn knob is that area.
        EXPECT_EQ(count(BLUE, 0, 0, W - 1, H - 1), lv_area_get_size(&a)) << what;
        lv_obj_del(s);
    }
}

TEST_F(Slider, DragRaisesTheValueAndReleaseSendsNothing)
{
    g_values.clear();
    lv_obj_t *s = make(20, 100, 200, 20);
    lv_obj_add_event_cb(s, value_cb, LV_EVENT_VALUE_CHANGED, nullptr);
    // Fifteen presses from the left edge to x 230, past the last column at 219. The last one would
    // give 210 * 100 / 200 = 105 and is held at 100.
    for (int x = 20; x <= 230; x += 15)
        press((lv_coord_t)x, 110);
    ASSERT_FALSE(g_values.empty());
    // Strictly rising values also show that no event repeats a value already reported.
    for (size_t i = 1; i < g_values.size(); i++)
        EXPECT_GT(g_values[i], g_values[i - 1]);
    EXPECT_EQ(g_values.back(), 100);
    size_t n = g_values.size();
    release();
    EXPECT_EQ(g_values.size(), n);
    // value_to_set is set only while a drag is under way, so null means that the release ended it.
    EXPECT_EQ(((lv_wid_slider_t *)s)->value_to_set, nullptr);

    // The drawn fill and knob follow.
    refresh();
    // At 100 the fill and the knob together cover the whole track, so no red pixel may remain.
    EXPECT_EQ(count(GREEN, 20, 100, 219, 119) + count(BLUE, 20, 100, 219, 119), 200 * 20);
}

TEST_F(Slider, EmptyLengthOrRangeChangesNothing)
{
    g_values.clear();
    lv_obj_t *s = make(100, 100, 0, 0);
    lv_obj_add_event_cb(s, value_cb, LV_EVENT_VALUE_CHANGED, nullptr);
    lv_wid_bar_set_value(s, 30);
    lv_point_t p = {103, 103};
    i32 v = 7;
    // The length is the divisor of the conversion, so with a length of 0 it has to report failure
    // instead of a value.
    EXPECT_FALSE(lv_wid_slider_point_to_value(s, &p, &v));
    // Pressed through its extra click area.
    press(103, 103);
    // Proves that the press reached the object. Without this the unchanged value below would show
    // nothing.
    EXPECT_TRUE(lv_obj_has_state(s, LV_STATE_PRESSED));
    press(105, 104);
    release();
    EXPECT_EQ(lv_wid_bar_get_value(s), 30);
    EXPECT_TRUE(g_values.empty());
    redraw_all();

    lv_obj_t *e = make(20, 150, 200, 20);
    lv_obj_add_event_cb(e, value_cb, LV_EVENT_VALUE_CHANGED, nullptr);
    // With minimum and maximum both 5, every point converts to 5. The value never changes during
    // the drag, so no event is sent.
    lv_wid_bar_set_range(e, 5, 5);
    drag(20, 160, 200, 160, 5);
    EXPECT_EQ(lv_wid_bar_get_value(e), 5);
    EXPECT_TRUE(g_values.empty());
}

TEST_F(Slider, ExtraDrawSizeFollowsTheSize)
{
    lv_obj_t *s = make(20, 20, 200, 40);
    // Half the shorter side, 40 / 2, plus the knob pad and 2 spare pixels, because the knob can
    // stand half outside the track at either end.
    EXPECT_EQ(_lv_obj_get_ext_draw_size(s), 20 + 2);
    lv_obj_set_style_pad_all(s, 3, LV_PART_KNOB);
    lv_obj_refresh_ext_draw_size(s);
    EXPECT_EQ(_lv_obj_get_ext_draw_size(s), 20 + 3 + 2);
    // Unlike the pad change above, a resize needs no explicit refresh: the size follows by itself,
    // to 60 / 2 + 3 + 2 = 35.
    lv_obj_set_size(s, 200, 60);
    lv_obj_update_layout(s);
    EXPECT_EQ(_lv_obj_get_ext_draw_size(s), 30 + 3 + 2);
}

TEST_F(Slider, AdvancedHitTestHitsOnlyTheKnob)
{
    lv_obj_t *s = make(20, 20, 200, 40);
    lv_obj_add_flag(s, LV_OBJ_FLAG_ADV_HITTEST);
    lv_wid_bar_set_value(s, 50);
    redraw_all();
    // At value 50 the knob covers x 100 to 139. The second point is inside the object but on the
    // bare track.
    lv_point_t on = {120, 40}, off = {30, 40};
    EXPECT_TRUE(lv_obj_hit_test(s, &on));
    EXPECT_FALSE(lv_obj_hit_test(s, &off));
}

} // namespace
