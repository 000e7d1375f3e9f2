// The needle: line ends, picture placement and angles, the turned placement, redrawing on a change and
// pictures that cannot be decoded.
#include "hmi/wid/lv_wid/lv_wid_needle.h"

#include "lv_wid_env.h"

namespace {

using namespace lvwid;

// A 200 x 200 gauge at (60, 20): centre (160, 120).
class Needle : public LvWidEnv {
  protected:
    // Start distance and length add up along the needle: r_mod 10 and length 80 give a line from
    // 10 to 90 pixels off the centre. The value stays at 0, so rotation alone sets the first
    // direction.
    lv_obj_t *make_line(i16 length, i16 width, i16 r_mod, i16 rotation)
    {
        lv_obj_t *n = place(lv_wid_needle_create, 60, 20, 200, 200);
        lv_wid_needle_set_line(n, width, col(GREEN));
        lv_wid_needle_set_length(n, (u16)length);
        lv_wid_needle_set_r_mod(n, r_mod);
        lv_wid_needle_set_rotation(n, rotation);
        return n;
    }
};

// A 40 x 6 red picture.
const lv_img_dsc_t *bar_picture()
{
    // Static storage keeps pixels and descriptor valid after the call, since the needle is given
    // only a pointer to them. 40 x 6 pixels at two bytes each make 480 bytes.
    static std::vector<uint8_t> data(40 * 6 * 2);
    static lv_img_dsc_t img;
    // A null data pointer marks the first call. Later calls return the same filled descriptor.
    if (img.data == nullptr) {
        for (size_t i = 0; i < data.size(); i += 2) {
            // Low byte first, the order in which a 16-bit colour lies in little-endian memory.
            data[i] = (uint8_t)RED;
            data[i + 1] = (uint8_t)(RED >> 8);
        }
        img.header.cf = LV_IMG_CF_TRUE_COLOR;
        img.header.w = 40;
        img.header.h = 6;
        img.data = data.data();
        img.data_size = (uint32_t)data.size();
    }
    return &img;
}

TEST_F(Needle, ClassDefaults)
{
    lv_obj_t *n = lv_wid_needle_create(scr);
    auto *d = (lv_wid_needle_t *)n;
    EXPECT_EQ(d->min, 0);
    EXPECT_EQ(d->max, 360);
    EXPECT_EQ(d->angle_range, 360);
    EXPECT_EQ(d->rotation, 0);
    EXPECT_EQ(d->value, 0);
    EXPECT_EQ(d->kind, LV_WID_NEEDLE_KIND_PIC);
    EXPECT_EQ(d->src, nullptr);
    EXPECT_EQ(lv_obj_get_style_bg_opa(n, LV_PART_MAIN), LV_OPA_TRANSP);
    // Give the object a real area, so that an empty screen comes from the absent picture and not
    // from an empty object.
    lv_obj_set_size(n, 100, 100);
    redraw_all(); // no picture: nothing drawn
    EXPECT_EQ(count(BLACK, 0, 0, W - 1, H - 1), W * H);
}

TEST_F(Needle, LineEndsAtTheValuesAngle)
{
    // Angles run clockwise from the right because y grows downwards: rotation 270 plus value 0
    // points up, rotation 0 plus value 90 points down. With r_mod 10 and length 80 the ends lie 10
    // and 90 pixels from (160, 120), for example at x 170 and 250.
    struct Case {
        i16 rotation;
        i32 value;
        lv_point_t p1, p2;
    } cases[] = {
        {270, 90, {170, 120}, {250, 120}}, // 360: right
        {270, 0, {160, 110}, {160, 30}},   // up
        {0, 90, {160, 130}, {160, 210}},   // down
        {0, 180, {150, 120}, {70, 120}},   // left
        {0, 720, {170, 120}, {250, 120}},  // the value is kept within the range
    };
    for (const auto &c : cases) {
        lv_obj_t *n = make_line(80, 3, 10, c.rotation);
        lv_wid_needle_set_value(n, c.value);
        lv_point_t p1, p2;
        // The end points are computed from the angle passed in, so the geometry is checked here
        // without drawing anything.
        lv_wid_needle_get_line_points(n, lv_wid_needle_get_angle(n, c.value), &p1, &p2);
        EXPECT_EQ(p1.x, c.p1.x) << c.rotation << " " << c.value;
        EXPECT_EQ(p1.y, c.p1.y) << c.rotation << " " << c.value;
        EXPECT_EQ(p2.x, c.p2.x) << c.rotation << " " << c.value;
        EXPECT_EQ(p2.y, c.p2.y) << c.rotation << " " << c.value;
        lv_obj_del(n);
    }

    lv_obj_t *n = make_line(80, 3, 10, 270);
    lv_wid_needle_set_value(n, 90);
    redraw_all();
    EXPECT_EQ(px(200, 120), GREEN);
    // x 165 lies in the gap of 10 pixels that r_mod leaves between the centre and the line's start
    // at 170.
    EXPECT_EQ(px(165, 120), BLACK);
    EXPECT_EQ(px(160, 120), BLACK);

    // No extra draw size: a needle longer than the object is cut at its edge.
    lv_wid_needle_set_length(n, 150);
    redraw_all();
    // The line would now end at 160 + 10 + 150 = 320, but the object's last column is 60 + 200 - 1
    // = 259.
    EXPECT_EQ(px(259, 120), GREEN);
    EXPECT_EQ(px(260, 120), BLACK);
}

TEST_F(Needle, OpacityIsTheMainPartsScaledByTheNeedles)
{
    lv_obj_t *n = make_line(80, 3, 0, 0);
    lv_obj_set_style_opa(n, LV_OPA_50, 0);
    redraw_all();
    // With rotation, value and start distance all 0 the line runs right from the centre, so (200,
    // 120) lies on it.
    uint16_t half = px(200, 120);
    EXPECT_NE(half, GREEN);
    EXPECT_NE(half, BLACK);
    ((lv_wid_needle_t *)n)->opa = LV_OPA_50;
    redraw_all();
    uint16_t quarter = px(200, 120);
    EXPECT_NE(quarter, BLACK);
    // Green occupies bits 5 to 10 of a 16-bit pixel. Two half opacities multiply, so the full 63
    // falls to about 31 and then to about 15.
    EXPECT_LT((quarter >> 5) & 0x3F, (half >> 5) & 0x3F);
}

TEST_F(Needle, CentreUsesTheContentWidthOnBothAxes)
{
    lv_obj_t *n = place(lv_wid_needle_create, 60, 20, 200, 100);
    lv_obj_set_style_pad_all(n, 10, 0);
    lv_obj_update_layout(n);
    lv_point_t c;
    lv_wid_needle_get_center(n, &c);
    EXPECT_EQ(c.x, 70 + 90);
    // Half the content width, (200 - 20) / 2 = 90, is added on the y axis too. Half the content
    // height would be 40 and give 70 instead of 120.
    EXPECT_EQ(c.y, 30 + 90);
}

TEST_F(Needle, MovingTheNeedleLeavesNoTrace)
{
    lv_obj_t *n = make_line(80, 3, 10, 0);
    redraw_all();
    EXPECT_GT(count(GREEN, 170, 110, 250, 130), 150);
    lv_wid_needle_set_value(n, 180);
    refresh();
    // The line pointed right at value 0 and points left at 180. Green left over from 161 on would
    // mean that the old place was not redrawn.
    EXPECT_EQ(count(GREEN, 161, 0, W - 1, H - 1), 0);
    EXPECT_GT(count(GREEN, 70, 110, 150, 130), 150);

    // Length and start distance are stored without redrawing.
    EXPECT_EQ(disp->inv_p, 0);
    lv_wid_needle_set_length(n, 20);
    lv_wid_needle_set_r_mod(n, 0);
    // inv_p counts LVGL's pending invalid areas. Since it stays 0, a caller has to invalidate the
    // needle, or change something that does, before a new length or start distance shows.
    EXPECT_EQ(disp->inv_p, 0);
}

TEST_F(Needle, PictureAngleIsReducedOnce)
{
    // One turn at most is added or removed: 370 becomes 10 degrees and -10 becomes 350, while 720
    // only comes down to 360. 360 itself stays 3600 tenths and does not become 0.
    struct Case {
        i32 angle;
        u16 tenths;
    } cases[] = {{0, 0}, {90, 900}, {360, 3600}, {370, 100}, {720, 3600}, {-10, 3500}};
    for (const auto &c : cases)
        EXPECT_EQ(lv_wid_needle_pic_angle(c.angle), c.tenths) << c.angle;
}

TEST_F(Needle, TurnedPlacementOfThePicture)
{
    // Rotation 1 maps (x, y) to (y, 319 - x): columns 10 to 29 become rows 290 to 309. Rotation 3
    // maps it to (239 - y, x): rows 20 to 59 become columns 180 to 219. In each case the pivot
    // stays the centre minus the area's top left corner, as in 304 - 290 = 14. Rotations 0 and 2
    // change nothing.
    struct Case {
        int rotation;
        lv_area_t area;
        lv_point_t centre, pivot;
    } cases[] = {
        {0, {10, 20, 29, 59}, {15, 30}, {5, 10}},
        {2, {10, 20, 29, 59}, {15, 30}, {5, 10}},
        {1, {20, 290, 59, 309}, {30, 304}, {10, 14}},
        {3, {180, 10, 219, 29}, {209, 15}, {29, 5}},
    };
    for (const auto &c : cases) {
        // The function turns its arguments in place, so each case starts from fresh copies.
        lv_area_t a = {10, 20, 29, 59};
        lv_point_t centre = {15, 30}, pivot = {5, 10};
        lv_wid_needle_pic_turn(&a, &centre, &pivot, c.rotation);
        EXPECT_TRUE(_lv_area_is_equal(&a, &c.area)) << c.rotation;
        EXPECT_EQ(centre.x, c.centre.x) << c.rotation;
        EXPECT_EQ(centre.y, c.centre.y) << c.rotation;
        EXPECT_EQ(pivot.x, c.pivot.x) << c.rotation;
        EXPECT_EQ(pivot.y, c.pivot.y) << c.rotation;
    }
}

TEST_F(Needle, PictureTurnsAboutItsPivotOnTheCentre)
{
    lv_obj_t *n = place(lv_wid_needle_create, 60, 20, 200, 200);
    // Pivot (0, 3) is the middle of the picture's left edge. Laid on the centre (160, 120), it
    // puts the 40 x 6 pixels at x 160 to 199 and y 117 to 122.
    lv_wid_needle_set_pic(n, bar_picture(), 0, 3);
    redraw_all();
    lv_area_t a;
    ASSERT_TRUE(bbox(RED, &a));
    EXPECT_EQ(a.x1, 160);
    EXPECT_EQ(a.x2, 199);
    EXPECT_EQ(a.y1, 117);
    EXPECT_EQ(a.y2, 122);

    // A quarter turn points it down; the old place is cleared.
    lv_wid_needle_set_value(n, 90);
    refresh();
    ASSERT_TRUE(bbox(RED, &a));
    // An exact quarter turn would cover x 158 to 163 and y 120 to 159. The limits leave a few
    // pixels for the rounding of the transformation.
    EXPECT_GE(a.x1, 156);
    EXPECT_LE(a.x2, 163);
    EXPECT_GE(a.y1, 119);
    EXPECT_LE(a.y2, 161);
    EXPECT_GE(a.y2, 158);
}

TEST_F(Needle, UndecodablePictureDrawsNothing)
{
    static const uint8_t junk[4] = {1, 2, 3, 4};
    static lv_img_dsc_t bad;
    bad.header.cf = LV_IMG_CF_UNKNOWN;
    bad.data = junk;
    bad.data_size = sizeof(junk);
    // Three ways to fail: a descriptor with an unknown colour format, a path to a file that cannot
    // be opened, and no source at all.
    for (const void *src : {(const void *)&bad, (const void *)"Z:/none.bin", (const void *)nullptr}) {
        lv_obj_t *n = place(lv_wid_needle_create, 60, 20, 200, 200);
        lv_wid_needle_set_pic(n, src, 5, 5);
        lv_wid_needle_set_value(n, 45);
        redraw_all();
        // The whole screen is counted, so a placeholder drawn in place of the picture would fail
        // as well.
        EXPECT_EQ(count(BLACK, 0, 0, W - 1, H - 1), W * H);
        lv_obj_del(n);
    }
}

} // namespace
