// Button matrix: maps, layout, control bits, hit testing with gaps, input handling and drawing hooks.
#include "widgets_env.h"

namespace {

using wtest::count_events;
using wtest::g_events;
using wtest::value_changed_ids;
using wtest::WidgetEnv;

// Fixture for the pointer, layout and drawing tests. With the defaults of make() the content area
// is the whole matrix, so expected button areas can be worked out by hand.
class Btnm : public WidgetEnv {
  protected:
    /* A 200 x 100 matrix at (10, 10) without paddings or border; column and row gaps as given. */
    lv_obj_t *make(const char **map, lv_coord_t gap = 0, lv_coord_t pad = 0)
    {
        // The matrix covers 10..209 by 10..109 on the display, which is what the press coordinates
        // in the tests refer to. Theme border and paddings are overridden because they would shift
        // every button.
        lv_obj_t *m = lv_btnmatrix_create(scr);
        lv_obj_set_style_border_width(m, 0, 0);
        lv_obj_set_style_pad_all(m, pad, 0);
        lv_obj_set_style_pad_gap(m, gap, 0);
        lv_obj_set_pos(m, 10, 10);
        lv_obj_set_size(m, 200, 100);
        // The matrix keeps this pointer and not a copy of the array, so the array must last as
        // long as the matrix reads its texts.
        lv_btnmatrix_set_map(m, map);
        lv_obj_update_layout(m);
        // Added last, so events sent while the matrix is being set up are not recorded for it.
        lv_obj_add_event_cb(m, wtest::record_cb, LV_EVENT_ALL, NULL);
        return m;
    }
    // Returns a copy of a button's area relative to the matrix's top-left corner, not to the
    // display. The id is not checked, so it must be below btn_cnt, and the layout must be up to
    // date.
    static lv_area_t area(lv_obj_t *m, uint16_t id)
    {
        return ((lv_btnmatrix_t *)m)->button_areas[id];
    }
};

// One map with the counts expected from it. The map carries its own end mark, an empty text or a
// null, and row breaks are entries of their own that don't count as buttons.
struct MapCase {
    const char *name;
    std::vector<const char *> map;
    uint16_t btn_cnt;
    uint16_t row_cnt;
};

class BtnmMap : public Btnm, public ::testing::WithParamInterface<MapCase> {};

TEST_P(BtnmMap, CountsButtonsAndRowsAndNamesThem)
{
    const MapCase &c = GetParam();
    // A copy is needed because the parameter is const while the matrix takes a pointer to
    // non-const entries.
    std::vector<const char *> map = c.map;
    lv_obj_t *m = make(map.data());
    lv_btnmatrix_t *b = (lv_btnmatrix_t *)m;
    EXPECT_EQ(b->btn_cnt, c.btn_cnt) << c.name;
    EXPECT_EQ(b->row_cnt, c.row_cnt) << c.name;
    uint16_t id = 0;
    // Walks the map as the matrix should number it: a line break takes no id. In "1", "2", "\n",
    // "3" the text "3" is entry 3 but button 2. The null check has to come before the first
    // character is read.
    for (const char *t : map) {
        if (t == nullptr || t[0] == '\0')
            break;
        if (strcmp(t, "\n") == 0)
            continue;
        EXPECT_STREQ(lv_btnmatrix_get_btn_text(m, id), t) << c.name;
        id++;
    }
    // The first id past the end and the "none" id both give a null text.
    EXPECT_EQ(lv_btnmatrix_get_btn_text(m, c.btn_cnt), nullptr);
    EXPECT_EQ(lv_btnmatrix_get_btn_text(m, LV_BTNMATRIX_BTN_NONE), nullptr);
    EXPECT_EQ(lv_btnmatrix_get_map(m), (const char **)map.data());
}

// Rows are the line breaks plus one, which is why the empty map still has one row with no buttons.
INSTANTIATE_TEST_SUITE_P(Maps, BtnmMap,
                         ::testing::Values(MapCase{"one row ended by an empty text", {"a", "b", "c", ""}, 3, 1},
                                           MapCase{"two rows ended by null", {"1", "2", "\n", "3", nullptr}, 3, 2},
                                           MapCase{"three rows", {"x", "\n", "y", "\n", "z", ""}, 3, 3},
                                           MapCase{"empty map", {""}, 0, 1}));

TEST_F(Btnm, DefaultMapAndClassRecord)
{
    // Created directly and not through make(), since that would replace the default map. Ids start
    // at 0 and the default labels at 1, so id 3 is "Btn4".
    lv_obj_t *m = lv_btnmatrix_create(scr);
    EXPECT_EQ(((lv_btnmatrix_t *)m)->btn_cnt, 5);
    EXPECT_STREQ(lv_btnmatrix_get_btn_text(m, 3), "Btn4");
    EXPECT_EQ(lv_btnmatrix_get_selected_btn(m), LV_BTNMATRIX_BTN_NONE);
    EXPECT_TRUE(lv_obj_is_editable(m));
    EXPECT_TRUE(lv_obj_is_group_def(m));
}

TEST_F(Btnm, WidthUnitsAndGapsShareTheRow)
{
    static const char *map[] = {"a", "b", "\n", "c", ""};
    lv_obj_t *m = make(map, 10, 0);
    // One entry per button, none for the line break. The low bits of an entry hold the width in
    // units, so these are widths 1, 3 and 0.
    static const lv_btnmatrix_ctrl_t ctrl[] = {1, 3, 0};
    lv_btnmatrix_set_ctrl_map(m, ctrl);
    /* Row 1: 190 px without the gap, split 1:3. Rows: (100 - 10) / 2 = 45 px each. */
    lv_area_t a = area(m, 0), b = area(m, 1), c = area(m, 2);
    // Integer division gives 190 / 4 = 47, so the first button covers 0..46. The second starts
    // after the 10 px gap at 57 and runs to the edge at 199, taking up the rounding remainder.
    EXPECT_EQ(a.x1, 0);
    EXPECT_EQ(a.x2, 190 / 4 - 1);
    EXPECT_EQ(b.x1, 190 / 4 + 10);
    EXPECT_EQ(b.x2, 199);
    EXPECT_EQ(a.y1, 0);
    EXPECT_EQ(a.y2, 44);
    EXPECT_EQ(c.y1, 55);
    EXPECT_EQ(c.y2, 99);
    EXPECT_EQ(c.x1, 0);
    EXPECT_EQ(c.x2, 199) << "width 0 counts as 1";

    // Both buttons now have width 3 and get half of the 190 px each, 0..94 for the first. The
    // areas are read without another layout update, so the setter itself must recompute them.
    lv_btnmatrix_set_btn_width(m, 0, 3);
    EXPECT_EQ(area(m, 0).x2, 190 / 2 - 1);
    EXPECT_TRUE(lv_btnmatrix_has_btn_ctrl(m, 0, 3));
}

// A point to test and the id expected there, or LV_BTNMATRIX_BTN_NONE where no button reaches.
struct HitCase {
    const char *name;
    lv_coord_t x, y; /* relative to the matrix */
    uint16_t expected;
};

class BtnmHit : public Btnm, public ::testing::WithParamInterface<HitCase> {};

/* Two buttons side by side with a 10 px gap and 30 px paddings: a button reaches 6 px into the gap
 * (half of it, +1) and at most 13 px (LV_DPI_DEF / 10) into the paddings. */
TEST_P(BtnmHit, GapsAndPaddingsBelongToTheNearestButton)
{
    const HitCase &c = GetParam();
    static const char *map[] = {"L", "R", ""};
    lv_obj_t *m = make(map, 10, 30);
    /* Content 140 wide: L = 30..94, R = 105..169 (relative), rows 30..69. */
    ASSERT_EQ(area(m, 0).x1, 30);
    ASSERT_EQ(area(m, 0).x2, 94);
    ASSERT_EQ(area(m, 1).x1, 105);
    // The lookup takes display coordinates, so the matrix's position is added: the case (50, 50)
    // asks about (60, 60).
    lv_point_t p = {(lv_coord_t)(10 + c.x), (lv_coord_t)(10 + c.y)};
    EXPECT_EQ(lv_btnmatrix_get_btn_at(m, &p), c.expected) << c.name;
}

// The left button reaches to 94 + 6 = 100 and the right one from 105 - 6 = 99, so both claim 99
// and 100 and the lower id wins; 101 is the right one's alone. In the paddings the limits are 30 -
// 13 = 17 on the left and top, 69 + 13 = 82 at the bottom and 169 + 13 = 182 on the right.
INSTANTIATE_TEST_SUITE_P(Points, BtnmHit,
                         ::testing::Values(HitCase{"inside the left button", 50, 50, 0},
                                           HitCase{"gap, near the left button", 97, 50, 0},
                                           HitCase{"gap, where both reach: the first wins", 100, 50, 0},
                                           HitCase{"gap, near the right button", 101, 50, 1},
                                           HitCase{"inside the right button", 150, 50, 1},
                                           HitCase{"left padding within 13 px", 17, 50, 0},
                                           HitCase{"left padding beyond 13 px", 16, 50, LV_BTNMATRIX_BTN_NONE},
                                           HitCase{"top padding within 13 px", 50, 17, 0},
                                           HitCase{"top padding beyond 13 px", 50, 10, LV_BTNMATRIX_BTN_NONE},
                                           HitCase{"bottom padding within 13 px", 150, 82, 1},
                                           HitCase{"right padding beyond 13 px", 185, 50, LV_BTNMATRIX_BTN_NONE}));

TEST_F(Btnm, ControlBitsAndOneCheck)
{
    static const char *map[] = {"a", "b", "c", ""};
    lv_obj_t *m = make(map);
    lv_btnmatrix_set_btn_ctrl(m, 1, LV_BTNMATRIX_CTRL_CHECKED | LV_BTNMATRIX_CTRL_NO_REPEAT);
    EXPECT_TRUE(lv_btnmatrix_has_btn_ctrl(m, 1, LV_BTNMATRIX_CTRL_CHECKED | LV_BTNMATRIX_CTRL_NO_REPEAT));
    lv_btnmatrix_clear_btn_ctrl(m, 1, LV_BTNMATRIX_CTRL_NO_REPEAT);
    EXPECT_FALSE(lv_btnmatrix_has_btn_ctrl(m, 1, LV_BTNMATRIX_CTRL_NO_REPEAT));
    // An id past the last button gives false even for an empty mask.
    EXPECT_FALSE(lv_btnmatrix_has_btn_ctrl(m, 7, 0)) << "out of range";
    lv_btnmatrix_set_btn_ctrl(m, 7, LV_BTNMATRIX_CTRL_HIDDEN); /* ignored */

    // Checks all three while one-check is still off, so that turning it on has surplus checks to
    // drop.
    lv_btnmatrix_set_btn_ctrl_all(m, LV_BTNMATRIX_CTRL_CHECKED);
    for (uint16_t i = 0; i < 3; i++)
        EXPECT_TRUE(lv_btnmatrix_has_btn_ctrl(m, i, LV_BTNMATRIX_CTRL_CHECKED));

    /* One-check keeps button 0 checked (it was) and drops the others. */
    lv_btnmatrix_set_one_check(m, true);
    EXPECT_TRUE(lv_btnmatrix_get_one_check(m));
    EXPECT_TRUE(lv_btnmatrix_has_btn_ctrl(m, 0, LV_BTNMATRIX_CTRL_CHECKED));
    EXPECT_FALSE(lv_btnmatrix_has_btn_ctrl(m, 1, LV_BTNMATRIX_CTRL_CHECKED));
    // While one-check is on, checking a button by code also takes the check from the one that had
    // it.
    lv_btnmatrix_set_btn_ctrl(m, 2, LV_BTNMATRIX_CTRL_CHECKED);
    EXPECT_FALSE(lv_btnmatrix_has_btn_ctrl(m, 0, LV_BTNMATRIX_CTRL_CHECKED));
    EXPECT_TRUE(lv_btnmatrix_has_btn_ctrl(m, 2, LV_BTNMATRIX_CTRL_CHECKED));

    lv_btnmatrix_clear_btn_ctrl_all(m, LV_BTNMATRIX_CTRL_CHECKED);
    for (uint16_t i = 0; i < 3; i++)
        EXPECT_FALSE(lv_btnmatrix_has_btn_ctrl(m, i, LV_BTNMATRIX_CTRL_CHECKED));

    /* A new map of the same size keeps the control bits; another size clears them. */
    lv_btnmatrix_set_btn_ctrl(m, 0, LV_BTNMATRIX_CTRL_DISABLED);
    static const char *map2[] = {"x", "y", "z", ""};
    lv_btnmatrix_set_map(m, map2);
    EXPECT_TRUE(lv_btnmatrix_has_btn_ctrl(m, 0, LV_BTNMATRIX_CTRL_DISABLED));
    static const char *map3[] = {"x", "y", ""};
    lv_btnmatrix_set_map(m, map3);
    EXPECT_FALSE(lv_btnmatrix_has_btn_ctrl(m, 0, LV_BTNMATRIX_CTRL_DISABLED));
}

// The id lists are cumulative, as the recorded events are not cleared between press and release.
// Equal lists mean the release sent nothing more; an empty first list with {0} after it means the
// event came on release.
struct PressCase {
    const char *name;
    lv_btnmatrix_ctrl_t ctrl;       /* of button 0 */
    std::vector<uint32_t> on_press; /* VALUE_CHANGED ids after the press */
    std::vector<uint32_t> after_release;
    bool checked_after;
};

class BtnmPress : public Btnm, public ::testing::WithParamInterface<PressCase> {};

TEST_P(BtnmPress, PressAndReleaseByControlBits)
{
    const PressCase &c = GetParam();
    static const char *map[] = {"a", "b", ""};
    lv_obj_t *m = make(map);
    lv_btnmatrix_set_btn_ctrl(m, 0, c.ctrl);
    // The matrix has two 100 px wide buttons without a gap, so x = 40 falls in button 0, which
    // covers 10..109 on the display.
    press(40, 40);
    EXPECT_EQ(value_changed_ids(m), c.on_press) << c.name;
    // The selection during the press is checked only for buttons that can be used; for disabled
    // and hidden ones the event lists tell the result.
    if (!(c.ctrl & (LV_BTNMATRIX_CTRL_DISABLED | LV_BTNMATRIX_CTRL_HIDDEN))) {
        EXPECT_EQ(lv_btnmatrix_get_selected_btn(m), 0) << c.name;
    }
    release();
    EXPECT_EQ(value_changed_ids(m), c.after_release) << c.name;
    EXPECT_EQ(lv_btnmatrix_has_btn_ctrl(m, 0, LV_BTNMATRIX_CTRL_CHECKED), c.checked_after) << c.name;
    EXPECT_EQ(lv_btnmatrix_get_selected_btn(m), LV_BTNMATRIX_BTN_NONE) << "a pointer's selection ends";
}

// The checked state is read after the release. A checkable button goes from unchecked to checked,
// and one that starts checked ends unchecked, each with a single event.
INSTANTIATE_TEST_SUITE_P(
    Ctrl, BtnmPress,
    ::testing::Values(PressCase{"plain: on press", 0, {0}, {0}, false},
                      PressCase{"click-triggered: on release", LV_BTNMATRIX_CTRL_CLICK_TRIG, {}, {0}, false},
                      PressCase{"popover: on release", LV_BTNMATRIX_CTRL_POPOVER, {}, {0}, false},
                      PressCase{"checkable toggles", LV_BTNMATRIX_CTRL_CHECKABLE, {0}, {0}, true},
                      PressCase{"checkable and checked toggles off",
                                LV_BTNMATRIX_CTRL_CHECKABLE | LV_BTNMATRIX_CTRL_CHECKED,
                                {0},
                                {0},
                                false},
                      PressCase{"disabled: nothing", LV_BTNMATRIX_CTRL_DISABLED, {}, {}, false},
                      PressCase{"hidden: nothing", LV_BTNMATRIX_CTRL_HIDDEN, {}, {}, false}));

TEST_F(Btnm, OneCheckedReleaseChecksOnlyThePressedButton)
{
    static const char *map[] = {"a", "b", ""};
    lv_obj_t *m = make(map);
    lv_btnmatrix_set_btn_ctrl_all(m, LV_BTNMATRIX_CTRL_CHECKABLE);
    lv_btnmatrix_set_one_check(m, true);
    // The first click checks button 0. The second, at x = 160 in button 1 (110..209), must move
    // the check there and not add a second one.
    click(40, 40);
    click(160, 40);
    EXPECT_FALSE(lv_btnmatrix_has_btn_ctrl(m, 0, LV_BTNMATRIX_CTRL_CHECKED));
    EXPECT_TRUE(lv_btnmatrix_has_btn_ctrl(m, 1, LV_BTNMATRIX_CTRL_CHECKED));
    click(160, 40); /* a checked button stays checked in one-check mode */
    EXPECT_TRUE(lv_btnmatrix_has_btn_ctrl(m, 1, LV_BTNMATRIX_CTRL_CHECKED));
}

TEST_F(Btnm, SlidingSelectsTheButtonUnderTheFinger)
{
    static const char *map[] = {"a", "b", ""};
    lv_obj_t *m = make(map);
    // No release comes between these presses, so they are one finger moving. Steps within a button
    // (40 to 45, 160 to 165) send nothing new; only entering button 1 does, hence two ids for four
    // presses.
    press(40, 40);
    press(45, 40);
    press(160, 40);
    EXPECT_EQ(lv_btnmatrix_get_selected_btn(m), 1);
    press(165, 40);
    EXPECT_EQ(value_changed_ids(m), (std::vector<uint32_t>{0, 1}));
    release();
}

TEST_F(Btnm, LongPressRepeatsUnlessNoRepeat)
{
    static const char *map[] = {"a", "b", ""};
    lv_obj_t *m = make(map);
    lv_btnmatrix_set_btn_ctrl(m, 1, LV_BTNMATRIX_CTRL_NO_REPEAT);
    // Pressing the same point again without a release holds the finger down past the long-press
    // time.
    for (int i = 0; i < 10; i++)
        press(40, 40);
    release();
    size_t repeats = value_changed_ids(m).size();
    EXPECT_GE(repeats, 3u) << "press plus repeats after the long-press time";
    // Each repeat event sends one value change, and the first press adds one more: with 3 repeats
    // there are 4 ids.
    EXPECT_EQ(count_events(m, LV_EVENT_LONG_PRESSED_REPEAT) + 1, (int)repeats);

    // Drops the ids of button 0, so that the list below holds button 1's alone.
    g_events.clear();
    for (int i = 0; i < 10; i++)
        press(160, 40);
    release();
    EXPECT_EQ(value_changed_ids(m), (std::vector<uint32_t>{1}));
}

TEST_F(Btnm, PressLostDropsTheSelection)
{
    static const char *map[] = {"a", ""};
    lv_obj_t *m = make(map);
    // With the press lock a pressed object keeps the press when the finger slides off it, and
    // PRESS_LOST would not come.
    lv_obj_clear_flag(m, LV_OBJ_FLAG_PRESS_LOCK);
    // The single button ends at x = 209, so 204 is inside and 213 is outside.
    press(204, 100);
    EXPECT_EQ(lv_btnmatrix_get_selected_btn(m), 0);
    press(213, 100); /* off the matrix, less than the scroll limit away */
    EXPECT_EQ(count_events(m, LV_EVENT_PRESS_LOST), 1);
    EXPECT_EQ(lv_btnmatrix_get_selected_btn(m), LV_BTNMATRIX_BTN_NONE);
    release();
    // The one id comes from the press itself; neither losing the press nor the later release adds
    // another.
    EXPECT_EQ(value_changed_ids(m), (std::vector<uint32_t>{0}));
}

TEST_F(Btnm, SelectedButtonSetter)
{
    static const char *map[] = {"a", "b", ""};
    lv_obj_t *m = make(map);
    lv_btnmatrix_set_selected_btn(m, 1);
    EXPECT_EQ(lv_btnmatrix_get_selected_btn(m), 1);
    lv_btnmatrix_set_selected_btn(m, 5); /* out of range: ignored */
    EXPECT_EQ(lv_btnmatrix_get_selected_btn(m), 1);
    // The "none" id is also beyond the last button, but it is accepted and clears the selection,
    // unlike the 5 above.
    lv_btnmatrix_set_selected_btn(m, LV_BTNMATRIX_BTN_NONE);
    EXPECT_EQ(lv_btnmatrix_get_selected_btn(m), LV_BTNMATRIX_BTN_NONE);
}

// What a part event said about one button, copied by value because the event only hands out
// pointers to the area and the rectangle descriptor.
struct DrawRec {
    uint32_t id;
    lv_area_t area;
    lv_color_t bg;
    uint8_t border_side;
    uint32_t part;
};
// Shared by the drawing tests, so each must clear it just before the refresh it wants to look at.
std::vector<DrawRec> g_draws;

/* The first drawing of each button (the display is drawn in strips). */
void draw_part_cb(lv_event_t *e)
{
    lv_obj_draw_part_dsc_t *d = lv_event_get_draw_part_dsc(e);
    // Drawing sends part events of other types as well; only the matrix's own button parts count
    // here.
    if (d->class_p != &lv_btnmatrix_class || d->type != LV_BTNMATRIX_DRAW_PART_BTN)
        return;
    // A button crossing several strips reports itself once per strip. Keeping the first report for
    // an id makes the size of the list the number of different buttons drawn.
    for (const auto &r : g_draws)
        if (r.id == d->id)
            return;
    g_draws.push_back({d->id, *d->draw_area, d->rect_dsc->bg_color, d->rect_dsc->border_side, d->part});
}

TEST_F(Btnm, DrawingSendsOnePartEventPerShownButton)
{
    static const char *map[] = {"a", "b", "c", ""};
    lv_obj_t *m = make(map, 10);
    // The hidden button sends no event but keeps its id and its place, so the ids seen are 0 and
    // 2.
    lv_btnmatrix_set_btn_ctrl(m, 1, LV_BTNMATRIX_CTRL_HIDDEN);
    lv_btnmatrix_set_btn_ctrl(m, 2, LV_BTNMATRIX_CTRL_CHECKED);
    lv_obj_set_style_border_side(m, LV_BORDER_SIDE_INTERNAL, LV_PART_ITEMS);
    lv_obj_set_style_border_width(m, 1, LV_PART_ITEMS);
    lv_obj_set_style_bg_color(m, lv_color_hex(0x0000ff), LV_PART_ITEMS | LV_STATE_CHECKED);
    lv_obj_add_event_cb(m, draw_part_cb, LV_EVENT_DRAW_PART_BEGIN, NULL);
    g_draws.clear();
    // The whole screen is marked dirty so that every shown button is drawn again in this refresh,
    // not just those changed lately.
    lv_obj_invalidate(scr);
    lv_refr_now(disp);

    ASSERT_EQ(g_draws.size(), 2u);
    EXPECT_EQ(g_draws[0].id, 0u);
    EXPECT_EQ(g_draws[1].id, 2u);
    EXPECT_EQ(g_draws[0].part, LV_PART_ITEMS);
    lv_area_t a0 = area(m, 0);
    // Stored areas are relative to the matrix, drawn ones are on the display. Button 0 is (200 -
    // 20) / 3 = 60 px wide, so 0..59 becomes 10..69.
    lv_area_move(&a0, m->coords.x1, m->coords.y1);
    EXPECT_TRUE(_lv_area_is_equal(&g_draws[0].area, &a0));
    EXPECT_TRUE(lv_color_eq(g_draws[1].bg, lv_color_hex(0x0000ff))) << "the checked state's style";
    EXPECT_FALSE(lv_color_eq(g_draws[0].bg, lv_color_hex(0x0000ff)));
    /* Internal borders: the left button loses its left, top and bottom sides, the right one its right. */
    EXPECT_EQ(g_draws[0].border_side, LV_BORDER_SIDE_RIGHT);
    EXPECT_EQ(g_draws[1].border_side, LV_BORDER_SIDE_LEFT);
}

TEST_F(Btnm, PressedPopoverIsDrawnRaised)
{
    static const char *map[] = {"a", "\n", "b", ""};
    lv_obj_t *m = make(map);
    lv_btnmatrix_set_btn_ctrl(m, 1, LV_BTNMATRIX_CTRL_POPOVER);
    lv_obj_add_event_cb(m, draw_part_cb, LV_EVENT_DRAW_PART_BEGIN, NULL);
    // Two rows of 50 px: button 1 covers y = 60..109 on the display, so 90 hits it. It stays
    // pressed during the refresh, since only a pressed popover is raised.
    press(50, 90);
    g_draws.clear();
    lv_obj_invalidate(scr);
    lv_refr_now(disp);
    lv_area_t a1 = area(m, 1);
    lv_area_move(&a1, m->coords.x1, m->coords.y1);
    bool seen = false;
    for (const auto &d : g_draws) {
        if (d.id == 1) {
            seen = true;
            // The area grows upwards by the button's own height while its bottom stays: y1 goes
            // from 60 to 10 and y2 remains 109.
            EXPECT_EQ(d.area.y1, a1.y1 - lv_area_get_height(&a1));
            EXPECT_EQ(d.area.y2, a1.y2);
        }
    }
    // Without this the test would pass if button 1 had not been drawn at all.
    EXPECT_TRUE(seen);
    release();
    EXPECT_EQ(value_changed_ids(m), (std::vector<uint32_t>{1}));
}

} // namespace

namespace {

using wtest::WidgetEnv;

// Keys are sent to the matrix as events, so these tests need neither exact positions nor recorded
// events.
class BtnmKeys : public WidgetEnv {};

TEST_F(BtnmKeys, KeysMoveTheSelectionOverUsableButtonsAndLeaveDropsIt)
{
    static const char *map[] = {"a", "b", "c", "\n", "d", "e", ""};
    lv_obj_t *m = lv_btnmatrix_create(scr);
    lv_obj_set_size(m, 200, 100);
    lv_btnmatrix_set_map(m, map);
    lv_btnmatrix_set_btn_ctrl(m, 1, LV_BTNMATRIX_CTRL_DISABLED);
    lv_obj_update_layout(m);
    // The event carries a pointer to the lambda's own parameter, which is enough because
    // lv_event_send runs the handlers before it returns.
    auto send = [&](uint32_t k) { lv_event_send(m, LV_EVENT_KEY, &k); };
    // Nothing is selected yet, so the first key picks button 0 instead of moving on from it.
    send(LV_KEY_RIGHT);
    EXPECT_EQ(lv_btnmatrix_get_selected_btn(m), 0);
    send(LV_KEY_RIGHT);
    EXPECT_EQ(lv_btnmatrix_get_selected_btn(m), 2) << "the disabled button is skipped";
    // The upper row holds ids 0 to 2, the lower 3 and 4. Button 2 fills the right third and button
    // 4 the right half, so each is the other's neighbour for DOWN and UP.
    send(LV_KEY_DOWN);
    EXPECT_EQ(lv_btnmatrix_get_selected_btn(m), 4) << "the button below";
    send(LV_KEY_RIGHT);
    EXPECT_EQ(lv_btnmatrix_get_selected_btn(m), 0) << "wraps round";
    // Wrapping works backwards too, from the first button to the last.
    send(LV_KEY_LEFT);
    EXPECT_EQ(lv_btnmatrix_get_selected_btn(m), 4);
    send(LV_KEY_UP);
    EXPECT_EQ(lv_btnmatrix_get_selected_btn(m), 2);
    lv_event_send(m, LV_EVENT_LEAVE, NULL);
    EXPECT_EQ(lv_btnmatrix_get_selected_btn(m), LV_BTNMATRIX_BTN_NONE);
    // LEAVE has already dropped the selection, so a new one is set to give DEFOCUSED something to
    // clear.
    lv_btnmatrix_set_selected_btn(m, 3);
    lv_event_send(m, LV_EVENT_DEFOCUSED, NULL);
    EXPECT_EQ(lv_btnmatrix_get_selected_btn(m), LV_BTNMATRIX_BTN_NONE);
}

} // namespace
