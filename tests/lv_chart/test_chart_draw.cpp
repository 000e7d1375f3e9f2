// Chart class drawing, checked by pixels: division lines, traces by value and range, gaps, crowded mode,
// series order and zoom with scrolling.
#include "chart_env.h"

namespace {

using ctest::ChartEnv;

// Checks what a chart paints by comparing frame pixels, and in some tests the recorded draw
// descriptors, with coordinates worked out from its position, size and range. The screen is black,
// so a lit pixel comes from the chart. Division lines are on by default; tests of the traces set
// their counts to 0 so that no grid line is taken for a series. A test sets the chart up, calls
// draw() and reads the frame afterwards, attaching record_parts() before the draw when it needs
// descriptors.
class ChartDraw : public ChartEnv {
  protected:
    static constexpr lv_coord_t X0 = 10, Y0 = 10;
};

// Rows and cols are screen coordinates. A zoom of 256 is the normal size, 512 twice the width.
struct DivCase {
    const char *name;
    uint8_t hdiv, vdiv;
    uint16_t zoom;
    lv_coord_t scroll;
    std::vector<lv_coord_t> rows; // lit rows of a column between the vertical lines
    std::vector<lv_coord_t> cols; // lit columns of a row between the horizontal lines
};

class ChartDiv : public ChartDraw, public ::testing::WithParamInterface<DivCase> {};

/* A 201 x 101 chart at (10, 10): content x 10..210, y 10..110. */
TEST_P(ChartDiv, LinesSpreadOverTheVisibleContent)
{
    const DivCase &k = GetParam();
    lv_obj_t *c = make(X0, Y0, 201, 101);
    lv_wid_chart_set_div_line_count(c, k.hdiv, k.vdiv);
    lv_wid_chart_set_zoom_x(c, k.zoom);
    // The layout has to know the widened content before the scroll, whose reach depends on it; the
    // assertion makes sure the full distance was scrolled.
    lv_obj_update_layout(c);
    if (k.scroll) {
        lv_obj_scroll_to_x(c, k.scroll, LV_ANIM_OFF);
        ASSERT_EQ(lv_obj_get_scroll_x(c), k.scroll);
    }
    record_parts(c);
    draw();
    // A column and a row that no line of the other direction crosses in these cases.
    EXPECT_EQ(lit_rows(13, 0, H - 1), k.rows) << k.name;
    // With 44 lines the second horizontal one lies at 10 + 101 / 43 = 12 and the second vertical
    // one at 10 + 201 / 43 = 14, so row 11 and column 13 stay free.
    EXPECT_EQ(lit_cols(11, 0, W - 1), k.cols) << k.name;
    std::vector<lv_coord_t> hor, ver;
    for (const auto &p : parts) {
        if (p.type == LV_CHART_DRAW_PART_DIV_LINE_HOR)
            hor.push_back(p.p1.y);
        // A 100 px scroll moves the first line to 10 - 100 = -90; a descriptor left of the chart
        // has no lit pixel to match, so it is not counted.
        if (p.type == LV_CHART_DRAW_PART_DIV_LINE_VER && p.p1.x >= X0)
            ver.push_back(p.p1.x);
    }
    EXPECT_EQ(hor, k.rows) << "the part descriptors name the lines drawn";
    EXPECT_EQ(ver, k.cols);
}

// Expected positions of n lines over len pixels, rounded down, with the last one pulled in by 1 to
// stay inside: 10 + 101 - 1 = 110. n must be at least 2, since n - 1 is the divisor.
std::vector<lv_coord_t> spread(lv_coord_t ofs, lv_coord_t len, int n)
{
    std::vector<lv_coord_t> v;
    for (int i = 0; i < n; i++)
        v.push_back((lv_coord_t)(ofs + len * i / (n - 1) - (i == n - 1 ? 1 : 0)));
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ChartDiv,
    ::testing::Values(DivCase{"none", 0, 0, 256, 0, {}, {}}, DivCase{"one draws none", 1, 1, 256, 0, {}, {}},
                      DivCase{"two: the edges, the last one inwards", 2, 2, 256, 0, {10, 110}, {10, 210}},
                      DivCase{"three", 3, 3, 256, 0, {10, 60, 110}, {10, 110, 210}},
                      DivCase{"forty-four", 44, 44, 256, 0, spread(10, 101, 44), spread(10, 201, 44)},
                      DivCase{"zoom 512 keeps the visible spacing", 3, 3, 512, 0, {10, 60, 110}, {10, 110, 210}},
                      DivCase{"a 100 px scroll moves the vertical lines", 3, 3, 512, 100, {10, 60, 110}, {10, 110}}));

TEST_F(ChartDraw, BorderWithoutPaddingTakesTheEdgeLines)
{
    lv_obj_t *c = make(X0, Y0, 201, 101);
    lv_obj_set_style_border_width(c, 1, LV_PART_MAIN);
    lv_obj_set_style_border_color(c, lv_color_make(255, 0, 0), LV_PART_MAIN);
    lv_obj_set_style_border_side(c, LV_BORDER_SIDE_TOP, LV_PART_MAIN);
    // The content is 101 - 2 = 99 high, so three lines fall on 11, 11 + 99 / 2 = 60 and 11 + 99 -
    // 1 = 109.
    lv_wid_chart_set_div_line_count(c, 3, 0);
    record_parts(c);
    draw();
    std::vector<lv_coord_t> hor;
    for (const auto &p : parts)
        if (p.type == LV_CHART_DRAW_PART_DIV_LINE_HOR)
            hor.push_back(p.p1.y);
    // Content y 11..109 (the border counts on both sides): the top line goes, the others stay in place.
    EXPECT_EQ(hor, (std::vector<lv_coord_t>{60, 109}));
}

struct TraceCase {
    lv_coord_t top;   // range 0..top
    lv_coord_t value; // every point
    int row;          // lit row, -1: none
};

class ChartTrace : public ChartDraw, public ::testing::WithParamInterface<TraceCase> {};

/* Content 200 x 200 at (14, 14) inside 4 px of padding: a value v lies at 14 + 200 - v * 200 / top. */
TEST_P(ChartTrace, ValueHeightFollowsTheRange)
{
    const TraceCase &k = GetParam();
    lv_obj_t *c = make(X0, Y0, 208, 208);
    lv_obj_set_style_pad_all(c, 4, LV_PART_MAIN);
    lv_wid_chart_set_div_line_count(c, 0, 0);
    lv_wid_chart_set_range(c, LV_CHART_AXIS_PRIMARY_Y, 0, k.top);
    lv_chart_series_t *s = lv_wid_chart_add_series(c, lv_color_make(0, 255, 0), LV_CHART_AXIS_PRIMARY_Y);
    lv_wid_chart_set_all_value(c, s, k.value);
    draw();
    std::vector<lv_coord_t> want;
    if (k.row >= 0)
        want.push_back((lv_coord_t)k.row);
    EXPECT_EQ(lit_rows(100, 0, H - 1), want) << "top " << k.top << " value " << k.value;
    // Row -1 would index before the start of the frame, so the colour is read only where a line is
    // expected.
    if (k.row >= 0) {
        EXPECT_EQ(px(100, (lv_coord_t)k.row), lv_color_make(0, 255, 0).full);
    }
}

// Heights are cut towards zero: 128 * 200 / 510 = 50 gives row 164, and value -1 gives 0 at top
// 255 but -1 at top 128, hence rows 214 and 215. Both lie in the bottom padding and are still
// drawn. Value 255 at top 128 ends at 214 - 398 = -184, above the display.
INSTANTIATE_TEST_SUITE_P(Ranges, ChartTrace,
                         ::testing::Values(TraceCase{510, 0, 214}, TraceCase{510, 128, 164}, TraceCase{510, 255, 114},
                                           TraceCase{510, -1, 214}, TraceCase{255, 0, 214}, TraceCase{255, 128, 114},
                                           TraceCase{255, 255, 14}, TraceCase{255, -1, 214}, TraceCase{128, 0, 214},
                                           TraceCase{128, 128, 14}, TraceCase{128, 255, -1}, TraceCase{128, -1, 215}));

TEST_F(ChartDraw, AMissingPointBreaksTheLine)
{
    lv_obj_t *c = make(X0, Y0, 201, 101);
    lv_wid_chart_set_div_line_count(c, 0, 0);
    lv_wid_chart_set_point_count(c, 5);
    lv_wid_chart_set_update_mode(c, 2);
    lv_chart_series_t *s = lv_wid_chart_add_series(c, lv_color_white(), LV_CHART_AXIS_PRIMARY_Y);
    // The height is 50 * 101 / 100 = 50, which puts the line on row 10 + 101 - 50 = 61.
    lv_wid_chart_set_all_value(c, s, 50);
    lv_wid_chart_set_value_by_id(c, s, 2, LV_CHART_POINT_NONE);
    record_parts(c);
    draw();
    // Points at x 10, 60, 110, 160, 211 on row 61.
    EXPECT_TRUE(lit(35, 61));
    // Columns 85 and 135 lie in the middle of the two segments that touch the missing point.
    EXPECT_FALSE(lit(85, 61));
    EXPECT_FALSE(lit(135, 61));
    EXPECT_TRUE(lit(185, 61));
    int without_p2 = 0, without_p1 = 0;
    for (const auto &p : parts) {
        if (p.type != LV_CHART_DRAW_PART_LINE_AND_POINT || p.id == 4)
            continue; // segments only, not the last point's marker
        without_p2 += !p.has_p2;
        without_p1 += !p.has_p1;
        EXPECT_EQ(p.ser, s);
    }
    EXPECT_EQ(without_p2, 1) << "segment 1-2";
    EXPECT_EQ(without_p1, 1) << "segment 2-3";
}

TEST_F(ChartDraw, CrowdedModeDrawsOneLinePerColumn)
{
    lv_obj_t *c = make(X0, Y0, 50, 101);
    lv_wid_chart_set_div_line_count(c, 0, 0);
    // About four points share a pixel column, and as the values alternate between 0 and 100, a
    // column has to span the full height.
    lv_wid_chart_set_point_count(c, 200);
    lv_chart_series_t *s = lv_wid_chart_add_series(c, lv_color_white(), LV_CHART_AXIS_PRIMARY_Y);
    for (int i = 0; i < 200; i++)
        lv_wid_chart_set_next_value(c, s, (lv_coord_t)((i & 1) ? 100 : 0));
    record_parts(c);
    draw();
    int segments = 0;
    for (const auto &p : parts)
        segments += p.type == LV_CHART_DRAW_PART_LINE_AND_POINT;
    EXPECT_EQ(segments, 0) << "no per-point parts in crowded mode";
    // Each column from the first to the last but one holds a vertical line over the whole value span.
    for (lv_coord_t x = X0; x < X0 + 49; x++) {
        EXPECT_TRUE(lit(x, 10)) << x;
        EXPECT_TRUE(lit(x, 60)) << x;
        EXPECT_TRUE(lit(x, 109)) << x;
    }
    EXPECT_FALSE(lit(X0 + 50, 60));
}

TEST_F(ChartDraw, LaterSeriesAreDrawnOverEarlierOnesAndHiddenOnesNot)
{
    lv_obj_t *c = make(X0, Y0, 201, 101);
    lv_wid_chart_set_div_line_count(c, 0, 0);
    // Both series run along row 61, so the pixel there shows which one was painted last.
    lv_chart_series_t *red = lv_wid_chart_add_series(c, lv_color_make(255, 0, 0), LV_CHART_AXIS_PRIMARY_Y);
    lv_chart_series_t *blue = lv_wid_chart_add_series(c, lv_color_make(0, 0, 255), LV_CHART_AXIS_PRIMARY_Y);
    lv_wid_chart_set_all_value(c, red, 50);
    lv_wid_chart_set_all_value(c, blue, 50);
    draw();
    EXPECT_EQ(px(100, 61), lv_color_make(0, 0, 255).full);
    lv_wid_chart_hide_series(c, blue, true);
    draw();
    EXPECT_EQ(px(100, 61), lv_color_make(255, 0, 0).full);
    lv_wid_chart_set_series_color(c, red, lv_color_make(0, 255, 0));
    draw();
    EXPECT_EQ(px(100, 61), lv_color_make(0, 255, 0).full);
}

TEST_F(ChartDraw, ZoomWidensTheSeriesAndMakesTheChartScroll)
{
    lv_obj_t *c = make(X0, Y0, 201, 101);
    lv_wid_chart_set_div_line_count(c, 0, 0);
    lv_wid_chart_set_update_mode(c, 2);
    lv_wid_chart_set_point_count(c, 3);
    lv_chart_series_t *s = lv_wid_chart_add_series(c, lv_color_white(), LV_CHART_AXIS_PRIMARY_Y);
    lv_wid_chart_set_value_by_id(c, s, 0, 100);
    lv_wid_chart_set_value_by_id(c, s, 1, 100);
    lv_wid_chart_set_value_by_id(c, s, 2, 0);
    lv_wid_chart_set_zoom_x(c, 512);
    lv_obj_update_layout(c);
    // 512 / 256 doubles the 201 px to 402, which leaves 402 - 201 = 201 px to scroll.
    EXPECT_EQ(lv_obj_get_self_width(c), 402);
    EXPECT_EQ(lv_obj_get_scroll_right(c), 201);
    // Points at x 10, 211, 412: the first segment spans the whole visible width at the top.
    draw();
    EXPECT_EQ(lit_cols(10, X0, X0 + 200).size(), 201u);
    lv_obj_scroll_to_x(c, 201, LV_ANIM_OFF);
    draw();
    EXPECT_FALSE(lit(100, 10)) << "the flat part has scrolled away";
    EXPECT_TRUE(lit(X0, 10));
    // Scrolled by 201, the falling segment runs from (10, 10) to (211, 111); 100 columns along it
    // has dropped 100 * 101 / 201 = 50 px to row 60, with 61 allowed for rounding.
    EXPECT_TRUE(lit(X0 + 100, 60) || lit(X0 + 100, 61)) << "halfway down the falling segment";
    // At normal size the content fits again, so the old scroll of 201 would be out of range.
    lv_wid_chart_set_zoom_x(c, 256);
    EXPECT_EQ(lv_obj_get_scroll_x(c), 0) << "the scroll is readjusted";
}

} // namespace
