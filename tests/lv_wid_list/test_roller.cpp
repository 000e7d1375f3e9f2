// Roller: repeat count and selection of the endless wheel, clicks and drags through the pointer, the
// selected text, and the band as drawn.
#include "lv_wid_env.h"

#include <string>

#include "hmi/wid/lv_wid/lv_wid_roller.h"

namespace {

using lvwid::count_events;
using lvwid::g_events;
using lvwid::WidEnv;

// Newlines stand only between the options. One at the end would count as a further, empty option.
std::string numbered(int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += (i ? "\n" : "") + std::string("o") + std::to_string(i);
    return s;
}

class Roller : public WidEnv {
  protected:
    /* A 100 x 100 roller at (20, 20) whose options are unit pixels apart, its events recorded. */
    lv_obj_t *make(const std::string &options, lv_roller_mode_t mode, lv_coord_t unit = 20, lv_obj_t *parent = nullptr)
    {
        lv_obj_t *r = lv_wid_roller_create(parent ? parent : scr);
        lv_obj_set_pos(r, 20, 20);
        lv_obj_set_size(r, 100, 100);
        const lv_font_t *font = lv_obj_get_style_text_font(r, LV_PART_MAIN);
        // Rows are one font height plus the line space apart, so this makes the distance exactly
        // unit pixels whatever the font. The tests compute label positions and drag lengths from
        // it.
        lv_obj_set_style_text_line_space(r, (lv_coord_t)(unit - lv_font_get_line_height(font)), LV_PART_MAIN);
        // The fixture's copy outlives this call, and RepeatCountFillsAboutAThousandPixels compares
        // the roller's own text with it.
        keep = options;
        lv_wid_roller_set_options(r, keep.c_str(), mode);
        lv_wid_roller_set_selected(r, 0, LV_ANIM_OFF);
        lv_obj_update_layout(r);
        // Added last, so that events from the setup are not among those recorded.
        lv_obj_add_event_cb(r, lvwid::record_cb, LV_EVENT_ALL, NULL);
        return r;
    }
    static lv_wid_roller_t *rec(lv_obj_t *r)
    {
        return (lv_wid_roller_t *)r;
    }
    static lv_obj_t *label(lv_obj_t *r)
    {
        // The roller's first child is the label that holds all the rows. Moving the wheel means
        // moving this label.
        return lv_obj_get_child(r, 0);
    }
    std::string selected_str(lv_obj_t *r, uint32_t size = 64)
    {
        // size is passed on unchecked, so it must not exceed these 64 bytes.
        char buf[64];
        lv_wid_roller_get_selected_str(r, buf, size);
        return buf;
    }
    std::string keep;
};

TEST_F(Roller, ClassDefaults)
{
    lv_obj_t *r = lv_wid_roller_create(scr);
    lv_obj_update_layout(r);
    EXPECT_FALSE(lv_obj_is_editable(r));
    EXPECT_FALSE(lv_obj_is_group_def(r));
    EXPECT_FALSE(lv_obj_has_flag(r, LV_OBJ_FLAG_SCROLLABLE));
    EXPECT_FALSE(lv_obj_has_flag(r, LV_OBJ_FLAG_SCROLL_CHAIN));
    EXPECT_EQ(lv_obj_get_height(r), LV_DPI_DEF);
    EXPECT_EQ(lv_wid_roller_get_option_cnt(r), 5);
    // A count of 0 marks the normal mode, in which the text is not repeated.
    EXPECT_EQ(rec(r)->repeat_cnt, 0u);
    EXPECT_EQ(selected_str(r), "Option 1");
    // As wide as the widest option in the selected font.
    lv_point_t size;
    lv_txt_get_size(&size, lv_wid_roller_get_options(r), lv_obj_get_style_text_font(r, LV_PART_SELECTED), 0, 0,
                    LV_COORD_MAX, LV_TEXT_FLAG_NONE);
    EXPECT_EQ(lv_obj_get_width(r), size.x);
    EXPECT_EQ(lv_obj_get_style_anim_time(r, LV_PART_MAIN), 200u);
}

struct RepeatCase {
    int options;
    lv_coord_t unit;
    uint32_t copies;
};

TEST_F(Roller, RepeatCountFillsAboutAThousandPixels)
{
    // The copies are about 1000 pixels divided by the height of one set: 10 rows of 20 give 1000 /
    // 200 = 5. Two rows of 16 would give 31 but stop at 15, and long lists still get 3, so that a
    // copy lies on either side of the middle one.
    const RepeatCase cases[] = {{10, 20, 5}, {2, 16, 15}, {100, 20, 3}, {2000, 20, 3}};
    for (const RepeatCase &c : cases) {
        SCOPED_TRACE(c.options);
        lv_obj_t *r = make(numbered(c.options), LV_ROLLER_MODE_INFINITE, c.unit);
        EXPECT_EQ(rec(r)->repeat_cnt, c.copies);
        EXPECT_EQ(lv_wid_roller_get_option_cnt(r), c.options);
        EXPECT_EQ(rec(r)->option_cnt, (uint16_t)(c.options * c.copies));
        // The first option of the middle copy: with 5 copies of 10 it is 5 / 2 * 10 = 20, leaving
        // two copies above and two below.
        EXPECT_EQ(rec(r)->sel_opt_id, (uint16_t)(c.copies / 2 * c.options));
        std::string text = lv_wid_roller_get_options(r);
        // Each copy is followed by a newline except the last: 29 characters in 5 copies make 30 *
        // 5 - 1 = 149.
        EXPECT_EQ(text.size(), (keep.size() + 1) * c.copies - 1);
        EXPECT_EQ(text.substr(0, keep.size() + 1), keep + "\n");
        lv_obj_del(r);
    }
}

struct EndlessCase {
    uint16_t before;
    uint16_t val;
    // The row selected as soon as an animated change begins. It may lie in a neighbouring copy.
    uint16_t animated;
    // The same option in the middle copy, where the wheel rests after the animation or at once
    // without one.
    uint16_t settled;
};

TEST_F(Roller, EndlessSelectionTakesTheShorterWay)
{
    // The middle copy holds rows 20 to 29. From 20 to option 8, row 18 is two rows away and row 28
    // eight, so the wheel turns back to 18 and then settles on 28. From 29 to option 0 it goes one
    // row on to 30 and settles on 20.
    const EndlessCase cases[] = {{20, 3, 23, 23}, {20, 8, 18, 28}, {29, 0, 30, 20}, {29, 5, 25, 25}};
    lv_obj_t *r = make(numbered(10), LV_ROLLER_MODE_INFINITE);
    ASSERT_EQ(rec(r)->repeat_cnt, 5u);
    for (const EndlessCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " " + std::to_string(c.val));
        // Written directly to put the wheel on an exact row, without the search for the shorter
        // way.
        rec(r)->sel_opt_id = c.before;
        lv_wid_roller_set_selected(r, c.val, LV_ANIM_ON);
        EXPECT_EQ(rec(r)->sel_opt_id, c.animated);
        // Longer than the default animation of 200 ms, so the wheel has come to rest.
        run(300);
        EXPECT_EQ(rec(r)->sel_opt_id, c.settled);
        EXPECT_EQ(lv_wid_roller_get_selected(r), c.val);
        // The label ends with the settled row in the middle.
        EXPECT_EQ(lv_obj_get_y(label(r)),
                  (lv_coord_t)(50 - lv_font_get_line_height(lv_obj_get_style_text_font(r, 0)) / 2 - c.settled * 20));
        rec(r)->sel_opt_id = c.before;
        lv_wid_roller_set_selected(r, c.val, LV_ANIM_OFF);
        EXPECT_EQ(rec(r)->sel_opt_id, c.settled);
    }
}

TEST_F(Roller, NormalSelectionStopsAtTheLastOption)
{
    lv_obj_t *r = make("Mon\nTue\nWed\nThu", LV_ROLLER_MODE_NORMAL);
    lv_wid_roller_set_selected(r, 9, LV_ANIM_OFF);
    EXPECT_EQ(lv_wid_roller_get_selected(r), 3);
    EXPECT_EQ(selected_str(r), "Thu");
    EXPECT_EQ(lv_wid_roller_get_selected_len(r), 3);
    // The size includes the terminator, so 3 bytes leave room for two characters.
    EXPECT_EQ(selected_str(r, 3), "Th");
    char untouched[2] = {'x', 0};
    // With size 0 not even a terminator may be written.
    lv_wid_roller_get_selected_str(r, untouched, 0);
    EXPECT_EQ(untouched[0], 'x');
    // Selecting from code sends no event. Only user input reports a changed value.
    EXPECT_EQ(count_events(r, LV_EVENT_VALUE_CHANGED), 0);
}

TEST_F(Roller, NullOptionsAreOneEmptyOption)
{
    lv_obj_t *r = make("a\nb", LV_ROLLER_MODE_NORMAL);
    // The endless mode repeats the text, yet the option count must still be that of a single set,
    // here 1.
    lv_wid_roller_set_options(r, nullptr, LV_ROLLER_MODE_INFINITE);
    EXPECT_EQ(lv_wid_roller_get_option_cnt(r), 1);
    EXPECT_EQ(lv_wid_roller_get_selected_len(r), 0);
    EXPECT_EQ(selected_str(r), "");
    refresh();
}

TEST_F(Roller, ClickSelectsTheOptionUnderThePoint)
{
    lv_obj_t *r = make("Mon\nTue\nWed\nThu", LV_ROLLER_MODE_NORMAL);
    lv_wid_roller_set_selected(r, 1, LV_ANIM_OFF);
    lv_obj_update_layout(r);
    // Read before the click, because the label moves once the new option is selected.
    lv_coord_t top = label(r)->coords.y1;
    // Rows are 20 pixels high, so top + 65 falls into the fourth row, option 3.
    read(true, 70, (lv_coord_t)(top + 3 * 20 + 5));
    read(false);
    run(300);
    ASSERT_EQ(count_events(r, LV_EVENT_VALUE_CHANGED), 1);
    for (const auto &e : g_events) {
        if (e.code == LV_EVENT_VALUE_CHANGED) {
            EXPECT_EQ(e.param_u32, 3u);
        }
    }
    EXPECT_EQ(lv_wid_roller_get_selected(r), 3);
    EXPECT_EQ(selected_str(r), "Thu");
    // Option 3 is centred when the label has moved up by 3 * 20 = 60 pixels.
    EXPECT_EQ(lv_obj_get_y(label(r)),
              (lv_coord_t)(50 - lv_font_get_line_height(lv_obj_get_style_text_font(r, 0)) / 2 - 60));
}

TEST_F(Roller, DragSettlesOnTheRowInTheMiddleAndLeavesThePage)
{
    lv_obj_t *page = lv_obj_create(scr);
    lv_obj_set_size(page, 200, 200);
    lv_obj_t *tall = lv_obj_create(page);
    // Taller than the page, so the page could scroll. Only then does its unchanged scroll position
    // show that the roller kept the drag to itself.
    lv_obj_set_size(tall, 50, 800);
    lv_obj_set_pos(tall, 140, 0);
    lv_obj_t *r = make(numbered(10), LV_ROLLER_MODE_NORMAL, 20, page);
    lv_obj_update_layout(page);
    lv_coord_t x = (lv_coord_t)((r->coords.x1 + r->coords.x2) / 2), y = (lv_coord_t)((r->coords.y1 + r->coords.y2) / 2);
    read(true, x, y);
    // Up by 60 pixels in all, which is three rows and brings option 3 to the middle.
    for (int i = 1; i <= 6; i++)
        read(true, x, (lv_coord_t)(y - i * 10));
    // The finger rests before it lifts, so the speed dies away and no throw is added to the 60
    // pixels.
    for (int i = 0; i < 10; i++)
        read(true, x, (lv_coord_t)(y - 60));
    read(false);
    run(300);
    EXPECT_EQ(lv_obj_get_scroll_y(page), 0);
    EXPECT_EQ(lv_wid_roller_get_selected(r), 3);
    EXPECT_EQ(count_events(r, LV_EVENT_VALUE_CHANGED), 1);
}

// Released while still moving: the throw the pointer would have given carries the wheel further than the
// finger went.
TEST_F(Roller, FlickCarriesTheWheelFurther)
{
    lv_obj_t *r = make(numbered(30), LV_ROLLER_MODE_NORMAL);
    lv_coord_t x = 70, y = 110;
    read(true, x, y);
    // The finger covers 90 pixels, four and a half rows, and lifts while moving. Following it
    // alone the wheel would reach row 5 at most, so anything beyond comes from the throw.
    for (int i = 1; i <= 6; i++)
        read(true, x, (lv_coord_t)(y - i * 15));
    read(false);
    run(400);
    EXPECT_GT(lv_wid_roller_get_selected(r), 5);
    EXPECT_EQ(count_events(r, LV_EVENT_VALUE_CHANGED), 1);
}

TEST_F(Roller, BandShowsTheSelectedTextInItsOwnColour)
{
    lv_obj_t *r = make("Mon\nTue\nWed\nThu", LV_ROLLER_MODE_NORMAL);
    const uint16_t red = rgb(255, 0, 0), green = rgb(0, 255, 0), blue = rgb(0, 0, 255);
    lv_obj_set_style_bg_color(r, lv_color_white(), LV_PART_MAIN);
    lv_obj_set_style_text_color(r, lv_color_make(255, 0, 0), LV_PART_MAIN);
    lv_obj_set_style_bg_opa(r, LV_OPA_COVER, LV_PART_SELECTED);
    lv_obj_set_style_bg_color(r, lv_color_make(0, 0, 255), LV_PART_SELECTED);
    lv_obj_set_style_text_color(r, lv_color_make(0, 255, 0), LV_PART_SELECTED);
    lv_wid_roller_set_selected(r, 1, LV_ANIM_OFF);
    refresh();
    lv_coord_t fh = lv_font_get_line_height(lv_obj_get_style_text_font(r, 0));
    // The band is one row high, font height plus line space, which is 20 here. Around the middle
    // at y 70 it reaches from 60 to 80, both rows included.
    lv_coord_t d = (lv_coord_t)(fh + (20 - fh));
    lv_coord_t y1 = (lv_coord_t)(20 + 50 - d / 2), y2 = (lv_coord_t)(y1 + d);
    // Column 21 is next to the left edge and clear of the centred text, so the plain band colour
    // is seen.
    EXPECT_EQ(px(21, y1), blue);
    EXPECT_EQ(px(21, y2), blue);
    EXPECT_NE(px(21, (lv_coord_t)(y1 - 1)), blue);
    EXPECT_NE(px(21, (lv_coord_t)(y2 + 1)), blue);
    int greens = 0, reds_in = 0, reds_out = 0, greens_out = 0;
    for (lv_coord_t y = 20; y < 120; y++)
        for (lv_coord_t x = 20; x < 120; x++) {
            // The band's first and last rows are left out, where the two text colours may meet.
            // Smoothed glyph edges match neither pure colour, hence the low limits of 10 pixels.
            bool in = y > y1 && y < y2;
            uint16_t p = px(x, y);
            greens += in && p == green;
            reds_in += in && p == red;
            reds_out += !in && y != y1 && y != y2 && p == red;
            greens_out += !in && p == green;
        }
    EXPECT_GT(greens, 10);
    EXPECT_EQ(reds_in, 0);
    EXPECT_GT(reds_out, 10);
    EXPECT_EQ(greens_out, 0);
}

TEST_F(Roller, LongNormalListMovesItsLabelBeyondTheCoordinateRange)
{
    // The last row lies 449 * 20 = 8980 pixels down the label, more than the 8191 that LVGL's
    // 16-bit coordinates can express as pixels.
    lv_obj_t *r = make(numbered(450), LV_ROLLER_MODE_NORMAL);
    lv_wid_roller_set_selected(r, 449, LV_ANIM_OFF);
    refresh();
    lv_wid_roller_set_selected(r, 200, LV_ANIM_ON);
    run(300);
    refresh();
    EXPECT_EQ(lv_wid_roller_get_selected(r), 200);
}

TEST_F(Roller, DeletedDuringItsAnimation)
{
    lv_obj_t *r = make(numbered(10), LV_ROLLER_MODE_INFINITE);
    // From row 20 the shorter way to option 6 is back to row 16, after which the wheel would still
    // have to settle on 26. The deletion falls before both.
    lv_wid_roller_set_selected(r, 6, LV_ANIM_ON);
    run(50);
    lv_obj_del(r);
    // Let the time pass in which the animation would have ended, so a callback that is still
    // registered would run on the deleted object.
    run(300);
    EXPECT_EQ(lv_anim_count_running(), 0);
}

TEST_F(Roller, KeysStepByOne)
{
    lv_obj_t *r = make("a\nb\nc", LV_ROLLER_MODE_NORMAL);
    uint32_t key = LV_KEY_DOWN;
    lv_event_send(r, LV_EVENT_KEY, &key);
    lv_event_send(r, LV_EVENT_KEY, &key);
    // The third step finds the last option already selected and stays there, as the normal mode
    // does not wrap round.
    lv_event_send(r, LV_EVENT_KEY, &key);
    run(300);
    EXPECT_EQ(lv_wid_roller_get_selected(r), 2);
    key = LV_KEY_UP;
    lv_event_send(r, LV_EVENT_KEY, &key);
    run(300);
    EXPECT_EQ(lv_wid_roller_get_selected(r), 1);
}

} // namespace

namespace {

// Random option texts, modes, line spaces, selections and drags: the wheel stays within its options.
TEST_F(Roller, RandomTextsModesAndDragsStaySafe)
{
    // A fixed seed repeats the same rounds on every run, so the round number in a failure is
    // enough to find it again.
    uint32_t seed = 777;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a few steps, so they are dropped. n must
        // not be 0.
        return (seed >> 8) % n;
    };
    lv_obj_t *r = make("a", LV_ROLLER_MODE_NORMAL);
    std::string opts;
    for (int round = 0; round < 30; round++) {
        SCOPED_TRACE(round);
        opts.clear();
        // 0 to 299 characters, about a third of them newlines, so empty texts and empty options
        // occur too.
        uint32_t len = next(300);
        for (uint32_t i = 0; i < len; i++)
            opts += next(3) == 0 ? '\n' : (char)('a' + next(26));
        // From -16 to 23, so rows can also come very close together.
        lv_obj_set_style_text_line_space(r, (lv_coord_t)((int)next(40) - 16), LV_PART_MAIN);
        lv_wid_roller_set_options(r, opts.c_str(), (lv_roller_mode_t)next(2));
        // Up to 399, more than the longest text has options, so selections past the end are
        // covered.
        lv_wid_roller_set_selected(r, (uint16_t)next(400), next(2) ? LV_ANIM_ON : LV_ANIM_OFF);
        refresh();
        // Both points lie between y 30 and 109, inside the roller, and make a click or a drag
        // depending on their distance.
        read(true, 70, (lv_coord_t)(30 + next(80)));
        read(true, 70, (lv_coord_t)(30 + next(80)));
        read(false);
        run(250);
        refresh();
        ASSERT_LT(lv_wid_roller_get_selected(r), lv_wid_roller_get_option_cnt(r));
        char buf[8];
        lv_wid_roller_get_selected_str(r, buf, sizeof(buf));
        // The buffer of 8 bytes must end in a terminator however long the option is.
        ASSERT_LE(strlen(buf), 7u);
    }
}

} // namespace
