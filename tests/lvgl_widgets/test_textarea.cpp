// Text areas: editing at the cursor, cursor moves and clicks, password, one-line, length and character limits.
#include "widgets_env.h"

#include "support/fakes.h"

#include <functional>
#include <string>

namespace {

using wtest::count_events;
using wtest::WidgetEnv;

// Drives LVGL text areas through their public calls, key events and simulated clicks, then checks
// the stored text, the cursor position and the text the inner label shows. The fixture's make()
// supplies a laid-out area whose events are recorded, so a test can count what an edit sent.
// Editing sequences and input limits are tables run by parameterized tests, one fresh area per
// row. The last test instead creates areas while the memory pool is nearly full and compares the
// free size before and after.
class Ta : public WidgetEnv {
  protected:
    // The layout is brought up to date first, so clicks can be aimed at real coordinates. The
    // recorder is attached last, so events sent during creation do not enter the counts.
    lv_obj_t *make()
    {
        lv_obj_t *ta = lv_textarea_create(scr);
        lv_obj_set_size(ta, 200, 100);
        lv_obj_set_pos(ta, 10, 10);
        lv_obj_update_layout(ta);
        lv_obj_add_event_cb(ta, wtest::record_cb, LV_EVENT_ALL, NULL);
        return ta;
    }
};

// One editing sequence and the state it must leave behind. The cursor is counted in characters,
// not bytes, and lies between characters: 0 is before the first one and the text length is after
// the last.
struct EditCase {
    const char *name;
    // Runs on a new, empty text area, so a row depends on no other row.
    std::function<void(lv_obj_t *)> ops;
    const char *text;
    uint32_t cursor;
};

class TaEdit : public Ta, public ::testing::WithParamInterface<EditCase> {};

TEST_P(TaEdit, Editing)
{
    const EditCase &c = GetParam();
    lv_obj_t *ta = make();
    c.ops(ta);
    EXPECT_STREQ(lv_textarea_get_text(ta), c.text) << c.name;
    EXPECT_EQ(lv_textarea_get_cursor_pos(ta), c.cursor) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Ops, TaEdit,
                         ::testing::Values(EditCase{"characters at the end",
                                                    [](lv_obj_t *t) {
                                                        lv_textarea_add_char(t, 'a');
                                                        lv_textarea_add_char(t, 'b');
                                                    },
                                                    "ab", 2},
                                           EditCase{"text at the cursor",
                                                    [](lv_obj_t *t) {
                                                        lv_textarea_set_text(t, "held");
                                                        lv_textarea_set_cursor_pos(t, 2);
                                                        // Two characters precede the cursor and seven are
                                                        // inserted, so "he" + "LLO wor" + "ld" leaves the
                                                        // cursor at 9, behind the inserted text.
                                                        lv_textarea_add_text(t, "LLO wor");
                                                    },
                                                    "heLLO world", 9},
                                           EditCase{"delete left and right",
                                                    [](lv_obj_t *t) {
                                                        lv_textarea_set_text(t, "abcdef");
                                                        lv_textarea_set_cursor_pos(t, 3);
                                                        // Deleting left removes 'c' and moves the cursor
                                                        // from 3 to 2; deleting forward then removes 'd' and
                                                        // leaves the cursor where it is.
                                                        lv_textarea_del_char(t);
                                                        lv_textarea_del_char_forward(t);
                                                    },
                                                    "abef", 2},
                                           EditCase{"delete at the start does nothing",
                                                    [](lv_obj_t *t) {
                                                        lv_textarea_set_text(t, "ab");
                                                        lv_textarea_set_cursor_pos(t, 0);
                                                        lv_textarea_del_char(t);
                                                    },
                                                    "ab", 0},
                                           EditCase{"delete forward at the end does nothing",
                                                    [](lv_obj_t *t) {
                                                        lv_textarea_set_text(t, "ab");
                                                        // Setting the text left the cursor at its end, so
                                                        // nothing follows it to delete.
                                                        lv_textarea_del_char_forward(t);
                                                    },
                                                    "ab", 2},
                                           EditCase{"cursor moves stop at both ends",
                                                    [](lv_obj_t *t) {
                                                        lv_textarea_set_text(t, "abc");
                                                        // Starting from 3, five steps left stop at 0. One
                                                        // step right gives 1, the 'X' goes in there and
                                                        // moves the cursor to 2, and nine steps right stop
                                                        // at the new length, 4.
                                                        for (int i = 0; i < 5; i++)
                                                            lv_textarea_cursor_left(t);
                                                        lv_textarea_cursor_right(t);
                                                        lv_textarea_add_char(t, 'X');
                                                        for (int i = 0; i < 9; i++)
                                                            lv_textarea_cursor_right(t);
                                                    },
                                                    "aXbc", 4},
                                           EditCase{"negative position counts from the end",
                                                    [](lv_obj_t *t) {
                                                        lv_textarea_set_text(t, "abcd");
                                                        // The length is added to a negative position: 4 - 1
                                                        // = 3, just before 'd'.
                                                        lv_textarea_set_cursor_pos(t, -1);
                                                    },
                                                    "abcd", 3},
                                           EditCase{"multi-byte characters count as one",
                                                    [](lv_obj_t *t) {
                                                        lv_textarea_set_text(t, "a" LV_SYMBOL_OK "b");
                                                        // The symbol takes three bytes in UTF-8 but one
                                                        // cursor step, so position 2 is right behind it. The
                                                        // deletion must take out all three bytes, or the
                                                        // text would no longer be valid UTF-8.
                                                        lv_textarea_set_cursor_pos(t, 2);
                                                        lv_textarea_del_char(t);
                                                        // lv_textarea_add_char expects the character in its
                                                        // encoded form, so the code point is converted
                                                        // first.
                                                        lv_textarea_add_char(t, _lv_txt_unicode_to_encoded(
                                                                                    0xF00C)); /* LV_SYMBOL_OK again */
                                                    },
                                                    "a" LV_SYMBOL_OK "b", 2},
                                           EditCase{"keys",
                                                    [](lv_obj_t *t) {
                                                        lv_textarea_set_text(t, "abc");
                                                        // The text goes "abc", "xabc" with the cursor at 1,
                                                        // then at 4 after End, "xab" at 3, left to 2, "xa"
                                                        // after Delete removes 'b', and finally "xa\n" at 3.
                                                        // The break is accepted because the area is not in
                                                        // one-line mode.
                                                        uint32_t keys[] = {LV_KEY_HOME,      'x',         LV_KEY_END,
                                                                           LV_KEY_BACKSPACE, LV_KEY_LEFT, LV_KEY_DEL,
                                                                           LV_KEY_ENTER};
                                                        for (uint32_t k : keys)
                                                            lv_event_send(t, LV_EVENT_KEY, &k);
                                                    },
                                                    "xa\n", 3}));

// One event of each kind is expected per call: "bc" counts once although it has two characters,
// and the deletion also announces itself through LV_EVENT_INSERT.
TEST_F(Ta, EditsReportValueChanged)
{
    lv_obj_t *ta = make();
    lv_textarea_add_char(ta, 'a');
    lv_textarea_add_text(ta, "bc");
    lv_textarea_del_char(ta);
    EXPECT_EQ(count_events(ta, LV_EVENT_VALUE_CHANGED), 3);
    EXPECT_EQ(count_events(ta, LV_EVENT_INSERT), 3);
}

TEST_F(Ta, InsertHandlerMayReplaceOrRefuseTheText)
{
    lv_obj_t *ta = make();
    // The handler runs before the text goes in, with the pending text as the event parameter. A
    // replacement is inserted instead of it, and an empty replacement drops it, so 'a', 'x', 'z'
    // become "a", "yy" and nothing.
    lv_obj_add_event_cb(
        ta,
        [](lv_event_t *e) {
            const char *txt = (const char *)lv_event_get_param(e);
            if (strcmp(txt, "x") == 0)
                lv_textarea_set_insert_replace(lv_event_get_target(e), "yy");
            else if (strcmp(txt, "z") == 0)
                lv_textarea_set_insert_replace(lv_event_get_target(e), "");
        },
        LV_EVENT_INSERT, NULL);
    lv_textarea_add_char(ta, 'a');
    lv_textarea_add_char(ta, 'x');
    lv_textarea_add_char(ta, 'z');
    EXPECT_STREQ(lv_textarea_get_text(ta), "ayy");
    EXPECT_EQ(lv_textarea_get_cursor_pos(ta), 3u);
}

TEST_F(Ta, ClickPutsTheCursorOnTheClickedCharacter)
{
    lv_obj_t *ta = make();
    lv_textarea_set_text(ta, "hello world\nsecond line");
    // The label must be laid out for the new text, since the click points are computed from its
    // coordinates.
    lv_obj_update_layout(ta);
    lv_obj_t *label = lv_textarea_get_label(ta);
    // The samples cover both lines: "hello world" and its break fill characters 0 to 11, so 12 is
    // the first letter of the second line.
    for (uint32_t i : {0u, 4u, 7u, 12u, 15u}) {
        lv_point_t p;
        lv_label_get_letter_pos(label, i, &p);
        // Letter positions are relative to the label while clicks use screen coordinates, so the
        // label's corner is added. The extra pixels put the point inside the letter instead of on
        // its edge.
        click((lv_coord_t)(label->coords.x1 + p.x + 1), (lv_coord_t)(label->coords.y1 + p.y + 2));
        EXPECT_EQ(lv_textarea_get_cursor_pos(ta), i) << "character " << i;
    }
    /* Right of the label's width: the end of the text. Left of it: the start. */
    click((lv_coord_t)(label->coords.x2 + 2), (lv_coord_t)(label->coords.y1 + 2));
    // 11 characters, the line break and 11 more make 23. The click was level with the first line,
    // yet the cursor goes to the end of the whole text, not of that line.
    EXPECT_EQ(lv_textarea_get_cursor_pos(ta), 23u);

    // With click positioning off, a click on character 0 must leave the cursor at 3.
    lv_textarea_set_cursor_click_pos(ta, false);
    lv_textarea_set_cursor_pos(ta, 3);
    click((lv_coord_t)(label->coords.x1 + 1), (lv_coord_t)(label->coords.y1 + 2));
    EXPECT_EQ(lv_textarea_get_cursor_pos(ta), 3u);
}

TEST_F(Ta, PasswordModeHidesTheTextButGetTextIsTheRealOne)
{
    lv_obj_t *ta = make();
    lv_textarea_set_text(ta, "ab");
    lv_textarea_set_password_mode(ta, true);
    EXPECT_STREQ(lv_label_get_text(lv_textarea_get_label(ta)), "**");
    EXPECT_STREQ(lv_textarea_get_text(ta), "ab");

    /* The last typed character is shown for the show time, then hidden. */
    lv_textarea_add_char(ta, 'c');
    EXPECT_STREQ(lv_label_get_text(lv_textarea_get_label(ta)), "**c");
    // The extra 100 ms lets the timed hiding finish even if the timer fires a little late.
    run(LV_TEXTAREA_DEF_PWD_SHOW_TIME + 100);
    EXPECT_STREQ(lv_label_get_text(lv_textarea_get_label(ta)), "***");
    EXPECT_STREQ(lv_textarea_get_text(ta), "abc");

    // With no show time new characters are masked at once. "XY" at 1 turns "abc" into "aXYbc" with
    // the cursor at 3, and the forward deletion takes 'b', leaving four characters and four stars.
    lv_textarea_set_password_show_time(ta, 0);
    lv_textarea_set_cursor_pos(ta, 1);
    lv_textarea_add_text(ta, "XY");
    lv_textarea_del_char_forward(ta);
    EXPECT_STREQ(lv_label_get_text(lv_textarea_get_label(ta)), "****");
    EXPECT_STREQ(lv_textarea_get_text(ta), "aXYc");

    lv_textarea_set_text(ta, "new");
    // Letting the time pass checks that nothing delayed alters the real text or uncovers the mask.
    run(LV_TEXTAREA_DEF_PWD_SHOW_TIME);
    EXPECT_STREQ(lv_textarea_get_text(ta), "new");
    EXPECT_STREQ(lv_label_get_text(lv_textarea_get_label(ta)), "***");

    // Leaving password mode must put the real text back in the label, not only stop masking later
    // input.
    lv_textarea_set_password_mode(ta, false);
    EXPECT_STREQ(lv_label_get_text(lv_textarea_get_label(ta)), "new");
    EXPECT_STREQ(lv_textarea_get_text(ta), "new");
}

TEST_F(Ta, PasswordModeWithALengthLimitKeepsOnlyTheAcceptedText)
{
    lv_obj_t *ta = make();
    lv_textarea_set_password_show_time(ta, 0);
    lv_textarea_set_password_mode(ta, true);
    // The limit has to be set before the text, so that "secret" is cut to "sec" on the way in. The
    // mask must then have three stars: more would mean that it was built from the refused
    // characters too.
    lv_textarea_set_max_length(ta, 3);
    lv_textarea_set_text(ta, "secret");
    EXPECT_STREQ(lv_textarea_get_text(ta), "sec");
    EXPECT_STREQ(lv_label_get_text(lv_textarea_get_label(ta)), "***");
}

TEST_F(Ta, OneLineModeRefusesLineBreaksAndEnterIsReady)
{
    lv_obj_t *ta = make();
    lv_textarea_set_one_line(ta, true);
    EXPECT_TRUE(lv_textarea_get_one_line(ta));
    // One-line mode replaces the fixed height of 100 from make() with the height of the content.
    EXPECT_EQ(lv_obj_get_style_height(ta, LV_PART_MAIN), LV_SIZE_CONTENT);
    lv_textarea_add_text(ta, "ab");
    lv_textarea_add_char(ta, '\n');
    lv_textarea_add_char(ta, '\r');
    EXPECT_STREQ(lv_textarea_get_text(ta), "ab");
    uint32_t enter = LV_KEY_ENTER;
    // The same key has two meanings: in one-line mode it sends LV_EVENT_READY and inserts nothing,
    // and otherwise it inserts a line break.
    lv_event_send(ta, LV_EVENT_KEY, &enter);
    EXPECT_EQ(count_events(ta, LV_EVENT_READY), 1);
    EXPECT_STREQ(lv_textarea_get_text(ta), "ab");
    /* A long line does not wrap: the label grows in width. */
    lv_textarea_set_text(ta, "a rather long line of text that does not fit into the area");
    lv_obj_update_layout(ta);
    EXPECT_GT(lv_obj_get_width(lv_textarea_get_label(ta)), lv_obj_get_content_width(ta));
    EXPECT_EQ(lv_obj_get_height(lv_textarea_get_label(ta)), lv_font_get_line_height(LV_FONT_DEFAULT));

    lv_textarea_set_one_line(ta, false);
    lv_event_send(ta, LV_EVENT_KEY, &enter);
    // The count is still 1 from the earlier key press, so this one sent no LV_EVENT_READY. Its
    // break is the last character because setting the text had left the cursor at the end.
    EXPECT_EQ(count_events(ta, LV_EVENT_READY), 1);
    EXPECT_EQ(lv_textarea_get_text(ta)[strlen(lv_textarea_get_text(ta)) - 1], '\n');
}

// One combination of limits with the text expected after both ways of entering it, setting and
// adding.
struct LimitCase {
    const char *name;
    // Counted in characters; 0 means no limit.
    uint32_t max_length;
    // The set of characters let through; nullptr lets every character through.
    const char *accepted;
    const char *set;   /* lv_textarea_set_text */
    const char *added; /* then lv_textarea_add_text */
    const char *expected;
};

class TaLimit : public Ta, public ::testing::WithParamInterface<LimitCase> {};

// The limits are in place before any text, so they act on the set text and the added text alike.
// The cursor must end behind the last accepted character, which is why the expected length is
// measured in characters and not with strlen.
TEST_P(TaLimit, LengthAndCharacterFilters)
{
    const LimitCase &c = GetParam();
    lv_obj_t *ta = make();
    lv_textarea_set_max_length(ta, c.max_length);
    lv_textarea_set_accepted_chars(ta, c.accepted);
    lv_textarea_set_text(ta, c.set);
    lv_textarea_add_text(ta, c.added);
    EXPECT_STREQ(lv_textarea_get_text(ta), c.expected) << c.name;
    EXPECT_EQ(lv_textarea_get_cursor_pos(ta), _lv_txt_get_encoded_length(c.expected)) << c.name;
}

// Refused characters are skipped and the rest still goes in: "1a2b" gives "12" and "3.4" adds
// "34". With both limits "12x" gives "12", then of "345" just the 3 fits into a length of 3.
INSTANTIATE_TEST_SUITE_P(Limits, TaLimit,
                         ::testing::Values(LimitCase{"no limits", 0, nullptr, "abc", "def", "abcdef"},
                                           LimitCase{"set text is cut at the length", 4, nullptr, "abcdef", "", "abcd"},
                                           LimitCase{"added text stops at the length", 4, nullptr, "ab", "cdef",
                                                     "abcd"},
                                           LimitCase{"digits only", 0, "0123456789", "1a2b", "3.4", "1234"},
                                           LimitCase{"both", 3, "0123456789", "12x", "345", "123"},
                                           LimitCase{"multi-byte characters count once", 2, nullptr, LV_SYMBOL_OK "ab",
                                                     "", LV_SYMBOL_OK "a"},
                                           LimitCase{"multi-byte accepted characters", 0, "a" LV_SYMBOL_OK,
                                                     "b" LV_SYMBOL_OK "a", LV_SYMBOL_CLOSE, LV_SYMBOL_OK "a"}));

TEST_F(Ta, CursorMovesBetweenLinesKeepingItsColumn)
{
    lv_obj_t *ta = make();
    lv_textarea_set_text(ta, "abcdef\nab\nabcdef");
    lv_textarea_set_cursor_pos(ta, 4); /* line 0, column 4 */
    lv_textarea_cursor_down(ta);
    EXPECT_EQ(lv_textarea_get_cursor_pos(ta), 9u) << "the end of the short line";
    lv_textarea_cursor_down(ta);
    EXPECT_EQ(lv_textarea_get_cursor_pos(ta), 14u) << "back at column 4";
    // The way back passes the short line again, 14 to 9 to 4, so going up must remember the column
    // as well.
    lv_textarea_cursor_up(ta);
    lv_textarea_cursor_up(ta);
    EXPECT_EQ(lv_textarea_get_cursor_pos(ta), 4u);
}

TEST_F(Ta, CursorAreaFollowsTheCharacter)
{
    lv_obj_t *ta = make();
    lv_textarea_set_text(ta, "abc");
    // The widget structure begins with its base object, which makes this cast valid; it gives
    // access to the cursor's area, relative to the label.
    lv_textarea_t *t = (lv_textarea_t *)ta;
    lv_textarea_set_cursor_pos(ta, 1);
    lv_point_t p;
    lv_label_get_letter_pos(lv_textarea_get_label(ta), 1, &p);
    /* The theme's cursor (in the focused state) has a left pad of -1 px. */
    lv_obj_add_state(ta, LV_STATE_FOCUSED);
    // Moving away and back makes the cursor area be computed again, now with the focused style.
    lv_textarea_set_cursor_pos(ta, 2);
    lv_textarea_set_cursor_pos(ta, 1);
    // The pad is subtracted from the letter's x, so a negative pad moves the left edge to the
    // right.
    EXPECT_EQ(t->cursor.area.x1, p.x + dpx(1));
    EXPECT_EQ(t->cursor.area.y1, p.y);
    EXPECT_EQ(lv_area_get_height(&t->cursor.area), lv_font_get_line_height(LV_FONT_DEFAULT));
}

TEST_F(Ta, PlaceholderIsKept)
{
    lv_obj_t *ta = make();
    // An unset placeholder reads as an empty string, not as NULL.
    EXPECT_STREQ(lv_textarea_get_placeholder_text(ta), "");
    lv_textarea_set_placeholder_text(ta, "Name");
    EXPECT_STREQ(lv_textarea_get_placeholder_text(ta), "Name");
    EXPECT_STREQ(lv_textarea_get_text(ta), "");
}

} // namespace

/* Creation with the pool running short at every point: a text area with its label or NULL, nothing left
 * behind, and every function usable on what was made. */
TEST_F(Ta, CreateWithShortPoolGivesAWholeTextAreaOrNone)
{
    // Runs the calls that may need memory of their own: growing the text, keeping a real copy for
    // the password and switching modes. It is called while the pool is still short.
    const auto use = [](lv_obj_t *ta) {
        lv_textarea_set_text(ta, "abc");
        lv_textarea_add_text(ta, "de");
        lv_textarea_set_cursor_pos(ta, 1);
        lv_textarea_del_char(ta);
        lv_textarea_set_password_mode(ta, true);
        lv_textarea_set_one_line(ta, true);
    };
    // A first text area takes LVGL's reusable work buffers.
    lv_obj_t *first = lv_textarea_create(scr);
    use(first);
    lv_obj_del(first);
    // Taken after the first area is gone, so the buffers that LVGL keeps for reuse are already
    // part of the baseline.
    lv_mem_monitor_t before;
    lv_mem_monitor(&before);
    int refused = 0;
    // Raises the spare memory from 0 to 3996 bytes in steps of 37, so the shortage hits creation
    // at many different points.
    for (uint32_t keep = 0; keep < 4000; keep += 37) {
        lv_obj_t *ta = nullptr;
        {
            // The filler lives in the inner block, so it is gone before the area is deleted and
            // the pool is measured.
            fakes::pool_filler fill(keep);
            ta = lv_textarea_create(scr);
            if (ta == nullptr) {
                refused++;
                // A refused round is not measured itself, but the baseline is never taken again,
                // so anything it left behind would show up in the next round that succeeds.
                continue;
            }
            ASSERT_NE(lv_textarea_get_label(ta), nullptr) << keep;
            use(ta);
        }
        lv_obj_del(ta);
        lv_mem_monitor_t after;
        lv_mem_monitor(&after);
        ASSERT_EQ(after.free_size, before.free_size) << keep;
    }
    // Guards the test itself: without a single refusal the pool was never short enough to prove
    // anything.
    EXPECT_GT(refused, 0);
}
