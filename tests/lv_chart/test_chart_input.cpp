// Chart class input: the pressed point follows the pointer and the scroll; a chart zoomed to no width.
#include "chart_env.h"

namespace {

using ctest::ChartEnv;

// Each test lays out one chart, feeds pointer samples through read() and asks the chart which
// point is pressed.
class ChartInput : public ChartEnv {
  protected:
    static void count_changes(lv_event_t *e)
    {
        (*(int *)lv_event_get_user_data(e))++;
    }
};

TEST_F(ChartInput, PressPicksTheNearestPointAndReleaseForgetsIt)
{
    // 11 points 20 px apart from x 10.
    lv_obj_t *c = make(10, 10, 201, 101);
    lv_wid_chart_set_point_count(c, 11);
    int changes = 0;
    lv_obj_add_event_cb(c, count_changes, LV_EVENT_VALUE_CHANGED, &changes);
    // Points sit at x 10, 30, 50 up to 210. An offset of 29 is nearer to 20 than to 40 and gives
    // point 1, while 31 gives point 2.
    struct {
        lv_coord_t x;
        uint32_t id;
    } const cases[] = {{10, 0}, {10 + 29, 1}, {10 + 31, 2}, {10 + 200, 10}};
    for (const auto &k : cases) {
        // Taken afresh for each press, so exactly one event must come from the press itself.
        int before = changes;
        read(true, k.x, 50);
        EXPECT_EQ(lv_wid_chart_get_pressed_point(c), k.id) << k.x;
        EXPECT_EQ(changes, before + 1) << k.x;
        read(false);
        EXPECT_EQ(lv_wid_chart_get_pressed_point(c), (uint32_t)LV_CHART_POINT_NONE);
    }
}

TEST_F(ChartInput, PressCountsTheScroll)
{
    lv_obj_t *c = make(10, 10, 201, 101);
    lv_wid_chart_set_point_count(c, 21); // 20 px apart at zoom 512
    lv_wid_chart_set_zoom_x(c, 512);
    lv_obj_update_layout(c);
    // Without animation the offset applies at once: the chart's left edge then shows content x
    // 100, and 100 / 20 = 5.
    lv_obj_scroll_to_x(c, 100, LV_ANIM_OFF);
    read(true, 10, 50);
    EXPECT_EQ(lv_wid_chart_get_pressed_point(c), 5u);
    read(false);
}

TEST_F(ChartInput, ChartZoomedToNoWidthGivesTheFirstPoint)
{
    lv_obj_t *c = make(10, 10, 10, 50);
    lv_wid_chart_set_zoom_x(c, 25); // 10 * 25 / 256 = 0 px of series
    lv_obj_update_layout(c);
    read(true, 10, 30);
    EXPECT_EQ(lv_wid_chart_get_pressed_point(c), 0u);
    read(false);
    // The first press met the default line type; bars must also answer 0.
    lv_wid_chart_set_type(c, LV_CHART_TYPE_BAR);
    read(true, 10, 30);
    EXPECT_EQ(lv_wid_chart_get_pressed_point(c), 0u);
    read(false);
}

} // namespace
