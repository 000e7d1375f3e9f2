// Text: measuring (advances with kerning, line height, spacing), line breaking, recolouring, and drawn labels
// (alignment, letter and line space, clipping).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "draw_canvas.h"
#include "support/stock_text_sizes.h"

namespace {

// Expected widths are computed with this font and `white_text()` draws with it, so measured and
// drawn results can be compared.
const lv_font_t *F = &lv_font_montserrat_14;

// Both corners belong to the area: A(10, 5, 69, 25) is 60 columns wide and 21 rows high.
lv_area_t A(int x1, int y1, int x2, int y2)
{
    lv_area_t a;
    lv_area_set(&a, (lv_coord_t)x1, (lv_coord_t)y1, (lv_coord_t)x2, (lv_coord_t)y2);
    return a;
}

// Sum of the advances of an ASCII text, each kerned against the letter after it, plus letter space.
int advances(const char *s, const lv_font_t *f, int letter_space)
{
    int w = 0;
    size_t n = strlen(s);
    // The last letter is paired with 0, meaning no neighbour, so it keeps its plain advance. Each
    // letter adds a letter space and the return takes the last one off: four letters at spacing 4
    // gain 16 - 4 = 12. The uint8_t cast keeps a byte above 0x7F from turning into a huge code
    // point.
    for (size_t i = 0; i < n; i++)
        w += lv_font_get_glyph_width(f, (uint8_t)s[i], i + 1 < n ? (uint8_t)s[i + 1] : 0) + letter_space;
    return n ? w - letter_space : 0;
}

// Columns and rows of the pixels drawn (non-black).
struct Box {
    // Starts inverted, so the first pixel found sets all four edges. If nothing was drawn, x1 and
    // y1 stay at 1 << 20 and x2 and y2 at -1.
    int x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
};
// Any non-zero pixel counts, even the faint edge of a smoothed letter, so the canvas background
// must be black. The edges are inclusive and in the canvas's own coordinates.
Box ink(const DrawCanvas &cv)
{
    Box b;
    for (int y = cv.area.y1; y <= cv.area.y2; y++)
        for (int x = cv.area.x1; x <= cv.area.x2; x++)
            if (cv.raw((lv_coord_t)x, (lv_coord_t)y)) {
                b.x1 = std::min(b.x1, x);
                b.x2 = std::max(b.x2, x);
                b.y1 = std::min(b.y1, y);
                b.y2 = std::max(b.y2, y);
            }
    return b;
}

lv_draw_label_dsc_t white_text()
{
    lv_draw_label_dsc_t d;
    lv_draw_label_dsc_init(&d);
    d.font = F;
    d.color = lv_color_white();
    return d;
}

TEST(Font, BuiltInFontsHaveTheirGlyphsKerningAndSymbols)
{
    const lv_font_t *fonts[] = {&lv_font_montserrat_12, &lv_font_montserrat_14, &lv_font_montserrat_16};
    const uint32_t symbols[] = {0xF001, 0xF00C, 0xF00D, 0xF287, 0xF293, 0xF55A, 0xF7C2, 0xF8A2};
    // Carried from one font to the next, so the list above has to run from the smallest font to
    // the largest.
    lv_coord_t prev_h = 0;
    for (const lv_font_t *f : fonts) {
        EXPECT_GT(f->line_height, prev_h) << "larger fonts are taller";
        prev_h = f->line_height;
        lv_font_glyph_dsc_t g;
        for (uint32_t c = 0x20; c < 0x7F; c++)
            ASSERT_TRUE(lv_font_get_glyph_dsc(f, &g, c, 0)) << c;
        for (uint32_t c : {0xB0u, 0x2022u})
            EXPECT_TRUE(lv_font_get_glyph_dsc(f, &g, c, 0)) << c;
        for (uint32_t s : symbols) {
            ASSERT_TRUE(lv_font_get_glyph_dsc(f, &g, s, 0)) << std::hex << s;
            EXPECT_GT(g.box_w, 0) << std::hex << s;
            EXPECT_EQ(g.bpp, 4);
            EXPECT_NE(lv_font_get_glyph_bitmap(f, s), nullptr);
        }
        EXPECT_FALSE(lv_font_get_glyph_dsc(f, &g, 0x4E00, 0)) << "no CJK glyphs";
        // Kerning classes pull pairs such as "To" together and leave others alone.
        int kerned = 0;
        // Compares each pair's advance with the first letter's advance before nothing (0). 'A' to
        // 'z' is 58 code points, including the six signs between 'Z' and 'a', so 58 * 58 = 3364
        // pairs are tried per font.
        for (uint32_t a = 'A'; a <= 'z'; a++)
            for (uint32_t b = 'A'; b <= 'z'; b++)
                kerned += lv_font_get_glyph_width(f, a, b) < lv_font_get_glyph_width(f, a, 0);
        EXPECT_GT(kerned, 100) << "letter pairs drawn closer";
        // The drawing tests below rely on this: a row of H's is spaced by one constant advance,
        // with no kerning to allow for.
        EXPECT_EQ(lv_font_get_glyph_width(f, 'H', 'H'), lv_font_get_glyph_width(f, 'H', 0));
    }
    EXPECT_EQ(LV_FONT_DEFAULT, &lv_font_montserrat_14);
}

TEST(Text, MeasuredSizeIsTheSumOfKernedAdvancesAndTheLineHeights)
{
    // The width is that of the widest line. A trailing newline opens a further, empty line, so
    // "one\n" counts two, while an empty text is still one line high with no width.
    struct Case {
        const char *txt;
        lv_coord_t letter_space, line_space;
        int width, lines;
    } cases[] = {
        {"AVAWTo", 0, 0, advances("AVAWTo", F, 0), 1},     {"AVAWTo", 3, 0, advances("AVAWTo", F, 3), 1},
        {"ab\nlonger", 0, 0, advances("longer", F, 0), 2}, {"ab\nlonger", 0, 5, advances("longer", F, 0), 2},
        {"one\n", 0, 2, advances("one", F, 0), 2},         {"", 0, 4, 0, 1},
    };
    for (const auto &c : cases) {
        lv_point_t s;
        // With the maximum width nothing wraps, so only the newlines in the text make lines.
        lv_txt_get_size(&s, c.txt, F, c.letter_space, c.line_space, LV_TXT_MAX_WIDTH, LV_TEXT_FLAG_NONE);
        EXPECT_EQ(s.x, c.width) << c.txt;
        // Line space goes between lines only: two lines at spacing 5 are 2 * line_height + 5 high,
        // and a single line gets none.
        EXPECT_EQ(s.y, c.lines * F->line_height + (c.lines - 1) * c.line_space) << c.txt;
    }
    // Recolouring commands take no room.
    lv_point_t a, b;
    // The opening sign, the six hex digits, the space after them and the closing sign all vanish,
    // which leaves exactly "red text".
    lv_txt_get_size(&a, "#ff0000 red# text", F, 0, 0, LV_TXT_MAX_WIDTH, LV_TEXT_FLAG_RECOLOR);
    lv_txt_get_size(&b, "red text", F, 0, 0, LV_TXT_MAX_WIDTH, LV_TEXT_FLAG_NONE);
    EXPECT_EQ(a.x, b.x);
    // "##" is an escaped, drawn command character.
    lv_txt_get_size(&a, "a##b", F, 0, 0, LV_TXT_MAX_WIDTH, LV_TEXT_FLAG_RECOLOR);
    lv_txt_get_size(&b, "a#b", F, 0, 0, LV_TXT_MAX_WIDTH, LV_TEXT_FLAG_NONE);
    EXPECT_EQ(a.x, b.x);
    // Sizes measured on the stock library, apart from this one's font tables.
    for (const auto &m : stock_text::kSizes) {
        lv_point_t s;
        lv_txt_get_size(&s, m.txt, m.font, 0, 0, LV_TXT_MAX_WIDTH, LV_TEXT_FLAG_NONE);
        EXPECT_EQ(s.x, m.w) << m.txt;
        EXPECT_EQ(s.y, m.h) << m.txt;
    }
}

TEST(Text, LinesBreakAfterWordsThatFit)
{
    int hello_sp = advances("hello ", F, 0), hello_world = advances("hello world", F, 0);
    struct Case {
        const char *txt;
        lv_coord_t max_w;
        lv_text_flag_t flag;
        // Bytes the first line takes up, which is also the offset where the next one starts. The
        // break character is included: "ab\ncd" gives 3 with its newline, and "hello world" one
        // pixel too narrow gives 6 with the space.
        uint32_t first_line;
    } cases[] = {
        {"hello world", (lv_coord_t)hello_world, LV_TEXT_FLAG_NONE, 11},
        {"hello world", (lv_coord_t)(hello_world - 1), LV_TEXT_FLAG_NONE, 6},
        {"hello world", (lv_coord_t)hello_sp, LV_TEXT_FLAG_NONE, 6},
        {"hello world", 10, LV_TEXT_FLAG_EXPAND, 11},
        {"hello world", 10, LV_TEXT_FLAG_FIT, 11},
        {"ab\ncd", 1000, LV_TEXT_FLAG_NONE, 3},
        {"a,b", (lv_coord_t)advances("a,", F, 0), LV_TEXT_FLAG_NONE, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(_lv_txt_get_next_line(c.txt, F, 0, c.max_w, c.flag), c.first_line) << c.txt << " in " << c.max_w;

    // A word longer than the line is cut where it stops fitting, and every line advances.
    const char *word = "abcdefghijkl";
    lv_coord_t max_w = (lv_coord_t)advances("abcd", F, 0);
    uint32_t len = _lv_txt_get_next_line(word, F, 0, max_w, LV_TEXT_FLAG_NONE);
    EXPECT_EQ(len, 4u);
    // Even at zero width one letter is consumed; a result of 0 would leave a caller that steps
    // through the lines stuck on the same spot.
    EXPECT_EQ(_lv_txt_get_next_line(word, F, 0, 0, LV_TEXT_FLAG_NONE), 1u);

    lv_point_t s;
    lv_txt_get_size(&s, "hello world", F, 0, 2, (lv_coord_t)(hello_world - 1), LV_TEXT_FLAG_NONE);
    EXPECT_EQ(s.y, 2 * F->line_height + 2);
    // The text wraps into "hello " and "world", and the wider one sets the width. The first line
    // is measured with its trailing space.
    EXPECT_EQ(s.x,
              advances("world", F, 0) > hello_sp ? advances("world", F, 0) : lv_txt_get_width("hello ", 6, F, 0, 0));
}

class Label : public ::testing::Test {
  protected:
    void SetUp() override
    {
        lv_draw_init();
    }
};

TEST_F(Label, AlignmentPlacesTheLineInItsArea)
{
    const char *txt = "Hi";
    int w = advances(txt, F, 0);
    struct Case {
        lv_text_align_t align;
        int left; // x of the line's start
    } cases[] = {
        {LV_TEXT_ALIGN_LEFT, 10}, {LV_TEXT_ALIGN_CENTER, 10 + (60 - w) / 2}, {LV_TEXT_ALIGN_RIGHT, 10 + 60 - w}};
    // Holds the result of the first case, which must stay the left-aligned one. Later cases are
    // compared with it by difference, because a letter's ink need not begin exactly where its
    // advance does.
    Box left_box;
    for (const auto &c : cases) {
        DrawCanvas cv(80, 30);
        lv_draw_label_dsc_t d = white_text();
        d.align = c.align;
        lv_area_t coords = A(10, 5, 69, 25);
        lv_area_t clip = A(0, 0, 79, 29);
        lv_draw_label(&coords, &clip, &d, txt, nullptr);
        Box b = ink(cv);
        if (c.align == LV_TEXT_ALIGN_LEFT)
            left_box = b;
        EXPECT_EQ(b.x1 - left_box.x1, c.left - 10) << (int)c.align;
        EXPECT_EQ(b.y1, left_box.y1);
        EXPECT_GE(b.y1, 5);
        EXPECT_LE(b.y2, 5 + F->line_height - 1);
    }
}

// An expanded line (no wrapping) aligns in the area as a wrapped one does; wider than the area it reaches
// out on both sides when centred.
TEST_F(Label, ExpandedLinesAlignInTheirArea)
{
    struct Case {
        const char *txt;
        lv_text_align_t align;
        int left; // x of the line's start, for an area from 60 to 119
    };
    const int hi = advances("Hi", F, 0), wide = advances("Hello wide world", F, 0);
    // The last case needs a line wider than the 60-column area. Its offset (60 - wide) / 2 is then
    // negative: a width of 100 would give -20 and a start at x = 40, left of the area.
    ASSERT_GT(wide, 60);
    const Case cases[] = {{"Hi", LV_TEXT_ALIGN_LEFT, 60},
                          {"Hi", LV_TEXT_ALIGN_CENTER, 60 + (60 - hi) / 2},
                          {"Hi", LV_TEXT_ALIGN_RIGHT, 60 + 60 - hi},
                          {"Hello wide world", LV_TEXT_ALIGN_CENTER, 60 + (60 - wide) / 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.txt);
        SCOPED_TRACE((int)c.align);
        DrawCanvas canvas(240, 30), *cv = &canvas;
        lv_draw_label_dsc_t d = white_text();
        d.align = c.align;
        d.flag = LV_TEXT_FLAG_EXPAND;
        lv_area_t coords = A(60, 5, 119, 25);
        lv_area_t clip = A(0, 0, 239, 29);
        lv_draw_label(&coords, &clip, &d, c.txt, nullptr);
        Box expanded = ink(*cv);
        // Wipes the first drawing, so that the second box holds only the reference's pixels.
        cv->fill(lv_color_black());
        d.align = LV_TEXT_ALIGN_LEFT;
        // The reference is the same text, left-aligned at the computed start in an area 301
        // columns wide. Comparing ink with ink avoids having to know the blank margins of the
        // glyphs.
        lv_area_t at_left = A((lv_coord_t)c.left, 5, (lv_coord_t)(c.left + 300), 25);
        lv_draw_label(&at_left, &clip, &d, c.txt, nullptr);
        Box reference = ink(*cv);
        EXPECT_EQ(expanded.x1, reference.x1);
        EXPECT_EQ(expanded.x2, reference.x2);
    }
}

TEST_F(Label, LetterAndLineSpaceWidenAndHeightenTheText)
{
    struct Case {
        lv_coord_t letter_space, line_space;
    } cases[] = {{0, 0}, {4, 0}, {0, 6}, {2, 3}};
    // Filled by the first case, the one without extra spacing, so that case has to stay first.
    Box base;
    for (const auto &c : cases) {
        DrawCanvas cv(120, 60);
        lv_draw_label_dsc_t d = white_text();
        d.letter_space = c.letter_space;
        d.line_space = c.line_space;
        lv_area_t coords = A(2, 2, 117, 57);
        lv_draw_label(&coords, &coords, &d, "HHHH\nHHHH", nullptr);
        Box b = ink(cv);
        if (c.letter_space == 0 && c.line_space == 0)
            base = b;
        // Four letters have three gaps between them, so spacing 4 widens the ink by 12; space
        // after the last letter would leave no ink. Two lines have a single gap, so line space
        // counts once.
        EXPECT_EQ(b.x2 - b.x1, base.x2 - base.x1 + 3 * c.letter_space);
        EXPECT_EQ(b.y2 - b.y1, base.y2 - base.y1 + c.line_space);
    }
}

TEST_F(Label, WrappedTextStaysInItsAreaAndRecolourChangesTheColour)
{
    DrawCanvas cv(100, 80);
    lv_draw_label_dsc_t d = white_text();
    d.flag = LV_TEXT_FLAG_RECOLOR;
    lv_area_t coords = A(5, 5, 64, 74);
    lv_area_t clip = A(0, 0, 99, 79);
    lv_draw_label(&coords, &clip, &d, "some words #00ff00 wrap# in here", nullptr);
    Box b = ink(cv);
    EXPECT_GE(b.x1, 5);
    EXPECT_LE(b.x2, 64);
    // Ink taller than one line height can't come from a single line, so this shows that the text
    // wrapped.
    EXPECT_GT(b.y2 - b.y1, F->line_height) << "more than one line";
    bool green = false, white = false;
    // Looks for exact colours, so only fully covered pixels match; smoothed edges are blends with
    // the background.
    for (auto p : cv.px) {
        green |= p.full == lv_color_make(0, 255, 0).full;
        white |= p.full == 0xFFFF;
    }
    EXPECT_TRUE(green);
    EXPECT_TRUE(white);

    // Expanded, the same text is one line reaching past the area's width.
    DrawCanvas cv2(200, 40);
    // Replaces the recolour flag rather than adding to it, which is why the text below carries no
    // colour command.
    d.flag = LV_TEXT_FLAG_EXPAND;
    lv_area_t clip2 = A(0, 0, 199, 39);
    lv_draw_label(&coords, &clip2, &d, "some words wrap in here", nullptr);
    Box b2 = ink(cv2);
    EXPECT_GT(b2.x2, 64);
    EXPECT_LE(b2.y2 - b2.y1, F->line_height);
}

TEST_F(Label, SelectedLettersGetTheSelectionBackground)
{
    DrawCanvas cv(100, 30);
    lv_draw_label_dsc_t d = white_text();
    // The start is included and the end is not: 1 to 3 selects the letters at index 1 and 2.
    d.sel_start = 1;
    d.sel_end = 3;
    d.sel_bg_color = lv_color_make(0, 0, 255);
    lv_area_t coords = A(0, 0, 99, 29);
    lv_draw_label(&coords, &coords, &d, "HHHH", nullptr);
    // H pairs aren't kerned, so letter k covers columns k * hw to (k + 1) * hw - 1. With an
    // advance of 10, letter 1 would cover columns 10 to 19.
    int hw = lv_font_get_glyph_width(F, 'H', 'H');
    for (int k = 0; k < 4; k++) {
        bool selected = k >= 1 && k < 3;
        int blue = 0;
        for (int y = 0; y < F->line_height; y++)
            for (int x = k * hw; x < (k + 1) * hw; x++)
                blue += cv.raw((lv_coord_t)x, (lv_coord_t)y) == lv_color_make(0, 0, 255).full;
        EXPECT_EQ(blue > 0, selected) << "letter " << k;
    }
}

TEST_F(Label, HintSkipsToTheRememberedLineWithTheSamePixels)
{
    static char text[200 * 12 + 1];
    text[0] = '\0';
    for (int i = 0; i < 200; i++) {
        char line[16];
        snprintf(line, sizeof(line), "line %03d\n", i);
        strcat(text, line);
    }
    // A line start of -1 means nothing is remembered yet. The same hint then serves every pass of
    // the loop, so each drawing begins with what the previous one left.
    lv_draw_label_hint_t hint = {-1, 0, 0};
    // The repeated -2000 draws once with an empty hint and once with a filled one. The others
    // scroll a little further, much further, and then back up, where the remembered line lies too
    // far down to start from.
    for (int top : {-2000, -2000, -2013, -2300, -1500}) {
        lv_area_t coords = A(0, top, 79, top + 200 * F->line_height);
        lv_area_t clip = A(0, 0, 79, 39);
        DrawCanvas plain(80, 40);
        lv_draw_label_dsc_t d = white_text();
        // Drawn without a hint, this is the reference the hinted drawing has to match pixel for
        // pixel.
        lv_draw_label(&coords, &clip, &d, text, nullptr);
        uint64_t want = plain.hash();
        DrawCanvas hinted(80, 40);
        lv_draw_label(&coords, &clip, &d, text, &hint);
        EXPECT_EQ(hinted.hash(), want) << top;
        EXPECT_GT(hint.line_start, 0) << top;
        // The hint's y counts from the top of the label, so adding `top` turns it into a canvas
        // row.
        EXPECT_LE(hint.y + top, 0) << "the remembered line is above the screen";
    }
}

// An encoding in which every byte reads as 'H', to show that measuring and drawing walk through the
// encoding pointers.
uint32_t all_h_next(const char *txt, uint32_t *i)
{
    uint32_t tmp = 0;
    // Callers may pass no index when they only want the first letter; a local one then stands in.
    if (i == nullptr)
        i = &tmp;
    uint32_t c = (uint8_t)txt[*i];
    (*i)++;
    // The terminator and the newline keep their meaning, so the text still ends and breaks where
    // it did; every other byte becomes 'H'.
    return c == 0 ? 0 : c == '\n' ? '\n' : 'H';
}

TEST_F(Label, MeasuringAndDrawingWalkTheTextThroughTheEncodingPointers)
{
    lv_point_t as_h, real;
    lv_txt_get_size(&real, "ab\nc", F, 0, 0, LV_TXT_MAX_WIDTH, LV_TEXT_FLAG_NONE);
    DrawCanvas ref(60, 40);
    lv_draw_label_dsc_t d = white_text();
    lv_area_t coords = A(0, 0, 59, 39);
    // The reference is drawn before the pointer is swapped, so its real H's go through the normal
    // decoder.
    lv_draw_label(&coords, &coords, &d, "HH\nH", nullptr);

    // The pointer is global, so it has to be put back before the test ends, or later tests would
    // read every letter as 'H'.
    auto saved = _lv_txt_encoded_next;
    _lv_txt_encoded_next = all_h_next;
    lv_txt_get_size(&as_h, "ab\nc", F, 0, 0, LV_TXT_MAX_WIDTH, LV_TEXT_FLAG_NONE);
    DrawCanvas cv(60, 40);
    lv_draw_label(&coords, &coords, &d, "ab\nc", nullptr);
    _lv_txt_encoded_next = saved;

    EXPECT_EQ(as_h.x, advances("HH", F, 0));
    // Makes sure the check above means something: with the normal decoder "ab" has another width,
    // so matching "HH" can only come from the swapped one.
    EXPECT_NE(as_h.x, real.x);
    EXPECT_EQ(as_h.y, real.y);
    EXPECT_EQ(cv.hash(), ref.hash()) << "drawn as the letters the encoding gives";
}

} // namespace
