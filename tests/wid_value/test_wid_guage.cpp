// The gauge type through the page build and the finder, and its clock hands.

#include "hmi/wid/hmi_wid/wid_guage.h"
#include "hmi/wid/lv_wid/lv_wid_needle.h"
#include "support/pkg_writer_value.h"
#include "wid_value_env.h"

namespace {

using valuetest::ValueEnv;

// Checks where a gauge's needle is drawn by sampling single pixels of a frame, and how a clock
// reading becomes a needle angle. guage_rec gives the gauges one dial and needle shape, so they
// differ in value, start angle and clock role. Values arrive through a script-like store or
// through wid_guage_rtc_update, and are then read back from the record, the object or the picture.
constexpr uint16_t RED = 0xF800, GREEN = 0x07E0;

// A 90 x 90 gauge at (0, 0) on a RED dial with a GREEN line needle 40 long, 3 wide, 5 off the centre.
pkgw::record guage_rec(const char *name, uint8_t id, uint16_t val, uint16_t start, uint8_t rtc)
{
    return pkgw::guage_record({.name = name, .id = id, .bg = RED, .wid = 40, .hig = 3, .rofs = 5, .color = GREEN,
                               .val = val, .start = start, .rtc = rtc});
}

class GuageType : public ValueEnv {};

TEST_F(GuageType, LineNeedleOverTheDialFollowsTheValue)
{
    build({guage_rec("g1", 1, 90, 270, 0)});
    lv_obj_t *g = hmi_var_find_wid_by_id(1);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(((lv_wid_needle_t *)g)->kind, LV_WID_NEEDLE_KIND_LINE);
    auto f = frame();
    EXPECT_EQ(at(f, 2, 2), RED);
    EXPECT_EQ(at(f, 70, 45), GREEN); // 360 degrees: right of the centre, from 5 to 45 pixels
    // Two pixels from the centre at 45, inside the gap of 5 that rofs leaves, so the dial still
    // shows.
    EXPECT_EQ(at(f, 47, 45), RED);
    EXPECT_EQ(store("g1.val", 180), 0);
    f = frame();
    EXPECT_EQ(at(f, 70, 45), RED);
    EXPECT_EQ(at(f, 45, 70), GREEN); // 450 degrees: below
    EXPECT_EQ(store("g1.val", 361), -1);
    EXPECT_EQ(store("g1.style", 1), -1);
    EXPECT_EQ(value_of("g1.px"), 40);
}

TEST_F(GuageType, ClockHandsFollowTheReading)
{
    // The last argument picks the hand: 1 hour, 2 minute, 3 second, 0 none. All start at 7, so a
    // gauge left alone is easy to tell.
    build({guage_rec("h", 1, 7, 270, 1), guage_rec("m", 2, 7, 270, 2), guage_rec("s", 3, 7, 270, 3),
           guage_rec("n", 4, 7, 270, 0)});
    struct tm t {};
    t.tm_hour = 15;
    t.tm_min = 30;
    t.tm_sec = 0;
    for (u8 id = 1; id <= 4; id++)
        wid_guage_rtc_update(hmi_var_find_wid_by_id(id), &t);
    // At 15:30 the hour hand stands at 3 * 30 degrees plus 15 for the half hour, 105; the minute
    // hand at 30 * 6 = 180.
    EXPECT_EQ(value_of("h.val"), 105);
    EXPECT_EQ(value_of("m.val"), 180);
    EXPECT_EQ(value_of("s.val"), 0);
    EXPECT_EQ(value_of("n.val"), 7);
    t.tm_sec = 59;
    for (u8 id = 1; id <= 4; id++)
        wid_guage_rtc_update(hmi_var_find_wid_by_id(id), &t);
    // The minute hand creeps one degree every ten seconds, rounded down: 180 + 59 / 10 = 185.
    EXPECT_EQ(value_of("m.val"), 185);
    EXPECT_EQ(value_of("s.val"), 354);
    EXPECT_EQ(lv_wid_needle_get_value(hmi_var_find_wid_by_id(3)), 354);
    wid_guage_rtc_update(nullptr, &t);
}

TEST_F(GuageType, PictureNeedleWithoutAPictureDrawsNothing)
{
    pkgw::record r = guage_rec("g1", 1, 0, 0, 0);
    r.put8(46, 1).put16(53, 77); // a picture needle: no picture 77
    build({r});
    auto f = frame();
    // A line needle would cover this point at 0 degrees and (45, 70) at 90; both keep the dial's
    // colour.
    EXPECT_EQ(at(f, 70, 45), RED);
    EXPECT_EQ(((lv_wid_needle_t *)hmi_var_find_wid_by_id(1))->src, nullptr);
    EXPECT_EQ(store("g1.val", 90), 0);
    f = frame();
    EXPECT_EQ(at(f, 45, 70), RED);
}

TEST(GuageRecords, MissingPiecesBuildNothing)
{
    wid_guage_t g{};
    EXPECT_EQ(wid_guage_create(nullptr, &g), nullptr);
    wid_var_ref_t ref{};
    ASSERT_EQ(wid_guage_var_find(&g, nullptr, "pic", &ref), 0);
    // The picture number and the colour share one field of the record.
    EXPECT_EQ(ref.field, (void *)&g.color);
    wid_guage_var_set(&g, nullptr, &ref);
    wid_guage_start(&g, nullptr);
    wid_guage_pic_cache(&g, 0);
}

} // namespace
