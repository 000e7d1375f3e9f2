// Selection table: options split into rows, row count and options without memory, the row under the
// pointer, selection by touch and drag, and the rows as drawn.
#include "lv_wid_env.h"

#include <string>

#include "hmi/wid/lv_wid/lv_wid_table.h"

namespace {

using lvwid::count_events;
using lvwid::g_events;
using lvwid::lv_alloc_failure;
using lvwid::pool_blocks;
using lvwid::WidEnv;

// Each test builds a table with make, drives it through the setters or through scripted pointer
// reads, and then checks its state, recorded events, memory blocks or pixels. The default table
// starts at (20, 20) and measures 100 x 90, so three rows are 30 pixels high and start at y 20, 50
// and 80; much of the arithmetic below rests on that. The memory tests make the nth allocation
// fail and compare block counts before and after. The table hands back the very options pointer it
// was given, so that text has to outlive its use by the table.
class Table : public WidEnv {
  protected:
    /* A w x h table at (x, y) showing options in n rows, its events recorded. */
    lv_obj_t *make(const char *options, uint16_t n, lv_coord_t x = 20, lv_coord_t y = 20, lv_coord_t w = 100,
                   lv_coord_t h = 90)
    {
        lv_obj_t *t = lv_wid_table_create(scr);
        lv_obj_set_pos(t, x, y);
        lv_obj_set_size(t, w, h);
        lv_wid_table_set_options(t, options);
        lv_wid_table_set_row_count(t, n);
        // Positions are worked out lazily, so this must come before a test turns a y into a row or
        // sends a touch.
        lv_obj_update_layout(t);
        // The recorder is attached last, so events sent while the table is set up are not counted;
        // tests that expect an exact count without clearing g_events depend on this.
        lv_obj_add_event_cb(t, lvwid::record_cb, LV_EVENT_ALL, NULL);
        return t;
    }
    static std::vector<std::string> rows(lv_obj_t *t)
    {
        std::vector<std::string> out;
        auto *tt = (lv_wid_table_t *)t;
        // A null pointer marks a row that has no option, which must stay distinct from a row whose
        // option is the empty string.
        for (uint16_t i = 0; i < tt->row_cnt; i++)
            out.push_back(tt->rows[i] ? tt->rows[i] : "<null>");
        return out;
    }
};

TEST_F(Table, ClassDefaults)
{
    lv_obj_t *t = lv_wid_table_create(scr);
    lv_obj_update_layout(t);
    EXPECT_EQ(lv_obj_get_width(t), 80);
    EXPECT_EQ(lv_obj_get_height(t), 200);
    EXPECT_FALSE(lv_obj_is_editable(t));
    EXPECT_FALSE(lv_obj_is_group_def(t));
    EXPECT_FALSE(lv_obj_has_flag(t, LV_OBJ_FLAG_SCROLLABLE));
    EXPECT_EQ(lv_obj_get_style_border_width(t, LV_PART_ITEMS), 1);
    EXPECT_EQ(lv_obj_get_style_border_side(t, LV_PART_ITEMS), LV_BORDER_SIDE_BOTTOM);
    EXPECT_EQ(lv_wid_table_get_row_count(t), 3);
    // The default text has semicolons but no line feed, so the whole of it is one option and lands
    // in row 0.
    EXPECT_EQ(rows(t), (std::vector<std::string>{"Option 1;Option 2;Option 3", "<null>", "<null>"}));
    EXPECT_EQ(lv_wid_table_get_selected(t), 0);
    lv_style_value_t v;
    // This looks only at styles set on the object itself, so a colour that came from the theme
    // would not satisfy it.
    ASSERT_EQ(lv_obj_get_local_style_prop(t, LV_STYLE_BG_COLOR, &v, LV_PART_ITEMS | LV_STATE_PRESSED), LV_RES_OK);
    EXPECT_EQ(v.color.full, lv_theme_get_color_secondary(NULL).full);
}

struct SplitCase {
    const char *name;
    std::string options;
    uint16_t rows;
    std::vector<std::string> want;
};

class TableSplit : public Table, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(TableSplit, OnlyLineFeedsSeparateOptions)
{
    const SplitCase &c = GetParam();
    // The string belongs to the test parameter, which outlives the table, so the pointer stays
    // valid.
    lv_obj_t *t = make(c.options.c_str(), c.rows);
    EXPECT_EQ(rows(t), c.want);
}

INSTANTIATE_TEST_SUITE_P(Options, TableSplit,
                         ::testing::Values(SplitCase{"empty text", "", 2, {"", "<null>"}},
                                           SplitCase{"one", "a", 2, {"a", "<null>"}},
                                           SplitCase{"two", "a\nb", 2, {"a", "b"}},
                                           SplitCase{"empty middle", "a\n\nb", 3, {"a", "", "b"}},
                                           SplitCase{"trailing line feed", "a\n", 3, {"a", "", "<null>"}},
                                           SplitCase{"semicolon is text", "x;y", 2, {"x;y", "<null>"}}),
                         [](const auto &info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // spaces of the readable names are replaced.
                             std::string n = info.param.name;
                             for (auto &ch : n)
                                 if (ch == ' ')
                                     ch = '_';
                             return n;
                         });

TEST_F(Table, RowIndexWrapsAtTwoHundredFiftySix)
{
    std::string opts;
    for (int i = 0; i < 300; i++)
        opts += (i ? "\n" : "") + std::string("o") + std::to_string(i);
    lv_obj_t *t = make(opts.c_str(), 300, 0, 0, 100, 230);
    auto r = rows(t);
    EXPECT_EQ(r[255], "o255");
    // The option index is taken modulo 256: row 256 shows option 0 again, and row 299 shows option
    // 299 - 256 = 43.
    EXPECT_EQ(r[256], "o0");
    EXPECT_EQ(r[299], "o43");
    // With 300 rows in 230 pixels a row is less than one pixel high; drawing must still finish.
    refresh();
}

TEST_F(Table, ShrinkFreesDroppedRowsAndGrowCopiesOptions)
{
    static const char opts[] = "a\nb\nc\nd\ne";
    lv_obj_t *t = make(opts, 5);
    // The last row is selected so that the shrink leaves the selection out of range; it has to
    // move to the new last row, 1.
    lv_wid_table_set_selected(t, 4);
    uint32_t before = pool_blocks();
    lv_wid_table_set_row_count(t, 2);
    // Each row's text is one block, so going from 5 rows to 2 gives back three, and growing to 4
    // takes two again, one fewer than at the start.
    EXPECT_EQ(pool_blocks(), before - 3);
    EXPECT_EQ(rows(t), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(lv_wid_table_get_selected(t), 1);
    lv_wid_table_set_row_count(t, 4);
    EXPECT_EQ(pool_blocks(), before - 1);
    // The texts of rows 2 and 3 were freed by the shrink, so they can only come from the options
    // text, which must still be alive here.
    EXPECT_EQ(rows(t), (std::vector<std::string>{"a", "b", "c", "d"}));
    // A count of zero is ignored, not clamped to one.
    lv_wid_table_set_row_count(t, 0);
    EXPECT_EQ(lv_wid_table_get_row_count(t), 4);
}

TEST_F(Table, FailedGrowKeepsCountAndRows)
{
    static const char opts[] = "r0\nr1\nr2\nr3\nr4\nr5";
    // Growing from 3 to 6 rows takes four allocations, the row array and then three texts, so each
    // one fails in turn.
    for (int nth = 1; nth <= 4; nth++) {
        SCOPED_TRACE(nth);
        lv_obj_t *t = make(opts, 3);
        uint32_t before = pool_blocks();
        {
            lv_alloc_failure fail(nth);
            lv_wid_table_set_row_count(t, 6);
            // If the count stayed below nth, the failing allocation was never reached and this
            // round would prove nothing.
            EXPECT_GE(fail.count(), nth);
        }
        EXPECT_EQ(lv_wid_table_get_row_count(t), 3);
        EXPECT_EQ(rows(t), (std::vector<std::string>{"r0", "r1", "r2"}));
        EXPECT_LE(pool_blocks(), before + (nth > 1 ? 1u : 0u)); // at most the grown array stays
        refresh();
        // The failure ended with the block above, so the same call must now succeed from the state
        // the failed one left.
        lv_wid_table_set_row_count(t, 6);
        EXPECT_EQ(rows(t), (std::vector<std::string>{"r0", "r1", "r2", "r3", "r4", "r5"}));
        lv_obj_del(t);
    }
}

TEST_F(Table, FailedSetOptionsKeepsWhatItHad)
{
    static const char old_opts[] = "Red\nGreen\nBlue";
    static const char new_opts[] = "x\ny\nz";
    for (int nth = 1; nth <= 4; nth++) {
        SCOPED_TRACE(nth);
        lv_obj_t *t = make(old_opts, 3);
        lv_wid_table_set_selected(t, 2);
        g_events.clear();
        uint32_t before = pool_blocks();
        {
            lv_alloc_failure fail(nth);
            lv_wid_table_set_options(t, new_opts);
        }
        // An equal count means that copies made before the failing allocation were released and
        // the old rows were not.
        EXPECT_EQ(pool_blocks(), before);
        EXPECT_EQ(rows(t), (std::vector<std::string>{"Red", "Green", "Blue"}));
        // Both sides are character pointers, so this compares addresses: the table must still
        // refer to the old text itself.
        EXPECT_EQ(lv_wid_table_get_options(t), old_opts);
        EXPECT_EQ(lv_wid_table_get_selected(t), 2);
        EXPECT_EQ(count_events(t, LV_EVENT_VALUE_CHANGED), 0);
        refresh();
        lv_obj_del(t);
    }
}

TEST_F(Table, SetOptionsSelectsFirstAndReports)
{
    lv_obj_t *t = make("a\nb\nc", 3);
    lv_wid_table_set_selected(t, 2);
    g_events.clear();
    static const char opts[] = "p\nq";
    lv_wid_table_set_options(t, opts);
    EXPECT_EQ(lv_wid_table_get_selected(t), 0);
    EXPECT_EQ(lv_obj_get_style_border_width(t, LV_PART_ITEMS), 1);
    EXPECT_EQ(lv_obj_get_style_border_side(t, LV_PART_ITEMS), LV_BORDER_SIDE_BOTTOM);
    EXPECT_EQ(lv_wid_table_get_row_count(t), 3);
    // The row count does not follow the options: two options in three rows leave the last row
    // without text.
    EXPECT_EQ(rows(t), (std::vector<std::string>{"p", "q", "<null>"}));
    EXPECT_EQ(count_events(t, LV_EVENT_VALUE_CHANGED), 1);
    // A null text is ignored and the earlier pointer stays.
    lv_wid_table_set_options(t, nullptr);
    EXPECT_EQ(lv_wid_table_get_options(t), opts);
}

TEST_F(Table, SetSelectedSendsNothingAndIgnoresRowsBeyond)
{
    lv_obj_t *t = make("a\nb\nc", 3);
    g_events.clear();
    lv_wid_table_set_selected(t, 1);
    EXPECT_EQ(lv_wid_table_get_selected(t), 1);
    EXPECT_STREQ(lv_wid_table_get_selected_str(t), "b");
    // Index 3 is one past the last row; the call is dropped and the selection stays at 1, whereas
    // a shrinking row count moves it.
    lv_wid_table_set_selected(t, 3);
    EXPECT_EQ(lv_wid_table_get_selected(t), 1);
    EXPECT_EQ(count_events(t, LV_EVENT_VALUE_CHANGED), 0);
}

TEST_F(Table, RowUnderThePoint)
{
    lv_obj_t *t = make("Red\nGreen\nBlue", 3);
    struct {
        lv_coord_t dy;
        uint16_t row;
    } cases[] = {{0, 0}, {29, 0}, {30, 1}, {65, 2}, {89, 2}, {-10, 0}, {-100, 2}};
    for (auto c : cases) {
        SCOPED_TRACE(c.dy);
        // The function takes a screen y, hence the 20 added for the table's top. Offset 29 is the
        // last pixel of row 0, 30 the first of row 1, and 65 / 30 gives row 2. Above the table the
        // result is still a row: 10 pixels above gives row 0, but 100 above gives the last one, so
        // a caller cannot use it to tell whether the point is inside.
        EXPECT_EQ(_lv_wid_table_row_at(t, (lv_coord_t)(20 + c.dy)), c.row);
    }
    // Two pixels shared by three rows leave 2 / 3 = 0 whole pixels a row, so no row can be named
    // even for a point inside the table.
    lv_obj_set_height(t, 2);
    lv_obj_update_layout(t);
    EXPECT_EQ(_lv_wid_table_row_at(t, 21), LV_WID_TABLE_ROW_NONE);
}

TEST_F(Table, DragMovesTheSelectionAndReleaseReportsOnce)
{
    lv_obj_t *t = make("Red\nGreen\nBlue", 3);
    // The three reads lie 5, 35 and 65 pixels below the top, which gives rows 0, 1 and 2.
    read(true, 50, 25);
    EXPECT_EQ(lv_wid_table_get_selected(t), 0);
    read(true, 50, 55);
    EXPECT_EQ(lv_wid_table_get_selected(t), 1);
    read(true, 50, 85);
    EXPECT_EQ(lv_wid_table_get_selected(t), 2);
    // The selection has followed the finger, but the owner is told only on release, so passing
    // over rows sends nothing.
    EXPECT_EQ(count_events(t, LV_EVENT_VALUE_CHANGED), 0);
    read(false);
    EXPECT_EQ(count_events(t, LV_EVENT_VALUE_CHANGED), 1);
    EXPECT_STREQ(lv_wid_table_get_selected_str(t), "Blue");
    // A release on the selected row reports again.
    read(true, 50, 85);
    read(false);
    EXPECT_EQ(count_events(t, LV_EVENT_VALUE_CHANGED), 2);
    EXPECT_EQ(lv_wid_table_get_selected(t), 2);
}

TEST_F(Table, TooShortAListHasNoPressedRow)
{
    lv_obj_t *t = make("a\nb\nc", 3, 20, 20, 100, 2);
    lv_wid_table_set_selected(t, 1);
    read(true, 50, 21);
    read(false);
    EXPECT_EQ(lv_wid_table_get_selected(t), 1);
    // The release reports even though the press found no row and the selection did not change.
    EXPECT_EQ(count_events(t, LV_EVENT_VALUE_CHANGED), 1);
    refresh();
}

struct Part {
    lv_area_t area;
    uint32_t id;
    lv_border_side_t side;
};

std::vector<Part> g_parts;

// The descriptor and its area are valid only during the event, so the values are copied. The base
// class sends the same event for the background, and the class check keeps that out.
void part_cb(lv_event_t *e)
{
    lv_obj_draw_part_dsc_t *d = lv_event_get_draw_part_dsc(e);
    if (d->class_p == &lv_wid_table_class)
        g_parts.push_back({*d->draw_area, d->id, d->rect_dsc->border_side});
}

TEST_F(Table, RowsSplitTheHeightAndTheLastHasNoSeparator)
{
    lv_obj_t *t = make("Red\nGreen\nBlue", 3);
    const lv_color_t sep = lv_color_make(255, 0, 0);
    lv_obj_set_style_border_color(t, sep, LV_PART_ITEMS);
    lv_obj_set_style_bg_color(t, lv_color_white(), LV_PART_MAIN);
    lv_obj_set_style_bg_color(t, lv_color_make(0, 0, 255), LV_PART_ITEMS | LV_STATE_PRESSED);
    lv_obj_add_event_cb(t, part_cb, LV_EVENT_DRAW_PART_BEGIN, NULL);
    g_parts.clear();
    refresh();
    // This has to stop the test on failure, because the loop indexes three entries; a second
    // drawing pass over the table would also show up here as extra parts.
    ASSERT_EQ(g_parts.size(), 3u);
    // Area edges are inclusive: row 0 runs from 20 to 20 + 30 - 1 = 49, and the right edge is 20 +
    // 100 - 1 = 119.
    const lv_coord_t y1[] = {20, 50, 80}, y2[] = {49, 79, 109};
    for (uint32_t i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_parts[i].id, i);
        EXPECT_EQ(g_parts[i].area.x1, 20);
        EXPECT_EQ(g_parts[i].area.x2, 119);
        EXPECT_EQ(g_parts[i].area.y1, y1[i]);
        EXPECT_EQ(g_parts[i].area.y2, y2[i]);
        EXPECT_EQ(g_parts[i].side, i < 2 ? LV_BORDER_SIDE_BOTTOM : LV_BORDER_SIDE_NONE);
    }
    // Separators under rows 0 and 1 only; row 0 (selected) in the pressed colour, the others on the
    // list's background.
    EXPECT_EQ(px(110, 49), sep.full);
    EXPECT_EQ(px(110, 79), sep.full);
    // This is the bottom pixel line of the last row, where a separator would be if that row had
    // one.
    EXPECT_EQ(px(110, 109), lv_color_white().full);
    EXPECT_EQ(px(110, 30), lv_color_make(0, 0, 255).full);
    EXPECT_EQ(px(110, 60), lv_color_white().full);
}

// The text block is centred on the row's middle, and its line between the pads, as stock 8.2 centres an
// expanded line in its area.
TEST_F(Table, TextIsCentredOnItsRowsMiddle)
{
    lv_obj_t *t = make("Red\nGreen\nBlue", 3);
    lv_obj_set_style_bg_color(t, lv_color_white(), LV_PART_MAIN);
    lv_obj_set_style_pad_left(t, 4, LV_PART_ITEMS);
    // Selecting row 2 leaves rows 0 and 1 on plain white, so any other colour there is text; row 2
    // itself is skipped.
    lv_wid_table_set_selected(t, 2);
    refresh();
    const lv_font_t *font = lv_obj_get_style_text_font(t, LV_PART_ITEMS);
    for (int row = 0; row < 3; row++) {
        SCOPED_TRACE(row);
        // The box starts inside out, so if no text pixel is found x2 stays below x1 and the
        // assertion after the scan fails.
        lv_coord_t x1 = 999, x2 = -1, ty1 = 999, ty2 = -1;
        lv_coord_t top = (lv_coord_t)(20 + row * 30);
        // The scan stops one line short of the row's 30 pixels, since line top + 29 holds the
        // separator and would be taken for text.
        for (lv_coord_t y = top; y < top + 29; y++)
            for (lv_coord_t x = 20; x < 120; x++)
                if (px(x, y) != lv_color_white().full && row != 2) {
                    x1 = std::min(x1, x), x2 = std::max(x2, x), ty1 = std::min(ty1, y), ty2 = std::max(ty2, y);
                }
        if (row == 2)
            continue;
        ASSERT_GE(x2, x1);
        const char *txt = row == 0 ? "Red" : "Green";
        lv_point_t size;
        lv_txt_get_size(&size, txt, font, 0, 0, 100, LV_TEXT_FLAG_EXPAND);
        // The left pad moves the content to x 24 and narrows it to 96. A text 30 wide would start
        // at 24 + 33 = 57; the tolerance allows for glyphs that do not fill their advance width.
        EXPECT_NEAR(x1, 24 + (96 - size.x) / 2, 2);
        EXPECT_NEAR(x2 - x1 + 1, size.x, 3);
        EXPECT_GE(ty1, top + 15 - size.y / 2);
        EXPECT_LE(ty2, top + 15 + size.y / 2);
    }
}

// A list-sized picture whose pixels all differ.
const lv_img_dsc_t *list_picture(lv_coord_t w, lv_coord_t h)
{
    // The style and the image descriptor hold pointers, so both objects must outlive this call. A
    // second call overwrites the first picture.
    static std::vector<uint8_t> data;
    static lv_img_dsc_t img;
    data.resize((size_t)w * h * 2);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint16_t v = (uint16_t)((x * 7 + y * 311) | 1);
            // Two bytes a pixel, low byte first, as a little-endian 16-bit colour is read.
            data[((size_t)y * w + x) * 2] = (uint8_t)v;
            data[((size_t)y * w + x) * 2 + 1] = (uint8_t)(v >> 8);
        }
    img.header.cf = LV_IMG_CF_TRUE_COLOR;
    img.header.w = (uint32_t)w;
    img.header.h = (uint32_t)h;
    img.data = data.data();
    img.data_size = (uint32_t)data.size();
    return &img;
}

uint16_t list_px(int x, int y)
{
    // This must stay the same formula as in the picture's fill loop. Setting the lowest bit keeps
    // a pixel from being 0: (0, 0) gives 1.
    return (uint16_t)((x * 7 + y * 311) | 1);
}

TEST_F(Table, SelectedRowShowsThePictureSliceUnderIt)
{
    // Empty text and, below, no border leave nothing drawn over the picture.
    lv_obj_t *t = make("", 3, 30, 40);
    lv_obj_set_style_border_width(t, 0, LV_PART_ITEMS);
    lv_obj_set_style_bg_img_src(t, list_picture(100, 90), LV_PART_ITEMS | LV_STATE_PRESSED);
    for (uint8_t sel = 0; sel < 3; sel++) {
        SCOPED_TRACE(sel);
        lv_wid_table_set_selected(t, sel);
        refresh();
        for (int dy : {0, 13, 29})
            for (int dx : {0, 50, 99}) {
                int y = sel * 30 + dy;
                // The picture is placed against the whole list, not the row. For row 1 and offset
                // (50, 13) the picture pixel is (50, 43), value 350 + 13373 = 13723, seen on the
                // screen at (80, 83).
                EXPECT_EQ(px((lv_coord_t)(30 + dx), (lv_coord_t)(40 + y)), list_px(dx, y)) << dx << "," << y;
            }
    }
}

} // namespace

namespace {

// Random option texts, row counts, sizes, selections and touches: nothing reads outside the rows.
TEST_F(Table, RandomTextsSizesAndTouchesStaySafe)
{
    // A fixed seed repeats the same sequence in every run, so a failing round can be reproduced.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so they are shifted out.
        return (seed >> 8) % n;
    };
    lv_obj_t *t = make("a", 1);
    std::string opts;
    for (int round = 0; round < 40; round++) {
        SCOPED_TRACE(round);
        opts.clear();
        uint32_t len = next(400);
        for (uint32_t i = 0; i < len; i++)
            opts += next(4) == 0 ? '\n' : (char)('a' + next(26));
        // Rebuilding opts may have moved its buffer, so the new pointer is handed over before the
        // row count changes, as growing copies from the text the table holds.
        lv_wid_table_set_options(t, opts.c_str());
        lv_wid_table_set_row_count(t, (uint16_t)(1 + next(300)));
        // The height can be 0 or smaller than the row count, which covers tables whose rows have
        // no whole pixel.
        lv_obj_set_size(t, (lv_coord_t)(1 + next(200)), (lv_coord_t)(next(220)));
        // The index is often beyond the rows and then ignored; the check after it holds either
        // way.
        lv_wid_table_set_selected(t, (uint8_t)next(256));
        ASSERT_LT(lv_wid_table_get_selected(t), lv_wid_table_get_row_count(t));
        refresh();
        // The y runs from 0 to 239, so presses and drags also fall above and below the table.
        read(true, (lv_coord_t)(20 + next(50)), (lv_coord_t)next(240));
        read(true, (lv_coord_t)(20 + next(50)), (lv_coord_t)next(240));
        read(false);
        ASSERT_LT(lv_wid_table_get_selected(t), lv_wid_table_get_row_count(t));
    }
}

} // namespace
