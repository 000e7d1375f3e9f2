// Images (source types, zoom and angle) and buttons (states and checkable toggling).
#include "widgets_env.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using wtest::count_events;
using wtest::WidgetEnv;

// Describes the fixture's own pixel array as a 20 x 10 true-colour image, so a test can give an
// image object a variable source with no file or decoder behind it. The descriptor points into the
// array, so a test may rewrite the pixels before drawing and keep the same descriptor, but both
// must outlive the objects that show them.
class Img : public WidgetEnv {
  protected:
    void SetUp() override
    {
        WidgetEnv::SetUp();
        dsc.header.cf = LV_IMG_CF_TRUE_COLOR;
        dsc.header.w = 20;
        dsc.header.h = 10;
        dsc.data_size = sizeof(px);
        dsc.data = px;
    }
    // Two bytes a pixel, which fits a 16-bit lv_color_t. The pixel in column x of row y starts at
    // byte (y * 20 + x) * 2.
    uint8_t px[20 * 10 * 2] = {};
    // The braces zero the header bits that SetUp does not assign.
    lv_img_dsc_t dsc{};
};

/* A decoder of "P:" names (as a package's pictures are named), 30 x 12. */
lv_res_t pkg_info(lv_img_decoder_t *, const void *src, lv_img_header_t *header)
{
    // Refusing a source lets LVGL ask its other decoders, so variables and other file names keep
    // their usual handling. The type is tested before the name because src is a string only for a
    // file source; for a variable, strncmp would read the descriptor's bytes as text.
    if (lv_img_src_get_type(src) != LV_IMG_SRC_FILE || strncmp((const char *)src, "P:", 2) != 0)
        return LV_RES_INV;
    // A user-encoded format serves as a mark: the test finds it again in the widget's cf, which
    // shows that the header came from this decoder.
    header->cf = LV_IMG_CF_USER_ENCODED_7;
    header->w = 30;
    header->h = 12;
    return LV_RES_OK;
}

// Takes one object through a variable, a file name, a symbol, a name without a decoder and null.
// Using the same object means that leftovers of the previous source, such as its size or type,
// would show up in the next checks.
TEST_F(Img, SourceTypes)
{
    lv_obj_t *img = lv_img_create(scr);
    EXPECT_EQ(lv_img_get_src(img), nullptr);
    EXPECT_FALSE(lv_obj_has_flag(img, LV_OBJ_FLAG_CLICKABLE));

    lv_img_set_src(img, &dsc);
    lv_obj_update_layout(img);
    EXPECT_EQ(lv_img_get_src(img), &dsc) << "a variable is kept by reference";
    EXPECT_EQ(((lv_img_t *)img)->src_type, LV_IMG_SRC_VARIABLE);
    EXPECT_EQ(lv_obj_get_width(img), 20);
    EXPECT_EQ(lv_obj_get_height(img), 10);
    lv_point_t pivot;
    lv_img_get_pivot(img, &pivot);
    // Setting the source puts the pivot at the image's centre: 20 / 2 = 10 and 10 / 2 = 5.
    EXPECT_EQ(pivot.x, 10);
    EXPECT_EQ(pivot.y, 5);

    lv_img_decoder_t *dec = lv_img_decoder_create();
    ASSERT_NE(dec, nullptr);
    // The info callback is enough here, because setting a source and laying it out need the header
    // but no pixels.
    lv_img_decoder_set_info_cb(dec, pkg_info);
    char name[16] = "P:7";
    lv_img_set_src(img, name);
    // Changes the caller's buffer after the call: a widget that had kept the pointer would now
    // report "P:8".
    name[2] = '8';
    EXPECT_STREQ((const char *)lv_img_get_src(img), "P:7") << "a name is copied";
    EXPECT_EQ(((lv_img_t *)img)->src_type, LV_IMG_SRC_FILE);
    EXPECT_EQ(((lv_img_t *)img)->cf, LV_IMG_CF_USER_ENCODED_7);
    lv_obj_update_layout(img);
    EXPECT_EQ(lv_obj_get_width(img), 30);
    EXPECT_EQ(lv_obj_get_height(img), 12);
    /* Setting its own name again is a refresh. */
    lv_img_set_src(img, lv_img_get_src(img));
    // The argument was the widget's own stored string, so the name has to survive the replacement
    // of that very storage.
    EXPECT_STREQ((const char *)lv_img_get_src(img), "P:7");
    // Decoders sit in a list shared by the whole library, so this one is removed before other
    // sources are tried and before the next test.
    lv_img_decoder_delete(dec);

    lv_img_set_src(img, LV_SYMBOL_OK);
    lv_obj_update_layout(img);
    EXPECT_EQ(((lv_img_t *)img)->src_type, LV_IMG_SRC_SYMBOL);
    EXPECT_STREQ((const char *)lv_img_get_src(img), LV_SYMBOL_OK);
    lv_point_t size;
    // A symbol is drawn as text, so the expected size comes from the text measure in the default
    // font, with no letter or line spacing and no width limit.
    lv_txt_get_size(&size, LV_SYMBOL_OK, LV_FONT_DEFAULT, 0, 0, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
    EXPECT_EQ(lv_obj_get_width(img), size.x);
    EXPECT_EQ(lv_obj_get_height(img), size.y);
    EXPECT_EQ(lv_obj_get_height(img), 16) << "one line of Montserrat 14";

    lv_img_set_src(img, "X:unknown"); /* no decoder knows it: an empty picture */
    lv_obj_update_layout(img);
    EXPECT_EQ(lv_obj_get_width(img), 0);

    lv_img_set_src(img, NULL);
    EXPECT_EQ(lv_img_get_src(img), nullptr);
    EXPECT_EQ(((lv_img_t *)img)->src_type, LV_IMG_SRC_UNKNOWN);
}

// Angles are in tenths of a degree, so 3600 is one turn. The input is signed, while the stored
// value lies in 0 to 3599.
struct AngleCase {
    int16_t set;
    uint16_t expected;
};

class ImgAngle : public Img, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(ImgAngle, AngleIsKeptInOneTurn)
{
    lv_obj_t *img = lv_img_create(scr);
    lv_img_set_src(img, &dsc);
    lv_img_set_angle(img, GetParam().set);
    EXPECT_EQ(lv_img_get_angle(img), GetParam().expected);
}

// Beyond the plain case: 3700 - 3600 = 100, -100 + 3600 = 3500 and -3700 + 2 * 3600 = 3500. A C
// remainder alone would leave -100 for the last one, so negative results must be lifted by a turn.
INSTANTIATE_TEST_SUITE_P(Angles, ImgAngle,
                         ::testing::Values(AngleCase{450, 450}, AngleCase{3600, 0}, AngleCase{3700, 100},
                                           AngleCase{-100, 3500}, AngleCase{-3700, 3500}));

struct TransformCase {
    const char *name;
    // In 256ths: 256 is the natural size, 512 is double and 128 is half.
    uint16_t zoom;
    int16_t angle;
    lv_coord_t min_ext; /* the extra draw size is at least this */
    lv_coord_t max_ext;
    lv_coord_t hit_dx; /* whether a point this far right of the object's left edge hits */
    bool hit;
};

class ImgTransform : public Img, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(ImgTransform, ExtraDrawSizeAndHitArea)
{
    const TransformCase &c = GetParam();
    lv_obj_t *img = lv_img_create(scr);
    lv_obj_set_pos(img, 100, 100);
    lv_img_set_src(img, &dsc);
    lv_obj_update_layout(img);
    lv_img_set_zoom(img, c.zoom);
    lv_img_set_angle(img, c.angle);
    // The extra draw size is how far the drawing may reach past the object's own coordinates. If
    // it were too small, the parts outside would not be redrawn.
    lv_coord_t ext = _lv_obj_get_ext_draw_size(img);
    EXPECT_GE(ext, c.min_ext) << c.name;
    EXPECT_LE(ext, c.max_ext) << c.name;
    // The hit test takes screen coordinates, hence the object's corner is added. Row 5 is the
    // middle of the ten rows, so hit_dx alone decides the result.
    lv_point_t p = {(lv_coord_t)(img->coords.x1 + c.hit_dx), (lv_coord_t)(img->coords.y1 + 5)};
    EXPECT_EQ(lv_obj_hit_test(img, &p), c.hit) << c.name;
    EXPECT_EQ(lv_obj_get_width(img), 20) << "the self size is the image's, not the transformed one";
}

// Doubled about its centre, the image is 40 wide and sticks out 10 on either side; the upper limit
// of 12 leaves room for rounding. Halved, it covers columns 5 to 14, so 2 misses and 7 hits. At 45
// degrees the half height grows from 5 to (10 + 5) * 0.707 = 10.6, about 5.6 beyond the object.
// Column 2 hits there because the turned image's bounding box is tested, not its slanted outline.
INSTANTIATE_TEST_SUITE_P(Transforms, ImgTransform,
                         ::testing::Values(TransformCase{"none", 256, 0, 0, 0, 2, true},
                                           TransformCase{"zoom x2 about the centre", 512, 0, 10, 12, 2, true},
                                           TransformCase{"zoom x0.5: outside the drawn image", 128, 0, 0, 0, 2, false},
                                           TransformCase{"zoom x0.5: inside the drawn image", 128, 0, 0, 0, 7, true},
                                           TransformCase{"45 degrees", 256, 450, 5, 12, 2, true}));

TEST_F(Img, ZoomZeroIsOneAndOffsetsWrap)
{
    lv_obj_t *img = lv_img_create(scr);
    lv_img_set_src(img, &dsc);
    // A zoom of 0 is raised to 1, which keeps the factor usable as a divisor.
    lv_img_set_zoom(img, 0);
    EXPECT_EQ(lv_img_get_zoom(img), 1);
    // Offsets are reduced by the image size with C's remainder: 25 % 20 = 5, while -3 % 10 stays
    // -3 and keeps its sign.
    lv_img_set_offset_x(img, 25);
    lv_img_set_offset_y(img, -3);
    EXPECT_EQ(lv_img_get_offset_x(img), 5);
    EXPECT_EQ(lv_img_get_offset_y(img), -3);
    // In this mode the object's own size follows the zoomed picture: 20 * 512 / 256 = 40. The self
    // size must be refreshed and the layout run before the width is read.
    lv_img_set_size_mode(img, LV_IMG_SIZE_MODE_REAL);
    lv_img_set_zoom(img, 512);
    lv_obj_refresh_self_size(img);
    lv_obj_update_layout(img);
    EXPECT_GE(lv_obj_get_width(img), 40);
}

/* The frame the display's flushes put together. */
std::vector<uint16_t> g_frame;

// Copies each flushed area to its place in g_frame, so a frame that arrives in several pieces ends
// up whole. g_frame must already hold the full screen, and the row length hor_res must equal the W
// used to read it back. The pixels come row by row, and both corners of the area are inclusive.
void capture_flush(lv_disp_drv_t *d, const lv_area_t *a, lv_color_t *px)
{
    for (lv_coord_t y = a->y1; y <= a->y2; y++)
        for (lv_coord_t x = a->x1; x <= a->x2; x++)
            g_frame[(size_t)y * d->hor_res + x] = lv_color_to16(*px++);
    // LVGL waits for this call before it uses the draw buffer again; without it the refresh would
    // stall.
    lv_disp_flush_ready(d);
}

/* An image smaller than its object is repeated from the object's corner, and clipped to the object. */
TEST_F(Img, DrawingTilesTheImageOverTheObject)
{
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 20; x++) {
            // Row, column and their sum go into separate bit fields, so no two of the 200 pixels
            // are equal and a shifted tile or swapped axes cannot pass. For x = 3, y = 2 the value
            // is 4096 + 96 + 5 = 4197.
            const uint16_t v = (uint16_t)(y << 11 | x << 5 | ((x + y) & 0x1F));
            memcpy(&px[(y * 20 + x) * 2], &v, 2);
        }
    // The frame gets its size before the callback is installed, since the callback writes by
    // index.
    g_frame.assign((size_t)W * H, 0);
    drv.flush_cb = capture_flush;
    lv_obj_t *img = lv_img_create(scr);
    lv_img_set_src(img, &dsc);
    lv_obj_set_pos(img, 10, 7);
    lv_obj_set_size(img, 50, 25);
    lv_obj_update_layout(img);
    // The whole screen is redrawn so that the background is flushed too; otherwise the pixels
    // around the object could still hold the zeros of the assign.
    lv_obj_invalidate(scr);
    lv_refr_now(disp); /* three by three tiles, the last ones cut */
    const uint16_t bg = g_frame[(size_t)(H - 1) * W + (W - 1)];
    for (int y = 0; y < 25; y++)
        for (int x = 0; x < 50; x++) {
            uint16_t want;
            // The remainders repeat the image from the object's corner: the object's pixel (45,
            // 23) must equal the image's pixel (5, 3).
            memcpy(&want, &px[((y % 10) * 20 + x % 20) * 2], 2);
            // An assert stops at the first wrong pixel instead of reporting up to 1250 of them.
            ASSERT_EQ(g_frame[(size_t)(7 + y) * W + 10 + x], want) << x << "," << y;
        }
    // The object covers columns 10 to 59 and rows 7 to 31, so column 60 and rows 32 and 6 are the
    // first ones outside it.
    EXPECT_EQ(g_frame[(size_t)7 * W + 60], bg) << "right of the object";
    EXPECT_EQ(g_frame[(size_t)32 * W + 10], bg) << "below the object";
    EXPECT_EQ(g_frame[(size_t)6 * W + 10], bg) << "above the object";
    /* Turned: drawn without fault, the far corner of the screen untouched. */
    lv_img_set_angle(img, 300);
    lv_refr_now(disp);
    EXPECT_EQ(g_frame[(size_t)(H - 1) * W + (W - 1)], bg);
}

class Btn : public WidgetEnv {};

TEST_F(Btn, ClassDefaults)
{
    lv_obj_t *b = lv_btn_create(scr);
    EXPECT_FALSE(lv_obj_has_flag(b, LV_OBJ_FLAG_SCROLLABLE));
    EXPECT_TRUE(lv_obj_has_flag(b, LV_OBJ_FLAG_SCROLL_ON_FOCUS));
    EXPECT_TRUE(lv_obj_has_flag(b, LV_OBJ_FLAG_CLICKABLE));
    EXPECT_TRUE(lv_obj_is_group_def(b));
    lv_obj_t *l = lv_label_create(b);
    lv_label_set_text(l, "OK");
    lv_obj_update_layout(b);
    // By default a button wraps its content, so its width is the label's plus the padding on both
    // sides.
    EXPECT_EQ(lv_obj_get_width(b),
              lv_obj_get_width(l) + lv_obj_get_style_pad_left(b, 0) + lv_obj_get_style_pad_right(b, 0));
}

TEST_F(Btn, PressedStateWhileTouched)
{
    lv_obj_t *b = lv_btn_create(scr);
    lv_obj_set_pos(b, 20, 20);
    lv_obj_set_size(b, 60, 30);
    lv_obj_update_layout(b);
    lv_obj_add_event_cb(b, wtest::record_cb, LV_EVENT_ALL, NULL);
    // The point lies inside the button, which spans 20 to 79 across and 20 to 49 down.
    press(40, 30);
    EXPECT_TRUE(lv_obj_has_state(b, LV_STATE_PRESSED));
    release();
    EXPECT_FALSE(lv_obj_has_state(b, LV_STATE_PRESSED));
    // The click event belongs to the release, so it is counted only after that.
    EXPECT_EQ(count_events(b, LV_EVENT_CLICKED), 1);
    EXPECT_FALSE(lv_obj_has_state(b, LV_STATE_CHECKED)) << "not checkable";
}

TEST_F(Btn, CheckableButtonTogglesOnEveryClick)
{
    lv_obj_t *b = lv_btn_create(scr);
    lv_obj_set_pos(b, 20, 20);
    lv_obj_set_size(b, 60, 30);
    lv_obj_add_flag(b, LV_OBJ_FLAG_CHECKABLE);
    lv_obj_update_layout(b);
    lv_obj_add_event_cb(b, wtest::record_cb, LV_EVENT_ALL, NULL);
    const bool expected[] = {true, false, true};
    for (int i = 0; i < 3; i++) {
        click(40, 30);
        EXPECT_EQ(lv_obj_has_state(b, LV_STATE_CHECKED), expected[i]) << "click " << i + 1;
        // The count adds up over the loop: one value change for a click, whether it checks or
        // unchecks.
        EXPECT_EQ(count_events(b, LV_EVENT_VALUE_CHANGED), i + 1);
    }
    /* The checked style of the theme follows the state. */
    b->skip_trans = 1;
    lv_obj_refresh_style(b, LV_PART_ANY, LV_STYLE_PROP_ANY);
    run(300);
    // Three clicks leave the button checked, and red is the theme's colour for that state. The
    // forced style refresh and the run before this let no half-finished colour transition be read.
    EXPECT_TRUE(lv_color_eq(lv_obj_get_style_bg_color(b, LV_PART_MAIN), lv_palette_main(LV_PALETTE_RED)));
}

} // namespace
