// The roller widget type on a shown page: the endless wheel's selection by script and by the class,
// the user's choice into the record, the band as drawn, and rebuilds by script.
#include <string>

#include "hmi/core/hmi_font.h"
#include "hmi/wid/hmi_wid/wid_roller.h"
#include "hmi/wid/lv_wid/lv_wid_roller.h"
#include "list_env.h"
#include "support/pkg_font.h"

namespace {

using listtest::ListEnv;

// Each case packs one roller into a small package, loads and shows it, then compares the widget
// object, the script attributes and the drawn pixels. A record from roller() goes through
// show_roller(), which adds the font, makes the roller page 0's widget and hands back the LVGL
// object. From there store(), clicks, drags or the class's own setter change the selection, and
// value_of(), text_of(), frame() or the record read it back. Changes that animate need run()
// before the settled state can be read.
constexpr const char *kDigits = "0\n1\n2\n3\n4\n5\n6\n7\n8\n9";
constexpr const char *kDays = "Mon\nTue\nWed\nThu";
// The roller at (40, 3), 80 x 90, in a 16 px project font: the band's middle at y 48.
constexpr lv_coord_t kMidY = 48;

class WidRoller : public ListEnv {
  protected:
    void TearDown() override
    {
        // The page's styles point at fonts handed out by hmi_font_get(), so the page is unloaded
        // before hmi_font_deinit() takes those fonts down.
        unload();
        hmi_font_deinit();
        ListEnv::TearDown();
    }
    static pkgw::roller_rec roller(const char *options)
    {
        pkgw::roller_rec r = placed(pkgw::roller_rec{}, "r0", 40);
        // Matches the id of the font that show_roller() packs; a test that sets another id gets a
        // roller whose font cannot be found.
        r.font = 1;
        r.options = options;
        return r;
    }
    lv_obj_t *show_roller(const pkgw::roller_rec &r)
    {
        pkgw::package p = package();
        // The glyph list covers the digits and the letters of the four day names. Options with
        // other letters need theirs added here.
        p.fonts = {pkgw::font_from_builtin({.id = 1, .in_ram = 1, .bpp = 8}, &lv_font_montserrat_14,
                                           U"0123456789MonTuesWdhu")};
        p.pages.push_back(page_of(page_rec("page0"), {pkgw::roller_record(r)}));
        // ASSERT macros cannot be used in a function that returns a value, so a failure here is
        // only recorded and the caller goes on with whatever obj() returned.
        EXPECT_EQ(load(p), 0);
        // The fonts come from the loaded package and are needed by the shown page, hence the order
        // load, font set-up, show.
        EXPECT_EQ(hmi_font_init(), 0);
        show(0);
        lv_obj_t *o = obj(1);
        EXPECT_NE(o, nullptr);
        return o;
    }
    static lv_wid_roller_t *cls(lv_obj_t *o)
    {
        // A plain cast to reach the class's own fields; it holds only for an object whose class is
        // lv_wid_roller_class.
        return (lv_wid_roller_t *)o;
    }
};

TEST_F(WidRoller, BuildAppliesTheRecord)
{
    pkgw::roller_rec r = roller(kDays);
    r.val = 2;
    r.space = 3;
    lv_obj_t *o = show_roller(r);
    ASSERT_TRUE(lv_obj_check_type(o, &lv_wid_roller_class));
    EXPECT_EQ(lv_obj_get_style_text_font(o, LV_PART_MAIN), hmi_font_get(1));
    EXPECT_EQ(lv_obj_get_style_text_font(o, LV_PART_SELECTED), hmi_font_get(1));
    EXPECT_EQ(lv_obj_get_style_text_line_space(o, LV_PART_SELECTED), 3);
    EXPECT_EQ(lv_obj_get_style_border_side(o, LV_PART_SELECTED), LV_BORDER_SIDE_TOP | LV_BORDER_SIDE_BOTTOM);
    EXPECT_EQ(lv_wid_roller_get_selected(o), 2);
    EXPECT_EQ(lv_wid_roller_get_option_cnt(o), 4);
    EXPECT_EQ(text_of("r0.str"), "Wed");
}

// One row of the table. val is an option, 0 to 9, while the other three count rows over all five
// copies of the wheel, 0 to 49.
struct EndlessCase {
    u16 before;
    u8 val;
    u16 animated; /**< the row the animated set computes */
    u16 settled;  /**< the row after the animation, and after the widget's own set */
};

class WidRollerEndless : public WidRoller, public ::testing::WithParamInterface<EndlessCase> {};

// Ten options of 16 px with 4 px line space: five copies, the middle one rows 20..29.
TEST_P(WidRollerEndless, SelectionInTheEndlessWheel)
{
    const EndlessCase &c = GetParam();
    pkgw::roller_rec r = roller(kDigits);
    r.mode = 1;
    r.space = 4;
    lv_obj_t *o = show_roller(r);
    ASSERT_EQ(cls(o)->repeat_cnt, 5u);
    lv_wid_roller_set_selected(o, c.before, LV_ANIM_OFF);
    ASSERT_EQ(cls(o)->sel_opt_id, c.before);
    // The animated set goes to the nearest row that carries the value. From row 20, option 8 is 2
    // rows away at 18 but 8 rows away at 28, so the wheel turns back to 18.
    lv_wid_roller_set_selected(o, c.val, LV_ANIM_ON);
    EXPECT_EQ(cls(o)->sel_opt_id, c.animated);
    // Long enough for the animation to end, after which the selection is moved to the same option
    // in the middle copy, such as from 18 to 28.
    run(300);
    EXPECT_EQ(cls(o)->sel_opt_id, c.settled);

    // Puts the wheel back on the start row so that the script write begins where the animated set
    // did. The write needs no run(): the row is already the settled one when it returns.
    lv_wid_roller_set_selected(o, c.before, LV_ANIM_OFF);
    EXPECT_EQ(store("r0.val", c.val), 0);
    EXPECT_EQ(cls(o)->sel_opt_id, c.settled);
    EXPECT_EQ(value_of("r0.val"), c.val);
    EXPECT_EQ(text_of("r0.str"), std::to_string(c.val));
}

// The second and third rows cross a copy's edge, down from 20 to 18 and up from 29 to 30, and are
// then brought back to 28 and 20. The first and last stay inside 20 to 29, so both expected rows
// are equal.
INSTANTIATE_TEST_SUITE_P(Rows, WidRollerEndless,
                         ::testing::Values(EndlessCase{20, 3, 23, 23}, EndlessCase{20, 8, 18, 28},
                                           EndlessCase{29, 0, 30, 20}, EndlessCase{29, 5, 25, 25}));

TEST_F(WidRoller, NormalValueBeyondTheOptionsSelectsTheLast)
{
    lv_obj_t *o = show_roller(roller(kDays));
    // Four options end at index 3, so 9 is cut to 3, and the attribute reads back the cut value
    // rather than the one written.
    EXPECT_EQ(store("r0.val", 9), 0);
    EXPECT_EQ(lv_wid_roller_get_selected(o), 3);
    EXPECT_EQ(value_of("r0.val"), 3);
}

// Clicks on the option under the band walk down to Thu; each settles and reports.
TEST_F(WidRoller, ClicksSettleOnTheFourthDay)
{
    pkgw::roller_rec r = roller(kDays);
    r.click_code = "r0.color=r0.val+100;";
    lv_obj_t *o = show_roller(r);
    const wid_roller_t *rec = (const wid_roller_t *)lv_obj_get_user_data(o);
    for (int i = 1; i <= 3; i++) {
        // One 16 px row under the band's middle, y 64, lies the next option. Once it has settled
        // in the band, the same point holds the option after it, so the loop gives 1, 2 and 3.
        click(80, (lv_coord_t)(kMidY + 16));
        run(300);
        EXPECT_EQ(rec->val, i);
    }
    EXPECT_EQ(rec->color, 103) << "the click code reads the settled option";
    u16 len = 0;
    EXPECT_EQ(text_of("r0.str", &len), "Thu");
    EXPECT_EQ(len, 3);
}

TEST_F(WidRoller, DragSettlesAndReportsWithoutMovingThePage)
{
    lv_obj_t *o = show_roller(roller(kDigits));
    // The finger travels 32 px, two rows, and then rests on the last point so that little speed is
    // left at release. LVGL uses up part of the travel before it takes a press for a scroll, so
    // the check asks for at least one row.
    drag({{80, 80}, {80, 70}, {80, 60}, {80, 50}, {80, 48}, {80, 48}, {80, 48}});
    run(300);
    const wid_roller_t *rec = (const wid_roller_t *)lv_obj_get_user_data(o);
    EXPECT_GE(rec->val, 1);
    EXPECT_EQ(rec->val, lv_wid_roller_get_selected(o));
    EXPECT_EQ(text_of("r0.str"), std::to_string(rec->val));
    EXPECT_EQ(lv_obj_get_scroll_y(lv_scr_act()), 0);
}

// The band's lines in "color", its text in "color2", the others in "color"; "show" 0 drops the lines.
TEST_F(WidRoller, TheBandAsDrawn)
{
    pkgw::roller_rec r = roller(kDigits);
    r.bg = 0xFFFF;
    r.txt_color = 0x07E0;
    r.txt_color2 = 0xF800;
    r.color = 0x001F;
    r.val = 2;
    lv_obj_t *o = show_roller(r);
    lv_area_t band;
    const lv_coord_t d = 16;
    // With the roller at y 3 and 90 high this gives 3 + 45 - 8 = 40, and 56 for the lower line.
    band.y1 = (lv_coord_t)(o->coords.y1 + lv_obj_get_height(o) / 2 - d / 2);
    band.y2 = (lv_coord_t)(band.y1 + d);
    std::vector<uint16_t> f = frame();
    // Column 42 is close to the roller's left edge, away from the centred digits, so it shows
    // either the line or the background.
    EXPECT_EQ(at(f, 42, band.y1), 0x001F);
    EXPECT_EQ(at(f, 42, band.y2), 0x001F);
    int red_in = 0, green_in = 0, green_out = 0;
    for (lv_coord_t y = 3; y < 93; y++)
        for (lv_coord_t x = 40; x < 120; x++) {
            // The two line rows count as outside; they are drawn in a third colour and so add
            // nothing to the green count.
            const bool in = y > band.y1 && y < band.y2;
            red_in += in && at(f, x, y) == 0xF800;
            green_in += in && at(f, x, y) == 0x07E0;
            green_out += !in && at(f, x, y) == 0x07E0;
        }
    // Only pixels of the exact colour count. The smoothed edges of the glyphs are blends and match
    // neither, hence a low threshold instead of a fixed number.
    EXPECT_GT(red_in, 5);
    EXPECT_EQ(green_in, 0);
    EXPECT_GT(green_out, 5);

    EXPECT_EQ(store("r0.show", 0), 0);
    f = frame();
    EXPECT_EQ(at(f, 42, band.y1), 0xFFFF);
    EXPECT_EQ(at(f, 42, band.y2), 0xFFFF);
}

TEST_F(WidRoller, ASpaceWriteRebuildsTheCopies)
{
    pkgw::roller_rec r = roller(kDigits);
    r.mode = 1;
    r.space = 4;
    lv_obj_t *o = show_roller(r);
    EXPECT_EQ(cls(o)->repeat_cnt, 5u);
    EXPECT_EQ(store("r0.val", 4), 0);
    // A row grows from 16 + 4 = 20 px to 16 + 84 = 100 px, and fewer copies are then kept. Three
    // copies make 30 rows with the middle one at 10 to 19, so option 4 moves to row 14.
    EXPECT_EQ(store("r0.space", 84), 0);
    EXPECT_EQ(cls(o)->repeat_cnt, 3u);
    EXPECT_EQ(cls(o)->option_cnt, 30);
    EXPECT_EQ(cls(o)->sel_opt_id, 14);
    EXPECT_EQ(value_of("r0.val"), 4);
}

TEST_F(WidRoller, WithoutAFontTheTextsAreHidden)
{
    pkgw::roller_rec r = roller(kDays);
    // The package holds font 1 only, so this id finds nothing.
    r.font = 5;
    lv_obj_t *o = show_roller(r);
    EXPECT_EQ(lv_obj_get_style_text_opa(o, LV_PART_MAIN), LV_OPA_TRANSP);
    EXPECT_EQ(lv_obj_get_style_text_opa(o, LV_PART_SELECTED), LV_OPA_TRANSP);
    EXPECT_EQ(store("r0.txt.font", 1), 0);
    EXPECT_EQ(lv_obj_get_style_text_opa(o, LV_PART_MAIN), LV_OPA_COVER);
}

TEST_F(WidRoller, AFailedCopyReadsAsEmpty)
{
    pkgw::roller_rec r = roller(kDays);
    r.val = 1;
    show_roller(r);
    {
        // The failure lasts for the inner block. The count shows that the read did run into it,
        // and the same read after the block shows that the selection was left alone.
        fakes::alloc_failure fail(1);
        EXPECT_EQ(text_of("r0.str"), "");
        EXPECT_GE(fail.count(), 1);
    }
    EXPECT_EQ(text_of("r0.str"), "Tue");
}

} // namespace
