// Lines (width, dashes, rounded ends, sloped) and arcs (angles, width, rounded ends, image arcs).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "draw_canvas.h"

namespace {

// Draws white lines and image or white arcs onto small canvases, then reads pixels back and
// compares them with geometry the tests work out on their own. The draw calls take no canvas
// argument, so each case builds its DrawCanvas first and draws afterwards. A pixel nothing has
// touched is expected to read 0, which makes the white-or-0 checks complete. Both fixtures run
// lv_draw_init before every test body. Straight lines are checked pixel by pixel; sloped lines and
// arcs leave a margin around their edges, where anti-aliasing makes exact values unsuitable.
const uint16_t WHITE = 0xFFFF;

// Both corners belong to the area, so a 30 x 30 canvas is covered by A(0, 0, 29, 29).
lv_area_t A(int x1, int y1, int x2, int y2)
{
    lv_area_t a;
    lv_area_set(&a, (lv_coord_t)x1, (lv_coord_t)y1, (lv_coord_t)x2, (lv_coord_t)y2);
    return a;
}

lv_point_t P(int x, int y)
{
    return lv_point_t{(lv_coord_t)x, (lv_coord_t)y};
}

// The init call has to come first because it fills the whole descriptor. Dashes and rounded ends
// stay at their defaults until a test sets them on the returned copy.
lv_draw_line_dsc_t line_dsc(lv_coord_t width)
{
    lv_draw_line_dsc_t d;
    lv_draw_line_dsc_init(&d);
    d.color = lv_color_white();
    d.width = width;
    return d;
}

class Line : public ::testing::Test {
  protected:
    void SetUp() override
    {
        lv_draw_init();
    }
};

TEST_F(Line, StraightLinesCoverTheirWidthAroundThePoints)
{
    // Width w covers w rows: from y - w/2 (rounded up for the extra row) to y + (w - 1) / 2; the end point
    // itself is not drawn.
    struct Case {
        lv_coord_t width;
        // Offsets are inclusive. Width 4 gives -4/2 = -2 and (4 - 1)/2 = 1, so a line at y = 15
        // fills rows 13 to 16; the odd widths are symmetric.
        int first, last; // rows (or columns) relative to the line's y (x)
    } cases[] = {{1, 0, 0}, {2, -1, 0}, {3, -1, 1}, {4, -2, 1}, {7, -3, 3}};
    for (const auto &c : cases) {
        for (int vertical = 0; vertical < 2; vertical++) {
            DrawCanvas cv(30, 30);
            lv_area_t clip = A(0, 0, 29, 29);
            lv_draw_line_dsc_t d = line_dsc(c.width);
            // The vertical line is the horizontal one with x and y swapped, so one table of
            // offsets serves both directions.
            lv_point_t p1 = vertical ? P(15, 5) : P(5, 15), p2 = vertical ? P(15, 20) : P(20, 15);
            lv_draw_line(&p1, &p2, &clip, &d);
            for (int y = 0; y < 30; y++)
                for (int x = 0; x < 30; x++) {
                    int along = vertical ? y : x, across = vertical ? x - 15 : y - 15;
                    bool on = along >= 5 && along < 20 && across >= c.first && across <= c.last;
                    // An assertion that ends the test at the first wrong pixel keeps a misplaced
                    // line from printing up to 900 failures.
                    ASSERT_EQ(cv.raw((lv_coord_t)x, (lv_coord_t)y), on ? WHITE : 0)
                        << "width " << c.width << (vertical ? " vertical" : " horizontal") << " at " << x << "," << y;
                }
        }
    }
}

TEST_F(Line, DashesAlternateWidthAndGapFromTheStart)
{
    struct Case {
        lv_coord_t dash, gap;
    } cases[] = {{3, 2}, {1, 1}, {4, 6}};
    for (const auto &c : cases) {
        for (int vertical = 0; vertical < 2; vertical++) {
            DrawCanvas cv(40, 40);
            lv_area_t clip = A(0, 0, 39, 39);
            lv_draw_line_dsc_t d = line_dsc(2);
            d.dash_width = c.dash;
            d.dash_gap = c.gap;
            lv_point_t p1 = vertical ? P(20, 3) : P(3, 20), p2 = vertical ? P(20, 35) : P(35, 20);
            lv_draw_line(&p1, &p2, &clip, &d);
            for (int k = 3; k < 35; k++) {
                // The period is dash + gap, counted from the start point. For 3/2, pixels 3, 4 and
                // 5 are on, 6 and 7 are off, and 8 starts the next dash.
                bool on = (k - 3) % (c.dash + c.gap) < c.dash;
                // A line of width 2 at 20 covers 19 and 20 across, so sampling at 20 stays on the
                // line.
                lv_coord_t x = (lv_coord_t)(vertical ? 20 : k), y = (lv_coord_t)(vertical ? k : 20);
                EXPECT_EQ(cv.raw(x, y), on ? WHITE : 0) << c.dash << "/" << c.gap << " at " << k;
            }
        }
    }
}

TEST_F(Line, RoundedEndsAddAHalfDiscAtTheChosenEnds)
{
    struct Case {
        bool start, end;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto &c : cases) {
        DrawCanvas cv(40, 20);
        lv_area_t clip = A(0, 0, 39, 19);
        lv_draw_line_dsc_t d = line_dsc(7);
        d.round_start = c.start;
        d.round_end = c.end;
        lv_point_t p1 = P(10, 10), p2 = P(30, 10);
        lv_draw_line(&p1, &p2, &clip, &d);
        // The disc of radius 3 reaches 3 px before the start and up to the end point + 3.
        EXPECT_EQ(cv.raw(8, 10), c.start ? WHITE : 0);
        EXPECT_EQ(cv.raw(32, 10), c.end ? WHITE : 0);
        // 6 and 34 lie 4 px beyond the end points, one more than the disc's radius of 3, so they
        // stay empty whichever ends are rounded.
        EXPECT_EQ(cv.raw(6, 10), 0);
        EXPECT_EQ(cv.raw(34, 10), 0);
        EXPECT_EQ(cv.raw(20, 10), WHITE);
    }
}

TEST_F(Line, SlopedLineIsABandOfItsWidthBetweenItsEnds)
{
    struct Case {
        lv_point_t p1, p2;
        lv_coord_t width;
    } cases[] = {{P(4, 4), P(34, 19), 1}, {P(4, 4), P(34, 19), 5}, {P(30, 3), P(8, 34), 3}, {P(5, 30), P(35, 5), 8}};
    for (const auto &c : cases) {
        DrawCanvas cv(40, 40);
        lv_area_t clip = A(0, 0, 39, 39);
        lv_draw_line_dsc_t d = line_dsc(c.width);
        lv_draw_line(&c.p1, &c.p2, &clip, &d);
        // Half a pixel is added to work with pixel centres, in the same way as px and py below.
        double x1 = c.p1.x + 0.5, y1 = c.p1.y + 0.5, x2 = c.p2.x + 0.5, y2 = c.p2.y + 0.5;
        double len = std::hypot(x2 - x1, y2 - y1);
        bool partial = false;
        for (int y = 0; y < 40; y++)
            for (int x = 0; x < 40; x++) {
                double px = x + 0.5, py = y + 0.5;
                // The dot product with the line's direction, divided by its length, gives the
                // signed distance from p1 along the line; 0 is the start and len the end. The
                // cross product below gives the distance across it.
                double t = ((px - x1) * (x2 - x1) + (py - y1) * (y2 - y1)) / len;          // along, in px
                double n = std::fabs((px - x1) * (y2 - y1) - (py - y1) * (x2 - x1)) / len; // across
                // Green has the finest scale of the three channels, 0 to 63, so a value strictly
                // between the two marks a partly covered pixel.
                uint16_t g = cv.at((lv_coord_t)x, (lv_coord_t)y).ch.green;
                if (g != 0 && g != 63)
                    partial = true;
                // The anti-aliasing of the walked edges reaches up to 1.5 px either side of half the width.
                if (n > c.width / 2.0 + 1.5 || t < -1 || t > len + 1) {
                    ASSERT_EQ(g, 0) << "outside the band at " << x << "," << y;
                }
                // For widths 1 and 3 the bound is -1 and 0, which no distance can be below, so the
                // solid core is checked just for widths 5 (n < 1) and 8 (n < 2.5).
                if (n < c.width / 2.0 - 1.5 && t > 1 && t < len - 1) {
                    ASSERT_EQ(g, 63) << "inside the band at " << x << "," << y;
                }
            }
        EXPECT_TRUE(partial) << "anti-aliased edges";
    }
}

class Arc : public ::testing::Test {
  protected:
    void SetUp() override
    {
        lv_draw_init();
    }
};

// The pixel at an angle (degrees, 0 = right, clockwise) and distance from the centre (cx, cy).
uint16_t polar(const DrawCanvas &cv, int cx, int cy, double deg, double r)
{
    // Rows grow downwards, so a positive sine moves down the canvas and growing angles run
    // clockwise.
    double a = deg * M_PI / 180;
    return cv.at((lv_coord_t)std::floor(cx + r * std::cos(a)), (lv_coord_t)std::floor(cy + r * std::sin(a))).full;
}

TEST_F(Arc, DrawsTheRingBetweenItsAnglesClockwiseFromTheRight)
{
    struct Case {
        // 270..45 passes through 0, and 400..470 lies beyond a full turn and must draw the same
        // ring part as 40..110.
        uint16_t start, end;
    } cases[] = {{0, 90}, {90, 180}, {270, 45}, {30, 300}, {0, 360}, {400, 470}};
    for (const auto &c : cases) {
        DrawCanvas cv(60, 60);
        lv_area_t clip = A(0, 0, 59, 59);
        lv_draw_arc_dsc_t d;
        lv_draw_arc_dsc_init(&d);
        d.color = lv_color_white();
        d.width = 6;
        lv_draw_arc(30, 30, 25, c.start, c.end, &clip, &d);
        int s = c.start % 360, e = c.end % 360;
        // 0 and 360 both reduce to 0, which would give a span of 0 and look like an empty arc, so
        // the full circle is recognised before the reduction.
        bool full = c.end - c.start == 360;
        for (int deg = 0; deg < 360; deg += 5) {
            // Angles are measured from the start, and adding 360 before the second remainder keeps
            // them non-negative. For 270..45 the span is -225 + 360 = 135, and 0 degrees lies 90
            // into it.
            int from_start = ((deg - s) % 360 + 360) % 360, span = ((e - s) % 360 + 360) % 360;
            // Within 3 degrees of either end neither flag is set, because the cut edge may be
            // partly covered there.
            bool in = full || (from_start > 3 && from_start < span - 3);
            bool out = !full && (from_start > span + 3 && from_start < 357);
            // Radius 25 and width 6 put the ring between 19 and 25, so 22 is its middle.
            uint16_t mid = polar(cv, 30, 30, deg, 22);
            if (in) {
                EXPECT_EQ(mid, WHITE) << c.start << ".." << c.end << " at " << deg;
            }
            if (out) {
                EXPECT_EQ(mid, 0) << c.start << ".." << c.end << " at " << deg;
            }
            // Inside the inner radius and outside the outer one nothing is drawn.
            EXPECT_EQ(polar(cv, 30, 30, deg, 17), 0);
            EXPECT_EQ(polar(cv, 30, 30, deg, 27), 0);
        }
    }
}

TEST_F(Arc, RoundedEndsReachPastTheEndAngles)
{
    for (int rounded = 0; rounded < 2; rounded++) {
        DrawCanvas cv(60, 60);
        lv_area_t clip = A(0, 0, 59, 59);
        lv_draw_arc_dsc_t d;
        lv_draw_arc_dsc_init(&d);
        d.color = lv_color_white();
        d.width = 8;
        d.rounded = rounded;
        lv_draw_arc(30, 30, 25, 60, 150, &clip, &d);
        // 2 px beyond each end, on the middle circle (radius 21): ~5.5 degrees.
        EXPECT_EQ(polar(cv, 30, 30, 60 - 7, 21), rounded ? WHITE : 0);
        EXPECT_EQ(polar(cv, 30, 30, 150 + 7, 21), rounded ? WHITE : 0);
        // 25 degrees at radius 21 is about 9 px, well past a cap of half the width, 4 px; the 7
        // degrees above are about 2.6 px and fall inside it.
        EXPECT_EQ(polar(cv, 30, 30, 60 - 25, 21), 0);
    }
}

TEST_F(Arc, AnImageArcShowsTheImageOnTheRing)
{
    // The image descriptor holds a bare pointer into this vector, so the storage has to stay in
    // place and unresized while the arc is drawn.
    static std::vector<uint8_t> data(60 * 60 * 2);
    for (int y = 0; y < 60; y++)
        for (int x = 0; x < 60; x++) {
            // The low bits name the column and the red bits the band of 8 rows, so a shifted image
            // shows up as a wrong value. Adding 1 keeps every pixel different from the untouched
            // 0.
            uint16_t v = (uint16_t)(0x0800 * (y / 8) + x + 1);
            data[(y * 60 + x) * 2] = (uint8_t)v;
            data[(y * 60 + x) * 2 + 1] = (uint8_t)(v >> 8);
        }
    lv_img_dsc_t img{};
    img.header.cf = LV_IMG_CF_TRUE_COLOR;
    img.header.w = 60;
    img.header.h = 60;
    img.data = data.data();
    img.data_size = (uint32_t)data.size();

    DrawCanvas cv(60, 60);
    lv_area_t clip = A(0, 0, 59, 59);
    lv_draw_arc_dsc_t d;
    lv_draw_arc_dsc_init(&d);
    d.width = 6;
    d.img_src = &img;
    // Centre 30 and radius 30 span the whole canvas, the same size as the image, so each ring
    // pixel is expected to show the image pixel at its own coordinates.
    lv_draw_arc(30, 30, 30, 0, 180, &clip, &d);
    for (int deg = 10; deg <= 170; deg += 10) {
        double a = deg * M_PI / 180;
        // The middle of the ring is 30 - 6/2 = 27. At 90 degrees this is pixel (30, 57), whose
        // value is 0x0800 * 7 + 31 = 0x381F.
        int x = (int)std::floor(30 + 27 * std::cos(a)), y = (int)std::floor(30 + 27 * std::sin(a));
        EXPECT_EQ(cv.raw((lv_coord_t)x, (lv_coord_t)y), (uint16_t)(0x0800 * (y / 8) + x + 1)) << deg;
    }
    for (int deg = 190; deg < 360; deg += 10)
        EXPECT_EQ(polar(cv, 30, 30, deg, 27), 0);
    EXPECT_EQ(cv.raw(30, 30), 0) << "not inside the ring";
    EXPECT_EQ(cv.raw(0, 59), 0) << "not outside the circle";
}

} // namespace
