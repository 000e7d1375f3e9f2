// Rectangles: fills, opacity and blend modes, mask buffers, gradients, rounded corners, borders, outlines,
// shadows.
#include <gtest/gtest.h>

#include <cstring>

#include "components/utilities/mem/qel_mem.h"
#include "draw_canvas.h"

namespace {

// Draws rectangles and masked fills onto small canvases and checks the pixels against areas,
// channel values and opacities worked out in the tests. Most tests take a descriptor from plain,
// override the fields under test, build a DrawCanvas and then call lv_draw_rect; the canvas must
// exist first, since the call does not name it. Colours are given as raw 5-6-5 channel levels,
// packed without masking, so arguments must stay within 31, 63 and 31. The fixture runs
// lv_draw_init before each test. Two tests go below the rectangle call, to the mask callback and
// the blend function, and one watches the memory pool across repeated drawings.
lv_color_t rgb(int r5, int g6, int b5)
{
    lv_color_t c;
    c.full = (uint16_t)((r5 << 11) | (g6 << 5) | b5);
    return c;
}

const lv_color_t RED = rgb(31, 0, 0);
// Also what a canvas pixel reads where nothing was drawn, so it serves as the expected value
// outside a shape.
const lv_color_t BLACK = rgb(0, 0, 0);

lv_area_t A(int x1, int y1, int x2, int y2)
{
    lv_area_t a;
    lv_area_set(&a, (lv_coord_t)x1, (lv_coord_t)y1, (lv_coord_t)x2, (lv_coord_t)y2);
    return a;
}

// Both edges count as inside, matching LVGL's inclusive areas: A(3, 2, 9, 6) holds 7 x 5 pixels.
bool inside(const lv_area_t &a, int x, int y)
{
    return x >= a.x1 && x <= a.x2 && y >= a.y1 && y <= a.y2;
}

// The init call fills the whole descriptor, so the colour is set after it. The background stays
// visible; tests that look at a border or a shadow alone turn its opacity off themselves.
lv_draw_rect_dsc_t plain(lv_color_t c)
{
    lv_draw_rect_dsc_t d;
    lv_draw_rect_dsc_init(&d);
    d.bg_color = c;
    return d;
}

struct FillCase {
    const char *name;
    lv_area_t area, clip;
    // Display coordinates of the canvas's top left pixel. Areas and clips stay in display
    // coordinates, so a non-zero origin makes the renderer subtract it.
    lv_coord_t buf_x0, buf_y0;
};

class Rect : public ::testing::Test {
  protected:
    void SetUp() override
    {
        lv_draw_init();
    }
};

TEST_F(Rect, SolidFillCoversExactlyAreaAndClipInsideTheBuffer)
{
    // In the case with the moved buffer the canvas covers x 10 to 29 and y 5 to 19, so the fill at
    // (12, 8) has to land at buffer position (2, 3). In the clipped case just x 5 to 9 and y 2 to
    // 4 remain.
    const FillCase cases[] = {
        {"inside", A(3, 2, 9, 6), A(0, 0, 19, 14), 0, 0},
        {"clipped", A(3, 2, 9, 6), A(5, 0, 19, 4), 0, 0},
        {"over the buffer edges", A(-5, -5, 30, 30), A(-100, -100, 100, 100), 0, 0},
        {"buffer not at the origin", A(12, 8, 20, 12), A(0, 0, 40, 40), 10, 5},
        {"clip outside", A(3, 2, 9, 6), A(12, 10, 19, 14), 0, 0},
    };
    for (const auto &c : cases) {
        DrawCanvas cv(20, 15, c.buf_x0, c.buf_y0);
        lv_draw_rect_dsc_t d = plain(RED);
        lv_draw_rect(&c.area, &c.clip, &d);
        // The loops run over the canvas's own area instead of from 0, because raw is given display
        // coordinates.
        for (int y = cv.area.y1; y <= cv.area.y2; y++)
            for (int x = cv.area.x1; x <= cv.area.x2; x++) {
                bool want = inside(c.area, x, y) && inside(c.clip, x, y);
                ASSERT_EQ(cv.raw(x, y), want ? RED.full : BLACK.full) << c.name << " at " << x << "," << y;
            }
    }
}

TEST_F(Rect, OpacityMixesLinearlyAndBlendModesCombineChannels)
{
    struct Case {
        lv_blend_mode_t mode;
        lv_opa_t opa;
        lv_color_t bg, fg;
        int r, g, b; // expected channels
        // Allowed difference per channel: 1 where a partial opacity has to be rounded, 0 where the
        // result is exact.
        int tol;
    } cases[] = {
        {LV_BLEND_MODE_NORMAL, LV_OPA_COVER, rgb(0, 0, 0), rgb(31, 63, 31), 31, 63, 31, 0},
        {LV_BLEND_MODE_NORMAL, 128, rgb(0, 0, 0), rgb(31, 63, 31), 16, 32, 16, 1},
        {LV_BLEND_MODE_NORMAL, 64, rgb(31, 63, 31), rgb(0, 0, 0), 23, 47, 23, 1},
        {LV_BLEND_MODE_NORMAL, 1, rgb(5, 5, 5), rgb(31, 63, 31), 5, 5, 5, 0}, /* below LV_OPA_MIN */
        {LV_BLEND_MODE_ADDITIVE, LV_OPA_COVER, rgb(25, 50, 5), rgb(10, 20, 5), 31, 63, 10, 0},
        {LV_BLEND_MODE_SUBTRACTIVE, LV_OPA_COVER, rgb(25, 50, 5), rgb(10, 20, 9), 15, 30, 0, 0},
        {LV_BLEND_MODE_MULTIPLY, LV_OPA_COVER, rgb(31, 63, 10), rgb(31, 0, 31), 31, 0, 10, 0},
    };
    for (const auto &c : cases) {
        DrawCanvas cv(4, 4);
        // Blending reads what is already on the canvas, so the background has to be in place
        // before the draw. Additive then gives 25 + 10 = 35, capped at 31; subtractive blue gives
        // 5 - 9, held at 0; opacity 64 over full red leaves 31 * 191 / 255, about 23.
        cv.fill(c.bg);
        lv_draw_rect_dsc_t d = plain(c.fg);
        d.bg_opa = c.opa;
        d.blend_mode = c.mode;
        lv_area_t a = A(0, 0, 3, 3);
        lv_draw_rect(&a, &a, &d);
        lv_color_t p = cv.at(2, 2);
        EXPECT_NEAR(p.ch.red, c.r, c.tol) << (int)c.mode << "/" << (int)c.opa;
        EXPECT_NEAR(p.ch.green, c.g, c.tol) << (int)c.mode << "/" << (int)c.opa;
        EXPECT_NEAR(p.ch.blue, c.b, c.tol) << (int)c.mode << "/" << (int)c.opa;
    }
}

TEST_F(Rect, FillThroughAMaskBufferFollowsItsRowsAlsoWhenClipped)
{
    DrawCanvas cv(8, 6);
    lv_area_t fill = A(1, 1, 4, 3); // 4 x 3
    // Four values per row, three rows, starting at the fill area's top left corner and not at the
    // clip's.
    lv_opa_t mask[12] = {0, 255, 128, 255, 255, 0, 255, 0, 64, 64, 0, 255};
    // With x = 1 cut off, a renderer that stepped through the mask by the clipped width of 3 would
    // slip one value per row; the stride has to stay 4.
    lv_area_t clip = A(2, 0, 7, 5); // drops the first column
    lv_draw_blend_fill(&clip, &fill, rgb(31, 63, 31), mask, LV_DRAW_MASK_RES_CHANGED, LV_OPA_COVER,
                       LV_BLEND_MODE_NORMAL);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 8; x++) {
            int want = 0;
            // Pixel (3, 1) takes mask[0 * 4 + 2] = 128 and expects 128 * 63 / 255 = 31 in green.
            // Outside either area the expected value stays 0.
            if (inside(fill, x, y) && inside(clip, x, y))
                want = mask[(y - 1) * 4 + (x - 1)];
            EXPECT_NEAR(cv.at(x, y).ch.green, want * 63 / 255, 1) << x << "," << y;
        }
    // A transparent result draws nothing.
    DrawCanvas cv2(8, 6);
    // The mask pointer is null here, so the result code alone has to stop the fill. Pixel (3, 2)
    // lies in both the fill and the clip and would turn red otherwise.
    lv_draw_blend_fill(&clip, &fill, RED, nullptr, LV_DRAW_MASK_RES_TRANSP, LV_OPA_COVER, LV_BLEND_MODE_NORMAL);
    EXPECT_EQ(cv2.raw(3, 2), BLACK.full);
}

TEST_F(Rect, GradientsRunFromMainToGradColourBetweenTheStops)
{
    struct Case {
        lv_grad_dir_t dir;
        uint8_t main_stop, grad_stop;
    } cases[] = {
        {LV_GRAD_DIR_VER, 0, 255}, {LV_GRAD_DIR_HOR, 0, 255}, {LV_GRAD_DIR_VER, 128, 255}, {LV_GRAD_DIR_HOR, 0, 128}};
    for (const auto &c : cases) {
        DrawCanvas cv(32, 32);
        lv_draw_rect_dsc_t d = plain(rgb(0, 0, 0));
        d.bg_grad_color = rgb(31, 0, 0);
        d.bg_grad_dir = c.dir;
        d.bg_main_color_stop = c.main_stop;
        d.bg_grad_color_stop = c.grad_stop;
        // Replaces the black passed to plain: the gradient runs from blue to red, so red rises
        // along it while blue falls.
        d.bg_color = rgb(0, 0, 31);
        lv_area_t a = A(0, 0, 31, 31);
        lv_draw_rect(&a, &a, &d);
        auto along = [&](int i) {
            return c.dir == LV_GRAD_DIR_VER ? cv.at(5, (lv_coord_t)i) : cv.at((lv_coord_t)i, 5);
        };
        EXPECT_EQ(along(0).full, rgb(0, 0, 31).full);
        EXPECT_EQ(along(31).full, rgb(31, 0, 0).full);
        int prev = -1;
        for (int i = 0; i < 32; i++) {
            int r = along(i).ch.red;
            EXPECT_GE(r, prev) << "monotonic at " << i;
            prev = r;
            // Stops are in 256ths of the length. A main stop of 128 gives 128 * 32 / 256 = 16, so
            // pixels 0 to 16 keep the main colour.
            int main_end = c.main_stop * 32 / 256;
            if (i <= main_end) {
                EXPECT_EQ(along(i).full, rgb(0, 0, 31).full) << "main colour up to its stop, at " << i;
            }
            // A stop of 255 gives 255 * 32 / 256 = 31, so just the last pixel must have the full
            // gradient colour; a stop of 128 demands it from pixel 16 on.
            if (i >= c.grad_stop * 32 / 256) {
                EXPECT_EQ(along(i).full, rgb(31, 0, 0).full) << "grad colour from its stop, at " << i;
            }
        }
        // Across the gradient every line is alike.
        for (int i = 0; i < 32; i++)
            EXPECT_EQ(c.dir == LV_GRAD_DIR_VER ? cv.raw(20, (lv_coord_t)i) : cv.raw((lv_coord_t)i, 20), along(i).full);
    }
}

// The colour arithmetic: a mix weighs with 5 bits in one word (so a weight of 177 or 178 gives the same), a
// plain fill with opacity rounds its pre-multiplied channels, and a gradient steps through such mixes.
TEST_F(Rect, MixesAndGradientStepsFollowTheWordMix)
{
    // Weights count in 32nds. Both 177 and 178 come to 22, so green is 28 + 10 * 22 / 32 = 34 with
    // the fraction dropped. A weight of 3 comes to 0 and leaves the background, while 255 comes to
    // the full 32.
    struct MixCase {
        lv_color_t fg, bg;
        uint8_t mix;
        lv_color_t want;
    } mixes[] = {
        {rgb(0, 38, 28), rgb(2, 28, 16), 177, rgb(0, 34, 24)}, {rgb(0, 38, 28), rgb(2, 28, 16), 178, rgb(0, 34, 24)},
        {rgb(31, 63, 31), rgb(0, 0, 0), 255, rgb(31, 63, 31)}, {rgb(31, 63, 31), rgb(0, 0, 0), 3, rgb(0, 0, 0)},
        {rgb(0, 0, 0), rgb(31, 63, 31), 128, rgb(15, 31, 15)},
    };
    for (const auto &c : mixes)
        EXPECT_EQ(lv_color_mix(c.fg, c.bg, c.mix).full, c.want.full) << (int)c.mix;

    // 70 % of (0, 38, 28) over (2, 28, 16): the rounded channels, not the word mix.
    DrawCanvas cv(4, 1);
    cv.fill(rgb(2, 28, 16));
    lv_draw_rect_dsc_t d = plain(rgb(0, 38, 28));
    d.bg_opa = 177;
    lv_area_t a = A(1, 0, 3, 0);
    lv_draw_rect(&a, &a, &d);
    // Green is (38 * 177 + 28 * 78) / 255 = 34.9, rounded to 35, and red is 2 * 78 / 255 = 0.6,
    // rounded to 1. The word mix above gives 34 and 0 for the same colours, so this pixel tells
    // the two methods apart.
    EXPECT_EQ(cv.raw(2, 0), rgb(1, 35, 24).full);

    // A horizontal gradient of 177 pixels from (0, 34, 15) to (11, 13, 22): where the channels step.
    DrawCanvas g(177, 1);
    lv_draw_rect_dsc_t gd = plain(rgb(0, 34, 15));
    gd.bg_grad_color = rgb(11, 13, 22);
    gd.bg_grad_dir = LV_GRAD_DIR_HOR;
    lv_area_t ga = A(0, 0, 176, 0);
    lv_draw_rect(&ga, &ga, &gd);
    // Selected positions along the gradient: 2 and 3 sit on either side of the first green step,
    // and 176 is the last pixel, which must reach the end colour exactly.
    struct Step {
        int x;
        lv_color_t want;
    } steps[] = {{2, rgb(0, 34, 15)},  {3, rgb(0, 33, 15)},  {9, rgb(0, 32, 15)},
                 {14, rgb(1, 32, 15)}, {25, rgb(1, 30, 16)}, {176, rgb(11, 13, 22)}};
    for (const auto &st : steps)
        EXPECT_EQ(g.raw((lv_coord_t)st.x, 0), st.want.full) << st.x;

    // With the main colour's stop at 20 the span is (255 - 20) * 177 >> 8 = 162, a pixel short of the stops'
    // positions 13 and 176.
    gd.bg_main_color_stop = 20;
    // The same canvas can be used again because the opaque gradient covers all of its pixels.
    lv_draw_rect(&ga, &ga, &gd);
    EXPECT_EQ(g.raw(13, 0), rgb(0, 34, 15).full);
    // Pixel 36 is 23 px past the stop, and 23 / 162 is about 0.142. That is nearly the share of
    // pixel 25 in the first gradient, 25 / 177, so the same colour is expected.
    EXPECT_EQ(g.raw(36, 0), rgb(1, 30, 16).full);
}

// A corner's opacities come from the quarter circle traced at 4 times the resolution: radius 4 on a 10 x 10
// rectangle, its top rows (the bottom ones mirror them).
TEST_F(Rect, RadiusMaskCornersFollowTheQuarterCircleTrace)
{
    const uint8_t want[4][10] = {
        {0, 0, 160, 255, 255, 255, 255, 160, 0, 0},
        {0, 240, 255, 255, 255, 255, 255, 255, 240, 0},
        {160, 255, 255, 255, 255, 255, 255, 255, 255, 160},
        {255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
    };
    lv_draw_mask_radius_param_t p;
    lv_area_t r = A(0, 0, 9, 9);
    lv_draw_mask_radius_init(&p, &r, 4, false);
    for (int y = 0; y < 10; y++) {
        uint8_t m[10];
        // The callback lowers the opacities it finds in the buffer, so every row has to start
        // fully opaque.
        memset(m, 255, sizeof(m));
        p.dsc.cb(m, 0, (lv_coord_t)y, 10, &p);
        // Rows 0 to 3 are read directly, 4 and 5 have no corner and use the fully opaque row 3,
        // and 6 to 9 mirror back: row 9 uses row 0.
        const uint8_t *w = want[y < 4 ? y : (y > 5 ? 9 - y : 3)];
        for (int x = 0; x < 10; x++)
            EXPECT_EQ(m[x], w[x]) << x << "," << y;
    }
    // Pairs with the init above, so that the circle the mask refers to is given up again.
    lv_draw_mask_free_param(&p);
}

// The circles of large radius masks come from the pool only while a mask uses them; small ones live in the
// renderer's own store. Drawing leaves the pool as it found it.
TEST_F(Rect, RadiusMasksKeepNoPoolMemoryAfterTheDrawing)
{
    DrawCanvas cv(320, 320);
    lv_area_t a = A(0, 0, 319, 319);
    lv_draw_rect_dsc_t d = plain(RED);
    d.radius = 10;
    lv_draw_rect(&a, &a, &d);
    d.radius = 160;
    lv_draw_rect(&a, &a, &d); // the renderer's work buffers are had once, at their largest
    // Measured after drawings with a small radius and with the largest one used here, so that
    // buffers the renderer keeps are already taken and do not look like a loss below.
    const u32 free_before = qel_mem_get_remain_size();
    // 150 and 140 need circles not drawn before, 12 is a small one, and 160 repeats a circle used
    // during the warm-up. Comparing after each drawing names the radius that kept memory.
    for (lv_coord_t r : {150, 140, 12, 160}) {
        d.radius = r;
        lv_draw_rect(&a, &a, &d);
        EXPECT_EQ(qel_mem_get_remain_size(), free_before) << r;
    }
}

TEST_F(Rect, RoundedCornersAreSymmetricAntiAliasedAndCapped)
{
    struct Case {
        int w, h;
        lv_coord_t r;
        // The radius that should give the same picture: half the shorter side, rounded down. 30 x
        // 10 with radius 100 is held to 5, and the 9 x 25 circle to 9 / 2 = 4.
        lv_coord_t capped_to;
    } cases[] = {
        {20, 20, 5, 5}, {21, 13, 4, 4}, {30, 10, 100, 5}, {16, 16, LV_RADIUS_CIRCLE, 8}, {9, 25, LV_RADIUS_CIRCLE, 4}};
    for (const auto &c : cases) {
        DrawCanvas cv((lv_coord_t)(c.w + 4), (lv_coord_t)(c.h + 4));
        // A margin of 2 px on each side leaves room to notice pixels drawn outside the rectangle.
        lv_area_t a = A(2, 2, 2 + c.w - 1, 2 + c.h - 1);
        lv_area_t clip = A(0, 0, c.w + 3, c.h + 3);
        lv_draw_rect_dsc_t d = plain(rgb(31, 63, 31));
        d.radius = c.r;
        lv_draw_rect(&a, &clip, &d);
        bool partial = false;
        for (int y = a.y1; y <= a.y2; y++)
            for (int x = a.x1; x <= a.x2; x++) {
                // Mirrored coordinates, found from the sum of the two edges. With width 20 the
                // columns run from 2 to 21, so column 2 is compared with 21 and column 3 with 20.
                int mx = a.x1 + a.x2 - x, my = a.y1 + a.y2 - y;
                ASSERT_EQ(cv.raw(x, y), cv.raw(mx, y)) << c.w << "x" << c.h << " r" << c.r << " at " << x << "," << y;
                ASSERT_EQ(cv.raw(x, y), cv.raw(x, my)) << c.w << "x" << c.h << " r" << c.r << " at " << x << "," << y;
                uint16_t g = cv.at(x, y).ch.green;
                if (g != 0 && g != 63)
                    partial = true;
            }
        EXPECT_TRUE(partial) << "anti-aliased edge";
        EXPECT_EQ(cv.raw(a.x1, a.y1), 0) << "the corner is cut";
        // The middle of an edge is (nearly, on a circle's curve) fully covered.
        EXPECT_GE(cv.at((lv_coord_t)((a.x1 + a.x2) / 2), a.y1).ch.green, 58) << "middle of the top edge";
        EXPECT_GE(cv.at(a.x1, (lv_coord_t)((a.y1 + a.y2) / 2)).ch.green, 58) << "middle of the left edge";
        EXPECT_EQ(cv.raw((lv_coord_t)((a.x1 + a.x2) / 2), (lv_coord_t)((a.y1 + a.y2) / 2)), rgb(31, 63, 31).full);
        // Nothing outside the rectangle.
        for (int y = 0; y < c.h + 4; y++) {
            for (int x = 0; x < c.w + 4; x++) {
                if (!inside(a, x, y)) {
                    ASSERT_EQ(cv.raw((lv_coord_t)x, (lv_coord_t)y), 0);
                }
            }
        }

        // A larger radius is capped at half the short side: the same pixels.
        DrawCanvas cv2((lv_coord_t)(c.w + 4), (lv_coord_t)(c.h + 4));
        // The descriptor and areas are otherwise unchanged, so equal hashes show that the cap
        // alone accounts for the picture. The second canvas is built before this draw, so the
        // first keeps its result for the comparison.
        d.radius = c.capped_to;
        lv_draw_rect(&a, &clip, &d);
        EXPECT_EQ(cv.hash(), cv2.hash()) << c.w << "x" << c.h << " r" << c.r;
    }
}

TEST_F(Rect, BorderHasItsWidthOnTheChosenSidesOnly)
{
    struct Case {
        lv_border_side_t side;
        lv_coord_t width;
    } cases[] = {{LV_BORDER_SIDE_FULL, 1},
                 {LV_BORDER_SIDE_FULL, 3},
                 {LV_BORDER_SIDE_TOP, 2},
                 {LV_BORDER_SIDE_BOTTOM, 4},
                 {LV_BORDER_SIDE_LEFT | LV_BORDER_SIDE_RIGHT, 2},
                 {LV_BORDER_SIDE_TOP | LV_BORDER_SIDE_LEFT, 1}};
    const lv_color_t col = rgb(0, 63, 0);
    for (const auto &c : cases) {
        DrawCanvas cv(24, 20);
        lv_area_t a = A(2, 2, 21, 17);
        lv_area_t clip = A(0, 0, 23, 19);
        lv_draw_rect_dsc_t d = plain(RED);
        // Without a background the pixels inside the border stay 0, which makes its inner edge
        // visible.
        d.bg_opa = LV_OPA_TRANSP;
        d.border_width = c.width;
        d.border_color = col;
        d.border_side = c.side;
        lv_draw_rect(&a, &clip, &d);
        // A point near the middle of the rectangle. The widest border reaches 4 px inwards, so a
        // probe on one side does not touch the borders of the neighbouring sides.
        int mx = 11, my = 9, w = c.width;
        // For each side, the innermost pixel of the border and the next one further in. With width
        // 3 at the top edge y = 2, these are rows 4 and 5.
        struct Probe {
            lv_border_side_t side;
            int in_x, in_y, out_x, out_y;
        } probes[] = {
            {LV_BORDER_SIDE_TOP, mx, a.y1 + w - 1, mx, a.y1 + w},
            {LV_BORDER_SIDE_BOTTOM, mx, a.y2 - w + 1, mx, a.y2 - w},
            {LV_BORDER_SIDE_LEFT, a.x1 + w - 1, my, a.x1 + w, my},
            {LV_BORDER_SIDE_RIGHT, a.x2 - w + 1, my, a.x2 - w, my},
        };
        for (const auto &p : probes) {
            // Sides are bit flags and may be combined, so each probe tests its own bit. The pixel
            // further in has to stay empty whether or not the side is drawn.
            bool on = (c.side & p.side) != 0;
            EXPECT_EQ(cv.raw((lv_coord_t)p.in_x, (lv_coord_t)p.in_y), on ? col.full : 0)
                << "side " << (int)p.side << " of " << (int)c.side << " width " << w;
            EXPECT_EQ(cv.raw((lv_coord_t)p.out_x, (lv_coord_t)p.out_y), 0) << "inside the border";
        }
        // This pixel and the next lie diagonally just outside two opposite corners, where a border
        // must not spill over.
        EXPECT_EQ(cv.raw(1, 1), 0);
        EXPECT_EQ(cv.raw(22, 18), 0);
    }
}

TEST_F(Rect, OutlineLiesOutsideOnePixelInsideThePad)
{
    struct Case {
        lv_coord_t width, pad;
    } cases[] = {{1, 0}, {2, 1}, {3, 2}};
    for (const auto &c : cases) {
        DrawCanvas cv(24, 24);
        lv_area_t a = A(8, 8, 15, 15);
        lv_area_t clip = A(0, 0, 23, 23);
        lv_draw_rect_dsc_t d = plain(RED);
        d.outline_width = c.width;
        d.outline_pad = c.pad;
        d.outline_color = rgb(0, 0, 31);
        lv_draw_rect(&a, &clip, &d);
        // The outline comes one pixel closer than its pad: with pad 0 it covers the object's own edge.
        for (int k = 0; k <= c.pad + c.width; k++) {
            // k counts outwards from the object's edge pixel. With pad 2 and width 3, distance 1
            // is a gap, 2 to 4 are outline and 5 is empty again, so both edges of the ring are
            // checked.
            bool on = k >= c.pad && k < c.pad + c.width;
            // With a pad above 0 the edge pixel shows the red background, which is neither the
            // outline colour nor 0.
            if (k == 0 && !on)
                continue; // the object's own edge
            uint16_t want = on ? rgb(0, 0, 31).full : 0;
            EXPECT_EQ(cv.raw((lv_coord_t)(8 - k), 11), want) << "left, distance " << k;
            EXPECT_EQ(cv.raw((lv_coord_t)(15 + k), 11), want) << "right, distance " << k;
            EXPECT_EQ(cv.raw(11, (lv_coord_t)(8 - k)), want) << "top, distance " << k;
            EXPECT_EQ(cv.raw(11, (lv_coord_t)(15 + k)), want) << "bottom, distance " << k;
        }
        EXPECT_EQ(cv.raw(11, 11), RED.full);
    }
}

TEST_F(Rect, ShadowReachesHalfItsWidthBeyondTheShiftedSpreadShapeAndNotUnderTheObject)
{
    struct Case {
        lv_coord_t width, ofs_x, ofs_y, spread;
    } cases[] = {{10, 0, 0, 0}, {8, 5, 0, 0}, {6, 0, -3, 2}, {20, 3, 3, 0}};
    for (const auto &c : cases) {
        // Large enough that the widest shadow, 20 px shifted by 3, ends at 58 and is not cut off
        // by the canvas.
        DrawCanvas cv(80, 80);
        lv_area_t a = A(25, 25, 44, 44);
        lv_area_t clip = A(0, 0, 79, 79);
        lv_draw_rect_dsc_t d = plain(RED);
        // An opaque background would hide whether shadow was drawn under the object, so it is
        // switched off.
        d.bg_opa = LV_OPA_TRANSP;
        d.shadow_width = c.width;
        d.shadow_ofs_x = c.ofs_x;
        d.shadow_ofs_y = c.ofs_y;
        d.shadow_spread = c.spread;
        d.shadow_color = rgb(31, 63, 31);
        lv_draw_rect(&a, &clip, &d);
        // The shape the shadow is cast from: the object moved by the offset, then grown by the
        // spread. With offset -3 and spread 2 in y, rows 25 to 44 become 20 to 43.
        lv_area_t core = a;
        lv_area_move(&core, c.ofs_x, c.ofs_y);
        lv_area_increase(&core, c.spread, c.spread);
        lv_area_t reach = core;
        // Half the blur width plus one pixel of tolerance; a width of 10 allows 6 px around the
        // core.
        lv_area_increase(&reach, (lv_coord_t)(c.width / 2 + 1), (lv_coord_t)(c.width / 2 + 1));
        // The cut-out is the object 1 px smaller: its edge pixels may take shadow, which its own
        // background covers when opaque.
        lv_area_t cut = a;
        lv_area_increase(&cut, -1, -1);
        for (int y = 0; y < 80; y++) {
            for (int x = 0; x < 80; x++) {
                // Just the two empty zones are asserted here. Pixels between them may hold any
                // strength of shadow, which the checks after the loop sample.
                if (!inside(reach, x, y) || inside(cut, x, y)) {
                    ASSERT_EQ(cv.raw((lv_coord_t)x, (lv_coord_t)y), 0) << "shadow at " << x << "," << y;
                }
            }
        }
        // Just outside the core's edge, on the side the shadow is shifted to, it is visible.
        int ex = core.x2 + 1, ey = (core.y1 + core.y2) / 2;
        // The probe is skipped if it falls on the object, where the cut-out removes the shadow;
        // that could happen with a case that shifts the shadow to the left.
        if (!inside(a, ex, ey)) {
            EXPECT_NE(cv.raw((lv_coord_t)ex, (lv_coord_t)ey), 0) << "width " << c.width;
        }
        // It fades outward.
        EXPECT_GE(cv.at((lv_coord_t)(core.x2 + 1), (lv_coord_t)ey).ch.green,
                  cv.at((lv_coord_t)(core.x2 + c.width / 2), (lv_coord_t)ey).ch.green);
    }
}

} // namespace
