// Background pictures of rectangles: the four placements, symbol sources, clipping to the object and the
// screen, empty pictures; the mask-line reversal; the rotation helpers of areas and points.
#include <gtest/gtest.h>

#include <vector>

#include "draw_canvas.h"
#include "pattern_pic.h"
#include "src/draw/lvgl_port_draw.h"

namespace {

// The corners are inclusive, so A(8, 6, 17, 13) is 10 x 8 pixels. Taking plain int keeps the casts
// to LVGL's coordinate type out of the test tables.
lv_area_t A(int x1, int y1, int x2, int y2)
{
    lv_area_t a;
    lv_area_set(&a, (lv_coord_t)x1, (lv_coord_t)y1, (lv_coord_t)x2, (lv_coord_t)y2);
    return a;
}

using Pic = PatternPic<>;

lv_draw_rect_dsc_t pic_dsc(const void *src, uint8_t mode, int16_t ofs_x = 0, int16_t ofs_y = 0)
{
    lv_draw_rect_dsc_t d;
    lv_draw_rect_dsc_init(&d);
    // With the rectangle's own fill transparent, the picture is the only thing drawn. Pattern
    // values start at 1, so a canvas pixel of 0 means that nothing was painted there.
    d.bg_opa = LV_OPA_TRANSP;
    d.bg_img_src = src;
    d.bg_img_tiled = mode;
    d.bg_img_ofs_x = ofs_x;
    d.bg_img_ofs_y = ofs_y;
    return d;
}

class BgImg : public ::testing::Test {
  protected:
    void SetUp() override
    {
        lv_draw_init();
    }
};

TEST_F(BgImg, DescriptorDefaultsClearThePlacementAndOffsets)
{
    lv_draw_rect_dsc_t d;
    // The junk bytes make a field that the initialiser forgets show up as 0x5A instead of passing
    // as a lucky zero.
    memset(&d, 0x5A, sizeof(d));
    lv_draw_rect_dsc_init(&d);
    EXPECT_EQ(d.bg_img_tiled, 0);
    EXPECT_EQ(d.bg_img_ofs_x, 0);
    EXPECT_EQ(d.bg_img_ofs_y, 0);
    EXPECT_EQ(d.bg_img_src, nullptr);
    EXPECT_EQ(d.border_side, LV_BORDER_SIDE_FULL);
}

TEST_F(BgImg, PlacementModesPutThePictureInsideTheObject)
{
    Pic page(40, 30);
    Pic tile(3, 3);
    // The object is (8,6)-(17,13) on a 40 x 30 screen; it sits at (8, 6) in its parent.
    struct Case {
        const char *name;
        const lv_img_dsc_t *pic;
        uint8_t mode;
        uint16_t (*expect)(int x, int y); // the picture's pixel at screen (x, y) of the object
    } cases[] = {
        {"centred", &page.dsc, 0, [](int x, int y) { return Pic::value(x + 7, y + 5); }},
        {"tiled", &tile.dsc, 1, [](int x, int y) { return Pic::value((x - 8) % 3, (y - 6) % 3); }},
        {"top-left", &page.dsc, 2, [](int x, int y) { return Pic::value(x - 8, y - 6); }},
        {"parent origin", &page.dsc, 3, [](int x, int y) { return Pic::value(x, y); }},
        {"other value: top-left", &page.dsc, 200, [](int x, int y) { return Pic::value(x - 8, y - 6); }},
        {"tiled picture larger than the object", &page.dsc, 1, [](int x, int y) { return Pic::value(x - 8, y - 6); }},
    };
    // The expected offsets follow from this 10 x 8 object. Centred, the 40 x 30 picture starts at
    // 8 - (40 - 10) / 2 = -7 and 6 - (30 - 8) / 2 = -5, so screen x shows picture column x + 7.
    // For the parent origin it starts at 8 - 8 = 0, so screen and picture coordinates agree.
    lv_area_t obj = A(8, 6, 17, 13);
    for (const auto &c : cases) {
        DrawCanvas cv(40, 30);
        // The offsets (8, 6) are passed in every case, though only the parent-origin case expects
        // them to count. This also checks that the other placements ignore them.
        lv_draw_rect_dsc_t d = pic_dsc(c.pic, c.mode, 8, 6);
        lv_area_t clip = A(0, 0, 39, 29);
        lv_draw_rect(&obj, &clip, &d);
        for (int y = 0; y < 30; y++)
            for (int x = 0; x < 40; x++) {
                bool in = x >= obj.x1 && x <= obj.x2 && y >= obj.y1 && y <= obj.y2;
                // The whole canvas is compared, so a pixel painted outside the object fails too.
                // The largest pattern value, 1 + 29 * 64 + 39 = 1896, fits 16 bits, so no two
                // picture pixels look alike.
                ASSERT_EQ(cv.raw((lv_coord_t)x, (lv_coord_t)y), in ? c.expect(x, y) : 0)
                    << c.name << " at " << x << "," << y;
            }
    }
}

TEST_F(BgImg, PictureNeverPaintsOutsideTheClipOrTheScreen)
{
    Pic page(40, 30);
    // The buffer reaches past the 30 x 20 screen; the object lies partly off the screen.
    DrawCanvas cv(40, 30, 0, 0, 30, 20);
    lv_area_t obj = A(22, 12, 37, 27);
    lv_area_t clip = A(0, 0, 39, 29);
    lv_draw_rect_dsc_t d = pic_dsc(&page.dsc, 2);
    lv_draw_rect(&obj, &clip, &d);
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 40; x++) {
            // The clip covers the whole buffer and does not limit anything here. The 30 x 20
            // screen cuts the object at x = 29 and y = 19, though the buffer has room for more.
            bool in = x >= 22 && x <= 29 && y >= 12 && y <= 19;
            ASSERT_EQ(cv.raw((lv_coord_t)x, (lv_coord_t)y), in ? Pic::value(x - 22, y - 12) : 0) << x << "," << y;
        }
    // A clip area that misses the object draws nothing.
    DrawCanvas cv2(40, 30);
    // Constructing cv2 made it the refreshing display, so this second draw lands there and leaves
    // cv alone.
    lv_area_t far_clip = A(0, 0, 5, 5);
    lv_draw_rect(&obj, &far_clip, &d);
    for (auto p : cv2.px)
        ASSERT_EQ(p.full, 0);
}

TEST_F(BgImg, EmptyOrUnreadablePicturesDrawNothing)
{
    lv_img_dsc_t empty{};
    static const uint8_t data[4] = {0};
    empty.header.cf = LV_IMG_CF_TRUE_COLOR;
    empty.data = data;
    empty.data_size = sizeof(data);
    lv_img_dsc_t no_data{};
    no_data.header.cf = LV_IMG_CF_TRUE_COLOR;
    no_data.header.w = 4;
    no_data.header.h = 4;
    struct Case {
        const char *name;
        lv_img_dsc_t pic;
        uint8_t mode;
    } cases[] = {
        {"0 x 0 tiled", empty, 1}, {"0 wide tiled", empty, 1}, {"0 high centred", empty, 0}, {"no data", no_data, 2}};
    // The table holds copies of the descriptors, so each can be changed by itself: case 1 becomes
    // 0 x 5 and case 2 becomes 5 x 0. A tile with a zero side gives no step to advance by, which
    // is why the tiled mode is tried with them.
    cases[1].pic.header.h = 5;
    cases[2].pic.header.w = 5;
    for (auto &c : cases) {
        DrawCanvas cv(20, 20);
        lv_area_t obj = A(2, 2, 17, 17);
        lv_draw_rect_dsc_t d = pic_dsc(&c.pic, c.mode);
        lv_draw_rect(&obj, &obj, &d);
        for (auto p : cv.px)
            ASSERT_EQ(p.full, 0) << c.name;
    }
}

TEST_F(BgImg, SymbolSourceIsCentredInTheRecolourWhateverTheMode)
{
    for (uint8_t mode : {0, 1, 2, 3}) {
        DrawCanvas cv(60, 40);
        lv_area_t obj = A(10, 5, 49, 34);
        // The source is text instead of a descriptor, and LVGL tells the two apart by the first
        // byte. The offsets would shift a picture in mode 3 but must not shift a symbol.
        lv_draw_rect_dsc_t d = pic_dsc(LV_SYMBOL_OK, mode, 10, 5);
        d.bg_img_recolor = lv_color_make(0, 255, 0);
        d.bg_img_symbol_font = &lv_font_montserrat_16;
        lv_area_t clip = A(0, 0, 59, 39);
        lv_draw_rect(&obj, &clip, &d);
        long sx = 0, sy = 0, n = 0;
        for (int y = 0; y < 40; y++)
            for (int x = 0; x < 60; x++) {
                lv_color_t p = cv.at((lv_coord_t)x, (lv_coord_t)y);
                if (!p.full)
                    continue;
                // Red and blue must be zero even on the glyph's smoothed edge, where green is
                // mixed with the black canvas.
                ASSERT_EQ(p.ch.red, 0);
                ASSERT_EQ(p.ch.blue, 0);
                sx += x;
                sy += y;
                n++;
            }
        // The assertion also guards the divisions below: with no pixel drawn, n would be 0.
        ASSERT_GT(n, 20) << "the symbol is drawn";
        // The mean position of the drawn pixels should be near the object's middle, (10 + 49) / 2
        // = 29.5 and (5 + 34) / 2 = 19.5. The tolerance allows for a glyph whose ink is not
        // symmetrical.
        EXPECT_NEAR((double)sx / n, 29.5, 2.5) << "mode " << (int)mode;
        EXPECT_NEAR((double)sy / n, 19.5, 2.5) << "mode " << (int)mode;
    }
}

TEST(MaskLine, ReversalSwapsTheBytesEndForEnd)
{
    struct Case {
        std::vector<uint8_t> in, out;
    } cases[] = {{{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}}, {{1, 2, 3, 4}, {4, 3, 2, 1}}, {{7}, {7}}, {{}, {}}};
    for (auto &c : cases) {
        std::vector<uint8_t> buf = c.in;
        // The extra byte shows whether the reversal runs one too far. It also gives the empty case
        // a real buffer to point at.
        buf.push_back(99); // past the end: untouched
        lvgl_port_mask_line_reverse(buf.data(), (lv_coord_t)c.in.size());
        buf.pop_back();
        EXPECT_EQ(buf, c.out);
    }
    // A null buffer with a non-zero length has to be accepted.
    lvgl_port_mask_line_reverse(nullptr, 3);
    EXPECT_EQ(lvgl_port_draw_rotation(), 0);
}

TEST(RotateDisp, AreasAndPointsMapToThePanel)
{
    DrawCanvas cv(4, 4, 0, 0, 800, 480); // the default display: 800 x 480 logical
    struct Case {
        int rot;
        lv_area_t in, out;
    } cases[] = {
        {1, A(0, 0, 99, 49), A(0, 700, 49, 799)},    {3, A(0, 0, 99, 49), A(430, 0, 479, 99)},
        {2, A(0, 0, 99, 49), A(700, 430, 799, 479)}, {0, A(0, 0, 99, 49), A(0, 0, 99, 49)},
        {4, A(0, 0, 99, 49), A(0, 0, 99, 49)},
    };
    // For the area (0, 0)-(99, 49), rotation 1 takes y as the new x and 799 - x as the new y,
    // giving (0, 700)-(49, 799). Rotation 3 takes 479 - y and x, and rotation 2 mirrors both axes.
    // Mirrored corners are exchanged so that x1 stays the smaller, and the value 4 changes
    // nothing.
    for (const auto &c : cases) {
        lv_area_t a = c.in;
        lv_area_rotate_disp(&a, c.rot);
        EXPECT_TRUE(_lv_area_is_equal(&a, &c.out))
            << c.rot << ": " << a.x1 << "," << a.y1 << "," << a.x2 << "," << a.y2;
    }
    struct PCase {
        int rot;
        lv_point_t in, out;
    } pcases[] = {
        {1, {10, 20}, {20, 789}}, {3, {10, 20}, {459, 10}}, {2, {10, 20}, {789, 459}}, {0, {10, 20}, {10, 20}}};
    // Points follow the same mapping: under rotation 1, (10, 20) becomes (20, 799 - 10) = (20,
    // 789).
    for (const auto &c : pcases) {
        lv_point_t p = c.in;
        lv_point_rotate_disp(&p, c.rot);
        EXPECT_EQ(p.x, c.out.x) << c.rot;
        EXPECT_EQ(p.y, c.out.y) << c.rot;
    }
    lv_area_t r;
    lv_area_t in = A(0, 0, 99, 49);
    // This helper writes to a separate output area, and its result must match the in-place call
    // with rotation 3, which is entry 1 of the table.
    lv_area_rotate_disp_270(&in, &r);
    EXPECT_TRUE(_lv_area_is_equal(&r, &cases[1].out));
}

} // namespace
