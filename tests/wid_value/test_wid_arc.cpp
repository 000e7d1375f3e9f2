// The arc type through the page build, the finder and a dragging pointer.
#include <cmath>

#include "hmi/wid/hmi_wid/wid_arc.h"
#include "hmi/wid/lv_wid/lv_wid_arc.h"
#include "support/pkg_writer_value.h"
#include "wid_value_env.h"

namespace {

using valuetest::ValueEnv;

// Builds arc widgets from package records and compares what the finder reports with the fields of
// the LVGL object behind them. colour_arc supplies a plain record that the page tests adjust or
// use as it is. The drag test moves a simulated finger through pagetest::touch while run passes
// the time, and the value code leaves its proof in the page's background colour. The last test
// calls the type's functions directly on a zeroed record.
constexpr uint16_t RED = 0xF800, GREEN = 0x07E0, BLUE = 0x001F;

// A colour arc 0..100 at 0: ring RED, indicator GREEN, knob BLUE; the value code copies "val" into
// page0.bg.color.
pkgw::arc_rec colour_arc(const char *name, uint8_t id, int16_t x, int16_t y, int16_t w, int16_t h)
{
    // The code text is made from the name here: "arc1" gives "page0.bg.color=arc1.val;", so
    // changing .name afterwards would leave the code reading another widget.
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
            .val = 0};
}

class ArcType : public ValueEnv {};

TEST_F(ArcType, BuiltSquareWithItsWidthsAndAngles)
{
    // The uneven 120 by 80 makes the shorter side win: the arc becomes 80 square, and barw 100 is
    // cut to 40, half of that side, while kbw 30 stays.
    pkgw::arc_rec a = colour_arc("arc1", 1, 0, 0, 120, 80);
    a.barw = 100;
    a.kbw = 30;
    a.val = 500;
    pkgw::arc_rec b = colour_arc("arc2", 2, 80, 0, 80, 80);
    b.kbw = 30;
    b.dir = 1; // counter-clockwise
    build({pkgw::arc_record(a), pkgw::arc_record(b)});
    lv_obj_t *o = obj(1);
    ASSERT_NE(o, nullptr);
    lv_obj_update_layout(o);
    EXPECT_EQ(lv_obj_get_width(o), 80);
    EXPECT_EQ(value_of("arc1.w"), 80);
    EXPECT_EQ(value_of("arc1.barw"), 40);
    EXPECT_EQ(value_of("arc1.kbw"), 30);
    EXPECT_EQ(lv_obj_get_style_arc_width(o, LV_PART_INDICATOR), 40);
    EXPECT_EQ(value_of("arc1.val"), 100); // above the maximum
    lv_arc_t *arc = (lv_arc_t *)o;
    EXPECT_EQ(arc->bg_angle_start, 0);
    EXPECT_EQ(arc->bg_angle_end, 270);
    EXPECT_EQ(arc->rotation, 135);

    lv_obj_t *p = obj(2);
    EXPECT_EQ(lv_obj_get_style_pad_left(p, LV_PART_KNOB), 10);
    lv_arc_t *rev = (lv_arc_t *)p;
    EXPECT_EQ(rev->type, LV_ARC_MODE_REVERSE);
    // Unlike the clockwise arc, this one has no rotation: 315 through 0 to 225 is again a sweep of
    // 270 degrees.
    EXPECT_EQ(rev->bg_angle_start, 315);
    EXPECT_EQ(rev->bg_angle_end, 225);
    EXPECT_EQ(rev->rotation, 0);
    EXPECT_EQ(rev->indic_angle_start, 225); // value 0: empty at the end
}

TEST_F(ArcType, DraggingRunsTheValueCodeWithTheNewValue)
{
    build({pkgw::arc_record(colour_arc("arc1", 1, 10, 5, 80, 80))});
    EXPECT_EQ(value_of("arc1.val"), 0);
    // Clockwise from the start (135 degrees) towards the top, radius 35 about (50, 45).
    for (int deg = 140; deg <= 270; deg += 10) {
        // Screen y grows downwards, so a growing angle moves clockwise; 140 degrees gives the
        // point (23, 67), at the lower left.
        double r = deg * 3.14159265358979 / 180.0;
        pagetest::touch = {true, (lv_coord_t)std::lround(50 + 35 * std::cos(r)),
                           (lv_coord_t)std::lround(45 + 35 * std::sin(r))};
        run(30);
    }
    pagetest::touch.pressed = false;
    run(60);
    i32 v = value_of("arc1.val");
    // The finger stops 135 degrees into the 270 degree sweep, which is value 50; the range allows
    // for lag and rounding.
    EXPECT_GT(v, 30);
    EXPECT_LE(v, 51);
    EXPECT_EQ(value_of("page0.bg.color"), v);
    EXPECT_EQ(lv_wid_arc_get_value(obj(1)), v);
}

TEST(ArcRecords, MissingPiecesBuildNothing)
{
    wid_arc_t a{};
    EXPECT_EQ(wid_arc_create(nullptr, &a), nullptr);
    wid_var_ref_t ref{};
    ASSERT_EQ(wid_arc_var_find(&a, nullptr, "bg.color2", &ref), 0);
    EXPECT_EQ(ref.field, (void *)&a.bg.color2);
    EXPECT_NE(wid_arc_var_find(&a, nullptr, "knob_r", &ref), 0);
    wid_arc_var_set(&a, nullptr, &ref);
    wid_arc_start(&a, nullptr);
    wid_arc_pic_cache(&a, 1);
}

} // namespace
