// Images: formats, rotation and zoom about the pivot, recolouring, failed draws, the decoder list and the
// image cache.
#include <gtest/gtest.h>

#include <vector>

#include "draw_canvas.h"

namespace {

lv_color_t rgb(int r5, int g6, int b5)
{
    lv_color_t c;
    // The arguments are in the ranges of the 16-bit format, 0 to 31 for red and blue and 0 to 63
    // for green, whereas lv_color_make takes 0 to 255. They are not masked, so a larger value
    // would spill into the next channel. rgb(0, 63, 0) is 0x07E0.
    c.full = (uint16_t)((r5 << 11) | (g6 << 5) | b5);
    return c;
}

lv_area_t A(int x1, int y1, int x2, int y2)
{
    lv_area_t a;
    lv_area_set(&a, (lv_coord_t)x1, (lv_coord_t)y1, (lv_coord_t)x2, (lv_coord_t)y2);
    return a;
}

// An image whose pixel (x, y) has the colour value 1 + y * 16 + x (alpha a(x, y) for the alpha format).
struct TestImg {
    std::vector<uint8_t> data;
    lv_img_dsc_t dsc{};
    TestImg(int w, int h, lv_img_cf_t cf, lv_opa_t (*alpha)(int, int) = nullptr)
    {
        // True colour takes two bytes a pixel; any other format passed here is laid out as three,
        // the last being alpha.
        int px = cf == LV_IMG_CF_TRUE_COLOR ? 2 : 3;
        data.resize((size_t)w * h * px);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // The leading 1 keeps the first pixel apart from the black canvas. Values stay
                // distinct for pictures up to 16 wide; (2, 1) gives 1 + 16 + 2 = 19.
                uint16_t v = (uint16_t)(1 + y * 16 + x);
                uint8_t *p = &data[((size_t)y * w + x) * px];
                p[0] = (uint8_t)(v & 0xFF);
                p[1] = (uint8_t)(v >> 8);
                if (px == 3)
                    p[2] = alpha ? alpha(x, y) : 255;
            }
        dsc.header.cf = cf;
        dsc.header.w = (uint32_t)w;
        dsc.header.h = (uint32_t)h;
        dsc.data_size = (uint32_t)data.size();
        // The descriptor points into the vector, so data must not be resized after this and must
        // live as long as the descriptor is used.
        dsc.data = data.data();
    }
    static uint16_t value(int x, int y)
    {
        return (uint16_t)(1 + y * 16 + x);
    }
};

class Img : public ::testing::Test {
  protected:
    void SetUp() override
    {
        lv_draw_init();
    }
};

TEST_F(Img, TrueColourIsCopiedAndClipped)
{
    TestImg img(4, 3, LV_IMG_CF_TRUE_COLOR);
    struct Case {
        lv_area_t clip;
    } cases[] = {{A(0, 0, 9, 9)}, {A(3, 2, 4, 3)}, {A(6, 0, 9, 9)}};
    // The picture covers (2, 1)-(5, 3). The first clip holds it all, the second leaves the four
    // pixels (3, 2)-(4, 3), and the third starts at x = 6, just past the right edge, so nothing
    // may appear.
    for (const auto &c : cases) {
        DrawCanvas cv(10, 10);
        lv_draw_img_dsc_t d;
        lv_draw_img_dsc_init(&d);
        lv_area_t coords = A(2, 1, 5, 3);
        lv_draw_img(&coords, &c.clip, &img.dsc, &d);
        for (int y = 0; y < 10; y++)
            for (int x = 0; x < 10; x++) {
                bool in = x >= 2 && x <= 5 && y >= 1 && y <= 3 && x >= c.clip.x1 && x <= c.clip.x2 && y >= c.clip.y1 &&
                          y <= c.clip.y2;
                ASSERT_EQ(cv.raw((lv_coord_t)x, (lv_coord_t)y), in ? TestImg::value(x - 2, y - 1) : 0) << x << "," << y;
            }
    }
}

TEST_F(Img, AlphaFormatsBlendByTheirAlphaByte)
{
    // TRUE_COLOR_ALPHA through the built-in decoder, RAW_ALPHA through a decoder of its own.
    static std::vector<uint8_t> raw;
    static lv_img_dsc_t marker_dsc; // a picture the built-in decoder does not know
    // Three white pixels, low byte then high byte, with alpha 0, 128 and 255. The vector is static
    // because the decoder callbacks below capture nothing and can reach static data alone.
    raw.assign({0xFF, 0xFF, 0, 0xFF, 0xFF, 128, 0xFF, 0xFF, 255});
    marker_dsc.header.cf = LV_IMG_CF_RAW_ALPHA;
    marker_dsc.header.w = 3;
    marker_dsc.header.h = 1;
    marker_dsc.data = raw.data();
    marker_dsc.data_size = 9;
    static const void *marker = &marker_dsc;
    lv_img_decoder_t *dec = lv_img_decoder_create();
    ASSERT_NE(dec, nullptr);
    lv_img_decoder_set_info_cb(dec, [](lv_img_decoder_t *, const void *src, lv_img_header_t *h) -> lv_res_t {
        // Refusing other sources lets the second picture of this test pass on to the built-in
        // decoder.
        if (src != marker)
            return LV_RES_INV;
        h->cf = LV_IMG_CF_RAW_ALPHA;
        h->w = 3;
        h->h = 1;
        return LV_RES_OK;
    });
    lv_img_decoder_set_open_cb(dec, [](lv_img_decoder_t *, lv_img_decoder_dsc_t *dsc) -> lv_res_t {
        // Handing over the whole picture at once spares this decoder a line-reading callback.
        dsc->img_data = raw.data();
        return LV_RES_OK;
    });
    TestImg tca(3, 1, LV_IMG_CF_TRUE_COLOR_ALPHA, [](int x, int) -> lv_opa_t {
        return x == 0 ? 0 : x == 1 ? 128 : 255;
    });
    for (int k = 0; k < 2; k++) {
        DrawCanvas cv(3, 1);
        lv_draw_img_dsc_t d;
        lv_draw_img_dsc_init(&d);
        lv_area_t coords = A(0, 0, 2, 0);
        lv_draw_img(&coords, &coords, k == 0 ? (const void *)marker : (const void *)&tca.dsc, &d);
        // With full alpha the source colour must arrive unchanged: white for the first picture,
        // and the value 1 + 2 = 3 for the second.
        lv_color_t full = k == 0 ? rgb(31, 63, 31) : lv_color_t{.full = TestImg::value(2, 0)};
        EXPECT_EQ(cv.raw(0, 0), 0) << "alpha 0";
        EXPECT_EQ(cv.raw(2, 0), full.full) << "alpha 255";
        if (k == 0) {
            // White at half alpha over black gives 63 * 128 / 255, about 32. The second picture's
            // middle pixel has the value 2 and no green at all, so it is not checked this way.
            EXPECT_NEAR(cv.at(1, 0).ch.green, 32, 1) << "alpha 128";
        }
    }
    // The decoder list is shared by the whole program, so a decoder left in it would be asked in
    // the later tests as well.
    lv_img_decoder_delete(dec);
}

TEST_F(Img, AlphaOnlyAndIndexedFormatsAreReadLineByLine)
{
    // Alpha only, 4 bits: the colour is the recolour.
    lv_img_dsc_t *a4 = lv_img_buf_alloc(3, 2, LV_IMG_CF_ALPHA_4BIT);
    ASSERT_NE(a4, nullptr);
    // Pixels (1, 0) and (2, 1) are set, the same pattern as in the indexed picture, so one loop
    // can check both.
    lv_img_buf_set_px_alpha(a4, 1, 0, 255);
    lv_img_buf_set_px_alpha(a4, 2, 1, 255);
    // Indexed, 1 bit: two palette colours, index 1 where set.
    lv_img_dsc_t *i1 = lv_img_buf_alloc(3, 2, LV_IMG_CF_INDEXED_1BIT);
    ASSERT_NE(i1, nullptr);
    lv_img_buf_set_palette(i1, 0, lv_color_make(255, 0, 0));
    // The two palette entries of four bytes each come first in data, so the pixel bits begin at
    // byte 8. A row of three 1-bit pixels is rounded up to one byte with the leftmost pixel in the
    // top bit, so 0x40 reads 0 1 0.
    lv_img_buf_set_palette(i1, 1, lv_color_make(0, 0, 255));
    ((uint8_t *)i1->data)[8] = 0x40; // row 0: 0 1 0
    ((uint8_t *)i1->data)[9] = 0x20; // row 1: 0 0 1
    struct Case {
        lv_img_dsc_t *img;
        uint16_t set, unset; // colour where the pixel is set, and where it is not
    } cases[] = {{a4, lv_color_make(0, 255, 0).full, 0},
                 {i1, lv_color_make(0, 0, 255).full, lv_color_make(255, 0, 0).full}};
    for (const auto &c : cases) {
        DrawCanvas cv(5, 4);
        lv_draw_img_dsc_t d;
        lv_draw_img_dsc_init(&d);
        // The recolour is set for both pictures but its strength stays at the default of 0. The
        // indexed picture therefore keeps its palette colours, while the alpha-only picture takes
        // its sole colour from here.
        d.recolor = lv_color_make(0, 255, 0);
        lv_area_t coords = A(1, 1, 3, 2);
        lv_area_t clip = A(0, 0, 4, 3);
        lv_draw_img(&coords, &clip, c.img, &d);
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 3; x++) {
                bool set = (x == 1 && y == 0) || (x == 2 && y == 1);
                EXPECT_EQ(cv.raw((lv_coord_t)(1 + x), (lv_coord_t)(1 + y)), set ? c.set : c.unset) << x << "," << y;
            }
        EXPECT_EQ(cv.raw(0, 0), 0);
        EXPECT_EQ(cv.raw(4, 3), 0);
    }
    // The cache may still hold these pictures open, so it is emptied before their memory is freed.
    // An entry left behind would refer to freed memory and could match a new picture at the same
    // address.
    lv_img_cache_invalidate_src(nullptr);
    lv_img_buf_free(a4);
    lv_img_buf_free(i1);
}

TEST_F(Img, RecolourMixesTowardsTheRecolourKeepingAlpha)
{
    TestImg img(2, 1, LV_IMG_CF_TRUE_COLOR_ALPHA, [](int x, int) -> lv_opa_t { return x ? 255 : 0; });
    struct Case {
        lv_opa_t recolor_opa;
    } cases[] = {{255}, {128}, {0}};
    for (const auto &c : cases) {
        DrawCanvas cv(2, 1);
        lv_draw_img_dsc_t d;
        lv_draw_img_dsc_init(&d);
        d.recolor = rgb(0, 63, 0);
        d.recolor_opa = c.recolor_opa;
        lv_area_t coords = A(0, 0, 1, 0);
        lv_draw_img(&coords, &coords, &img.dsc, &d);
        // The left pixel has alpha 0. Recolouring changes its colour but must not make it visible.
        EXPECT_EQ(cv.raw(0, 0), 0);
        lv_color_t want;
        want.full = TestImg::value(1, 0);
        // The expected colour comes from LVGL's own mixing function, so its rounding is the same
        // as the renderer's. Strength 0 has to leave the source colour as it is.
        want = c.recolor_opa ? lv_color_mix(d.recolor, want, c.recolor_opa) : want;
        EXPECT_EQ(cv.raw(1, 0), want.full) << (int)c.recolor_opa;
    }
}

TEST_F(Img, ZoomAndRotationMoveEveryPixelAboutThePivot)
{
    TestImg img(4, 4, LV_IMG_CF_TRUE_COLOR);
    struct Case {
        const char *name;
        // Angles are in tenths of a degree and a zoom of 256 is the natural size, so 900 is a
        // quarter turn and 512 doubles the picture.
        uint16_t angle, zoom;
        lv_point_t pivot;
        // where source (sx, sy) lands, relative to the image's top-left
        void (*dest)(int sx, int sy, int *dx, int *dy, int *size);
    } cases[] = {
        {"90 degrees about the centre",
         900,
         256,
         {2, 2},
         [](int sx, int sy, int *dx, int *dy, int *s) { *dx = 3 - sy, *dy = sx, *s = 1; }},
        {"180 degrees about the centre",
         1800,
         256,
         {2, 2},
         [](int sx, int sy, int *dx, int *dy, int *s) { *dx = 3 - sx, *dy = 3 - sy, *s = 1; }},
        {"270 degrees about the top-left",
         2700,
         256,
         {0, 0},
         [](int sx, int sy, int *dx, int *dy, int *s) { *dx = sy, *dy = -1 - sx, *s = 1; }},
        {"zoom 2 about the top-left",
         0,
         512,
         {0, 0},
         [](int sx, int sy, int *dx, int *dy, int *s) { *dx = 2 * sx, *dy = 2 * sy, *s = 2; }},
        {"zoom 2 about the centre",
         0,
         512,
         {2, 2},
         [](int sx, int sy, int *dx, int *dy, int *s) { *dx = 2 * sx - 2, *dy = 2 * sy - 2, *s = 2; }},
    };
    // To follow one entry: in the quarter turn about (2, 2), source (0, 0) lands on (3, 0) and
    // source (3, 0) on (3, 3). In the zoom about (2, 2), source column 0 fills columns -2 and -1,
    // and source column 2 fills columns 2 and 3.
    for (const auto &c : cases) {
        DrawCanvas cv(24, 24);
        lv_draw_img_dsc_t d;
        lv_draw_img_dsc_init(&d);
        d.angle = c.angle;
        d.zoom = c.zoom;
        d.pivot = c.pivot;
        d.antialias = 0; // nearest source pixel
        // The picture sits 10 pixels in from the canvas edges, so negative destinations stay on
        // the canvas. The 270 degree case goes up to y = 10 - 1 - 3 = 6.
        lv_area_t coords = A(10, 10, 13, 13);
        lv_area_t clip = A(0, 0, 23, 23);
        lv_draw_img(&coords, &clip, &img.dsc, &d);
        int covered = 0;
        for (int sy = 0; sy < 4; sy++)
            for (int sx = 0; sx < 4; sx++) {
                int dx, dy, s;
                c.dest(sx, sy, &dx, &dy, &s);
                // A source pixel covers a block of s x s, which k walks row by row: with s = 2, k
                // = 3 is the lower right pixel.
                for (int k = 0; k < s * s; k++) {
                    lv_coord_t x = (lv_coord_t)(10 + dx + k % s), y = (lv_coord_t)(10 + dy + k / s);
                    ASSERT_EQ(cv.raw(x, y), TestImg::value(sx, sy)) << c.name << ": source " << sx << "," << sy;
                    covered++;
                }
            }
        // Source values are never 0, so non-zero canvas pixels are exactly the drawn ones. The
        // count must be 16 at natural size and 64 when doubled.
        int drawn = 0;
        for (auto p : cv.px)
            drawn += p.full != 0;
        EXPECT_EQ(drawn, covered) << c.name << ": nothing else is drawn";

        // The transformed area holds every drawn pixel.
        lv_area_t t;
        // The area comes back relative to the picture's top-left corner, which is why 10 is taken
        // off the canvas coordinates below.
        _lv_img_buf_get_transformed_area(&t, 4, 4, (int16_t)c.angle, c.zoom, &c.pivot);
        for (int y = 0; y < 24; y++) {
            for (int x = 0; x < 24; x++) {
                if (cv.raw((lv_coord_t)x, (lv_coord_t)y)) {
                    ASSERT_TRUE(x - 10 >= t.x1 && x - 10 <= t.x2 && y - 10 >= t.y1 && y - 10 <= t.y2) << c.name;
                }
            }
        }
    }
}

TEST_F(Img, AntiAliasedTransformBlendsNeighboursAndSoftensEdges)
{
    // Two pixels, black and white, zoomed 4 times: the step between them becomes a ramp.
    std::vector<uint8_t> data = {0x00, 0x00, 0xFF, 0xFF};
    lv_img_dsc_t img{};
    img.header.cf = LV_IMG_CF_TRUE_COLOR;
    img.header.w = 2;
    img.header.h = 1;
    img.data = data.data();
    img.data_size = 4;
    DrawCanvas cv(16, 8);
    // The blue background has no green, so the green measured below can come from the picture
    // alone.
    cv.fill(rgb(0, 0, 31));
    lv_draw_img_dsc_t d;
    lv_draw_img_dsc_init(&d);
    EXPECT_EQ(d.antialias, 1) << "on by default";
    // Zoom 1024 is four times, so with the pivot at the top-left the two pixels spread over x = 2
    // to 9 and the single row over y = 2 to 5. Row 3 is inside that strip.
    d.zoom = 1024;
    d.pivot = {0, 0};
    lv_area_t coords = A(2, 2, 3, 2);
    lv_area_t clip = A(0, 0, 15, 7);
    lv_draw_img(&coords, &clip, &img, &d);
    // Starting from -1 makes the first value count as a level. As green never falls, four levels
    // mean at least two steps between the black and the white end.
    int prev = -1, levels = 0;
    for (int x = 2; x < 10; x++) {
        int g = cv.at((lv_coord_t)x, 3).ch.green;
        EXPECT_GE(g, prev) << x;
        if (g != prev)
            levels++;
        prev = g;
    }
    EXPECT_GE(levels, 4) << "intermediate values between black and white";
    EXPECT_EQ(cv.at(2, 3).ch.green, 0);
    EXPECT_EQ(cv.at(9, 3).ch.green, 63);

    // A rotated opaque white square gets partly covered pixels along its edges.
    std::vector<uint8_t> white(8 * 8 * 2, 0xFF);
    lv_img_dsc_t sq{};
    sq.header.cf = LV_IMG_CF_TRUE_COLOR;
    sq.header.w = 8;
    sq.header.h = 8;
    sq.data = white.data();
    sq.data_size = (uint32_t)white.size();
    for (int aa = 0; aa < 2; aa++) {
        DrawCanvas cv2(24, 24);
        // The descriptor still carries the zoom of the first half, so it is set back to the
        // defaults here.
        lv_draw_img_dsc_init(&d);
        d.angle = 300;
        d.pivot = {4, 4};
        d.antialias = aa;
        lv_area_t c2 = A(8, 8, 15, 15);
        lv_area_t clip2 = A(0, 0, 23, 23);
        lv_draw_img(&c2, &clip2, &sq, &d);
        int mixed = 0, full = 0;
        for (auto p : cv2.px) {
            // White over black gives green 0 or 63 except where a pixel is partly covered. Without
            // smoothing there must be no such pixel.
            mixed += p.ch.green != 0 && p.ch.green != 63;
            full += p.full == 0xFFFF;
        }
        EXPECT_EQ(mixed > 0, aa == 1);
        // Counting a partly covered pixel as half, the sum estimates the covered area. Rotation
        // keeps it at 8 * 8 = 64, with a margin for the rough halves.
        EXPECT_NEAR(full + mixed / 2, 64, 8) << "the area stays that of the square";
    }
}

TEST_F(Img, AFailedDrawShowsNoData)
{
    static const uint8_t px[8] = {0};
    lv_img_dsc_t unknown{}; // a format no decoder knows
    unknown.header.cf = LV_IMG_CF_RAW;
    unknown.header.w = 2;
    unknown.header.h = 2;
    unknown.data = px;
    unknown.data_size = sizeof(px);
    lv_img_dsc_t no_data{};
    no_data.header.cf = LV_IMG_CF_TRUE_COLOR;
    no_data.header.w = 10;
    no_data.header.h = 10;
    TestImg truncated(8, 8, LV_IMG_CF_TRUE_COLOR);
    // The header says 8 x 8, which needs 128 bytes, but the descriptor admits to 10, so the size
    // check has to refuse the picture.
    truncated.dsc.data_size = 10;
    const void *srcs[] = {nullptr, &unknown, &no_data, &truncated.dsc};
    for (const void *src : srcs) {
        DrawCanvas cv(60, 40);
        lv_draw_img_dsc_t d;
        lv_draw_img_dsc_init(&d);
        lv_area_t coords = A(0, 0, 59, 39);
        lv_draw_img(&coords, &coords, src, &d);
        int white = 0, dark = 0;
        for (auto p : cv.px) {
            white += p.full == 0xFFFF;
            dark += p.full != 0xFFFF;
        }
        // The area has 60 * 40 = 2400 pixels, so more than 1500 of them must be plain white, with
        // the text making up the rest.
        EXPECT_GT(white, 1500) << "white background";
        EXPECT_GT(dark, 20) << "the text";
        // The text is the default font's "No\ndata": its two lines.
        lv_point_t size;
        lv_txt_get_size(&size, "No\ndata", LV_FONT_DEFAULT, 0, 0, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
        EXPECT_EQ(size.y, 32) << "two lines of Montserrat 14";
        // The text takes the top 32 rows, so the rows from there down must be pure white in every
        // column.
        for (int y = size.y; y < 40; y++)
            for (int x = 0; x < 60; x++)
                ASSERT_EQ(cv.raw((lv_coord_t)x, (lv_coord_t)y), 0xFFFF);
    }
}

// A variable source shorter than lv_img_dsc_t (a 4-byte picture reference that another decoder would claim)
// is probed without reading past its end; the pool block holds exactly its 4 bytes.
TEST_F(Img, ShortVariableSourcesAreNotReadAsImageDescriptors)
{
    uint16_t *ref = (uint16_t *)lv_mem_alloc(4);
    ASSERT_NE(ref, nullptr);
    // The low half-word begins with the byte 0x1F on a little-endian machine. A first byte below
    // 0x20 marks a variable source, so the decoders get to look at this block as if it might hold
    // a descriptor.
    ref[0] = 0x001F;
    ref[1] = 7;
    lv_img_header_t header;
    EXPECT_EQ(lv_img_decoder_get_info(ref, &header), LV_RES_INV);
    lv_img_decoder_dsc_t dsc;
    // Opening goes through the decoders separately from the information call, so it is checked by
    // itself.
    EXPECT_EQ(lv_img_decoder_open(&dsc, ref, lv_color_black(), 0), LV_RES_INV);
    lv_mem_free(ref);
    // The second of two such references in one block: less aligned than a descriptor, and read as bytes.
    uint16_t *pair = (uint16_t *)lv_mem_alloc(8);
    ASSERT_NE(pair, nullptr);
    pair[0] = pair[2] = 0x001F;
    pair[1] = pair[3] = 7;
    // pair counts in 16-bit units, so pair + 2 is four bytes into the block, and just four bytes
    // remain behind it.
    EXPECT_EQ(lv_img_decoder_get_info(pair + 2, &header), LV_RES_INV);
    EXPECT_EQ(lv_img_decoder_open(&dsc, pair + 2, lv_color_black(), 0), LV_RES_INV);
    lv_mem_free(pair);
}

TEST_F(Img, SourceTypeByFirstByte)
{
    static const uint8_t var[4] = {LV_IMG_CF_TRUE_COLOR, 0, 0, 0};
    // The table tries both sides of the first limit: "\x1f" is the last byte that means a variable
    // and a space is the first that means a file path. Symbols begin with a UTF-8 lead byte, above
    // the ASCII range.
    struct Case {
        const void *src;
        lv_img_src_t type;
    } cases[] = {{var, LV_IMG_SRC_VARIABLE},    {"S:pic.bin", LV_IMG_SRC_FILE}, {LV_SYMBOL_OK, LV_IMG_SRC_SYMBOL},
                 {"\x1f", LV_IMG_SRC_VARIABLE}, {" ", LV_IMG_SRC_FILE},         {nullptr, LV_IMG_SRC_UNKNOWN}};
    for (const auto &c : cases)
        EXPECT_EQ(lv_img_src_get_type(c.src), c.type);
}

// A decoder that counts what it is asked; it handles lv_img_dsc_t sources of the user format 7.
struct Counting {
    int info = 0, open = 0, close = 0;
    bool open_fails = false;
    // A fixed opening time stands in for a measured one, so the life that cache entries gain does
    // not depend on the clock.
    uint32_t time = 10;
};
// The counters are global because the decoder callbacks capture nothing. Tests that use them set
// them back first.
Counting g_cnt;
uint8_t g_px[3] = {0, 0, 255};

lv_img_decoder_t *counting_decoder()
{
    lv_img_decoder_t *dec = lv_img_decoder_create();
    lv_img_decoder_set_info_cb(dec, [](lv_img_decoder_t *, const void *src, lv_img_header_t *h) -> lv_res_t {
        // Counting comes before the check, so refused questions count too; the order test relies
        // on that.
        g_cnt.info++;
        // The source type is checked before the cast, because a path or symbol string must not be
        // read as a descriptor.
        if (lv_img_src_get_type(src) != LV_IMG_SRC_VARIABLE ||
            ((const lv_img_dsc_t *)src)->header.cf != LV_IMG_CF_USER_ENCODED_7)
            return LV_RES_INV;
        *h = ((const lv_img_dsc_t *)src)->header;
        return LV_RES_OK;
    });
    lv_img_decoder_set_open_cb(dec, [](lv_img_decoder_t *, lv_img_decoder_dsc_t *dsc) -> lv_res_t {
        // A failed attempt is counted as an open as well.
        g_cnt.open++;
        if (g_cnt.open_fails)
            return LV_RES_INV;
        // Opening replaces the user format with the one the pixels really have, two colour bytes
        // and one alpha byte, so the caller knows how to read g_px.
        dsc->header.cf = LV_IMG_CF_RAW_ALPHA;
        dsc->img_data = g_px;
        dsc->time_to_open = g_cnt.time;
        return LV_RES_OK;
    });
    lv_img_decoder_set_close_cb(dec, [](lv_img_decoder_t *, lv_img_decoder_dsc_t *) { g_cnt.close++; });
    return dec;
}

struct UserImgs {
    // The cache tells pictures apart by address, so forty descriptors count as forty pictures
    // though they share one pixel. That is twice what the cache holds, enough to turn its contents
    // over.
    lv_img_dsc_t imgs[40];
    UserImgs()
    {
        for (auto &i : imgs) {
            i = lv_img_dsc_t{};
            i.header.cf = LV_IMG_CF_USER_ENCODED_7;
            i.header.w = 1;
            i.header.h = 1;
            i.data = g_px;
            i.data_size = 3;
        }
    }
};

bool cached(const void *src)
{
    uint16_t n;
    // The scan compares source addresses over the whole entry array and opens nothing, so it does
    // not disturb the lives or the counters.
    _lv_img_cache_entry_t *e = _lv_img_cache_get_entries(&n);
    for (uint16_t i = 0; i < n; i++)
        if (e[i].dec_dsc.src == src)
            return true;
    return false;
}

TEST_F(Img, DecodersAreAskedNewestFirstAndAFailedOpenFallsThrough)
{
    g_cnt = Counting{};
    lv_img_decoder_t *dec = counting_decoder();
    TestImg plain(2, 2, LV_IMG_CF_TRUE_COLOR);
    lv_img_header_t h;
    // The counting decoder refuses true colour, so the answer has to come from the built-in
    // decoder after it.
    ASSERT_EQ(lv_img_decoder_get_info(&plain.dsc, &h), LV_RES_OK);
    EXPECT_EQ(g_cnt.info, 1) << "the newest decoder is asked first";
    EXPECT_EQ(h.w, 2u);

    // A second decoder that claims the format but fails to open: the next one opens it.
    lv_img_decoder_t *failing = lv_img_decoder_create();
    static int failing_opens;
    // A static variable is initialised once per process, so it is cleared here for the case that
    // the test runs again.
    failing_opens = 0;
    lv_img_decoder_set_info_cb(failing, [](lv_img_decoder_t *, const void *, lv_img_header_t *hh) -> lv_res_t {
        // This callback accepts any source, which guarantees that its failing open is tried.
        hh->cf = LV_IMG_CF_TRUE_COLOR;
        hh->w = 2;
        hh->h = 2;
        return LV_RES_OK;
    });
    lv_img_decoder_set_open_cb(failing, [](lv_img_decoder_t *, lv_img_decoder_dsc_t *) -> lv_res_t {
        failing_opens++;
        return LV_RES_INV;
    });
    UserImgs u;
    lv_img_decoder_dsc_t dsc;
    // The newest decoder claims the picture and fails to open it, then the counting decoder is
    // tried and succeeds. The descriptor must name the decoder that really opened it, since
    // closing goes through that one.
    ASSERT_EQ(lv_img_decoder_open(&dsc, &u.imgs[0], lv_color_black(), 0), LV_RES_OK);
    EXPECT_EQ(failing_opens, 1);
    EXPECT_EQ(dsc.decoder, dec);
    EXPECT_EQ(dsc.header.cf, LV_IMG_CF_RAW_ALPHA);
    // The picture is closed while its decoder still exists, because the descriptor points at the
    // decoder.
    lv_img_decoder_close(&dsc);
    EXPECT_EQ(g_cnt.close, 1);
    lv_img_decoder_delete(failing);
    lv_img_decoder_delete(dec);
}

TEST_F(Img, CacheKeepsTwentyOpenedImagesAndReplacesTheLeastLife)
{
    g_cnt = Counting{};
    lv_img_decoder_t *dec = counting_decoder();
    UserImgs u;
    uint16_t n;
    _lv_img_cache_get_entries(&n);
    // The counts below are worked out for twenty entries, so another cache size stops the test
    // here.
    ASSERT_EQ(n, 20);

    for (int i = 0; i < 20; i++)
        ASSERT_NE(_lv_img_cache_open(&u.imgs[i], lv_color_black(), 0), nullptr);
    // Each of the twenty pictures is opened once, and the second round must not reach the decoder
    // again.
    EXPECT_EQ(g_cnt.open, 20);
    for (int i = 0; i < 20; i++)
        ASSERT_NE(_lv_img_cache_open(&u.imgs[i], lv_color_black(), 0), nullptr);
    EXPECT_EQ(g_cnt.open, 20) << "all twenty are hits";

    // Image 3 is used often: it gains life with every use.
    for (int k = 0; k < 10; k++)
        _lv_img_cache_open(&u.imgs[3], lv_color_black(), 0);

    // The entry of least life is the one replaced.
    _lv_img_cache_entry_t *e = _lv_img_cache_get_entries(&n);
    // The strict comparison settles on the first of several entries with equal life, so the
    // prediction depends on the cache breaking ties the same way.
    int least = 0;
    for (int i = 1; i < n; i++)
        if (e[i].life < e[least].life)
            least = i;
    // The source is noted before the next open, which overwrites this slot.
    const void *victim = e[least].dec_dsc.src;
    ASSERT_NE(_lv_img_cache_open(&u.imgs[20], lv_color_black(), 0), nullptr);
    EXPECT_EQ(e[least].dec_dsc.src, &u.imgs[20]);
    EXPECT_FALSE(cached(victim));
    // Replacing an entry must close the old picture, and exactly once. Up to here nothing else has
    // been closed.
    EXPECT_EQ(g_cnt.close, 1);

    // Nineteen more new images: the often-used one survives them.
    for (int i = 21; i < 40; i++)
        _lv_img_cache_open(&u.imgs[i], lv_color_black(), 0);
    // The ten extra uses gave picture 3 more life than the newcomers, so they replace one another
    // or older entries instead.
    EXPECT_TRUE(cached(&u.imgs[3]));
    int opens = g_cnt.open;
    _lv_img_cache_open(&u.imgs[3], lv_color_black(), 0);
    EXPECT_EQ(g_cnt.open, opens) << "still a hit";

    // Invalidating one source closes only it; null closes them all.
    int closes = g_cnt.close;
    lv_img_cache_invalidate_src(&u.imgs[3]);
    EXPECT_FALSE(cached(&u.imgs[3]));
    EXPECT_EQ(g_cnt.close, closes + 1);
    _lv_img_cache_open(&u.imgs[3], lv_color_black(), 0);
    EXPECT_EQ(g_cnt.open, opens + 1) << "opened again after invalidation";
    lv_img_cache_invalidate_src(nullptr);
    // Opening picture 3 again filled the slot that its invalidation had freed, so the cache is
    // full: one close from before plus twenty now.
    EXPECT_EQ(g_cnt.close, closes + 1 + 20);
    for (int i = 0; i < 40; i++)
        EXPECT_FALSE(cached(&u.imgs[i]));

    // A source no decoder opens is not cached and leaves a free entry.
    g_cnt.open_fails = true;
    // The counting decoder claims the picture but fails, and the built-in one does not know the
    // user format, so no decoder is left to try.
    EXPECT_EQ(_lv_img_cache_open(&u.imgs[0], lv_color_black(), 0), nullptr);
    EXPECT_FALSE(cached(&u.imgs[0]));

    // Deleting a decoder closes the images it still has in the cache.
    g_cnt.open_fails = false;
    ASSERT_NE(_lv_img_cache_open(&u.imgs[1], lv_color_black(), 0), nullptr);
    // The count is taken after the open, so the one close expected below can come only from
    // deleting the decoder.
    closes = g_cnt.close;
    lv_img_decoder_delete(dec);
    EXPECT_EQ(g_cnt.close, closes + 1);
    EXPECT_FALSE(cached(&u.imgs[1]));
}

} // namespace
