// The bar: indicator areas, the drawn track and fill, the thin band, a picture fill, values and ranges.
#include "hmi/wid/lv_wid/lv_wid_bar.h"

#include "lv_wid_env.h"

namespace {

using namespace lvwid;

// Draws bars and compares the fill's computed area and the flushed pixels with numbers worked out
// by hand. Bars come from make in two flat colours, so counting RED and GREEN in the frame
// measures track and indicator exactly. A test that calls redraw_all checks a finished picture,
// while one that changes a value and calls refresh also depends on the setter invalidating the
// right area. Areas have inclusive ends, so a fill can be one pixel longer than its share of the
// track.
class Bar : public LvWidEnv {
  protected:
    // A bar with a red track and a green indicator.
    lv_obj_t *make(lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
    {
        lv_obj_t *bar = place(lv_wid_bar_create, x, y, w, h);
        paint(bar, LV_PART_MAIN, RED);
        paint(bar, LV_PART_INDICATOR, GREEN);
        return bar;
    }
};

struct PartLog {
    int begin = 0, end = 0;
};

// Registered for LV_EVENT_ALL, so it relies on the descriptor being null for anything but the two
// part events; after that filter, whatever is not a BEGIN must be an END. The log is reached only
// past the filter, so events sent after the test's local PartLog has gone do not touch it.
void part_log_cb(lv_event_t *e)
{
    lv_obj_draw_part_dsc_t *d = lv_event_get_draw_part_dsc(e);
    if (d == nullptr || d->part != LV_PART_INDICATOR)
        return;
    auto *log = (PartLog *)lv_event_get_user_data(e);
    (lv_event_get_code(e) == LV_EVENT_DRAW_PART_BEGIN ? log->begin : log->end)++;
}

TEST_F(Bar, ClassDefaults)
{
    lv_obj_t *bar = lv_wid_bar_create(scr);
    // Sizes take effect at layout, so the width and height read below need this call first.
    lv_obj_update_layout(bar);
    EXPECT_EQ(lv_obj_get_width(bar), 260);
    EXPECT_EQ(lv_obj_get_height(bar), 13);
    EXPECT_EQ(lv_wid_bar_get_min(bar), 0);
    EXPECT_EQ(lv_wid_bar_get_max(bar), 100);
    EXPECT_EQ(lv_wid_bar_get_value(bar), 0);
    EXPECT_EQ(((lv_wid_bar_t *)bar)->width_pct, 100);
    EXPECT_FALSE(lv_obj_has_flag(bar, LV_OBJ_FLAG_SCROLLABLE));
    EXPECT_FALSE(lv_obj_has_flag(bar, LV_OBJ_FLAG_CHECKABLE));
    lv_wid_bar_set_width_pct(bar, 150);
    EXPECT_EQ(((lv_wid_bar_t *)bar)->width_pct, 100);
}

TEST_F(Bar, IndicatorAreaByOrientationDirectionValueAndThickness)
{
    // With the range 0 to 100 the fill is length * value / 100: 200 * 50 / 100 = 100. Left to
    // right that gives columns 0 to 100, which are 101, and upright from the bottom rows 100 to
    // 199, which are 100. At 50 percent thickness 10 of the 20 rows remain, centred as 5 to 14.
    struct Case {
        lv_coord_t w, h;
        bool rtl;
        i32 value;
        u8 pct;
        lv_coord_t x1, y1, x2, y2; // relative to the object
    } cases[] = {
        {200, 20, false, 50, 100, 0, 0, 100, 19},   // the left half
        {200, 20, true, 50, 100, 99, 0, 199, 19},   // the right half
        {20, 200, false, 50, 100, 0, 100, 19, 199}, // from the bottom
        {20, 200, true, 50, 100, 0, 0, 19, 101},    // from the top, two rows longer
        {200, 20, false, 100, 100, 0, 0, 200, 19},  //
        {200, 20, false, 0, 100, 0, 0, 0, 19},      // one column at the start
        {200, 20, false, 50, 50, 0, 5, 100, 14},    // half as thick
        {20, 200, false, 50, 50, 5, 100, 14, 199},  //
        {200, 20, false, 50, 0, 0, 10, 100, 9},     // thickness 0: an empty line
    };
    for (const auto &c : cases) {
        lv_obj_t *bar = make(20, 20, c.w, c.h);
        lv_obj_set_style_base_dir(bar, c.rtl ? LV_BASE_DIR_RTL : LV_BASE_DIR_LTR, 0);
        lv_wid_bar_set_width_pct(bar, c.pct);
        lv_wid_bar_set_value(bar, c.value);
        lv_area_t a;
        lv_wid_bar_get_indic_area(bar, &a);
        std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + (c.rtl ? " rtl" : "") + " value " +
                           std::to_string(c.value) + " pct " + std::to_string(c.pct);
        EXPECT_EQ(a.x1 - 20, c.x1) << what;
        EXPECT_EQ(a.y1 - 20, c.y1) << what;
        EXPECT_EQ(a.x2 - 20, c.x2) << what;
        EXPECT_EQ(a.y2 - 20, c.y2) << what;
        lv_obj_del(bar);
    }
}

TEST_F(Bar, DrawsTrackAndFillAndRedrawsANewValue)
{
    lv_obj_t *bar = make(20, 20, 200, 20);
    lv_wid_bar_set_value(bar, 10);
    redraw_all();
    // 200 * 10 / 100 = 20, so columns 0 to 20 are filled, 21 in all.
    EXPECT_EQ(count(GREEN, 20, 20, 219, 39), 21 * 20);
    lv_wid_bar_set_value(bar, 80);
    // Only refresh, not redraw_all: the 140 new columns turn green only if the setter invalidated
    // them. 161 green and 39 red columns add up to the track's 200.
    refresh();
    EXPECT_EQ(count(GREEN, 20, 20, 219, 39), 161 * 20);
    EXPECT_EQ(count(RED, 20, 20, 219, 39), 39 * 20);

    // Upright from the top (RTL): the fill stays inside the track.
    lv_obj_t *up = make(260, 20, 20, 200);
    lv_obj_set_style_base_dir(up, LV_BASE_DIR_RTL, 0);
    lv_wid_bar_set_value(up, 50);
    redraw_all();
    EXPECT_EQ(count(GREEN, 260, 20, 279, 219), 102 * 20);
    EXPECT_EQ(count(GREEN, 0, 220, W - 1, H - 1), 0);
}

TEST_F(Bar, FillKeepsInsideTheRoundedTrack)
{
    lv_obj_t *bar = make(20, 20, 200, 20);
    // Half the height of 20, so the ends are semicircles and the corner pixel (20, 20) lies
    // outside the track.
    lv_obj_set_style_radius(bar, 10, 0);
    lv_wid_bar_set_value(bar, 50);
    redraw_all();
    EXPECT_NE(px(20, 20), GREEN);
    EXPECT_EQ(px(30, 30), GREEN);
    EXPECT_EQ(px(120, 30), GREEN);
    EXPECT_EQ(px(121, 30), RED);
}

TEST_F(Bar, ThinIndicatorIsAFiveRowBand)
{
    lv_obj_t *bar = make(20, 20, 200, 20);
    lv_wid_bar_set_width_pct(bar, 10); // 2 rows: 29 and 30
    lv_wid_bar_set_value(bar, 50);
    redraw_all();
    // The indicator is drawn as rows 28 to 32 although its area has just 2 rows. The track is
    // narrowed by the percentage too and gets no such widening, hence 2 red rows at x = 180,
    // beyond the fill's end at 120.
    EXPECT_EQ(count(GREEN, 60, 20, 60, 39), 5);
    EXPECT_EQ(count(GREEN, 60, 28, 60, 32), 5);
    EXPECT_EQ(count(RED, 180, 20, 180, 39), 2);
}

TEST_F(Bar, EmptyRangeAndMinimumDrawNoIndicator)
{
    PartLog log;
    lv_obj_t *bar = make(20, 20, 200, 20);
    lv_obj_add_event_cb(bar, part_log_cb, LV_EVENT_ALL, &log);
    // The range has no length to divide by; the value 0 is pulled up to 40, and the track is still
    // drawn whole.
    lv_wid_bar_set_range(bar, 40, 40);
    EXPECT_EQ(lv_wid_bar_get_value(bar), 40);
    redraw_all();
    EXPECT_EQ(count(RED, 20, 20, 219, 39), 200 * 20);
    EXPECT_EQ(log.begin + log.end, 0);

    // At the minimum the indicator is one column: its events, nothing drawn.
    lv_wid_bar_set_range(bar, 0, 100);
    lv_wid_bar_set_value(bar, 0);
    redraw_all();
    EXPECT_EQ(count(GREEN, 20, 20, 219, 39), 0);
    // One pass only, because rows 20 to 39 fit a single 20-row strip of the draw buffer; a bar
    // across two strips would send its events twice.
    EXPECT_EQ(log.begin, 1);
    EXPECT_EQ(log.end, 1);
}

TEST_F(Bar, PictureIndicatorIsRevealedUpToTheValue)
{
    // Static, as the style keeps a pointer to the descriptor, and that one to the pixels, so both
    // must outlive the bar.
    static std::vector<uint8_t> data(200 * 20 * 2);
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 200; x++) {
            // Each pixel gets a value that depends on its place, stored low byte first. The set
            // lowest bit keeps it different from RED, GREEN and BLACK, which are even.
            uint16_t v = (uint16_t)((x * 3 + y * 700) | 1);
            data[(y * 200 + x) * 2] = (uint8_t)v;
            data[(y * 200 + x) * 2 + 1] = (uint8_t)(v >> 8);
        }
    static lv_img_dsc_t img;
    img.header.cf = LV_IMG_CF_TRUE_COLOR;
    img.header.w = 200;
    img.header.h = 20;
    img.data = data.data();
    img.data_size = (uint32_t)data.size();

    lv_obj_t *bar = make(20, 20, 200, 20);
    lv_obj_set_style_bg_opa(bar, LV_OPA_TRANSP, LV_PART_INDICATOR);
    lv_obj_set_style_bg_img_src(bar, &img, LV_PART_INDICATOR);
    lv_obj_set_style_bg_img_tiled(bar, 0, LV_PART_INDICATOR);
    lv_wid_bar_set_value(bar, 50);
    redraw_all();
    // The picture is fixed to the track and not scaled to the fill: x = 120 shows source column
    // 100 of row 10, 300 + 7000 = 7300, made odd as 7301.
    for (int x : {20, 60, 120})
        EXPECT_EQ(px(x, 30), (uint16_t)(((x - 20) * 3 + 10 * 700) | 1)) << x;
    EXPECT_EQ(px(121, 30), RED);
}

TEST_F(Bar, ValueAndRangeSetters)
{
    lv_obj_t *bar = make(20, 20, 200, 20);
    lv_wid_bar_set_value(bar, 150);
    EXPECT_EQ(lv_wid_bar_get_value(bar), 100);
    lv_wid_bar_set_value(bar, -5);
    EXPECT_EQ(lv_wid_bar_get_value(bar), 0);
    lv_wid_bar_set_range(bar, 10, 50);
    EXPECT_EQ(lv_wid_bar_get_value(bar), 10);
    lv_wid_bar_set_value(bar, 70);
    lv_wid_bar_set_range(bar, 0, 30);
    EXPECT_EQ(lv_wid_bar_get_value(bar), 30);

    // The same value or range invalidates nothing.
    refresh();
    // The refresh above emptied the list of pending areas, so inv_p counts just what these two
    // calls add.
    lv_wid_bar_set_value(bar, 30);
    lv_wid_bar_set_range(bar, 0, 30);
    EXPECT_EQ(disp->inv_p, 0);

    // A long range does not overflow the fill.
    lv_wid_bar_set_range(bar, INT32_MIN, INT32_MAX);
    // The span is 2^32 - 1, too big for 32 bits; 0 lies halfway, so the fill is 100 of 200.
    lv_wid_bar_set_value(bar, 0);
    lv_area_t a;
    lv_wid_bar_get_indic_area(bar, &a);
    EXPECT_EQ(a.x2, 20 + 100);
}

TEST_F(Bar, CoverCheckAndExtraDrawSize)
{
    lv_obj_t *bar = make(20, 20, 200, 20);
    lv_area_t inner = {40, 25, 60, 30};
    lv_cover_check_info_t info{LV_COVER_RES_COVER, &inner};
    // The sender presets the result to COVER and the bar may lower it. At 99 percent the track no
    // longer fills the object, so what lies behind must be drawn.
    lv_event_send(bar, LV_EVENT_COVER_CHECK, &info);
    EXPECT_EQ(info.res, LV_COVER_RES_COVER);
    lv_wid_bar_set_width_pct(bar, 99);
    info.res = LV_COVER_RES_COVER;
    lv_event_send(bar, LV_EVENT_COVER_CHECK, &info);
    EXPECT_EQ(info.res, LV_COVER_RES_NOT_COVER);

    // A style for every part (LV_PART_ANY) is no part's style: the main opacity stays.
    lv_obj_set_style_opa(bar, 100, 0);
    lv_obj_set_style_opa(bar, LV_OPA_COVER, LV_PART_ANY);
    EXPECT_EQ(lv_obj_get_style_opa(bar, LV_PART_MAIN), 100);

    // A negative pad pushes the indicator 6 pixels out of the object, and the redrawn margin has
    // to grow by as much.
    lv_obj_set_style_pad_left(bar, -6, 0);
    lv_obj_refresh_ext_draw_size(bar);
    EXPECT_EQ(_lv_obj_get_ext_draw_size(bar), 6);
}

} // namespace
