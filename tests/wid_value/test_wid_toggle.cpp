// The check box and switch types through the page build, the finder and touches.

#include "hmi/wid/hmi_wid/wid_checkbox.h"
#include "hmi/wid/hmi_wid/wid_switch.h"
#include "hmi/wid/lv_wid/lv_wid_check.h"
#include "hmi/wid/lv_wid/lv_wid_switch.h"
#include "support/pkg_writer_value.h"
#include "wid_value_env.h"

namespace {

using valuetest::ValueEnv;

// RGB565 values at full intensity. All four differ, so one pixel read from a frame tells which
// part was drawn and, for the switch, in which state.
constexpr uint16_t RED = 0xF800, GREEN = 0x07E0, BLUE = 0x001F, YELLOW = 0xFFE0;

// A check box record: box RED, mark BLUE; its codes write 10 (unchecked) or 11 (checked) into page0.bg.color.
pkgw::record checkbox(const char *name, uint8_t id, int16_t x, int16_t y, int16_t w, int16_t h)
{
    // Shape 1 gives the square box. The corner pixel checks depend on it, since shape 0 makes the
    // box round.
    return pkgw::checkbox_record({.name = name, .id = id, .x = x, .y = y, .w = w, .h = h, .color = RED,
                                  .color2 = BLUE, .off_code = "page0.bg.color=10;", .on_code = "page0.bg.color=11;",
                                  .shape = 1});
}

// A switch record: off track RED / knob GREEN, on track BLUE / knob YELLOW; codes as the check box's.
pkgw::record switch_rec(const char *name, uint8_t id, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t size)
{
    return pkgw::switch_record({.name = name, .id = id, .x = x, .y = y, .w = w, .h = h, .color = RED,
                                .color2 = GREEN, .on_color = BLUE, .on_color2 = YELLOW,
                                .off_code = "page0.bg.color=10;", .on_code = "page0.bg.color=11;", .size = size});
}

class Toggle : public ValueEnv {};

TEST_F(Toggle, CheckBoxIsBuiltSquareAndTouchesRunItsCodes)
{
    // The record is deliberately not square: 40 x 30 comes out as 30 x 30, the shorter side, and
    // the script sees the reduced width too. The box then covers 10..39 both ways, so (11, 11) is
    // just inside its corner and (25, 25) is near its centre.
    build({checkbox("cb1", 1, 10, 10, 40, 30)});
    lv_obj_t *cb = obj(1);
    ASSERT_NE(cb, nullptr);
    EXPECT_TRUE(lv_obj_check_type(cb, &lv_wid_check_class));
    lv_obj_update_layout(cb);
    EXPECT_EQ(lv_obj_get_width(cb), 30);
    EXPECT_EQ(lv_obj_get_height(cb), 30);
    EXPECT_EQ(value_of("cb1.w"), 30);
    EXPECT_EQ(value_of("cb1.val"), 0);
    auto f = frame();
    EXPECT_EQ(at(f, 11, 11), RED);
    EXPECT_EQ(at(f, 25, 25), RED);

    // The page colour serves as the trace of the codes: 11 after this click shows that the checked
    // code ran, and 10 after the next that the unchecked one did.
    click(25, 25);
    EXPECT_TRUE(lv_obj_has_state(cb, LV_STATE_CHECKED));
    EXPECT_EQ(value_of("cb1.val"), 1);
    EXPECT_EQ(value_of("page0.bg.color"), 11);
    f = frame();
    EXPECT_EQ(at(f, 25, 25), BLUE);
    EXPECT_EQ(at(f, 11, 11), RED);

    click(25, 25);
    EXPECT_FALSE(lv_obj_has_state(cb, LV_STATE_CHECKED));
    EXPECT_EQ(value_of("page0.bg.color"), 10);
}

TEST_F(Toggle, ScriptWritesSetTheStateWithoutCode)
{
    build({checkbox("cb1", 1, 10, 10, 30, 30), switch_rec("sw1", 2, 60, 10, 60, 30, 80)});
    EXPECT_EQ(store("cb1.val", 1), 0);
    EXPECT_TRUE(lv_obj_has_state(obj(1), LV_STATE_CHECKED));
    EXPECT_EQ(store("sw1.val", 1), 0);
    EXPECT_TRUE(lv_obj_has_state(obj(2), LV_STATE_CHECKED));
    // Still the white the page was built with. Had either code run for the two stores above, 10 or
    // 11 would be here.
    EXPECT_EQ(value_of("page0.bg.color"), 0xFFFF);
    // Out of range: refused and kept within it.
    EXPECT_EQ(store("sw1.val", 2), -1);
    EXPECT_EQ(value_of("sw1.val"), 1);
    // store() gives -99 when the name is not found, so -1 means the width was found and the write
    // itself refused.
    EXPECT_EQ(store("cb1.w", 50), -1);
    EXPECT_EQ(value_of("cb1.w"), 30);
    // Colours and shapes are written through their groups.
    EXPECT_EQ(store("cb1.bg.color2", GREEN), 0);
    EXPECT_EQ(store("cb1.shape", 0), 0);
    EXPECT_EQ(lv_obj_get_style_radius(obj(1), LV_PART_MAIN), LV_RADIUS_CIRCLE);
    auto f = frame();
    // The mark shows only because val was set to 1 earlier in this test; unchecked, this pixel
    // would have the box colour.
    EXPECT_EQ(at(f, 25, 25), GREEN);
    EXPECT_NE(at(f, 10, 10), RED); // the round box leaves its corner
}

TEST_F(Toggle, SwitchKnobSitsAtTheEndItsStateNames)
{
    build({switch_rec("sw1", 1, 10, 10, 60, 30, 80), switch_rec("sw2", 2, 100, 10, 30, 80, 100)});
    lv_obj_t *sw = obj(1);
    ASSERT_NE(sw, nullptr);
    EXPECT_TRUE(lv_obj_check_type(sw, &lv_wid_switch_class));
    auto f = frame();
    lv_area_t k;
    lv_wid_switch_get_knob_area(sw, &k);
    // LVGL areas include both end pixels, so 13..37 is a knob 25 pixels wide, starting 3 pixels in
    // from the track's left edge at 10.
    EXPECT_EQ(k.x1, 13);
    EXPECT_EQ(k.x2, 37);
    EXPECT_EQ(at(f, 25, 25), GREEN);
    EXPECT_EQ(at(f, 55, 25), RED);

    click(40, 25);
    EXPECT_EQ(value_of("sw1.val"), 1);
    EXPECT_EQ(value_of("page0.bg.color"), 11);
    f = frame();
    // The ends have swapped roles: x = 55 is now under the knob and x = 20 on bare track.
    EXPECT_EQ(at(f, 55, 25), YELLOW);
    EXPECT_EQ(at(f, 20, 25), BLUE);

    // Upright: off at the bottom, on at the top.
    f = frame();
    // The second switch is taller than wide, which makes it upright. It covers y 10..89, so 75 is
    // near the bottom end and 20 near the top.
    EXPECT_EQ(at(f, 115, 75), GREEN);
    EXPECT_EQ(at(f, 115, 20), RED);
    click(115, 50);
    f = frame();
    EXPECT_EQ(at(f, 115, 20), YELLOW);
    EXPECT_EQ(at(f, 115, 75), BLUE);
    click(115, 50);
    EXPECT_EQ(value_of("sw2.val"), 0);
    EXPECT_EQ(value_of("page0.bg.color"), 10);
}

TEST_F(Toggle, UntouchableSwitchIgnoresTouches)
{
    pkgw::record r = switch_rec("sw1", 1, 10, 10, 60, 30, 80);
    r.base(1, 255, 0);
    build({r});
    // The same geometry and click point turn the switch on in the knob test, so the base values
    // set above are what make the difference here.
    click(40, 25);
    EXPECT_EQ(value_of("sw1.val"), 0);
    EXPECT_EQ(value_of("page0.bg.color"), 0xFFFF);
}

TEST(ToggleRecords, ValWithoutAnObjectIsTheRecordsAndMissingPiecesBuildNothing)
{
    wid_checkbox_t cb{};
    cb.val = 1;
    wid_var_ref_t ref{};
    // With no object to ask for its state, the finder points the reference at the record's own
    // val, which is then read back through the field pointer and the descriptor's type.
    ASSERT_EQ(wid_checkbox_var_find(&cb, nullptr, "val", &ref), 0);
    EXPECT_EQ(wid_com_attr_val_get(ref.field, (u8)ref.dsc->type), 1);
    wid_switch_t sw{};
    sw.val = 1;
    ASSERT_EQ(wid_switch_var_find(&sw, nullptr, "val", &ref), 0);
    EXPECT_EQ(wid_com_attr_val_get(ref.field, (u8)ref.dsc->type), 1);
    ASSERT_EQ(wid_switch_var_find(&sw, nullptr, "bg2.color2", &ref), 0);
    // The reference points into the record itself, not to a copy, so it is valid only as long as
    // sw lives.
    EXPECT_EQ(ref.field, (void *)&sw.bg2.color2);
    EXPECT_EQ(wid_checkbox_create(nullptr, &cb), nullptr);
    EXPECT_EQ(wid_switch_create(nullptr, &sw), nullptr);
    // Setting and starting without an object do nothing.
    wid_switch_var_set(&sw, nullptr, &ref);
    wid_switch_start(&sw, nullptr);
    wid_checkbox_start(&cb, nullptr);
}

} // namespace
