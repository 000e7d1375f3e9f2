// The chart widget type on a shown page: the record applied at the build, attribute writes by script,
// the channels and the command entries.
#include <vector>

#include "hmi/wid/hmi_wid/wid_chart.h"
#include "hmi/wid/lv_wid/lv_wid_chart.h"
#include "page_dis/page_env.h"

namespace {

// The expected vectors use this LVGL constant for slots that hold no value yet.
constexpr lv_coord_t N = LV_CHART_POINT_NONE;

class WidChart : public pagetest::PageEnv {
  protected:
    /* Page 0 with the chart "ch" (id 1) over the whole display. */
    lv_obj_t *show_chart(pkgw::chart_rec r)
    {
        // The record comes in by value, so the helper fixes name, id and size while each test
        // decides the rest. The scripts address the widget by the name, and the id is its index in
        // wid_obj below.
        r.name = "ch";
        r.id = 1;
        r.w = W;
        r.h = H;
        pkgw::package p = package();
        p.pages.push_back(page_of(page_rec("p0"), {pkgw::chart_record(r)}));
        EXPECT_EQ(load(p), 0);
        show(0);
        lv_obj_t *obj = hmi_page_get_cur()->wid_obj[1];
        EXPECT_NE(obj, nullptr);
        return obj;
    }
    // The tests read the returned code as 0 for an accepted line and 2 for a refused write. The
    // parser gets a writable, terminated local copy through line.data().
    static i32 run_line(const std::string &code)
    {
        std::string line = code + "\r\n";
        return c_parser_run_cmd(line.data());
    }
    static lv_wid_chart_t *rec_of(lv_obj_t *obj)
    {
        return (lv_wid_chart_t *)obj;
    }
    // Reads the ring from start_point and wraps at the point count, so the oldest value comes
    // first and back() is the newest. With 100 points and start_point 30 the order is slots 30 to
    // 99, then 0 to 29. A channel without a series gives an empty vector.
    static std::vector<lv_coord_t> age_order(lv_obj_t *obj, u8 ch)
    {
        lv_chart_series_t *s = wid_chart_series_get(obj, ch);
        std::vector<lv_coord_t> v;
        u16 n = lv_wid_chart_get_point_count(obj);
        for (u16 i = 0; s != nullptr && i < n; i++)
            v.push_back(s->y_points[(s->start_point + i) % n]);
        return v;
    }
};

TEST_F(WidChart, BuildAppliesTheRecord)
{
    pkgw::chart_rec r;
    r.ch = 3;
    r.color = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    r.dir = 1;
    r.xnum = 50;
    r.hor = 4;
    r.ver = 6;
    // An equal, wrong pair is planted here so that the 0 and 255 expected below can only come from
    // the build overwriting the record.
    r.ymin = 77;
    r.ymax = 77;
    lv_obj_t *obj = show_chart(r);
    ASSERT_TRUE(lv_obj_check_type(obj, &lv_wid_chart_class));
    const wid_chart_t *rec = (const wid_chart_t *)lv_obj_get_user_data(obj);
    EXPECT_EQ(rec->ymin, 0) << "the range words are the build's";
    EXPECT_EQ(rec->ymax, 255);
    EXPECT_EQ(rec_of(obj)->ymax[0], 255);
    EXPECT_EQ(rec_of(obj)->update_mode, 1);
    EXPECT_EQ(lv_wid_chart_get_point_count(obj), 50);
    EXPECT_EQ(rec_of(obj)->hdiv_cnt, 4);
    EXPECT_EQ(rec_of(obj)->vdiv_cnt, 6);
    EXPECT_FALSE(lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLL_ELASTIC));
    EXPECT_TRUE(lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLLABLE));
    for (u8 k = 0; k < 3; k++) {
        lv_chart_series_t *s = wid_chart_series_get(obj, k);
        ASSERT_NE(s, nullptr) << (int)k;
        EXPECT_EQ(s->color.full, r.color[k]) << (int)k;
    }
    EXPECT_EQ(wid_chart_series_get(obj, 3), nullptr);
    // LVGL's list hands out the newest series first, so list order runs against channel order and
    // the lookup by channel has to allow for that.
    EXPECT_EQ(lv_wid_chart_get_series_next(obj, nullptr), wid_chart_series_get(obj, 2)) << "last created first";
}

TEST_F(WidChart, ChannelCountOutsideItsRangeBecomesOne)
{
    // For 0 and for 5 exactly one series must exist: channel 0 is found and channel 1 is not.
    // Unloading at the end of each round lets the next one build from its own record.
    for (u8 ch : {0, 5}) {
        pkgw::chart_rec r;
        r.ch = ch;
        lv_obj_t *obj = show_chart(r);
        EXPECT_NE(wid_chart_series_get(obj, 0), nullptr) << (int)ch;
        EXPECT_EQ(wid_chart_series_get(obj, 1), nullptr) << (int)ch;
        unload();
    }
}

TEST_F(WidChart, ChannelAndDirectionAreReadOnly)
{
    show_chart({});
    // Code 2 is the refusal of a read-only attribute; the xnum line shows that an ordinary
    // attribute of the same widget still returns 0.
    EXPECT_EQ(run_line("ch.ch = 2;"), 2);
    EXPECT_EQ(run_line("ch.dir = 1;"), 2);
    EXPECT_EQ(run_line("ch.xnum = 20;"), 0);
}

struct ZoomCase {
    i16 pct;
    u16 zoom_x;
    i16 top;
};

// The fixture already has its own base, so WithParamInterface adds the parameter without a second
// test base class.
class WidChartZoom : public WidChart, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(WidChartZoom, PercentBecomesZoomAndRange)
{
    const ZoomCase &k = GetParam();
    lv_obj_t *obj = show_chart({});
    ASSERT_EQ(run_line("ch.xzoom = " + std::to_string(k.pct) + "; ch.yzoom = " + std::to_string(k.pct) + ";"), 0);
    EXPECT_EQ(lv_wid_chart_get_zoom_x(obj), k.zoom_x) << k.pct;
    EXPECT_EQ(rec_of(obj)->ymin[0], 0);
    EXPECT_EQ(rec_of(obj)->ymax[0], k.top) << k.pct;
}

// The unscaled factor is 256. Up to 100 percent the zoom is 256 * pct / 100 cut down (10 gives 25)
// and the top is 255 * 100 / pct (50 gives 510). Above 100 the rows lie on steeper lines: zoom
// climbs from 256 to 2816, with 1536 halfway, while the top falls from 255 to 1, with 128 halfway.
INSTANTIATE_TEST_SUITE_P(Percent, WidChartZoom,
                         ::testing::Values(ZoomCase{10, 25, 2550}, ZoomCase{50, 128, 510}, ZoomCase{100, 256, 255},
                                           ZoomCase{150, 1536, 128}, ZoomCase{200, 2816, 1}));

TEST_F(WidChart, DivisionCountsTakeTheLowByte)
{
    lv_obj_t *obj = show_chart({});
    // The attribute is 16 bits wide but the chart keeps 8, so 300 - 256 = 44 lines, and 256 leaves
    // none.
    struct {
        u16 hor;
        u8 lines;
    } const cases[] = {{300, 44}, {256, 0}, {257, 1}, {5, 5}};
    for (const auto &k : cases) {
        ASSERT_EQ(run_line("ch.hor = " + std::to_string(k.hor) + "; ch.ver = " + std::to_string(k.hor) + ";"), 0);
        EXPECT_EQ(rec_of(obj)->hdiv_cnt, k.lines) << k.hor;
        EXPECT_EQ(rec_of(obj)->vdiv_cnt, k.lines) << k.hor;
    }
}

TEST_F(WidChart, GridAndSeriesStyles)
{
    lv_obj_t *obj = show_chart({});
    // Colours are written as decimal RGB565: 2016 is 0x07E0 and 63488 is 0xF800. The wid value
    // reaches only the series lines (the items part); the grid width on the main part stays 1.
    ASSERT_EQ(run_line("ch.gopa = 100; ch.gcolor = 2016; ch.wid = 4; ch.color0 = 63488;"), 0);
    EXPECT_EQ(lv_obj_get_style_line_opa(obj, LV_PART_MAIN), 100);
    EXPECT_EQ(lv_obj_get_style_line_color(obj, LV_PART_MAIN).full, 2016);
    EXPECT_EQ(lv_obj_get_style_line_width(obj, LV_PART_MAIN), 1);
    EXPECT_EQ(lv_obj_get_style_line_width(obj, LV_PART_ITEMS), 4);
    EXPECT_EQ(wid_chart_series_get(obj, 0)->color.full, 63488);
    EXPECT_EQ(lv_obj_get_style_line_dash_width(obj, LV_PART_MAIN), 0);
    ASSERT_EQ(run_line("ch.gtype = 1;"), 0);
    EXPECT_EQ(lv_obj_get_style_line_dash_width(obj, LV_PART_MAIN), 2);
    EXPECT_EQ(lv_obj_get_style_line_dash_gap(obj, LV_PART_MAIN), 2);
    ASSERT_EQ(run_line("ch.gtype = 0;"), 0);
    EXPECT_EQ(lv_obj_get_style_line_dash_width(obj, LV_PART_MAIN), 2) << "the dashes stay until a rebuild";
}

TEST_F(WidChart, MorePointsKeepTheAgeOrder)
{
    lv_obj_t *obj = show_chart({});
    // On the default 100 points, 130 values leave 30 to 129. After growing to 150 these must stay
    // first in age order, followed by 50 empty slots.
    for (int i = 0; i < 130; i++)
        wid_chart_add_value(obj, 0, i);
    ASSERT_EQ(run_line("ch.xnum = 150;"), 0);
    std::vector<lv_coord_t> want(150, N);
    for (int i = 0; i < 100; i++)
        want[(size_t)i] = (lv_coord_t)(30 + i);
    EXPECT_EQ(age_order(obj, 0), want);
}

TEST_F(WidChart, CommandEntriesWriteTheirChannelOnly)
{
    pkgw::chart_rec r;
    r.ch = 2;
    r.dir = 1;
    lv_obj_t *obj = show_chart(r);
    // Only channels 0 and 1 have a series, so the calls for 2 to 5 must neither create one nor
    // spill into another channel.
    for (u8 ch = 0; ch < 6; ch++)
        wid_chart_add_value(obj, ch, 10 + ch);
    EXPECT_EQ(age_order(obj, 0).back(), 10);
    EXPECT_EQ(age_order(obj, 1).back(), 11);
    EXPECT_EQ(wid_chart_series_get(obj, 2), nullptr);
    // 150 values on 100 points: the last 100, the newest drawn at the right (mode 1 draws oldest first).
    for (int i = 0; i < 150; i++)
        wid_chart_add_value(obj, 1, i);
    std::vector<lv_coord_t> last;
    for (int i = 50; i < 150; i++)
        last.push_back((lv_coord_t)i);
    EXPECT_EQ(age_order(obj, 1), last);
    // Clearing writes -1, not the empty marker, and also moves the write position back to slot 0.
    // Channel 1 has taken 151 values by now, so without that reset 77 would land in slot 51.
    wid_chart_clear(obj, 1);
    EXPECT_EQ(wid_chart_series_get(obj, 1)->y_points[0], -1);
    EXPECT_EQ(age_order(obj, 1), std::vector<lv_coord_t>(100, -1));
    wid_chart_add_value(obj, 1, 77);
    EXPECT_EQ(wid_chart_series_get(obj, 1)->y_points[0], 77);
    wid_chart_clear(obj, 7);
    EXPECT_EQ(age_order(obj, 0).back(), 10);
}

TEST_F(WidChart, LookupCountsTheSeriesThatExist)
{
    pkgw::chart_rec r;
    r.ch = 3;
    lv_obj_t *obj = show_chart(r);
    lv_chart_series_t *s0 = wid_chart_series_get(obj, 0), *s1 = wid_chart_series_get(obj, 1);
    // As if the third series could not be had at the build: the last created is gone.
    lv_wid_chart_remove_series(obj, wid_chart_series_get(obj, 2));
    // With two series left, an index worked out from the record's channel count of 3 would be off
    // by one. Unchanged pointers for 0 and 1 show that the existing series are counted.
    EXPECT_EQ(wid_chart_series_get(obj, 0), s0);
    EXPECT_EQ(wid_chart_series_get(obj, 1), s1);
    EXPECT_EQ(wid_chart_series_get(obj, 2), nullptr);
    wid_chart_add_value(obj, 0, 5);
    EXPECT_EQ(s0->y_points[0], 5);
    EXPECT_EQ(s1->y_points[0], N);
}

TEST_F(WidChart, ARecordlessChartTakesNothing)
{
    lv_obj_t *obj = show_chart({});
    void *rec = lv_obj_get_user_data(obj);
    lv_obj_set_user_data(obj, nullptr);
    EXPECT_EQ(wid_chart_series_get(obj, 0), nullptr);
    wid_chart_add_value(obj, 0, 5);
    wid_chart_clear(obj, 0);
    // The record has to be back before age_order runs, because the helper uses the same lookup and
    // would return an empty vector without it.
    lv_obj_set_user_data(obj, rec);
    EXPECT_EQ(age_order(obj, 0), std::vector<lv_coord_t>(100, N));
}

} // namespace
