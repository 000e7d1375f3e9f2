// The order in which a label asks its font, which one-letter glyph caches rely on, and letters that a
// font does not have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw_canvas.h"

namespace {

// Every request a font received, as "d<letter>" (descriptor) and "b<letter>" (bitmap).
std::vector<std::string> g_calls;
// The letter the font pretends not to have.
uint32_t g_missing = 0;

// Montserrat 14's glyphs without kerning.
bool rec_dsc(const lv_font_t *, lv_font_glyph_dsc_t *out, uint32_t letter, uint32_t)
{
    g_calls.push_back("d" + std::string(1, (char)letter));
    if (letter == g_missing) {
        return false;
    }
    return lv_font_get_glyph_dsc(&lv_font_montserrat_14, out, letter, 0);
}

const uint8_t *rec_bitmap(const lv_font_t *, uint32_t letter)
{
    g_calls.push_back("b" + std::string(1, (char)letter));
    return lv_font_get_glyph_bitmap(&lv_font_montserrat_14, letter);
}

lv_font_t recording_font()
{
    lv_font_t f = lv_font_montserrat_14;
    f.get_glyph_dsc = rec_dsc;
    f.get_glyph_bitmap = rec_bitmap;
    return f;
}

std::vector<lv_color_t> draw(const lv_font_t *font, const char *text)
{
    DrawCanvas cv(120, 24);
    lv_draw_label_dsc_t d;
    lv_draw_label_dsc_init(&d);
    d.font = font;
    d.color = lv_color_white();
    lv_area_t a;
    lv_area_set(&a, 0, 0, 119, 23);
    g_calls.clear();
    lv_draw_label(&a, &cv.area, &d, text, nullptr);
    return cv.px;
}

TEST(FontCalls, EachLetterIsDrawnByItsDescriptorThenItsDescriptorAndBitmap)
{
    lv_draw_init();
    g_missing = 0;
    const lv_font_t f = recording_font();
    draw(&f, "AbC");
    // The drawing loop's requests come last: per letter its width, then the descriptor and bitmap of
    // the drawing itself, with nothing between them.
    const std::vector<std::string> tail = {"dA", "dA", "bA", "db", "db", "bb", "dC", "dC", "bC"};
    ASSERT_GE(g_calls.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(g_calls.end() - (long)tail.size(), g_calls.end()), tail);
    // Before them the line is laid out with descriptors alone.
    for (size_t i = 0; i + tail.size() < g_calls.size(); i++) {
        EXPECT_EQ(g_calls[i][0], 'd') << i;
    }
}

TEST(FontCalls, ALetterWhoseDescriptorIsFalseDrawsNothingAndTakesNoRoom)
{
    lv_draw_init();
    const lv_font_t f = recording_font();
    g_missing = 0;
    const std::vector<lv_color_t> without = draw(&f, "AC");
    g_missing = 'X';
    const std::vector<lv_color_t> with = draw(&f, "AXC");
    for (const std::string &c : g_calls) {
        EXPECT_NE(c, "bX") << "no bitmap is asked for";
    }
    ASSERT_EQ(with.size(), without.size());
    int ink = 0;
    for (size_t i = 0; i < with.size(); i++) {
        ASSERT_EQ(with[i].full, without[i].full) << i;
        ink += with[i].full != 0;
    }
    EXPECT_GT(ink, 20) << "the other letters are drawn";
    g_missing = 0;
}

} // namespace
