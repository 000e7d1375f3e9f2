// The arc slider: defaults, theme styles, setters, modes, dragging with the scripted pointer, the knob
// radius override and the drawing.
#include "hmi/wid/lv_wid/lv_wid_arc.h"

#include <cmath>

#include "lv_wid_env.h"

namespace {

using namespace lvwid;

// A 200 x 200 arc at (60, 20): centre (160, 120), radius 100; the theme's ring is 12 wide.
class Arc : public LvWidEnv {
  protected:
    lv_obj_t *make()
    {
        arc = place(lv_wid_arc_create, 60, 20, 200, 200);
        a = (lv_arc_t *)arc;
        return arc;
    }
    // The point at abs_deg (screen angle) on the ring, radius 94.
    static lv_point_t at(int abs_deg)
    {
        double r = abs_deg * 3.14159265358979 / 180.0;
        return {(lv_coord_t)std::lround(160 + 94 * std::cos(r)), (lv_coord_t)std::lround(120 + 94 * std::sin(r))};
    }
    // Hold the pointer at abs_deg for n reads.
    void hold(int abs_deg, int n)
    {
        lv_point_t p = at(abs_deg);
        for (int i = 0; i < n; i++)
            press(p.x, p.y);
    }
    lv_obj_t *arc = nullptr;
    lv_arc_t *a = nullptr;
};

std::vector<int> g_changes;

void change_cb(lv_event_t *e)
{
    g_changes.push_back(lv_wid_arc_get_value(lv_event_get_target(e)));
}

TEST_F(Arc, DefaultsOfTheClass)
{
    make();
    EXPECT_EQ(a->rotation, 0);
    EXPECT_EQ(a->bg_angle_start, 135);
    EXPECT_EQ(a->bg_angle_end, 45);
    EXPECT_EQ(a->indic_angle_start, 135);
    EXPECT_EQ(a->indic_angle_end, 270);
    EXPECT_EQ(a->type, LV_ARC_MODE_NORMAL);
    EXPECT_EQ(a->value, LV_WID_ARC_VALUE_UNSET);
    EXPECT_EQ(a->min_value, 0);
    EXPECT_EQ(a->max_value, 100);
    EXPECT_EQ(a->min_close, 1);
    EXPECT_EQ(a->chg_rate, 720);
    EXPECT_EQ(a->last_angle, 270);
    EXPECT_EQ(((lv_wid_arc_t *)arc)->knob_r, -1);
    EXPECT_TRUE(lv_obj_has_flag(arc, LV_OBJ_FLAG_CLICKABLE));
    EXPECT_TRUE(lv_obj_has_flag(arc, LV_OBJ_FLAG_SCROLLABLE));
    EXPECT_FALSE(lv_obj_has_flag(arc, LV_OBJ_FLAG_SCROLL_CHAIN));
    EXPECT_EQ(arc->spec_attr->ext_click_pad, 13);
    EXPECT_TRUE(lv_obj_is_editable(arc));
    EXPECT_EQ(lv_obj_get_class(arc), &lv_wid_arc_class);
}

TEST_F(Arc, ThemeStylesItAsAnArc)
{
    make();
    EXPECT_EQ(lv_obj_get_style_arc_width(arc, LV_PART_MAIN), 12);
    EXPECT_EQ(lv_obj_get_style_arc_width(arc, LV_PART_INDICATOR), 12);
    EXPECT_TRUE(lv_obj_get_style_arc_rounded(arc, LV_PART_MAIN));
    EXPECT_EQ(lv_obj_get_style_arc_color(arc, LV_PART_INDICATOR).full, lv_palette_main(LV_PALETTE_BLUE).full);
    EXPECT_EQ(lv_obj_get_style_bg_color(arc, LV_PART_KNOB).full, lv_palette_main(LV_PALETTE_BLUE).full);
    EXPECT_EQ(lv_obj_get_style_pad_left(arc, LV_PART_KNOB), 5);
    EXPECT_EQ(lv_obj_get_style_radius(arc, LV_PART_KNOB), LV_RADIUS_CIRCLE);

    // A display without a theme leaves it unstyled.
    lv_disp_set_theme(disp, nullptr);
    lv_obj_t *plain = lv_wid_arc_create(scr);
    EXPECT_EQ(lv_obj_get_style_arc_width(plain, LV_PART_INDICATOR), lv_obj_get_style_arc_width(scr, LV_PART_INDICATOR));
    EXPECT_EQ(lv_obj_get_style_pad_left(plain, LV_PART_KNOB), 0);
}

TEST_F(Arc, ValueRangeAndAngleSetters)
{
    make();
    lv_wid_arc_set_value(arc, 50);
    EXPECT_EQ(lv_wid_arc_get_value(arc), 50);
    EXPECT_EQ(a->indic_angle_start, 135);
    EXPECT_EQ(a->indic_angle_end, 270); // 135 + 270 / 2
    EXPECT_EQ(a->last_angle, 270);
    lv_wid_arc_set_value(arc, 500);
    EXPECT_EQ(lv_wid_arc_get_value(arc), 100);
    EXPECT_EQ(a->indic_angle_end, 45);
    lv_wid_arc_set_range(arc, 0, 40);
    EXPECT_EQ(lv_wid_arc_get_value(arc), 40);
    EXPECT_EQ(a->indic_angle_end, 45);

    lv_wid_arc_set_bg_angles(arc, 0, 400); // 400 wraps to 40
    EXPECT_EQ(a->bg_angle_start, 0);
    EXPECT_EQ(a->bg_angle_end, 40);
    EXPECT_EQ(a->indic_angle_end, 40);
    lv_wid_arc_set_range(arc, 0, 100);
    lv_wid_arc_set_bg_angles(arc, 0, 360);
    lv_wid_arc_set_value(arc, 25);
    EXPECT_EQ(a->indic_angle_end, 90);

    // An unset value becomes the minimum once a range is set.
    lv_obj_t *b = lv_wid_arc_create(scr);
    lv_wid_arc_set_range(b, 10, 20);
    EXPECT_EQ(lv_wid_arc_get_value(b), 10);
}

TEST_F(Arc, ReverseModeMapsFromTheEnd)
{
    make();
    lv_wid_arc_set_bg_angles(arc, 0, 270);
    lv_wid_arc_set_mode(arc, LV_ARC_MODE_REVERSE);
    // The unset value became the minimum: empty at the end.
    EXPECT_EQ(lv_wid_arc_get_value(arc), 0);
    EXPECT_EQ(a->indic_angle_start, 270);
    EXPECT_EQ(a->indic_angle_end, 270);
    lv_wid_arc_set_value(arc, 25);
    EXPECT_EQ(a->indic_angle_start, 203);
    EXPECT_EQ(a->indic_angle_end, 270);
    lv_wid_arc_set_value(arc, 100);
    EXPECT_EQ(a->indic_angle_start, 0);
    // Back to normal keeps the value.
    lv_wid_arc_set_mode(arc, LV_ARC_MODE_NORMAL);
    EXPECT_EQ(lv_wid_arc_get_value(arc), 100);
    EXPECT_EQ(a->indic_angle_start, 0);
    EXPECT_EQ(a->indic_angle_end, 270);
}

TEST_F(Arc, DragIsRateLimitedAndRounded)
{
    g_changes.clear();
    make();
    lv_wid_arc_set_value(arc, 0);
    lv_obj_add_event_cb(arc, change_cb, LV_EVENT_VALUE_CHANGED, nullptr);
    hold(135, 1);
    EXPECT_TRUE(a->dragging);
    EXPECT_EQ(lv_wid_arc_get_value(arc), 0);
    // Towards the top (half the span): 21 degrees per 30 ms read, plus the rounding degree.
    hold(270, 1);
    EXPECT_EQ(lv_wid_arc_get_value(arc), 8);
    hold(270, 20);
    EXPECT_EQ(lv_wid_arc_get_value(arc), 50); // 136 degrees of 270
    hold(0, 20);
    EXPECT_EQ(lv_wid_arc_get_value(arc), 83);
    hold(180, 20);
    EXPECT_EQ(lv_wid_arc_get_value(arc), 17);
    release();
    EXPECT_FALSE(a->dragging);
    for (size_t i = 1; i < g_changes.size(); i++)
        EXPECT_NE(g_changes[i], g_changes[i - 1]);
    EXPECT_EQ(g_changes.back(), 17);
}

TEST_F(Arc, JumpAcrossTheGapSnapsToTheNearEnd)
{
    make();
    lv_wid_arc_set_value(arc, 0);
    hold(135, 1);
    // From the minimum into the gap behind the start: 300 degrees ahead counts as the start.
    hold(75, 20);
    EXPECT_EQ(lv_wid_arc_get_value(arc), 0);
    release();

    // Pressing the inner dead circle starts no drag; its centre nothing at all.
    press(160 + 40, 120);
    press(160, 120);
    EXPECT_FALSE(a->dragging);
    EXPECT_EQ(lv_wid_arc_get_value(arc), 0);
    release();
}

TEST_F(Arc, ReverseDragAndEmptyRange)
{
    g_changes.clear();
    make();
    lv_obj_add_event_cb(arc, change_cb, LV_EVENT_VALUE_CHANGED, nullptr);
    lv_wid_arc_set_mode(arc, LV_ARC_MODE_REVERSE);
    hold(45, 1); // the background's end: the minimum
    hold(180, 30);
    EXPECT_EQ(lv_wid_arc_get_value(arc), 83);
    release();

    g_changes.clear();
    lv_wid_arc_set_range(arc, 50, 50);
    hold(45, 1);
    hold(270, 10);
    release();
    EXPECT_EQ(lv_wid_arc_get_value(arc), 50);
    EXPECT_TRUE(g_changes.empty());
}

TEST_F(Arc, KeysStepTheValue)
{
    g_changes.clear();
    make();
    lv_wid_arc_set_value(arc, 10);
    lv_obj_add_event_cb(arc, change_cb, LV_EVENT_VALUE_CHANGED, nullptr);
    uint32_t key = LV_KEY_RIGHT;
    lv_event_send(arc, LV_EVENT_KEY, &key);
    key = LV_KEY_DOWN;
    lv_event_send(arc, LV_EVENT_KEY, &key);
    lv_event_send(arc, LV_EVENT_KEY, &key);
    EXPECT_EQ(g_changes, (std::vector<int>{11, 10, 9}));
    lv_wid_arc_set_value(arc, 100);
    key = LV_KEY_UP;
    lv_event_send(arc, LV_EVENT_KEY, &key);
    EXPECT_EQ(g_changes.size(), 3u);
}

TEST_F(Arc, KnobRadiusOverrideAndExtraSize)
{
    make();
    lv_wid_arc_set_bg_angles(arc, 0, 360);
    lv_wid_arc_set_value(arc, 0); // knob at 0 degrees: right of the centre
    struct Case {
        i16 knob_r;
        lv_coord_t x1, x2, half_h; // relative to the centre
        lv_coord_t ext;
    } cases[] = {
        {-1, 93 - 11, 93 + 11, 11, 7}, // the ring's middle, grown by half the ring and the pads
        {50, 49 - 5, 49 + 5, 5, 7},    // on its own circle, grown by the pads only
        {0, -5, 5, 5, 7},              // the centre
        {150, 149 - 5, 149 + 5, 5, 57},
    };
    for (const auto &c : cases) {
        lv_wid_arc_set_knob_radius(arc, c.knob_r);
        lv_obj_refresh_ext_draw_size(arc);
        lv_area_t k;
        lv_wid_arc_get_knob_area(arc, &k);
        EXPECT_EQ(k.x1 - 160, c.x1) << c.knob_r;
        EXPECT_EQ(k.x2 - 160, c.x2) << c.knob_r;
        EXPECT_EQ(k.y1 - 120, -c.half_h) << c.knob_r;
        EXPECT_EQ(k.y2 - 120, c.half_h) << c.knob_r;
        EXPECT_EQ(_lv_obj_get_ext_draw_size(arc), c.ext) << c.knob_r;
    }

    // REVERSE: the knob sits on the indicator's moving end, its start (270 degrees: above the centre).
    lv_wid_arc_set_mode(arc, LV_ARC_MODE_REVERSE);
    lv_wid_arc_set_value(arc, 25);
    lv_wid_arc_set_knob_radius(arc, 50);
    lv_area_t k;
    lv_wid_arc_get_knob_area(arc, &k);
    EXPECT_EQ(k.x1 - 160, -5);
    EXPECT_EQ(k.x2 - 160, 5);
    EXPECT_EQ(k.y1 - 120, -55);
    EXPECT_EQ(k.y2 - 120, -45);

    // Without a pointer device pressing changes nothing.
    lv_event_send(arc, LV_EVENT_PRESSING, nullptr);
    EXPECT_EQ(lv_wid_arc_get_value(arc), 25);
}

TEST_F(Arc, DrawsRingIndicatorAndKnobAndRedrawsAChange)
{
    make();
    lv_obj_set_style_arc_color(arc, col(RED), LV_PART_MAIN);
    lv_obj_set_style_arc_color(arc, col(GREEN), LV_PART_INDICATOR);
    lv_obj_set_style_bg_color(arc, col(BLUE), LV_PART_KNOB);
    lv_wid_arc_set_bg_angles(arc, 0, 360);
    lv_wid_arc_set_value(arc, 50); // the lower half, knob at the left
    redraw_all();
    EXPECT_EQ(px(160, 120 - 94), RED);
    EXPECT_EQ(px(160, 120 + 94), GREEN);
    EXPECT_EQ(px(160 - 93, 120), BLUE);
    EXPECT_EQ(px(160, 120), BLACK);

    // Down to a quarter: the old indicator and knob places are redrawn as ring.
    lv_wid_arc_set_value(arc, 20);
    refresh();
    lv_point_t p = at(135);
    EXPECT_EQ(px(p.x, p.y), RED);
    EXPECT_EQ(px(160 - 94, 120), RED);
    lv_point_t q = at(30);
    EXPECT_EQ(px(q.x, q.y), GREEN);

    // Rotation turns the whole drawing.
    lv_wid_arc_set_rotation(arc, 90);
    refresh();
    lv_point_t r = at(120);
    EXPECT_EQ(px(r.x, r.y), GREEN);
    EXPECT_EQ(px(q.x, q.y), RED);

    // A knob on its own circle outside the object is drawn there and its old place cleared.
    lv_wid_arc_set_rotation(arc, 0);
    lv_wid_arc_set_knob_radius(arc, 120);
    lv_obj_refresh_ext_draw_size(arc);
    lv_wid_arc_set_value(arc, 50);
    refresh();
    EXPECT_EQ(px(160 - 119, 120), BLUE);
    lv_wid_arc_set_value(arc, 25);
    refresh();
    EXPECT_EQ(px(160 - 119, 120), BLACK);
    EXPECT_EQ(px(159, 120 + 119), BLUE);
}

TEST_F(Arc, AdvancedHitTestHitsTheRingOnly)
{
    make();
    lv_obj_add_flag(arc, LV_OBJ_FLAG_ADV_HITTEST);
    lv_point_t centre = {160, 120}, ring = {160 + 94, 120}, pad = {160 + 110, 120}, out = {160 + 100, 120 - 90};
    EXPECT_FALSE(lv_obj_hit_test(arc, &centre));
    EXPECT_TRUE(lv_obj_hit_test(arc, &ring));
    EXPECT_TRUE(lv_obj_hit_test(arc, &pad));
    EXPECT_FALSE(lv_obj_hit_test(arc, &out));
}

} // namespace
