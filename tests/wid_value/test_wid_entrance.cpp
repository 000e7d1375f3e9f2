// The value types start with their entrance effect when their page is shown: a check box slides in from
// the right to its place, a switch fades in to its opacity; the records keep their coordinates.

#include "wid_value_env.h"

namespace {

using valuetest::ValueEnv;

class Entrance : public ValueEnv {};

TEST_F(Entrance, ValueWidgetsSlideAndFadeIn)
{
    // Check box at (10, 10): from the right (type 4), 300 ms; switch at (60, 10), opacity 200: fade in.
    pkgw::record cb(3, 49);
    cb.name("cb1").base(1).coord(10, 10, 30, 30).put8(31, 4).put16(32, 300).put8(34, 0);
    pkgw::record sw(4, 53);
    sw.name("sw1").base(2, 200).coord(60, 10, 60, 30).put8(35, 13).put16(36, 300).put8(38, 0);
    build({cb, sw});
    lv_obj_t *c = obj(1);
    lv_obj_t *s = obj(2);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(s, nullptr);
    // A third of the way: between the screen's right edge and its place, still fading.
    run(100);
    lv_obj_update_layout(c);
    EXPECT_GT(lv_obj_get_x(c), 10);
    EXPECT_LT(lv_obj_get_x(c), W);
    EXPECT_EQ(lv_obj_get_x(s), 60);
    EXPECT_LT(lv_obj_get_style_opa(s, 0), 200);
    EXPECT_EQ(value_of("cb1.x"), 10);
    run(200);
    lv_obj_update_layout(c);
    EXPECT_EQ(lv_obj_get_x(c), 10);
    EXPECT_EQ(lv_obj_get_y(c), 10);
    EXPECT_EQ(lv_obj_get_style_opa(s, 0), 200);
    EXPECT_EQ(value_of("cb1.x"), 10);
    EXPECT_EQ(value_of("sw1.opa"), 200);
}

} // namespace
