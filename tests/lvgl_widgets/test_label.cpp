// Labels: text storage, self size, long modes and the letter geometry.
#include "widgets_env.h"

#include <string>

#include "support/stock_text_sizes.h"

namespace {

using wtest::WidgetEnv;

// The two helpers measure in the default font with no letter spacing, so their numbers hold only
// for labels left in that font.
class Label : public WidgetEnv {
  protected:
    lv_coord_t text_w(const char *t)
    {
        return lv_txt_get_width(t, (uint32_t)strlen(t), LV_FONT_DEFAULT, 0, LV_TEXT_FLAG_NONE);
    }
    lv_coord_t line_h()
    {
        return lv_font_get_line_height(LV_FONT_DEFAULT);
    }
};

TEST_F(Label, StartsWithTheDefaultTextAndIsNotClickable)
{
    lv_obj_t *l = lv_label_create(scr);
    EXPECT_STREQ(lv_label_get_text(l), "Text");
    EXPECT_FALSE(lv_obj_has_flag(l, LV_OBJ_FLAG_CLICKABLE));
    EXPECT_EQ(lv_label_get_long_mode(l), LV_LABEL_LONG_WRAP);
}

TEST_F(Label, TextChanges)
{
    lv_obj_t *l = lv_label_create(scr);
    char buf[16] = "hello";
    lv_label_set_text(l, buf);
    // Different addresses show the copy; the changed first letter below shows it once more by
    // content.
    EXPECT_NE(lv_label_get_text(l), buf) << "the text is copied";
    buf[0] = 'j';
    EXPECT_STREQ(lv_label_get_text(l), "hello");

    /* The label's own text, or a part of it, as the new text. */
    lv_label_set_text(l, lv_label_get_text(l));
    EXPECT_STREQ(lv_label_get_text(l), "hello");
    // The new text points into the label's own storage, so the copy must be right even when source
    // and target overlap or the storage is resized. Two characters on, "hello" reads "llo".
    lv_label_set_text(l, lv_label_get_text(l) + 2);
    EXPECT_STREQ(lv_label_get_text(l), "llo");

    /* Null refreshes after the text was changed in place. */
    lv_label_get_text(l)[0] = 'L';
    // With null the label keeps its storage and only measures it again, which is needed because it
    // cannot notice an edit made through the pointer.
    lv_label_set_text(l, NULL);
    EXPECT_STREQ(lv_label_get_text(l), "Llo");

    lv_label_set_text_fmt(l, "%d-%s", 42, "x");
    EXPECT_STREQ(lv_label_get_text(l), "42-x");

    static const char fixed[] = "static";
    lv_label_set_text_static(l, fixed);
    // The same address, not just equal text: a static text is used where it lies and has to
    // outlive its use.
    EXPECT_EQ(lv_label_get_text(l), fixed);
    lv_label_ins_text(l, 0, "no"); /* the caller's text is never edited */
    EXPECT_STREQ(lv_label_get_text(l), "static");
    // Setting a normal text gives the label storage of its own again, so the edits below take
    // effect.
    lv_label_set_text(l, "abcdef");
    lv_label_ins_text(l, 2, "XY");
    EXPECT_STREQ(lv_label_get_text(l), "abXYcdef");
    lv_label_ins_text(l, LV_LABEL_POS_LAST, "!");
    EXPECT_STREQ(lv_label_get_text(l), "abXYcdef!");
    // Takes three characters from index 1, the "bXY" of "abXYcdef!".
    lv_label_cut_text(l, 1, 3);
    EXPECT_STREQ(lv_label_get_text(l), "acdef!");
    // The count reaches past the end: only "f!" is left from index 4, so just those two characters
    // go.
    lv_label_cut_text(l, 4, 100);
    EXPECT_STREQ(lv_label_get_text(l), "acde");
}

TEST_F(Label, ContentSizeIsTheTextSize)
{
    lv_obj_t *l = lv_label_create(scr);
    lv_label_set_text(l, "Hello world");
    lv_obj_update_layout(l);
    EXPECT_EQ(lv_obj_get_width(l), text_w("Hello world"));
    EXPECT_EQ(lv_obj_get_height(l), line_h());

    lv_label_set_text(l, "one\ntwo\nthree");
    lv_obj_update_layout(l);
    // The widest line sets the width, and the three lines set the height.
    EXPECT_EQ(lv_obj_get_width(l), text_w("three"));
    EXPECT_EQ(lv_obj_get_height(l), 3 * line_h());

    /* Sizes measured on the stock library, apart from this one's own text measure. */
    for (const auto &m : stock_text::kSizes) {
        // The font changes with the entry, so the expected sizes come from the table and not from
        // the helpers, which are tied to the default font.
        lv_obj_set_style_text_font(l, m.font, 0);
        lv_label_set_text(l, m.txt);
        lv_obj_update_layout(l);
        EXPECT_EQ(lv_obj_get_width(l), m.w) << m.txt;
        EXPECT_EQ(lv_obj_get_height(l), m.h) << m.txt;
    }
}

// What a mode does with a text too long for an 80 pixel label. Where the height does not grow, the
// test fixes it at two lines, so the text has to be cut or moved.
struct LongModeCase {
    lv_label_long_mode_t mode;
    bool height_grows; /* the fixed width wraps and the height follows */
    bool dots;         /* the shown text ends with "..." */
    bool scrolls;      /* the text offset moves over time */
};

class LabelLongMode : public Label, public ::testing::WithParamInterface<LongModeCase> {};

TEST_P(LabelLongMode, FixedWidthText)
{
    const LongModeCase &c = GetParam();
    const char *txt = "The quick brown fox jumps over the lazy dog again and again";
    lv_obj_t *l = lv_label_create(scr);
    lv_label_set_long_mode(l, c.mode);
    lv_label_set_text(l, txt);
    lv_obj_set_width(l, 80);
    if (!c.height_grows)
        lv_obj_set_height(l, line_h() * 2);
    lv_obj_update_layout(l);

    if (c.height_grows)
        EXPECT_GT(lv_obj_get_height(l), 2 * line_h());
    else
        EXPECT_EQ(lv_obj_get_height(l), 2 * line_h());

    // A copy, because the dots mode edits the label's own buffer and the change of mode below
    // edits it again.
    std::string shown = lv_label_get_text(l);
    if (c.dots) {
        ASSERT_GE(shown.size(), 3u);
        // The dots are written into the stored text, so reading the text back gives the shortened
        // form.
        EXPECT_EQ(shown.substr(shown.size() - 3), "...");
        EXPECT_LT(shown.size(), strlen(txt));
        // Searching from the back at position 0 only is a starts-with test: what stands before the
        // dots must be the unchanged start of the text.
        EXPECT_EQ(std::string(txt).rfind(shown.substr(0, shown.size() - 3), 0), 0u);
        /* Leaving the mode brings the whole text back. */
        lv_label_set_long_mode(l, LV_LABEL_LONG_CLIP);
        // The characters under the dots were kept aside, so nothing of the text is lost.
        EXPECT_STREQ(lv_label_get_text(l), txt);
    } else {
        EXPECT_EQ(shown, txt);
    }

    lv_label_t *lab = (lv_label_t *)l;
    // The dots case is in clip mode by now, so its offset is expected to stay at 0 as well.
    lv_coord_t ofs_before = lab->offset.x;
    // Gives the animation time to move. Scrolling shifts the text to the left, so the offset falls
    // below its earlier value.
    run(1500);
    if (c.scrolls)
        EXPECT_LT(lab->offset.x, ofs_before);
    else
        EXPECT_EQ(lab->offset.x, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, LabelLongMode,
                         ::testing::Values(LongModeCase{LV_LABEL_LONG_WRAP, true, false, false},
                                           LongModeCase{LV_LABEL_LONG_DOT, false, true, false},
                                           LongModeCase{LV_LABEL_LONG_CLIP, false, false, false},
                                           LongModeCase{LV_LABEL_LONG_SCROLL, false, false, true},
                                           LongModeCase{LV_LABEL_LONG_SCROLL_CIRCULAR, false, false, true}));

TEST_F(Label, DotsAreRemovedWhenTheTextChanges)
{
    lv_obj_t *l = lv_label_create(scr);
    lv_label_set_long_mode(l, LV_LABEL_LONG_DOT);
    // One line of height for a text of three lines, so the dots come into use.
    lv_obj_set_size(l, 60, line_h());
    lv_label_set_text(l, "first line\nsecond line\nthird");
    lv_obj_update_layout(l);
    lv_label_set_text(l, "short");
    // The characters kept from under the old dots must be dropped with the old text; written back
    // now, they would damage "short".
    EXPECT_STREQ(lv_label_get_text(l), "short");
    /* Growing the label shows the whole text again. */
    lv_label_set_text(l, "aaaa\nbbbb\ncccc");
    lv_obj_set_height(l, 3 * line_h());
    lv_obj_update_layout(l);
    // With room for all three lines the dots are undone by the layout alone, with no new text set.
    EXPECT_STREQ(lv_label_get_text(l), "aaaa\nbbbb\ncccc");
}

TEST_F(Label, LetterOnFindsTheCharacterUnderEveryLetterPosition)
{
    lv_obj_t *l = lv_label_create(scr);
    const char *txt = "ab W\nxyz\n\nlast";
    lv_label_set_text(l, txt);
    lv_obj_update_layout(l);
    uint32_t len = (uint32_t)strlen(txt);
    for (uint32_t i = 0; i < len; i++) {
        // A line break has no width, so no point lies on it. The empty third line of the text is
        // still covered, since the letters after it are found only if it was counted.
        if (txt[i] == '\n')
            continue;
        lv_point_t p;
        lv_label_get_letter_pos(l, i, &p);
        // The position is a letter's top left corner; one pixel further in avoids a tie with the
        // letter or line before.
        lv_point_t in = {(lv_coord_t)(p.x + 1), (lv_coord_t)(p.y + 1)};
        EXPECT_EQ(lv_label_get_letter_on(l, &in), i) << "character " << i;
        EXPECT_TRUE(lv_label_is_char_under_pos(l, &in)) << "character " << i;
    }
}

struct LetterOnCase {
    const char *name;
    lv_coord_t x;
    int line; /* y = line * line height + 2 */
    uint32_t expected;
};

// A point outside the letters still gives an index, as a text cursor needs one for a click beside
// the text.
class LabelLetterOn : public Label, public ::testing::WithParamInterface<LetterOnCase> {};

TEST_P(LabelLetterOn, PointsOutsideTheLetters)
{
    const LetterOnCase &c = GetParam();
    lv_obj_t *l = lv_label_create(scr);
    lv_label_set_text(l, "abc\nde\nfghi");
    // Wide enough that no line wraps and that x = 140 is right of the letters but still within the
    // label.
    lv_obj_set_width(l, 150);
    lv_obj_update_layout(l);
    lv_point_t p = {c.x, (lv_coord_t)(c.line * line_h() + 2)};
    EXPECT_EQ(lv_label_get_letter_on(l, &p), c.expected) << c.name;
}

// The line breaks of "abc\nde\nfghi" have the indexes 3 and 6, and the text ends at 11. Right of a
// line gives the index of its break; right of the last line or below the text gives the end, one
// past the last letter.
INSTANTIATE_TEST_SUITE_P(Cases, LabelLetterOn,
                         ::testing::Values(LetterOnCase{"left of the first line", -5, 0, 0},
                                           LetterOnCase{"right of a line ending in a break", 140, 0, 3},
                                           LetterOnCase{"right of the second line", 140, 1, 6},
                                           LetterOnCase{"right of the last line", 140, 2, 11},
                                           LetterOnCase{"below the text", 3, 9, 11}));

TEST_F(Label, WrappedLinesAndMultiByteLetters)
{
    lv_obj_t *l = lv_label_create(scr);
    /* A symbol is three bytes: character indexes differ from byte indexes. */
    lv_label_set_text(l, LV_SYMBOL_OK LV_SYMBOL_OK " bb cc dd ee ff gg");
    // Room for the two symbols and " bb" with 2 pixels to spare, so the next word has to wrap.
    lv_obj_set_width(l, text_w(LV_SYMBOL_OK LV_SYMBOL_OK " bb") + 2);
    lv_obj_update_layout(l);
    EXPECT_GE(lv_obj_get_height(l), 2 * line_h());
    lv_point_t p;
    // Index 1 is the second symbol, which starts at byte 3. A walk by bytes would land inside the
    // first one.
    lv_label_get_letter_pos(l, 1, &p);
    EXPECT_EQ(p.y, 0);
    EXPECT_GT(p.x, 0);
    lv_point_t in = {(lv_coord_t)(p.x + 1), 1};
    EXPECT_EQ(lv_label_get_letter_on(l, &in), 1u);
    /* A letter after the wrap is on the second line and found there. */
    lv_label_get_letter_pos(l, 6, &p);
    // Counted in characters, two symbols, a blank, "bb" and a blank come first, so index 6 is the
    // first "c", the start of the second line.
    EXPECT_EQ(p.y, line_h());
    in = {(lv_coord_t)(p.x + 1), (lv_coord_t)(p.y + 1)};
    EXPECT_EQ(lv_label_get_letter_on(l, &in), 6u);
}

TEST_F(Label, TakesItsParentsTextStyles)
{
    lv_obj_t *parent = lv_obj_create(scr);
    lv_obj_set_style_text_color(parent, lv_color_hex(0x00ff00), 0);
    lv_obj_set_style_text_color(parent, lv_color_hex(0xff0000), LV_STATE_PRESSED);
    lv_obj_set_style_text_font(parent, &lv_font_montserrat_16, 0);
    lv_obj_t *l = lv_label_create(parent);
    EXPECT_TRUE(lv_color_eq(lv_obj_get_style_text_color(l, LV_PART_MAIN), lv_color_hex(0x00ff00)));
    EXPECT_EQ(lv_obj_get_style_text_font(l, LV_PART_MAIN), &lv_font_montserrat_16);
    lv_obj_add_state(parent, LV_STATE_PRESSED);
    // Only the parent is pressed: the inherited colour is looked up with the parent's state, not
    // with the label's.
    EXPECT_TRUE(lv_color_eq(lv_obj_get_style_text_color(l, LV_PART_MAIN), lv_color_hex(0xff0000)));
    lv_obj_update_layout(l);
    // The inherited font counts for the layout too, not just for drawing.
    EXPECT_EQ(lv_obj_get_height(l), lv_font_get_line_height(&lv_font_montserrat_16));
}

} // namespace

namespace {

class LabelOutside : public wtest::WidgetEnv {};

/* Texts from outside may end inside a multi-byte sequence: the letter walks stop at the terminator. */
TEST_F(LabelOutside, TruncatedSequencesAreWalkedSafely)
{
    // Each text breaks off inside a UTF-8 sequence. A walk that took the length from the first
    // byte alone would step over the terminator and go on behind the text.
    const char *texts[] = {"ab\xE2", "\xF0\x9F", "x\n\xC3", "\xEF\x80"};
    lv_obj_t *l = lv_label_create(scr);
    lv_obj_t *ta = lv_textarea_create(scr);
    for (const char *t : texts) {
        lv_label_set_text(l, t);
        lv_obj_update_layout(l);
        // A point far below and to the right sends the search through the whole text to its very
        // end.
        lv_point_t far = {1000, 1000};
        uint32_t n = lv_label_get_letter_on(l, &far);
        // The result counts characters, so it cannot be more than the number of bytes.
        EXPECT_LE(n, (uint32_t)strlen(t));
        lv_point_t p;
        // Asks for an index past the end, where the walk has to stop at the terminator.
        lv_label_get_letter_pos(l, n + 5, &p);
        lv_label_set_long_mode(l, LV_LABEL_LONG_DOT);
        lv_label_set_long_mode(l, LV_LABEL_LONG_WRAP);

        lv_textarea_set_text(ta, t);
        // Moving left and deleting makes the editing code step backwards over the cut sequence as
        // well.
        lv_textarea_cursor_left(ta);
        lv_textarea_del_char(ta);
        lv_textarea_add_text(ta, t);
        // The text was put in twice and something may have been deleted, so two lengths are the
        // upper limit.
        EXPECT_LE(strlen(lv_textarea_get_text(ta)), 2 * strlen(t));
    }
}

} // namespace

#include "lv_wid_list/lv_wid_env.h"

namespace {

// Looks at the drawn pixels, because the alignment of a scrolling text does not show in the
// label's coordinates. The labels share one place, from column 100 and 60 wide, which the expected
// columns in the test rely on.
class LabelFrame : public lvwid::WidEnv {
  protected:
    /* Columns of the label's lit pixels (text white on the black screen). */
    std::pair<int, int> ink_columns(lv_obj_t *l)
    {
        // The screen is drawn first, so the pixels read below belong to the label as it is now.
        refresh();
        // Start values that any lit pixel replaces. If nothing is drawn they come back as they
        // are, with the first column far right of the last, and the comparisons fail.
        int x1 = 1 << 20, x2 = -1;
        // Only the label's rows but all columns of the screen, so ink outside the label would be
        // noticed.
        for (lv_coord_t y = l->coords.y1; y <= l->coords.y2; y++)
            for (lv_coord_t x = 0; x < W; x++)
                if (px(x, y) != 0) {
                    x1 = std::min(x1, (int)x);
                    x2 = std::max(x2, (int)x);
                }
        return {x1, x2};
    }
    lv_obj_t *label(lv_label_long_mode_t mode, const char *txt)
    {
        lv_obj_t *l = lv_label_create(scr);
        lv_obj_set_style_text_color(l, lv_color_white(), 0);
        lv_obj_set_style_text_align(l, LV_TEXT_ALIGN_CENTER, 0);
        lv_label_set_long_mode(l, mode);
        lv_label_set_text(l, txt);
        lv_obj_set_pos(l, 100, 20);
        lv_obj_set_width(l, 60);
        lv_obj_update_layout(l);
        return l;
    }
};

// A scrolling label centres a text that fits; a wider one starts at the label's left edge.
TEST_F(LabelFrame, ScrollingTextIsCentredOnlyWhenItFits)
{
    for (lv_label_long_mode_t mode : {LV_LABEL_LONG_SCROLL, LV_LABEL_LONG_SCROLL_CIRCULAR}) {
        SCOPED_TRACE((int)mode);
        lv_obj_t *fits = label(mode, "Hi");
        const lv_coord_t w = lv_txt_get_width("Hi", 2, LV_FONT_DEFAULT, 0, LV_TEXT_FLAG_NONE);
        auto [x1, x2] = ink_columns(fits);
        // The free space is split evenly: a text 20 wide would start at 100 + (60 - 20) / 2 = 120
        // and end at 139. The tolerance of 2 allows for the empty columns at the sides of the
        // glyphs.
        EXPECT_NEAR(x1, 100 + (60 - w) / 2, 2);
        EXPECT_NEAR(x2, 100 + (60 - w) / 2 + w - 1, 2);
        // Deleted before the next label is made at the same place, so the two are not drawn over
        // each other.
        lv_obj_del(fits);

        lv_obj_t *wide = label(mode, "A text much wider than its label");
        // The comma runs the refresh before the frame is copied. A copy is needed because the next
        // refresh draws into the same frame.
        const std::vector<lv_color_t> centred = (refresh(), frame);
        lv_obj_set_style_text_align(wide, LV_TEXT_ALIGN_LEFT, 0);
        refresh();
        int differ = 0;
        // Compares the whole frame pixel by pixel: if centring had moved the wide text, its
        // letters would lie in other columns than in the left-aligned drawing.
        for (size_t i = 0; i < frame.size(); i++)
            differ += frame[i].full != centred[i].full;
        EXPECT_EQ(differ, 0) << "drawn as if aligned left";
        lv_obj_del(wide);
    }
}

} // namespace
