// What the text-showing types draw in project fonts, read back from the flushed frame: every text
// encoding with and without a code table, asterisks, a number field, and a scrolling text over time.
// Glyphs are solid boxes of distinct widths, so each one's place and width tell which glyph was drawn.
#include <string>
#include <vector>

#include "txt_env.h"

namespace {

using pkgw::box_glyph;
using pkgw::dbcs_letter;
using txttest::TxtEnv;

constexpr u16 WHITE = 0xFFFF, BLACK = 0x0000;
/** Box glyphs stand on the base line: rows 3..12 of a 16-px line with base line 3. */
constexpr int GLYPH_TOP = 3, GLYPH_H = 10;

class TxtPixels : public TxtEnv {
  protected:
    /** A frame of the page's size in `bg` with white boxes of the widths at pens from x (advance width + 1),
     *  in a line whose top is `top`, clipped to [clip_x1, clip_x2]. */
    static std::vector<u16> boxes(int x, int top, const std::vector<int> &widths, int clip_x1 = 0, int clip_x2 = W - 1)
    {
        std::vector<u16> f((size_t)W * H, BLACK);
        for (int w : widths) {
            for (int yy = top + GLYPH_TOP; yy < top + GLYPH_TOP + GLYPH_H; yy++) {
                for (int xx = x; xx < x + w; xx++) {
                    if (xx >= clip_x1 && xx <= clip_x2 && yy >= 0 && yy < H) {
                        f[(size_t)yy * W + xx] = WHITE;
                    }
                }
            }
            x += w + 1;
        }
        return f;
    }
    /** Compare frames, naming the first differing pixels. */
    static void expect_frame(const std::vector<u16> &got, const std::vector<u16> &want)
    {
        size_t bad = 0;
        for (size_t i = 0; i < got.size(); i++) {
            if (got[i] != want[i] && bad++ < 6) {
                ADD_FAILURE() << "pixel (" << i % W << ", " << i / W << "): " << std::hex << got[i] << " expected "
                              << want[i];
            }
        }
        EXPECT_EQ(bad, 0u);
    }
    /** A full-page black text field, white text from its top left corner. */
    static pkgw::widget field(const std::string &text, u8 pw = 0)
    {
        return pkgw::txt_record({.box = {.name = "t0", .id = 1, .w = W, .h = H, .bg = BLACK},
                                 .text = text,
                                 .look = {.font = 1, .alx = 0, .aly = 0, .color = WHITE},
                                 .kb = 255,
                                 .pw = pw});
    }
};

TEST_F(TxtPixels, EveryEncodingDrawsItsGlyphsFromItsFont)
{
    const std::string zh = "\xE4\xB8\xAD", wen = "\xE6\x96\x87", ji = "\xE4\xB8\xAE"; // U+4E2D, U+6587, U+4E2E
    struct dbcs {
        const char *charset;
        uint8_t code;
    } families[] = {{"GB2312", 1}, {"BIG5", 2}, {"GBK", 3}, {"SHIFT_JIS", 4}};
    struct row {
        std::string what;
        uint8_t code; // the configuration's text encoding
        pkgw::font_opts opts;
        std::vector<pkgw::glyph> glyphs;
        std::string text;
        std::vector<int> drawn; // the widths of the boxes drawn, in order
    };
    std::vector<row> rows = {
        {"UTF-8, code table",
         5,
         {.id = 1, .in_ram = 1},
         {box_glyph('A', 3), box_glyph(0x4E2D, 5), box_glyph(0x6587, 7)},
         "A" + zh + wen,
         {3, 5, 7}},
        {"UTF-8, no table",
         5,
         {.id = 1, .in_ram = 1, .code = 5},
         {box_glyph(0x4E2D, 5), box_glyph(0x4E2E, 7)},
         zh + ji,
         {5, 7}},
        {"ASCII", 5, {.id = 1, .in_ram = 1, .ascii = true}, {box_glyph('A', 3), box_glyph('B', 5)}, "AB", {3, 5}},
        {"ISO-8859-1, code table", 0, {.id = 1, .in_ram = 1}, {box_glyph('h', 3), box_glyph(0xE9, 5)}, "h\xE9", {3, 5}},
        {"a letter the font lacks", 5, {.id = 1, .in_ram = 1}, {box_glyph('A', 3), box_glyph('B', 5)}, "AxB", {3, 5}},
    };
    for (const dbcs &d : families) {
        const std::string a = pkgw::in_charset(d.charset, zh), b = pkgw::in_charset(d.charset, wen);
        ASSERT_EQ(a.size(), 2u) << d.charset;
        ASSERT_EQ(b.size(), 2u) << d.charset;
        rows.push_back({d.charset,
                        d.code,
                        {.id = 1, .in_ram = 1, .code = d.code},
                        {box_glyph(dbcs_letter(a), 5), box_glyph(dbcs_letter(b), 7)},
                        a + b,
                        {5, 7}});
        if (d.code == 3) {
            // A symbol inside double-byte text: one 3-byte character without glyph or advance.
            rows.push_back({"symbol in GBK",
                            3,
                            {.id = 1, .in_ram = 1, .code = 3},
                            {box_glyph(dbcs_letter(a), 5), box_glyph(dbcs_letter(b), 7)},
                            a + LV_SYMBOL_OK + b,
                            {5, 7}});
        }
    }
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        build_txt({field(r.text)}, {pkgw::font_from_glyphs(r.opts, r.glyphs)}, r.code);
        expect_frame(frame(), boxes(0, 0, r.drawn));
    }
}

TEST_F(TxtPixels, APasswordFieldDrawsOneAsteriskPerCharacter)
{
    build_txt({field("ab\xE4\xB8\xAD", 1)}, {pkgw::font_from_glyphs({.id = 1, .in_ram = 1}, {box_glyph('*', 4)})});
    expect_frame(frame(), boxes(0, 0, {4, 4, 4}));
}

TEST_F(TxtPixels, ANumberFieldDrawsItsFormattedText)
{
    std::vector<pkgw::glyph> digits = {box_glyph('-', 2), box_glyph('0', 3), box_glyph('4', 4), box_glyph('2', 5)};
    build_txt({pkgw::txt_num_record({.box = {.name = "n0", .id = 1, .w = W, .h = H, .bg = BLACK},
                                     .look = {.font = 1, .alx = 0, .aly = 0, .color = WHITE},
                                     .val = -42,
                                     .len = 5})},
              {pkgw::font_from_glyphs({.id = 1, .in_ram = 1}, digits)});
    expect_frame(frame(), boxes(0, 0, {2, 3, 3, 3, 4, 5}));
}

// A 100-px box at x 30 and a 20-px text running right to left at 50 px/s: one pass is 2400 ms. The label
// follows the linear path and is drawn only inside the box.
TEST_F(TxtPixels, AScrollingTextRunsAcrossItsBoxClipped)
{
    constexpr int BOX_X = 30, BOX_W = 100, TEXT_W = 4 * 5;
    page_bg_ = BLACK;
    build_txt({pkgw::txt_scroll_record({.box = {.name = "s0", .id = 1, .x = BOX_X, .w = BOX_W, .h = 20, .bg = BLACK},
                                        .text = "AAAA",
                                        .look = {.font = 1, .aly = 0, .color = WHITE},
                                        .dir = 1,
                                        .speed = 50,
                                        .en = 1})},
              {pkgw::font_from_glyphs({.id = 1, .in_ram = 1}, {box_glyph('A', 4)})});
    ASSERT_EQ(store("s0.en", 1), 0); // restart now
    lv_anim_t *a = lv_anim_get(label(1), nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->time, (u32)(BOX_W + TEXT_W) * 1000 / 50);
    const int T = (int)a->time;
    int elapsed = 0;
    for (int at : {0, T / 4, T / 2, T * 11 / 12, T - 10}) {
        SCOPED_TRACE(at);
        run((uint32_t)(at - elapsed));
        elapsed = at;
        std::vector<u16> got = frame();
        const int x = lv_obj_get_x(label(1));
        const int linear = BOX_W - (BOX_W + TEXT_W) * at / T;
        EXPECT_NEAR(x, linear, 3);
        expect_frame(got, boxes(BOX_X + x, 0, {4, 4, 4, 4}, BOX_X, BOX_X + BOX_W - 1));
    }
}

} // namespace
