// The bar and slider types through the page build, the finder and a dragging pointer.

#include "hmi/wid/hmi_wid/wid_bar.h"
#include "hmi/wid/hmi_wid/wid_slider.h"
#include "hmi/wid/lv_wid/lv_wid_slider.h"
#include "support/pkg_writer_value.h"
#include "wid_value_env.h"

namespace {

using valuetest::ValueEnv;

constexpr uint16_t RED = 0xF800, GREEN = 0x07E0, BLUE = 0x001F;

// A colour bar: track RED, indicator GREEN.
pkgw::record bar_rec(const char *name, uint8_t id, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t dir, uint8_t val)
{
    return pkgw::bar_record({.name = name, .id = id, .x = x, .y = y, .w = w, .h = h, .color = RED, .color2 = GREEN,
                             .dir = dir, .val = val});
}

// A colour slider 0..100 at 0, full thickness: track RED, indicator GREEN, knob BLUE; the value code
// copies "val" into page0.bg.color.
pkgw::slider_rec colour_slider(const char *name, uint8_t id, int16_t x, int16_t y, int16_t w, int16_t h)
{
    return {.name = name,
            .id = id,
            .x = x,
            .y = y,
            .w = w,
            .h = h,
            .color = RED,
            .color1 = GREEN,
            .color2 = BLUE,
            .value_code = std::string("page0.bg.color=") + name + ".val;",
            .bgw = 100,
            .val = 0};
}

class BarTypes : public ValueEnv {
  protected:
    // A press held at each point in turn for one read, then released.
    void drag(std::initializer_list<lv_point_t> points)
    {
        for (const lv_point_t &p : points) {
            pagetest::touch = {true, p.x, p.y};
            run(30);
        }
        pagetest::touch.pressed = false;
        run(60);
    }
};

TEST_F(BarTypes, BarFillsByValueAndDirection)
{
    build({bar_rec("bar1", 1, 10, 10, 100, 10, 0, 50), bar_rec("bar2", 2, 10, 30, 100, 10, 1, 50),
           bar_rec("bar3", 3, 130, 10, 10, 80, 0, 25)});
    auto f = frame();
    EXPECT_EQ(at(f, 20, 15), GREEN);
    EXPECT_EQ(at(f, 100, 15), RED);
    EXPECT_EQ(at(f, 20, 35), RED);
    EXPECT_EQ(at(f, 100, 35), GREEN);
    EXPECT_EQ(at(f, 135, 85), GREEN); // from the bottom
    EXPECT_EQ(at(f, 135, 20), RED);

    // A script moves the fill.
    EXPECT_EQ(store("bar1.val", 80), 0);
    f = frame();
    EXPECT_EQ(at(f, 85, 15), GREEN);
    EXPECT_EQ(store("bar1.val", 101), -1);
    EXPECT_EQ(value_of("bar1.val"), 100);
    EXPECT_EQ(lv_wid_bar_get_value(obj(1)), 100);

    // A script writing the background applies it as a two-state background first: the indicator's
    // value also lands on the pressed track.
    EXPECT_EQ(store("bar1.bg.color2", BLUE), 0);
    lv_style_value_t v;
    ASSERT_EQ(lv_obj_get_local_style_prop(obj(1), LV_STYLE_BG_COLOR, &v, LV_PART_MAIN | LV_STATE_PRESSED), LV_RES_OK);
    EXPECT_EQ(v.color.full, BLUE);
    f = frame();
    EXPECT_EQ(at(f, 85, 15), BLUE);
}

TEST_F(BarTypes, SliderCreationBringsValuesIntoRange)
{
    pkgw::slider_rec s = colour_slider("sl1", 1, 10, 40, 100, 20);
    s.min = 50;
    s.val = 30;
    pkgw::slider_rec bad = colour_slider("sl2", 2, 10, 70, 100, 20);
    bad.bgw = 150; // bgw and size out of range: defaults
    bad.size = 120;
    pkgw::slider_rec pic = colour_slider("sl3", 3, 120, 10, 20, 80);
    pic.bg_type = 1;
    pic.bgw = 40;
    pic.size = 50;
    pic.rad = 9;
    build({pkgw::slider_record(s), pkgw::slider_record(bad), pkgw::slider_record(pic)});
    EXPECT_EQ(value_of("sl1.val"), 50);
    EXPECT_EQ(lv_wid_bar_get_value(obj(1)), 50);
    EXPECT_EQ(value_of("sl2.bgw"), 25);
    EXPECT_EQ(value_of("sl2.size"), 100);
    EXPECT_EQ(((lv_wid_bar_t *)obj(2))->width_pct, 25);
    EXPECT_EQ(value_of("sl3.bgw"), 100);
    EXPECT_EQ(value_of("sl3.shape"), 1);
    EXPECT_EQ(value_of("sl3.size"), 100);
    EXPECT_EQ(value_of("sl3.rad"), 0);
    EXPECT_EQ(value_of("sl3.bg.type"), 1);
    EXPECT_EQ(store("sl3.bg.type", 0), -1);

    // A script beyond the maximum lands on it.
    EXPECT_EQ(store("sl1.val", 500), 0);
    EXPECT_EQ(value_of("sl1.val"), 100);
    EXPECT_EQ(lv_wid_bar_get_value(obj(1)), 100);
}

TEST_F(BarTypes, SliderLooksByThicknessAndKnobSize)
{
    pkgw::slider_rec s = colour_slider("sl1", 1, 10, 30, 120, 40);
    s.bgw = 25;
    s.size = 50;
    s.val = 50;
    build({pkgw::slider_record(s)});
    auto f = frame();
    // Track 10 rows thick: 15 cut at top and bottom.
    EXPECT_EQ(at(f, 100, 44), 0xFFFF);
    EXPECT_EQ(at(f, 100, 45), RED);
    EXPECT_EQ(at(f, 100, 54), RED);
    EXPECT_EQ(at(f, 100, 55), 0xFFFF);
    // The knob: 20 across at the fill's end (x 70), round.
    lv_area_t k = ((lv_wid_slider_t *)obj(1))->knob_area;
    EXPECT_EQ(lv_area_get_width(&k), 20);
    EXPECT_EQ(lv_area_get_height(&k), 20);
    EXPECT_EQ(at(f, 70, 50), BLUE);
}

TEST_F(BarTypes, DraggingRunsTheValueCodeWithTheNewValue)
{
    build({pkgw::slider_record(colour_slider("sl1", 1, 10, 40, 100, 20))});
    drag({{10, 50}, {30, 50}, {60, 50}, {85, 50}});
    EXPECT_EQ(value_of("sl1.val"), 75);
    EXPECT_EQ(value_of("page0.bg.color"), 75);
    // Released: the value stays, no code ran after the last change.
    EXPECT_EQ(store("page0.bg.color", 1), 0);
    run(60);
    EXPECT_EQ(value_of("page0.bg.color"), 1);
}

TEST(BarRecords, MissingPiecesBuildNothing)
{
    wid_bar_t bar{};
    wid_slider_t s{};
    EXPECT_EQ(wid_bar_create(nullptr, &bar), nullptr);
    EXPECT_EQ(wid_slider_create(nullptr, &s), nullptr);
    wid_var_ref_t ref{};
    ASSERT_EQ(wid_slider_var_find(&s, nullptr, "bg.pic2", &ref), 0);
    EXPECT_EQ(ref.field, (void *)&s.bg.color2);
    wid_slider_var_set(&s, nullptr, &ref);
    wid_bar_start(&bar, nullptr);
    wid_slider_pic_cache(&s, 0);
    wid_bar_pic_cache(nullptr, 0);
}

} // namespace
