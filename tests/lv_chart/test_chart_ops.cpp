// Chart class: bar, scatter, cursors, ticks, external arrays and values by id, each drawn once; the chart
// gives the pool back whole when deleted.
#include "chart_env.h"
#include "support/fakes.h"

namespace {

using ctest::ChartEnv;

// Tests here judge a chart by two figures: how many parts of a type the last draw() recorded, and
// how many pool bytes are free before and after.
class ChartOps : public ChartEnv {
  protected:
    /* Pool bytes free with the renderer's scratch buffers given back. */
    static uint32_t pool_free()
    {
        // The renderer keeps its scratch buffers in the same pool for reuse, so a draw alone would
        // otherwise lower the figure and look like memory the chart kept.
        _lv_mem_buf_free_all();
        return qel_mem_get_remain_size();
    }
    int count(uint32_t type) const
    {
        int n = 0;
        for (const auto &p : parts)
            n += p.type == type;
        return n;
    }
};

TEST_F(ChartOps, EveryOperationDrawsAndTheChartGivesThePoolBack)
{
    lv_obj_del(lv_obj_create(scr)); // the screen's child list exists before the count
    // Drawn once before measuring, so that memory a first frame takes and keeps is already part of
    // the baseline.
    draw();
    const uint32_t before = pool_free();
    lv_obj_t *c = make(40, 20, 200, 150);
    lv_obj_set_style_pad_all(c, 10, LV_PART_MAIN);
    lv_obj_set_style_width(c, 6, LV_PART_INDICATOR);
    lv_obj_set_style_height(c, 6, LV_PART_INDICATOR);
    lv_obj_set_style_width(c, 4, LV_PART_CURSOR);
    lv_obj_set_style_height(c, 4, LV_PART_CURSOR);
    lv_obj_set_style_line_width(c, 3, LV_PART_ITEMS);
    lv_obj_set_style_pad_column(c, 2, LV_PART_MAIN);
    lv_obj_set_style_pad_column(c, 1, LV_PART_ITEMS);
    record_parts(c);
    lv_chart_series_t *s1 = lv_wid_chart_add_series(c, lv_color_make(255, 0, 0), LV_CHART_AXIS_PRIMARY_Y);
    lv_chart_series_t *s2 = lv_wid_chart_add_series(c, lv_color_make(0, 0, 255), LV_CHART_AXIS_SECONDARY_Y);
    // Ten values fill both series: s1 rises from 0 to 90 by index, s2 falls from 100 to 10 through
    // the next-value call.
    for (int i = 0; i < 10; i++) {
        lv_wid_chart_set_value_by_id(c, s1, (uint16_t)i, (lv_coord_t)(i * 10));
        lv_wid_chart_set_next_value(c, s2, (lv_coord_t)(100 - i * 10));
    }
    lv_wid_chart_set_value_by_id(c, s1, 10, 5); // out of range: ignored
    EXPECT_EQ(lv_wid_chart_get_y_array(c, s1)[9], 90);

    // Ticks on all four axes with labels; the extra draw size is the largest asked for.
    lv_wid_chart_set_axis_tick(c, LV_CHART_AXIS_PRIMARY_Y, 8, 4, 5, 2, true, 40);
    lv_wid_chart_set_axis_tick(c, LV_CHART_AXIS_SECONDARY_Y, 8, 4, 3, 1, true, 30);
    lv_wid_chart_set_axis_tick(c, LV_CHART_AXIS_PRIMARY_X, 8, 4, 10, 1, true, 35);
    lv_wid_chart_set_axis_tick(c, LV_CHART_AXIS_SECONDARY_X, 5, 0, 2, 0, false, 0); // no minor steps: nothing
    EXPECT_EQ(_lv_obj_get_ext_draw_size(c), 40);

    lv_chart_cursor_t *cur = lv_wid_chart_add_cursor(c, lv_color_make(0, 255, 0), LV_DIR_LEFT | LV_DIR_BOTTOM);
    lv_wid_chart_set_cursor_point(c, cur, NULL, 4);
    EXPECT_EQ(cur->ser, s2) << "no series given: the last added";
    lv_chart_cursor_t *cur2 = lv_wid_chart_add_cursor(c, lv_color_white(), LV_DIR_ALL);
    lv_point_t at = {50, 60};
    lv_wid_chart_set_cursor_pos(c, cur2, &at);
    EXPECT_EQ(lv_wid_chart_get_cursor_point(c, cur2).x, 50);

    draw();
    EXPECT_EQ(count(LV_CHART_DRAW_PART_LINE_AND_POINT), 2 * 10) << "nine segments and the last point each";
    // An axis gives (major - 1) * minor + 1 parts, minor ticks included: 4 * 2 + 1 = 9, 2 * 1 + 1
    // = 3 and 9 * 1 + 1 = 10. The fourth axis adds none.
    EXPECT_EQ(count(LV_CHART_DRAW_PART_TICK_LABEL), 9 + 3 + 10);
    // LV_DIR_ALL yields no more parts than left and bottom do: one horizontal line, one vertical
    // line and the point.
    EXPECT_EQ(count(LV_CHART_DRAW_PART_CURSOR), 3 + 3) << "two lines and the point of each cursor";
    bool labelled = false;
    for (const auto &p : parts)
        labelled |= p.type == LV_CHART_DRAW_PART_TICK_LABEL && p.id == LV_CHART_AXIS_PRIMARY_Y && p.value == 100;
    EXPECT_TRUE(labelled) << "the top major tick of the primary axis reads its maximum";

    lv_wid_chart_set_type(c, LV_CHART_TYPE_BAR);
    // A next value overwrites a slot instead of adding one, so in both modes two series of ten
    // points still make 20 bars.
    for (uint8_t mode : {1, 2}) {
        lv_wid_chart_set_update_mode(c, mode);
        lv_wid_chart_set_next_value(c, s1, 55);
        draw();
        EXPECT_EQ(count(LV_CHART_DRAW_PART_BAR), 20);
    }
    lv_point_t p;
    lv_wid_chart_get_point_pos_by_id(c, s1, 3, &p);
    EXPECT_GT(p.x, 0);

    lv_wid_chart_set_type(c, LV_CHART_TYPE_SCATTER);
    // Changing to scatter gives each existing series its own x array; the asserts stop the test
    // before the x values below are written.
    ASSERT_NE(lv_wid_chart_get_x_array(c, s1), nullptr);
    ASSERT_NE(lv_wid_chart_get_x_array(c, s2), nullptr);
    for (uint16_t i = 0; i < 10; i++)
        lv_wid_chart_set_value_by_id2(c, s1, i, (lv_coord_t)(i * 11), (lv_coord_t)(i * 7));
    lv_wid_chart_set_next_value2(c, s2, 30, 40);
    lv_chart_series_t *s3 = lv_wid_chart_add_series(c, lv_color_white(), LV_CHART_AXIS_PRIMARY_X);
    ASSERT_NE(lv_wid_chart_get_x_array(c, s3), nullptr) << "a scatter chart's new series has x values";
    // Twelve matches the length of the external arrays below. Their setters take no length, so an
    // array must hold at least as many values as the chart has points.
    lv_wid_chart_set_point_count(c, 12);
    draw();
    EXPECT_GT(count(LV_CHART_DRAW_PART_LINE_AND_POINT), 0);

    // External arrays: drawn, never freed by the chart.
    static lv_coord_t ext_y[12], ext_x[12];
    for (int i = 0; i < 12; i++) {
        ext_y[i] = (lv_coord_t)(i * 8);
        ext_x[i] = (lv_coord_t)(i * 9);
    }
    // The getter returns ext_y itself, so the chart works on the caller's memory. That memory has
    // to outlive the chart, which is why the arrays are static.
    lv_wid_chart_set_ext_y_array(c, s3, ext_y);
    lv_wid_chart_set_ext_x_array(c, s3, ext_x);
    EXPECT_EQ(lv_wid_chart_get_y_array(c, s3), ext_y);
    draw();
    lv_wid_chart_set_type(c, LV_CHART_TYPE_LINE);
    EXPECT_EQ(lv_wid_chart_get_x_array(c, s1), nullptr) << "leaving scatter drops the own x arrays";
    EXPECT_EQ(lv_wid_chart_get_x_array(c, s3), ext_x) << "and keeps the external ones";
    lv_wid_chart_set_x_start_point(c, s2, 7);
    EXPECT_EQ(lv_wid_chart_get_x_start_point(c, s2), 7);
    lv_wid_chart_set_zoom_y(c, 600);
    lv_wid_chart_remove_series(c, s2);
    EXPECT_EQ(cur->ser, nullptr) << "a cursor forgets its removed series";
    // Drawn again with the first cursor still present but its series pointer NULL, and with the
    // vertical zoom changed.
    draw();

    // Two series and both cursors are still attached here, so the deletion has to free them along
    // with the chart.
    lv_obj_del(c);
    EXPECT_EQ(pool_free(), before);
}

TEST_F(ChartOps, ScatterWithoutMemoryStaysALineChart)
{
    if (!fakes::pool_is_real())
        GTEST_SKIP() << "the pool keeps no figures";
    lv_obj_t *c = make(10, 10, 100, 100);
    lv_wid_chart_add_series(c, lv_color_white(), LV_CHART_AXIS_PRIMARY_Y);
    lv_wid_chart_add_series(c, lv_color_white(), LV_CHART_AXIS_PRIMARY_Y);
    // Measured after both series exist, so only what the failed type change does can move the
    // figure.
    uint32_t before = pool_free();
    {
        // The filler leaves 0 bytes free and gives the pool back at the closing brace, before the
        // figure is read again.
        fakes::pool_filler fill(0);
        lv_wid_chart_set_type(c, LV_CHART_TYPE_SCATTER);
    }
    // The type must stay at line, because a scatter chart needs x arrays that could not be
    // allocated.
    EXPECT_EQ(lv_wid_chart_get_type(c), LV_CHART_TYPE_LINE);
    EXPECT_EQ(pool_free(), before);
}

} // namespace
