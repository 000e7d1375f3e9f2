// Labels inside a parent: wrapping at the parent's width, text alignment within the label, letter and
// line spacing, text styles inherited from the parent, and alignment as a style.
#include "widgets_env.h"

#include <cstring>

namespace {

// Measures real LVGL labels and compares them with figures taken from the font, so the
// expectations hold for whatever default font is built in. The fixture puts a bare 100 by 80
// parent on the test screen; each test creates labels in it and sets styles or text, then calls
// lv_obj_update_layout before reading sizes or positions, because LVGL recomputes layout lazily.
// Letter positions reveal where lines break and how they are aligned.
class LabelLayout : public wtest::WidgetEnv {
  protected:
    void SetUp() override
    {
        WidgetEnv::SetUp();
        parent = lv_obj_create(scr);
        // Without padding or border the parent's content area is the full 100 by 80, so
        // LV_PCT(100) gives exactly 100 and the alignment arithmetic needs no insets.
        lv_obj_remove_style_all(parent);
        lv_obj_set_size(parent, 100, 80);
    }
    static lv_coord_t text_w(const char *t, lv_coord_t space = 0, const lv_font_t *f = LV_FONT_DEFAULT)
    {
        return lv_txt_get_width(t, (uint32_t)strlen(t), f, space, LV_TEXT_FLAG_NONE);
    }
    static lv_coord_t line_h(const lv_font_t *f = LV_FONT_DEFAULT)
    {
        return lv_font_get_line_height(f);
    }
    // The position is relative to the label's own corner, and the index counts characters
    // including line breaks.
    static lv_point_t letter(lv_obj_t *l, uint32_t i)
    {
        lv_point_t p;
        lv_label_get_letter_pos(l, i, &p);
        return p;
    }
    lv_obj_t *label(const char *text)
    {
        lv_obj_t *l = lv_label_create(parent);
        lv_label_set_text(l, text);
        return l;
    }
    lv_obj_t *parent = nullptr;
};

TEST_F(LabelLayout, ContentWidthKeepsOneLinePercentWrapsAtTheParent)
{
    const char *txt = "one two three four five";
    ASSERT_GT(text_w(txt), 100);
    lv_obj_t *l = label(txt);
    lv_obj_update_layout(l);
    EXPECT_EQ(lv_obj_get_width(l), text_w(txt));
    EXPECT_EQ(lv_obj_get_height(l), line_h());

    lv_obj_set_width(l, LV_PCT(100));
    lv_obj_update_layout(l);
    EXPECT_EQ(lv_obj_get_width(l), 100);
    EXPECT_GE(lv_obj_get_height(l), 2 * line_h());
    // An exact multiple of the line height is expected because no line space is set here; with a
    // spacing the gaps would add to it.
    EXPECT_EQ(lv_obj_get_height(l) % line_h(), 0);
    // Every line fits the parent: each letter starts inside it.
    for (uint32_t i = 0; i < strlen(txt); i++) {
        EXPECT_LT(letter(l, i).x, 100) << i;
    }
    // The parent's new width wraps again.
    lv_obj_set_width(parent, 300);
    lv_obj_update_layout(l);
    EXPECT_EQ(lv_obj_get_width(l), 300);
    EXPECT_EQ(lv_obj_get_height(l), line_h());
}

TEST_F(LabelLayout, AFirstWordLongerThanTheLineIsBroken)
{
    const char *txt = "Supercalifragilistic word";
    ASSERT_GT(text_w("Supercalifragilistic"), 100);
    lv_obj_t *l = label(txt);
    lv_obj_set_width(l, LV_PCT(100));
    lv_obj_update_layout(l);
    // The word is cut at the last letter that fits: its next letter starts the second line.
    uint32_t cut = 0;
    // Stops with cut at the last letter of the first line. It ends because the word was just shown
    // to be wider than the label. Letters 0 to cut are cut + 1 letters, which must fit, while cut
    // + 2 letters must not.
    while (letter(l, cut + 1).y == 0) {
        cut++;
    }
    EXPECT_LT(cut + 1, strlen("Supercalifragilistic"));
    EXPECT_LE(text_w(std::string(txt, cut + 1).c_str()), 100);
    EXPECT_GT(text_w(std::string(txt, cut + 2).c_str()), 100);
    EXPECT_EQ(letter(l, cut + 1).x, 0);
    EXPECT_EQ(letter(l, cut + 1).y, line_h());
}

TEST_F(LabelLayout, TextAlignmentPlacesEachLineInTheLabel)
{
    struct {
        lv_text_align_t align;
        // A selector rather than pixels: 0 expects x at 0, 1 expects (100 - lw) / 2 and 2 expects
        // 100 - lw.
        lv_coord_t x0; // of a line of width lw in a label of 100
    } cases[] = {{LV_TEXT_ALIGN_LEFT, 0}, {LV_TEXT_ALIGN_CENTER, 1}, {LV_TEXT_ALIGN_RIGHT, 2}};
    for (const auto &c : cases) {
        lv_obj_t *l = label("ab\nabcd");
        lv_obj_set_width(l, 100);
        lv_obj_set_style_text_align(l, c.align, 0);
        lv_obj_update_layout(l);
        for (uint32_t line = 0; line < 2; line++) {
            const char *t = line == 0 ? "ab" : "abcd";
            lv_coord_t lw = text_w(t);
            lv_coord_t expect = c.x0 == 0 ? 0 : c.x0 == 1 ? (lv_coord_t)((100 - lw) / 2) : (lv_coord_t)(100 - lw);
            // In "ab\nabcd" the break is character 2, so the second line starts at character 3.
            EXPECT_EQ(letter(l, line == 0 ? 0 : 3).x, expect) << (int)c.align << " line " << line;
        }
        lv_obj_del(l);
    }
}

TEST_F(LabelLayout, LetterAndLineSpaceComeFromTheParent)
{
    lv_obj_set_style_text_letter_space(parent, 3, 0);
    lv_obj_set_style_text_line_space(parent, 5, 0);
    lv_obj_set_style_text_opa(parent, 77, 0);
    lv_obj_t *l = label("ab\ncd");
    lv_obj_update_layout(l);
    EXPECT_EQ(lv_obj_get_style_text_letter_space(l, LV_PART_MAIN), 3);
    EXPECT_EQ(lv_obj_get_style_text_opa(l, LV_PART_MAIN), 77);
    EXPECT_EQ(lv_obj_get_style_text_font(l, LV_PART_MAIN), LV_FONT_DEFAULT) << "the default font when none is set";
    EXPECT_EQ(letter(l, 1).x, text_w("a") + 3);
    EXPECT_EQ(letter(l, 0).x, 0);
    EXPECT_EQ(letter(l, 4).x, text_w("c") + 3);
    // Character 2 is the line break and has no glyph to hit, so it is left out.
    for (uint32_t i : {0u, 1u, 3u, 4u}) {
        lv_point_t in = letter(l, i);
        in.x = (lv_coord_t)(in.x + 1);
        in.y = (lv_coord_t)(in.y + 1);
        EXPECT_EQ(lv_label_get_letter_on(l, &in), i) << "the letter at its own position";
    }
    EXPECT_EQ(letter(l, 3).y, line_h() + 5);
    EXPECT_EQ(lv_obj_get_height(l), 2 * line_h() + 5);
    EXPECT_EQ(lv_obj_get_width(l), text_w("ab", 3));
}

TEST_F(LabelLayout, AlignIsAStyleThatPositionOffsetsFrom)
{
    lv_obj_t *l = label("abc");
    lv_obj_align(l, LV_ALIGN_CENTER, 0, 0);
    lv_obj_update_layout(l);
    lv_coord_t w = lv_obj_get_width(l), h = lv_obj_get_height(l);
    lv_area_t pa;
    lv_obj_get_coords(parent, &pa);
    // The two halves are rounded separately, which matters for odd sizes: a width of 25 gives 50 -
    // 12 = 38, while (100 - 25) / 2 would give 37.
    EXPECT_EQ(lv_obj_get_x(l), 100 / 2 - w / 2);
    EXPECT_EQ(lv_obj_get_y(l), 80 / 2 - h / 2);
    EXPECT_EQ(lv_obj_get_style_align(l, LV_PART_MAIN), LV_ALIGN_CENTER);
    lv_obj_set_x(l, 4);
    lv_obj_set_y(l, -2);
    lv_obj_update_layout(l);
    EXPECT_EQ(lv_obj_get_x(l), 100 / 2 - w / 2 + 4);
    EXPECT_EQ(lv_obj_get_y(l), 80 / 2 - h / 2 - 2);
    // A longer text re-centres the label.
    lv_label_set_text(l, "abcdefgh");
    lv_obj_update_layout(l);
    lv_coord_t w2 = lv_obj_get_width(l);
    EXPECT_EQ(lv_obj_get_x(l), 100 / 2 - w2 / 2 + 4);
    // Aligning again replaces the offsets 4 and -2 with zeros. The old height h still applies
    // because the longer text is still one line.
    lv_obj_align(l, LV_ALIGN_BOTTOM_RIGHT, 0, 0);
    lv_obj_update_layout(l);
    EXPECT_EQ(lv_obj_get_x(l), 100 - w2);
    EXPECT_EQ(lv_obj_get_y(l), 80 - h);
}

} // namespace
