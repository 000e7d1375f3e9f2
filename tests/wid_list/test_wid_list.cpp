// The list widget type on a shown page: the drop-down on a button, reports into the record and into the
// linked widget, script writes, and the selection text read from elsewhere.
#include <cstring>

#include "hmi/wid/hmi_wid/wid_list.h"
#include "hmi/wid/lv_wid/lv_wid_table.h"
#include "hmi/wid/wid_com/wid_com_util.h"
#include "list_env.h"

namespace {

using listtest::g_set_text;
using listtest::ListEnv;

// The rows are 3, 5 and 4 characters long, so a reported length alone tells which row was taken.
constexpr const char *kOptions = "Red\nGreen\nBlue";
// The list at (60, 3), 80 x 90: three rows of 30 px; row i's middle at 18 + 30 i.
constexpr lv_coord_t kX = 100;
// The top edge at 3 plus half a row of 15 gives 18, so rows 0, 1 and 2 are hit at 18, 48 and 78.
lv_coord_t row_y(int i)
{
    return (lv_coord_t)(18 + 30 * i);
}

class WidList : public ListEnv {
  protected:
    static pkgw::list_rec list()
    {
        pkgw::list_rec r = placed(pkgw::list_rec{}, "l0", 60);
        r.options = kOptions;
        return r;
    }
    /* The list, the probe "b0" (id 2) at (0, 0) and a text widget "t0" (id 3) at (0, 40). */
    lv_obj_t *show_list(const pkgw::list_rec &r)
    {
        // The records come before build() because probe_record() and other() first set up the
        // table row of their type.
        std::vector<pkgw::widget> w = {pkgw::list_record(r), probe_record({.name = "b0", .id = 2, .x = 0, .y = 0}),
                                       other(12, 73, "t0", 3, 0, 40)};
        build(w);
        lv_obj_t *l = obj(1);
        EXPECT_NE(l, nullptr);
        return l;
    }
    // The record is the object's user data, so the pointer serves only while the object lives.
    static const wid_list_t *rec_of(lv_obj_t *l)
    {
        return static_cast<const wid_list_t *>(lv_obj_get_user_data(l));
    }
    // The record's own selection text, as the last report or read left it.
    static std::string rec_str(lv_obj_t *l)
    {
        wid_str_t s{};
        // Copies the text reference alone into a zeroed wid_str_t. The bytes behind it in the
        // record belong to other fields and must not be taken as part of the string.
        std::memcpy(&s.str, reinterpret_cast<const u8 *>(rec_of(l)) + offsetof(wid_list_t, str), sizeof(s.str));
        const char *t = wid_com_str_get(&s);
        return t != nullptr ? t : "<null>";
    }
};

TEST_F(WidList, BuildingSelectsThePackageRowAndReportsNothing)
{
    pkgw::list_rec r = list();
    r.val = 1;
    lv_obj_t *l = show_list(r);
    ASSERT_TRUE(lv_obj_check_type(l, &lv_wid_table_class));
    EXPECT_EQ(lv_wid_table_get_row_count(l), 3);
    EXPECT_EQ(lv_wid_table_get_selected(l), 1);
    // This check has to precede text_of(): a script read of "l0.str" writes the current selection
    // into the record's text.
    EXPECT_EQ(rec_str(l), "") << "an empty pool text before the first report";
    EXPECT_TRUE(g_set_text.empty());
    EXPECT_EQ(text_of("l0.str"), "Green");
}

TEST_F(WidList, DropDownOnAButton)
{
    pkgw::list_rec r = list();
    r.hid = 1;
    r.btnid = 2;
    r.txtid = 3;
    // Tells the order of the steps: l0.hid is 1 once the list is hidden, giving 6; run before the
    // hide, the code would store 5.
    r.click_code = "b0.val=l0.hid+5;";
    lv_obj_t *l = show_list(r);
    EXPECT_TRUE(lv_obj_has_flag(l, LV_OBJ_FLAG_HIDDEN));
    // (20, 15) lies on the probe "b0", whose id 2 is the list's btnid; a click there toggles the
    // list.
    click(20, 15);
    EXPECT_FALSE(lv_obj_has_flag(l, LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(value_of("l0.hid"), 0);

    // Presses on row 0, slides over row 1 and releases on row 2. Only the row under the release is
    // reported, so the rows passed on the way leave no call in g_set_text.
    drag({{kX, row_y(0)}, {kX, row_y(1)}, {kX, row_y(2)}});
    ASSERT_EQ(g_set_text.size(), 1u) << "one report, at the release";
    EXPECT_EQ(g_set_text[0].type, 12);
    EXPECT_EQ(g_set_text[0].obj, obj(3));
    EXPECT_EQ(g_set_text[0].text, "Blue");
    EXPECT_EQ(g_set_text[0].len, 4u);
    EXPECT_EQ(rec_of(l)->val, 2);
    EXPECT_EQ(rec_str(l), "Blue");
    EXPECT_TRUE(lv_obj_has_flag(l, LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(rec_of(l)->hid, 1);
    EXPECT_EQ(value_of("b0.val"), 6) << "the click code runs after the hide";

    // The list was hidden by the selection, so the first click shows it again and the second hides
    // it without a row being chosen.
    click(20, 15);
    EXPECT_FALSE(lv_obj_has_flag(l, LV_OBJ_FLAG_HIDDEN));
    click(20, 15);
    EXPECT_TRUE(lv_obj_has_flag(l, LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(value_of("l0.hid"), 1);
}

TEST_F(WidList, WithoutAButtonAReleaseOnTheSelectedRowReportsAgain)
{
    pkgw::list_rec r = list();
    r.txtid = 3;
    lv_obj_t *l = show_list(r);
    click(kX, row_y(2));
    // Row 2 is already selected by the first click, so the second report comes from the release
    // and not from a change of the selection.
    click(kX, row_y(2));
    ASSERT_EQ(g_set_text.size(), 2u);
    EXPECT_EQ(g_set_text[1].text, "Blue");
    EXPECT_FALSE(lv_obj_has_flag(l, LV_OBJ_FLAG_HIDDEN)) << "a click never hides a list without a button";
    EXPECT_EQ(value_of("l0.val"), 2);
}

// The size counts only where other() builds a plain record of the type; a probe standing in the
// type's row ignores it.
struct TargetCase {
    uint8_t type;
    size_t size;
    int called; /**< the setter's type, 0 none */
};

class WidListTarget : public WidList, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(WidListTarget, OnlyTextAndButtonWidgetsReceiveTheText)
{
    const TargetCase &c = GetParam();
    pkgw::list_rec r = list();
    r.txtid = 4;
    build({pkgw::list_record(r), other(c.type, c.size, "w4", 4, 0, 40)});
    click(kX, row_y(1));
    // The selection is stored whether or not the linked widget takes a text, so this is checked
    // before the cases part.
    EXPECT_EQ(value_of("l0.val"), 1);
    if (c.called == 0) {
        EXPECT_TRUE(g_set_text.empty());
        return;
    }
    ASSERT_EQ(g_set_text.size(), 1u);
    EXPECT_EQ(g_set_text[0].type, c.called);
    EXPECT_EQ(g_set_text[0].obj, obj(4));
    EXPECT_EQ(g_set_text[0].text, "Green");
    EXPECT_EQ(g_set_text[0].len, 5u);
}

// Types 12 and 1 have a recorded setter each; 14 and 23 are linked in the same way and must get no
// call.
INSTANTIATE_TEST_SUITE_P(Types, WidListTarget,
                         ::testing::Values(TargetCase{12, 73, 12}, TargetCase{1, 84, 1}, TargetCase{14, 64, 0},
                                           TargetCase{23, probe::kSize, 0}));

TEST_F(WidList, NoWidgetOfTheTextIdGetsNothing)
{
    pkgw::list_rec r = list();
    r.txtid = 9;
    show_list(r);
    // An id without a widget stops the forwarding only: the row is still selected, as the text
    // read below shows.
    click(kX, row_y(1));
    EXPECT_TRUE(g_set_text.empty());
    EXPECT_EQ(text_of("l0.str"), "Green");
}

TEST_F(WidList, ScriptValueSelectsWithoutAReport)
{
    pkgw::list_rec r = list();
    r.txtid = 3;
    r.click_code = "b0.val=7;";
    lv_obj_t *l = show_list(r);
    // 7 is beyond the last of the three rows, so both the table's selection and the record's value
    // end at 2.
    EXPECT_EQ(store("l0.val", 7), 0);
    EXPECT_EQ(lv_wid_table_get_selected(l), 2);
    EXPECT_EQ(rec_of(l)->val, 2);
    EXPECT_TRUE(g_set_text.empty());
    EXPECT_EQ(rec_str(l), "Red") << "the text is the one read when the write found \"val\"";
    // The click code would have stored 7; the 0 shows that a script write does not run it.
    EXPECT_EQ(value_of("b0.val"), 0);
    u16 len = 0;
    // Reading "l0.str" refreshes the record's text from the selected row, which is why the old
    // "Red" had to be checked first.
    EXPECT_EQ(text_of("l0.str", &len), "Blue");
    EXPECT_EQ(len, 4) << "the capacity of the selection text is its length";
    EXPECT_EQ(rec_str(l), "Blue");
}

TEST_F(WidList, ARebuildOfTheOptionsSelectsAndReportsTheFirstRow)
{
    pkgw::list_rec r = list();
    r.txtid = 3;
    r.val = 2;
    lv_obj_t *l = show_list(r);
    EXPECT_EQ(store("txt.color", 0), -99) << "the group needs its prefix on the widget";
    // A write to the txt group rebuilds the rows. The selection falls from 2 to 0, and unlike a
    // write of "val" this change is reported to the linked text widget.
    EXPECT_EQ(store("l0.txt.color", 0x1234), 0);
    EXPECT_EQ(lv_wid_table_get_selected(l), 0);
    EXPECT_EQ(rec_of(l)->val, 0);
    ASSERT_EQ(g_set_text.size(), 1u);
    EXPECT_EQ(g_set_text[0].text, "Red");
    EXPECT_EQ(lv_obj_get_style_text_color(l, LV_PART_ITEMS).full, 0x1234);
    EXPECT_EQ(run_line("l0.txt.str=\"x\";"), 2) << "the options are read-only";
}

TEST_F(WidList, ShowZeroHidesTextsAndSeparatorsUntilABaseOpacityWrite)
{
    lv_obj_t *l = show_list(list());
    EXPECT_EQ(lv_obj_get_style_text_opa(l, LV_PART_ITEMS), LV_OPA_COVER);
    EXPECT_EQ(store("l0.show", 0), 0);
    EXPECT_EQ(lv_obj_get_style_text_opa(l, LV_PART_ITEMS), LV_OPA_TRANSP);
    EXPECT_EQ(lv_obj_get_style_border_opa(l, LV_PART_ITEMS), LV_OPA_TRANSP);
    EXPECT_EQ(store("l0.color", 0xF800), 0);
    EXPECT_EQ(lv_obj_get_style_text_opa(l, LV_PART_ITEMS), LV_OPA_TRANSP) << "private writes keep them hidden";
    // "show" is still 0 here, yet the base opacity write puts 200 on the texts and on the
    // separators, which are the borders of the items part.
    EXPECT_EQ(store("l0.opa", 200), 0);
    EXPECT_EQ(lv_obj_get_style_text_opa(l, LV_PART_ITEMS), 200);
    EXPECT_EQ(lv_obj_get_style_border_opa(l, LV_PART_ITEMS), 200);
}

// Without a project font the rows show in LVGL's default font after the build; a later text write hides
// them until a private write shows them again.
TEST_F(WidList, RowsWithoutAProjectFont)
{
    lv_obj_t *l = show_list(list());
    EXPECT_EQ(lv_obj_get_style_text_opa(l, LV_PART_ITEMS), LV_OPA_COVER);
    EXPECT_EQ(store("l0.txt.color2", 0x0001), 0);
    EXPECT_EQ(lv_obj_get_style_text_opa(l, LV_PART_ITEMS), LV_OPA_TRANSP);
    // "hid" serves as the private write here; what counts is its side effect of making the row
    // texts opaque again.
    EXPECT_EQ(store("l0.hid", 0), 0);
    EXPECT_EQ(lv_obj_get_style_text_opa(l, LV_PART_ITEMS), LV_OPA_COVER);
}

// The second background of a script write is the whole list's pressed state, not the selected row's.
TEST_F(WidList, ASecondBackgroundWriteStylesThePressedList)
{
    lv_obj_t *l = show_list(list());
    EXPECT_EQ(store("l0.bg.color2", 0x07E0), 0);
    lv_style_value_t v;
    // Only a property set on the object itself is found this way, so a theme's colour cannot
    // satisfy the check. The second lookup overwrites v with the colour of the items part.
    ASSERT_EQ(lv_obj_get_local_style_prop(l, LV_STYLE_BG_COLOR, &v, LV_PART_MAIN | LV_STATE_PRESSED), LV_RES_OK);
    EXPECT_EQ(v.color.full, 0x07E0);
    ASSERT_EQ(lv_obj_get_local_style_prop(l, LV_STYLE_BG_COLOR, &v, LV_PART_ITEMS | LV_STATE_PRESSED), LV_RES_OK);
    EXPECT_EQ(v.color.full, 0x001F) << "the selected row keeps the package's colour";
}

// The rows of a shown list: a separator under every row but the last, the selected row in the second
// background colour, its text in "color2".
TEST_F(WidList, RowsAsDrawn)
{
    // Five different colours, so one pixel value tells background, selected row, separator, text
    // and selected text apart.
    pkgw::list_rec r = list();
    r.bg = 0xFFFF;
    r.bg2 = 0x001F;
    r.color = 0xF800;
    r.txt_color = 0x0000;
    r.txt_color2 = 0x07E0;
    r.val = 1;
    show_list(r);
    const std::vector<uint16_t> f = frame();
    // The rows cover y 3 to 32, 33 to 62 and 63 to 92, each separator being the bottom line of its
    // row; x 135 is close to the right edge at 139.
    EXPECT_EQ(at(f, 135, 32), 0xF800);
    EXPECT_EQ(at(f, 135, 62), 0xF800);
    EXPECT_EQ(at(f, 135, 92), 0xFFFF) << "the last row has no separator";
    EXPECT_EQ(at(f, 135, 20), 0xFFFF);
    EXPECT_EQ(at(f, 135, 45), 0x001F);
    int green = 0, black_in_sel = 0;
    // Scans the selected row without its separator line at 62. Only exact colours count, so
    // blended glyph edges fall into neither sum.
    for (lv_coord_t y = 33; y < 62; y++)
        for (lv_coord_t x = 60; x < 140; x++) {
            green += at(f, x, y) == 0x07E0;
            black_in_sel += at(f, x, y) == 0x0000;
        }
    EXPECT_GT(green, 10);
    EXPECT_EQ(black_in_sel, 0);
}

// Without memory for its options the list keeps the class's three rows and selects the last.
TEST_F(WidList, WithoutItsOptionsBufferTheListKeepsThreeRowsAndSelectsTheLast)
{
    show_list(list());
    // A record made by hand and not part of the page, so that a failing allocation can be placed
    // in its init alone.
    wid_list_t rec{};
    std::memcpy(rec.base.name, "lx", 3);
    rec.base.type = 17;
    rec.base.id = 9;
    rec.base.opa = 255;
    rec.coord.w = 80;
    rec.coord.h = 90;
    rec.show = 1;
    rec.btnid = 255;
    rec.txtid = 255;
    {
        // Fails the first allocation, the options buffer; the one for the selection text succeeds.
        // The scope ends before wid_list_create(), which therefore gets its memory.
        fakes::alloc_failure fail(1);
        wid_list_attr_init(&rec, 0);
    }
    EXPECT_EQ(rec.txt.str.str, 0u);
    EXPECT_NE(rec.str, 0u) << "the selection text is had";
    lv_obj_t *o = wid_list_create(lv_scr_act(), &rec);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(lv_wid_table_get_row_count(o), 3);
    EXPECT_EQ(lv_wid_table_get_selected(o), 2);
    // The record started with 0: creating the object writes the selected row back into it.
    EXPECT_EQ(rec.val, 2);
    frame();
    // The object works on rec, so it is deleted before the record's buffers are freed, and both
    // happen before rec goes out of scope.
    lv_obj_del(o);
    wid_list_attr_free(&rec, nullptr);
}

// A global list keeps its own copy of the selection: read from another page, after its object is gone.
TEST_F(WidList, GlobalListTextReadFromAnotherPage)
{
    pkgw::list_rec r = list();
    r.global = true;
    pkgw::package p = package();
    p.pages.push_back(page_of(page_rec("page0"), {pkgw::list_record(r)}));
    p.pages.push_back(page_of(page_rec("page1")));
    ASSERT_EQ(load(p), 0);
    show(0);
    click(kX, row_y(2));
    show(1);
    u16 len = 0;
    // From page1 the list is reached only with its page's name in front; after the return to page0
    // the short name works again.
    EXPECT_EQ(text_of("page0.l0.str", &len), "Blue");
    EXPECT_EQ(len, 4);
    EXPECT_EQ(value_of("page0.l0.val"), 2);
    show(0);
    EXPECT_EQ(value_of("l0.val"), 2) << "the rebuilt list selects the stored row";
    EXPECT_EQ(text_of("l0.str"), "Blue");
}

struct CopyCase {
    uint16_t color;
    uint8_t hid;
};

class WidListCopy : public WidList, public ::testing::WithParamInterface<CopyCase> {};

// The bytes after the text pointer (the separator colour's high byte and "hid") are no capacity.
TEST_P(WidListCopy, SelectionTextCopiesIntoAStringAttribute)
{
    pkgw::list_rec r = list();
    r.color = GetParam().color;
    r.hid = GetParam().hid;
    r.val = 2;
    // "old text" is longer than "Blue", so a copy that lost its end would show up as "Bluetext";
    // the capacity of 32 leaves ample room.
    build({pkgw::list_record(r), probe_record({.name = "p1", .id = 2, .txt = "old text", .cap = 32})});
    ASSERT_EQ(run_line("p1.txt.str=l0.str;"), 0);
    EXPECT_EQ(text_of("p1.txt.str"), "Blue");
}

// The colours give high bytes 0xFF, 0x00 and 0x03. Taken for a capacity, 0 would leave nothing of
// "Blue" and 3 would cut its last letter.
INSTANTIATE_TEST_SUITE_P(Bytes, WidListCopy,
                         ::testing::Values(CopyCase{0xFFFF, 1}, CopyCase{0x0000, 0}, CopyCase{0x0300, 0}));

} // namespace
