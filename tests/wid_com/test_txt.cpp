// The text group of label widgets: text buffers, the three layouts' tables, and the label each creates
// and restyles on a bare object whose user data is a record, read back from LVGL.
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "components/utilities/mem/qel_mem.h"
#include "hmi/port/hmi_mem.h"
#include "hmi/port/pc/pc_drv_mem.h"
#include "hmi/wid/wid_com/wid_com_txt.h"
#include "support/log_lines.h"
#include "support/pkg_font.h"
#include "wid_env.h"

namespace {

using widenv::WidEnv;

/** Sizes asked of the memory interface while a recorder lives. */
std::vector<u32> g_sizes;
// Forwards each operation to the qel heap functions and notes only fresh allocations. A resize
// leaves no entry in g_sizes, so the number of entries is the number of malloc calls.
const hmi_mem_ops_t g_recording_mem = {
    [](u32 size) {
        g_sizes.push_back(size);
        return qel_malloc(size);
    },
    [](void *p, u32 size) { return qel_realloc(p, size); },
    [](void *p, const char *file, u16 line) { qel_free(p, file, line); },
};
// Swaps the memory operations for the length of a scope. The sizes stay in g_sizes after the scope
// ends, and a block taken inside it may be freed later, as the read test does, so the recording
// operations have to use the same heap as the port's.
struct size_recorder {
    size_recorder()
    {
        g_sizes.clear();
        hmi_mem_register(&g_recording_mem);
    }
    ~size_recorder()
    {
        // Hands memory back to the PC port's own setup; without this the recording table would
        // stay registered for later tests.
        pc_drv_mem_init();
    }
};

/** A widget record: the base group first, then its coordinates and text group. */
template <typename T> struct __attribute__((packed)) rec_t {
    // The object's user data is the address of the whole record, so the base group has to stay at
    // offset 0. Packing keeps padding out, so the text group starts directly behind the
    // coordinates and its u16 fields may lie at odd addresses.
    wid_base_attr_t base;
    wid_coord_t coord;
    T txt;
};

constexpr u16 OBJ_W = 200, OBJ_H = 60;
// Characters copied into fonts 1 and 2. Expected widths are measured from these same fonts by
// text_w() and never written as numbers, so another built-in font can be used without
// recalculating them.
constexpr const char *LETTERS = " HeloTxtWidwrapsyng";

// Fixture for labels built on a bare object. A test fills a record on its own stack with base_of()
// and put(), hands its address to object(), calls a create or set function, and reads the result
// back from the label's styles and area().
class Txt : public WidEnv {
  protected:
    std::vector<std::string> texts() const override
    {
        return {"Hello", "Wide text that wraps past the widget"};
    }
    std::vector<pkgw::font> fonts() const override
    {
        std::u32string letters(LETTERS, LETTERS + std::strlen(LETTERS));
        return {pkgw::font_from_builtin({.id = 1, .in_ram = 1, .bpp = 4}, &lv_font_montserrat_14, letters),
                pkgw::font_from_builtin({.id = 2, .in_ram = 1, .bpp = 8}, &lv_font_montserrat_16, letters)};
    }
    void TearDown() override
    {
        // The records lived on the test body's stack and have ended by now, while the objects
        // still carry their addresses. The objects are therefore deleted first, then the text
        // buffers are freed, and only then does the base class take down the environment.
        lv_obj_clean(screen_);
        // Cleaning deletes the children but keeps the screen, so a background that a test set on
        // the screen itself has to be removed separately.
        lv_obj_remove_style_all(screen_);
        for (char *b : bufs_) {
            wid_com_txt_free(b);
        }
        WidEnv::TearDown();
    }

    /** A bare object of OBJ_W x OBJ_H carrying `record` (or none). */
    lv_obj_t *object(void *record)
    {
        lv_obj_t *o = lv_obj_create(screen_);
        // Dropping the theme's styles removes padding and borders, so the label is placed against
        // the full 200 x 60. This must come before the size is set, because LVGL keeps width and
        // height as local styles and would drop them too.
        lv_obj_remove_style_all(o);
        lv_obj_set_size(o, OBJ_W, OBJ_H);
        lv_obj_set_user_data(o, record);
        return o;
    }
    // Starts a record from zeros, with the text centred both ways and the font id 0. The default
    // opacity of 200 differs from LVGL's 255, so a label that took the record's value can be told
    // from one that did not.
    template <typename T> void base_of(rec_t<T> &r, u8 opa = 200)
    {
        std::memset(&r, 0, sizeof(r));
        r.base.opa = opa;
        r.base.touch = 1;
        r.txt.alx = 1;
        r.txt.aly = 1;
    }
    /** A text buffer holding `text`, kept until the end of the test. */
    void put(wid_str_t *s, const std::string &text, u16 size = 0)
    {
        // Offset 0 yields an empty buffer without reading the package. It holds the larger of text
        // length and size, plus the terminator: the 36-character wide text with size 64 gets 65
        // bytes. A test that later writes into the buffer must stay within that capacity.
        char *b = wid_com_txt_read(0, 0, (u16)(text.size() > size ? text.size() : size));
        ASSERT_NE(b, nullptr);
        std::memcpy(b, text.c_str(), text.size() + 1);
        // Registered before the next assertion, so the buffer is freed in TearDown even if storing
        // it in the record fails.
        bufs_.push_back(b);
        ASSERT_EQ(wid_com_str_put(s, b), 0);
        s->len = (u16)text.size();
        s->size = (u16)(text.size() > size ? text.size() : size);
    }
    static lv_area_t area(lv_obj_t *o)
    {
        // LVGL postpones layout, so without this the coordinates could still be those from before
        // the last style or text change.
        lv_obj_update_layout(o);
        lv_area_t a;
        lv_obj_get_coords(o, &a);
        return a;
    }
    // Width of a single line as LVGL measures it. Letter space counts between letters and not
    // after the last: "Hello" with space 5 has four gaps and comes out 20 px wider than with 0.
    static lv_coord_t text_w(const char *t, const lv_font_t *f, lv_coord_t space = 0)
    {
        return lv_txt_get_width(t, (u32)std::strlen(t), f, space, LV_TEXT_FLAG_FIT);
    }

    std::vector<char *> bufs_;
};

// The buffer takes max(len, size) + 1 bytes, while len alone decides how much is read. Length 5
// with size 20 asks for 21 bytes and shows "Hello"; length 3 asks for 4 and shows "Hel". A zero
// offset or zero length still gives a buffer, holding an empty string, and counts as success.
TEST_F(Txt, ReadGivesABufferOfTheLargerLengthAndThePackageText)
{
    struct {
        bool at_text; // the offset of text 0, else 0
        u16 len, size;
        u32 expect_alloc;
        const char *expect;
    } cases[] = {
        {true, 5, 0, 6, "Hello"}, {true, 5, 20, 21, "Hello"}, {true, 3, 0, 4, "Hel"},
        {false, 5, 0, 6, ""},     {true, 0, 7, 8, ""},
    };
    for (const auto &c : cases) {
        char *b = nullptr;
        // Starts at a value the function does not return here, so a result that was never written
        // would show.
        i32 res = 99;
        {
            // The recorder lives only around the read, so the single entry expected below can come
            // from nothing else.
            size_recorder rec;
            b = wid_com_txt_read(c.at_text ? text_ofs_[0] : 0, c.len, c.size, &res);
            ASSERT_EQ(g_sizes.size(), 1u);
            EXPECT_EQ(g_sizes[0], c.expect_alloc) << c.len << "/" << c.size;
        }
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b, c.expect) << c.len << "/" << c.size;
        EXPECT_EQ(res, 0);
        wid_com_txt_free(b);
    }
}

TEST_F(Txt, AFailedReadLeavesAnEmptyTextAndIsReported)
{
    i32 res = 0;
    // The offset lies far outside the package, so the allocation succeeds and the read fails. The
    // caller still gets a buffer it owns and must free; only res tells this from a text that is
    // really empty.
    char *b = wid_com_txt_read(0xFFFFFF00u, 5, 0, &res);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b, "");
    EXPECT_EQ(res, -1);
    wid_com_txt_free(b);
    wid_com_txt_free(nullptr);
}

TEST_F(Txt, NoMemoryGivesNullAndAnErrorLine)
{
    log_lines::capture log;
    {
        fakes::alloc_failure fail(1);
        EXPECT_EQ(wid_com_txt_read(text_ofs_[0], 5, 20), nullptr);
    }
    EXPECT_TRUE(log.has("no memory for a text of 21 bytes")) << log.text();
    // With the second allocation set to fail the read still succeeds, which shows that it needs no
    // more than one.
    fakes::alloc_failure fail(2);
    char *b = wid_com_txt_read(text_ofs_[0], 5, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b, "Hello");
    wid_com_txt_free(b);
}

struct row_t {
    u32 ro, type;
    const char *name;
    u16 offset;
    i32 def, min, max;
};
// Compares a table row by row, so the order counts as well as the content. The count is asserted
// first because the loop indexes both lists with it; a failed assertion leaves this helper only,
// and the calling test goes on with the next table.
void expect_rows(const wid_attr_dsc_t *tab, u16 count, const std::vector<row_t> &rows)
{
    ASSERT_EQ(count, rows.size());
    for (u16 i = 0; i < count; i++) {
        const row_t &r = rows[i];
        EXPECT_STREQ(tab[i].name, r.name) << "row " << i;
        EXPECT_EQ(tab[i].ro, r.ro) << r.name;
        EXPECT_EQ(tab[i].type, r.type) << r.name;
        EXPECT_EQ(tab[i].offset, r.offset) << r.name;
        EXPECT_EQ(tab[i].def, r.def) << r.name;
        EXPECT_EQ(tab[i].min, r.min) << r.name;
        EXPECT_EQ(tab[i].max, r.max) << r.name;
    }
}

// The offsets follow from packed fields. In the second table wrap is one byte at 14, so row starts
// at the odd offset 15 and col at 17. The third table has no str or size, so font moves to 0 and
// everything after it moves down by 8.
TEST(TxtTables, RowsInTheLayoutsOrder)
{
    const row_t str = {0, WID_ATTR_STR, "str", 0, 0, 0, 0};
    const row_t size = {1, WID_ATTR_U16, "size", 6, 0, 0, 65535};
    const row_t font = {0, WID_ATTR_U16, "font", 8, 0, 0, 65535};
    const row_t alx = {0, WID_ATTR_U8, "alx", 10, 1, 0, 2};
    const row_t aly = {0, WID_ATTR_U8, "aly", 11, 1, 0, 2};
    const row_t color = {0, WID_ATTR_U16, "color", 12, 0, 0, 65535};
    expect_rows(wid_com_txt_tab, WID_TAB_LEN(wid_com_txt_tab),
                {str, size, font, alx, aly, color, {0, WID_ATTR_U16, "color2", 14, 0, 0, 65535}});
    expect_rows(wid_com_txt2_tab, WID_TAB_LEN(wid_com_txt2_tab),
                {str,
                 size,
                 font,
                 alx,
                 aly,
                 color,
                 {0, WID_ATTR_U8, "wrap", 14, 0, 0, 1},
                 {0, WID_ATTR_U16, "row", 15, 0, 0, 65535},
                 {0, WID_ATTR_U16, "col", 17, 0, 0, 65535}});
    expect_rows(wid_com_txt3_tab, WID_TAB_LEN(wid_com_txt3_tab),
                {{0, WID_ATTR_U16, "font", 0, 0, 0, 65535},
                 {0, WID_ATTR_U8, "alx", 2, 1, 0, 2},
                 {0, WID_ATTR_U8, "aly", 3, 1, 0, 2},
                 {0, WID_ATTR_U16, "color", 4, 0, 0, 65535},
                 {0, WID_ATTR_U8, "wrap", 6, 0, 0, 1},
                 {0, WID_ATTR_U16, "row", 7, 0, 0, 65535},
                 {0, WID_ATTR_U16, "col", 9, 0, 0, 65535}});
}

// Layouts A and B give the text's capacity with any name they find; C has no text.
TEST(TxtTables, FindGivesTheCapacityWithAnyName)
{
    // Each array is exactly as long as its packed layout: the last field starts at 14, 17 or 9 and
    // takes two bytes, giving 16, 19 and 11. The capacity is written at byte 6, where the first
    // two layouts keep size.
    u8 a[16] = {}, b[19] = {}, c[11] = {};
    wid_wr_u16(a + 6, 33);
    wid_wr_u16(b + 6, 44);
    for (const char *name : {"font", "color2", "str", "size"}) {
        wid_var_ref_t ref{};
        ASSERT_EQ(wid_com_txt_find(a, nullptr, name, &ref), 0) << name;
        EXPECT_EQ(ref.size, 33) << name;
        EXPECT_STREQ(ref.dsc->name, name);
        EXPECT_EQ(ref.field, a + ref.dsc->offset);
    }
    wid_var_ref_t ref{};
    ASSERT_EQ(wid_com_txt2_find(b, nullptr, "col", &ref), 0);
    EXPECT_EQ(ref.size, 44);
    EXPECT_EQ(ref.field, b + 17);
    EXPECT_EQ(wid_com_txt2_find(b, nullptr, "color2", &ref), -1);
    ref = wid_var_ref_t{};
    // A value set beforehand shows that the third layout's find leaves size alone instead of
    // clearing it.
    ref.size = 7;
    ASSERT_EQ(wid_com_txt3_find(c, nullptr, "wrap", &ref), 0);
    EXPECT_EQ(ref.field, c + 6);
    EXPECT_EQ(ref.size, 7);
    EXPECT_EQ(wid_com_txt3_find(c, nullptr, "str", &ref), -1);
}

TEST_F(Txt, CreateShowsTheTextInTheFontWithTheBaseOpacityAndColours)
{
    rec_t<wid_txt_attr_t> r;
    base_of(r, 180);
    put(&r.txt.str, "Hello");
    r.txt.font = 2;
    r.txt.color = 0xF800;
    r.txt.color2 = 0x07E0;
    lv_obj_t *o = object(&r);
    lv_obj_t *l = wid_com_txt_create(o, &r.txt);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(lv_obj_get_child(o, 0), l);
    EXPECT_STREQ(lv_label_get_text(l), "Hello");
    EXPECT_EQ(lv_obj_get_style_text_font(l, LV_PART_MAIN), hmi_font_get(2));
    EXPECT_EQ(lv_obj_get_style_text_opa(l, LV_PART_MAIN), 180);
    EXPECT_EQ(lv_obj_get_style_text_color(l, LV_PART_MAIN).full, 0xF800);
    lv_area_t a = area(l);
    EXPECT_EQ(lv_area_get_width(&a), text_w("Hello", hmi_font_get(2)));
    EXPECT_EQ(lv_area_get_height(&a), lv_font_get_line_height(hmi_font_get(2)));
    // The state is added to the object, yet the colour is read from its label: the label has to
    // follow its parent's pressed state to show color2.
    lv_obj_add_state(o, LV_STATE_PRESSED);
    EXPECT_EQ(lv_obj_get_style_text_color(l, LV_PART_MAIN).full, 0x07E0);
    EXPECT_EQ(wid_com_txt_create(nullptr, &r.txt), nullptr);
}

// A text replaced after a package length of 0 shows when the object is built again.
TEST_F(Txt, TheBufferShowsWheneverThereIsOne)
{
    rec_t<wid_txt_attr_t> a;
    base_of(a);
    put(&a.txt.str, "Typed");
    // A length of 0 with a buffer present: the buffer decides what is shown, not len.
    a.txt.str.len = 0;
    EXPECT_STREQ(lv_label_get_text(wid_com_txt_create(object(&a), &a.txt)), "Typed");
    rec_t<wid_txt2_attr_t> b;
    base_of(b);
    put(&b.txt.str, "Sent");
    b.txt.str.len = 0;
    EXPECT_STREQ(lv_label_get_text(wid_com_txt2_create(object(&b), &b.txt)), "Sent");
    rec_t<wid_txt_attr_t> none;
    base_of(none);
    // With no buffer the label is set to an empty string; otherwise LVGL's own default, "Text",
    // would appear.
    EXPECT_STREQ(lv_label_get_text(wid_com_txt_create(object(&none), &none.txt)), "");
}

TEST_F(Txt, AMissingFontHidesTheTextAndKeepsThePreviousFont)
{
    rec_t<wid_txt_attr_t> r;
    base_of(r, 150);
    put(&r.txt.str, "Hello");
    // No font in the package has id 9. The text is hidden through opacity 0 and, as no font was
    // set before, the label keeps LVGL's default. Choosing font 1 below brings the record's
    // opacity of 150 back, and a later missing id hides the text again but leaves font 1 in place.
    r.txt.font = 9;
    lv_obj_t *o = object(&r);
    lv_obj_t *l = wid_com_txt_create(o, &r.txt);
    EXPECT_EQ(lv_obj_get_style_text_opa(l, LV_PART_MAIN), 0);
    EXPECT_EQ(lv_obj_get_style_text_font(l, LV_PART_MAIN), LV_FONT_DEFAULT);
    r.txt.font = 1;
    wid_com_txt_set(o, &r.txt, &r.txt.font);
    EXPECT_EQ(lv_obj_get_style_text_opa(l, LV_PART_MAIN), 150);
    EXPECT_EQ(lv_obj_get_style_text_font(l, LV_PART_MAIN), hmi_font_get(1));
    r.txt.font = 65535;
    wid_com_txt_set(o, &r.txt, &r.txt.font);
    EXPECT_EQ(lv_obj_get_style_text_opa(l, LV_PART_MAIN), 0);
    EXPECT_EQ(lv_obj_get_style_text_font(l, LV_PART_MAIN), hmi_font_get(1));
}

// A released page clears its objects' records: nothing reads them, the set functions do nothing.
TEST_F(Txt, WithoutARecordTheFontStepAndTheSetFunctionsDoNothing)
{
    rec_t<wid_txt2_attr_t> r;
    base_of(r, 100);
    put(&r.txt.str, "Hello");
    r.txt.font = 1;
    // The label and its text come from the group passed in, so they appear without user data. The
    // font step needs the base group for the opacity and is skipped, although the group names font
    // 1 and the record asks for opacity 100.
    lv_obj_t *o = object(nullptr);
    lv_obj_t *l = wid_com_txt2_create(o, &r.txt);
    EXPECT_STREQ(lv_label_get_text(l), "Hello");
    EXPECT_EQ(lv_obj_get_style_text_font(l, LV_PART_MAIN), LV_FONT_DEFAULT);
    EXPECT_EQ(lv_obj_get_style_text_opa(l, LV_PART_MAIN), LV_OPA_COVER);
    // "Other" is as long as "Hello" and so just fits the buffer of six bytes. Text, colour and
    // alignment are all changed here, so that any part of the set function still running would
    // show on the label.
    std::strcpy(wid_com_str_get(&r.txt.str), "Other");
    r.txt.color = 0x001F;
    r.txt.alx = 0;
    wid_com_txt2_set(o, &r.txt, &r.txt.color);
    EXPECT_STREQ(lv_label_get_text(l), "Hello");
    EXPECT_EQ(lv_obj_get_style_text_color(l, LV_PART_MAIN).full, 0);
    EXPECT_EQ(lv_obj_get_style_text_align(l, LV_PART_MAIN), LV_TEXT_ALIGN_CENTER);

    rec_t<wid_txt_attr_t> a;
    base_of(a);
    // The first layout's set normally turns an invalid alx into 1. Finding 7 afterwards shows that
    // it returns before it even touches the group.
    a.txt.alx = 7;
    lv_obj_t *oa = object(nullptr);
    wid_com_txt_set(oa, &a.txt, &a.txt.alx);
    EXPECT_EQ(a.txt.alx, 7) << "not even clamped";
    wid_txt3_attr_t c{};
    wid_com_txt3_set(oa, &c, &c.font);
    EXPECT_EQ(lv_obj_get_child_cnt(oa), 0u);
}

TEST_F(Txt, SetFunctionsOnAnObjectWithoutALabelDoNothing)
{
    rec_t<wid_txt_attr_t> a;
    base_of(a);
    a.txt.color = 0x1234;
    // The object has a record this time, so the set functions get past that check and must stop at
    // the missing label, neither creating one nor colouring the object itself.
    lv_obj_t *o = object(&a);
    wid_com_txt_set(o, &a.txt, &a.txt.color);
    rec_t<wid_txt2_attr_t> b;
    base_of(b);
    wid_com_txt2_set(o, &b.txt, &b.txt.color);
    wid_txt3_attr_t c{};
    wid_com_txt3_set(o, &c, &c.color);
    EXPECT_EQ(lv_obj_get_child_cnt(o), 0u);
    EXPECT_EQ(lv_obj_get_style_text_color(o, LV_PART_MAIN).full, lv_color_black().full);
}

struct align_case {
    u8 alx, aly;
};
class TxtAlign : public Txt, public testing::WithParamInterface<align_case> {};

// Here alx picks both the text alignment and the horizontal place, and aly the vertical place.
TEST_P(TxtAlign, TextAlignmentAndPlaceInTheObject)
{
    const align_case c = GetParam();
    rec_t<wid_txt_attr_t> r;
    base_of(r);
    put(&r.txt.str, "Hello");
    r.txt.font = 1;
    r.txt.alx = c.alx;
    r.txt.aly = c.aly;
    lv_obj_t *o = object(&r);
    lv_obj_t *l = wid_com_txt_create(o, &r.txt);
    const lv_text_align_t text_align[3] = {LV_TEXT_ALIGN_LEFT, LV_TEXT_ALIGN_CENTER, LV_TEXT_ALIGN_RIGHT};
    EXPECT_EQ(lv_obj_get_style_text_align(l, LV_PART_MAIN), text_align[c.alx]);
    lv_area_t obj_a = area(o), a = area(l);
    lv_coord_t w = text_w("Hello", hmi_font_get(1)), h = lv_font_get_line_height(hmi_font_get(1));
    // The two halves are rounded separately, as LVGL's centre alignment does. For a text 33 px
    // wide this gives 100 - 16 = 84, where (200 - 33) / 2 would give 83.
    const lv_coord_t xs[3] = {0, (lv_coord_t)(OBJ_W / 2 - w / 2), (lv_coord_t)(OBJ_W - w)};
    const lv_coord_t ys[3] = {0, (lv_coord_t)(OBJ_H / 2 - h / 2), (lv_coord_t)(OBJ_H - h)};
    EXPECT_EQ(a.x1 - obj_a.x1, xs[c.alx]);
    EXPECT_EQ(a.y1 - obj_a.y1, ys[c.aly]);
}

INSTANTIATE_TEST_SUITE_P(Nine, TxtAlign,
                         testing::Values(align_case{0, 0}, align_case{0, 1}, align_case{0, 2}, align_case{1, 0},
                                         align_case{1, 1}, align_case{1, 2}, align_case{2, 0}, align_case{2, 1},
                                         align_case{2, 2}));

TEST_F(Txt, AlignmentOutOfRange)
{
    lv_obj_t *o = object(nullptr);
    lv_obj_t *l = lv_label_create(o);
    lv_label_set_text(l, "Hello");
    wid_com_txt_align(l, 0, 0);
    lv_area_t before = area(l);
    // An invalid alx stops the function before any change, even though aly 2 is valid and would
    // move the label to the bottom.
    wid_com_txt_align(l, 3, 2);
    EXPECT_EQ(lv_obj_get_style_text_align(l, LV_PART_MAIN), LV_TEXT_ALIGN_LEFT);
    lv_area_t a = area(l);
    EXPECT_TRUE(_lv_area_is_equal(&a, &before)) << "alx 3 changes nothing";
    // A valid alx takes effect on the text alignment before aly is checked; the invalid aly then
    // keeps the label where it was. Its box fits the single line, so the new text alignment alone
    // does not change its area.
    wid_com_txt_align(l, 2, 3);
    EXPECT_EQ(lv_obj_get_style_text_align(l, LV_PART_MAIN), LV_TEXT_ALIGN_RIGHT);
    a = area(l);
    EXPECT_TRUE(_lv_area_is_equal(&a, &before)) << "aly 3 does not move the label";
    wid_com_txt_align(nullptr, 1, 1);
}

// Out-of-range values become the defaults at every create and in layout A's set; B and C's set
// functions take the record as it is.
TEST_F(Txt, ClampingAtCreateAndInLayoutAsSetOnly)
{
    rec_t<wid_txt_attr_t> a;
    base_of(a);
    a.txt.alx = 5;
    a.txt.aly = 9;
    lv_obj_t *oa = object(&a);
    lv_obj_t *la = wid_com_txt_create(oa, &a.txt);
    // The default is written back into the record, so what a script reads later is the corrected
    // value.
    EXPECT_EQ(a.txt.alx, 1);
    EXPECT_EQ(a.txt.aly, 1);
    a.txt.alx = 5;
    wid_com_txt_set(oa, &a.txt, &a.txt.alx);
    EXPECT_EQ(a.txt.alx, 1);
    EXPECT_EQ(lv_obj_get_style_text_align(la, LV_PART_MAIN), LV_TEXT_ALIGN_CENTER);

    rec_t<wid_txt2_attr_t> b;
    base_of(b);
    b.txt.alx = 5;
    b.txt.wrap = 4;
    lv_obj_t *ob = object(&b);
    lv_obj_t *lb = wid_com_txt2_create(ob, &b.txt);
    EXPECT_EQ(b.txt.alx, 1);
    EXPECT_EQ(b.txt.wrap, 0);
    lv_area_t before = area(lb);
    // The invalid 3 stays in the record and reaches the alignment step, which ignores it. The
    // label therefore keeps the centring it got at create.
    b.txt.alx = 3;
    wid_com_txt2_set(ob, &b.txt, &b.txt.alx);
    EXPECT_EQ(b.txt.alx, 3);
    EXPECT_EQ(lv_obj_get_style_text_align(lb, LV_PART_MAIN), LV_TEXT_ALIGN_CENTER);
    lv_area_t after = area(lb);
    EXPECT_TRUE(_lv_area_is_equal(&after, &before));

    rec_t<wid_txt3_attr_t> c;
    base_of(c);
    c.txt.aly = 200;
    c.txt.wrap = 2;
    lv_obj_t *oc = object(&c);
    wid_com_txt3_create(oc, &c.txt);
    EXPECT_EQ(c.txt.aly, 1);
    EXPECT_EQ(c.txt.wrap, 0);
    c.txt.aly = 200;
    wid_com_txt3_set(oc, &c.txt, &c.txt.aly);
    EXPECT_EQ(c.txt.aly, 200);
}

// The label takes the object's width only when wrap is 1 and the text is wider than the object. In
// the other cases its box fits the text on one line, even if that runs past the object's edge.
TEST_F(Txt, WidthRuleWrapsOnlyTextsWiderThanTheObjectAndNeverNarrows)
{
    const lv_font_t *f = nullptr;
    const std::string wide = texts()[1];
    struct {
        u8 wrap;
        std::string text;
        bool expect_full;
    } cases[] = {{1, "Hello", false}, {1, wide, true}, {0, wide, false}, {0, "Hello", false}};
    for (const auto &c : cases) {
        rec_t<wid_txt2_attr_t> r;
        base_of(r);
        put(&r.txt.str, c.text);
        r.txt.font = 1;
        r.txt.wrap = c.wrap;
        r.txt.alx = 0;
        r.txt.aly = 0;
        lv_obj_t *l = wid_com_txt2_create(object(&r), &r.txt);
        f = hmi_font_get(1);
        // The cases mean something only if this holds; a smaller font or a wider object would let
        // the wide text fit and never reach the wrapping branch.
        ASSERT_GT(text_w(wide.c_str(), f), OBJ_W) << "the wide text is wider than the object";
        lv_area_t a = area(l);
        lv_coord_t lh = lv_font_get_line_height(f);
        if (c.expect_full) {
            EXPECT_EQ(lv_area_get_width(&a), OBJ_W) << c.text;
            EXPECT_GT(lv_area_get_height(&a), lh) << "wrapped";
        } else {
            EXPECT_EQ(lv_area_get_width(&a), text_w(c.text.c_str(), f)) << c.text << " wrap " << (int)c.wrap;
            EXPECT_EQ(lv_area_get_height(&a), lh) << "one line";
        }
    }
    // Full width, then a narrow text with wrap 1: the label keeps the object's width.
    rec_t<wid_txt2_attr_t> r;
    base_of(r);
    put(&r.txt.str, wide, 64);
    r.txt.font = 1;
    r.txt.wrap = 1;
    lv_obj_t *o = object(&r);
    lv_obj_t *l = wid_com_txt2_create(o, &r.txt);
    std::strcpy(wid_com_str_get(&r.txt.str), "Hello");
    wid_com_txt2_set(o, &r.txt, &r.txt.str);
    EXPECT_STREQ(lv_label_get_text(l), "Hello");
    lv_area_t a = area(l);
    EXPECT_EQ(lv_area_get_width(&a), OBJ_W);
    // Only wrap 0 returns the label to the width of its text; a shorter text alone does not.
    r.txt.wrap = 0;
    wid_com_txt2_set(o, &r.txt, &r.txt.wrap);
    a = area(l);
    EXPECT_EQ(lv_area_get_width(&a), text_w("Hello", f));
}

// Layout B's create measures before it sets the spacing; its set measures with it.
TEST_F(Txt, LayoutBsCreateMeasuresWithoutTheNewSpacing)
{
    rec_t<wid_txt2_attr_t> r;
    base_of(r);
    put(&r.txt.str, "Hello");
    r.txt.font = 1;
    r.txt.wrap = 1;
    r.txt.row = 5;
    lv_obj_t *o = object(&r);
    lv_coord_t w = text_w("Hello", hmi_font_get(1));
    // The object is exactly as wide as the unspaced text. Create compares w with w, finds the text
    // not wider and leaves the label's box to fit it; the letter space of 5 then stretches it to w
    // + 20. The set call measures w + 20 against w and switches to the object's width.
    lv_obj_set_width(o, w);
    lv_obj_t *l = wid_com_txt2_create(o, &r.txt);
    lv_area_t a = area(l);
    EXPECT_EQ(lv_area_get_width(&a), text_w("Hello", hmi_font_get(1), 5)) << "one spaced line, not widened";
    wid_com_txt2_set(o, &r.txt, &r.txt.row);
    a = area(l);
    EXPECT_EQ(lv_area_get_width(&a), w) << "the object's width";
}

// Layout C measures LVGL's default text in the inherited font before its own font is set.
TEST_F(Txt, LayoutCMeasuresTheDefaultTextBeforeItsFont)
{
    rec_t<wid_txt3_attr_t> r;
    base_of(r);
    r.txt.wrap = 1;
    r.txt.font = 2;
    lv_obj_t *o = object(&r);
    lv_coord_t w = text_w("Text", LV_FONT_DEFAULT);
    // The object is exactly as wide as "Text" in the default font, so the check at create finds
    // nothing to wrap, and font 2 is applied to a label whose box still fits its text.
    lv_obj_set_width(o, w);
    lv_obj_t *l = wid_com_txt3_create(o, &r.txt);
    EXPECT_STREQ(lv_label_get_text(l), "Text");
    lv_area_t a = area(l);
    EXPECT_EQ(lv_area_get_width(&a), text_w("Text", hmi_font_get(2))) << "not widened: equal in the default font";
    // One pixel narrower than the default font needs, so that the text in font 2 is wider than the
    // object and the set call gives the label the object's width.
    lv_obj_set_width(o, w - 1);
    wid_com_txt3_set(o, &r.txt, &r.txt.wrap);
    a = area(l);
    EXPECT_EQ(lv_area_get_width(&a), w - 1) << "the set measures in the group's font";
}

TEST_F(Txt, SpacingReachesTheLabelAndWrapsAbove32767)
{
    rec_t<wid_txt2_attr_t> r;
    base_of(r);
    put(&r.txt.str, "Hello");
    r.txt.font = 1;
    r.txt.row = 3;
    r.txt.col = 4;
    lv_obj_t *o = object(&r);
    lv_obj_t *l = wid_com_txt2_create(o, &r.txt);
    // Despite their names, row sets the space between letters and col the space between lines.
    EXPECT_EQ(lv_obj_get_style_text_letter_space(l, LV_PART_MAIN), 3);
    EXPECT_EQ(lv_obj_get_style_text_line_space(l, LV_PART_MAIN), 4);
    // The label's user data points into the record, at byte 6 of the text group, so the record
    // must stay in place for as long as the label is used.
    EXPECT_EQ(lv_obj_get_user_data(l), reinterpret_cast<u8 *>(&r.txt) + 6);
    EXPECT_EQ(wid_com_txt_width(l), text_w("Hello", hmi_font_get(1), 3));
    lv_area_t a = area(l);
    EXPECT_EQ(lv_area_get_width(&a), text_w("Hello", hmi_font_get(1), 3));
    // The u16 fields end up in signed 16-bit styles: 40000 becomes 40000 - 65536 = -25536, and
    // 65535 becomes -1, so large values pull letters and lines together.
    r.txt.row = 40000;
    r.txt.col = 65535;
    wid_com_txt2_set(o, &r.txt, &r.txt.row);
    EXPECT_EQ(lv_obj_get_style_text_letter_space(l, LV_PART_MAIN), 40000 - 65536);
    EXPECT_EQ(lv_obj_get_style_text_line_space(l, LV_PART_MAIN), -1);

    rec_t<wid_txt3_attr_t> c;
    base_of(c);
    c.txt.row = 2;
    c.txt.col = 7;
    c.txt.color = 0xABCD;
    lv_obj_t *lc = wid_com_txt3_create(object(&c), &c.txt);
    EXPECT_EQ(lv_obj_get_style_text_letter_space(lc, LV_PART_MAIN), 2);
    EXPECT_EQ(lv_obj_get_style_text_line_space(lc, LV_PART_MAIN), 7);
    EXPECT_EQ(lv_obj_get_style_text_color(lc, LV_PART_MAIN).full, 0xABCD);
    EXPECT_EQ(wid_com_txt_width(nullptr), 0);
}

// Line spacing: two wrapped lines are one line height plus the spacing apart.
TEST_F(Txt, LineSpacingSeparatesWrappedLines)
{
    rec_t<wid_txt2_attr_t> r;
    base_of(r);
    // The line break is in the text, as wrap is 0 here. The spacing counts once, between the two
    // lines, and not after the last.
    put(&r.txt.str, "Hello\nHello");
    r.txt.font = 1;
    r.txt.col = 5;
    lv_obj_t *l = wid_com_txt2_create(object(&r), &r.txt);
    lv_area_t a = area(l);
    EXPECT_EQ(lv_area_get_height(&a), 2 * lv_font_get_line_height(hmi_font_get(1)) + 5);
}

} // namespace

namespace {

/** A glyph drawn from rows of '#' (on) and '.' (off), packed at bpp with on as the highest level. */
pkgw::glyph pattern_glyph(uint32_t letter, uint8_t adv, int8_t ofs_x, int8_t ofs_y, uint8_t bpp,
                          const std::vector<std::string> &rows)
{
    // The initialisers follow the order of the struct's members, as C++ requires, which puts ofs_y
    // before ofs_x, the reverse of the parameters. The box width comes from the first row, so
    // there must be at least one row and all rows must be equally long.
    pkgw::glyph g{.letter = letter,
                  .adv_w = adv,
                  .box_w = (uint8_t)rows[0].size(),
                  .box_h = (uint8_t)rows.size(),
                  .ofs_y = ofs_y,
                  .ofs_x = ofs_x};
    // One bit position runs through the whole glyph, highest bit first, and rows are not padded to
    // a byte. At 1 bpp GLYPH_B gives 101 010 111 100, packed as 0xAB 0xC0. At 4 bpp the row "#..#"
    // gives 0xF0 0x0F.
    u32 bit = 0;
    for (const std::string &r : rows) {
        for (char c : r) {
            for (u8 b = 0; b < bpp; b++, bit++) {
                // The byte is added for off pixels too, so the bitmap has its full length even
                // when the glyph ends in dots.
                if (bit / 8 >= g.bitmap.size()) {
                    g.bitmap.push_back(0);
                }
                if (c == '#') {
                    g.bitmap[bit / 8] |= (u8)(0x80 >> (bit % 8));
                }
            }
        }
    }
    return g;
}

// The two shapes differ in size, 4 x 5 and 3 x 4, and neither is symmetric, so a swapped, mirrored
// or shifted glyph changes the pixels.
const std::vector<std::string> GLYPH_A = {"#..#", ".##.", "####", "....", "#.#."};
const std::vector<std::string> GLYPH_B = {"#.#", ".#.", "###", "#.."};
constexpr u16 LINE_H = 12, BASE_LINE = 2;

// Draws text and compares whole frames, once for each glyph depth. Glyph pixels are either fully
// on or fully off, so the expected frame is the same for 1, 4 and 8 bits. The package holds only
// font 3 here; ids 1 and 2 from the base fixture do not exist.
class TxtPixels : public Txt, public testing::WithParamInterface<uint8_t> {
  protected:
    std::vector<pkgw::font> fonts() const override
    {
        const uint8_t bpp = GetParam();
        return {pkgw::font_from_glyphs({.id = 3, .line_h = LINE_H, .base_line = BASE_LINE, .in_ram = 1, .bpp = bpp},
                                       {pattern_glyph('A', 6, 1, 0, bpp, GLYPH_A),
                                        pattern_glyph('B', 5, 0, 2, bpp, GLYPH_B),
                                        pattern_glyph(' ', 4, 0, 0, bpp, {"."})})};
    }
    /** The frame drawn now. */
    static std::vector<u16> frame()
    {
        // The whole screen is marked dirty so that the refresh draws every pixel and not just the
        // areas changed since the last one.
        lv_obj_invalidate(lv_scr_act());
        lv_refr_now(nullptr);
        lv_disp_draw_buf_t *b = lv_disp_get_default()->driver->draw_buf;
        // LVGL switches to the other buffer once a frame is flushed, so the finished frame is in
        // the one that is not active. Both buffers must cover the full screen for this copy to be
        // valid.
        const u16 *px = static_cast<const u16 *>(b->buf_act == b->buf1 ? b->buf2 : b->buf1);
        return std::vector<u16>(px, px + (size_t)widenv::W * widenv::H);
    }
    /** Put a glyph's on pixels into the expected frame: its box at pen x + ofs_x, and at line top +
     *  (line height - base line) - box height - ofs_y. */
    static void expect_glyph(std::vector<u16> &f, int pen_x, int top, int ofs_x, int ofs_y,
                             const std::vector<std::string> &rows)
    {
        // The base line is 12 - 2 = 10 px below the line's top. GLYPH_A, 5 rows with offset 0,
        // starts at top + 5 and ends on the base line; GLYPH_B, 4 rows with offset 2, starts at
        // top + 4. Nothing is clipped, so callers must keep glyphs inside the frame.
        int y0 = top + (LINE_H - BASE_LINE) - (int)rows.size() - ofs_y;
        for (size_t r = 0; r < rows.size(); r++) {
            for (size_t c = 0; c < rows[r].size(); c++) {
                if (rows[r][c] == '#') {
                    f[(size_t)(y0 + (int)r) * widenv::W + (size_t)(pen_x + ofs_x + (int)c)] = 0xFFFF;
                }
            }
        }
    }
};

// "AB\nBA" centred in the screen-sized object with letter space 2 and line space 3: both lines 13 px
// wide, 27 px high in all.
TEST_P(TxtPixels, GlyphsLandAtTheirHeadsPlaceInTheAlignedSpacedLines)
{
    rec_t<wid_txt2_attr_t> r;
    base_of(r, 255);
    put(&r.txt.str, "AB\nBA");
    // Font 9 is missing, so the first frame must stay black. This also shows that the background
    // adds no pixels of its own before the glyphs are compared.
    r.txt.font = 9;
    r.txt.color = 0xFFFF;
    r.txt.row = 2;
    r.txt.col = 3;
    lv_obj_t *o = object(&r);
    lv_obj_set_size(o, widenv::W, widenv::H);
    lv_obj_set_style_bg_color(o, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(o, LV_OPA_COVER, 0);
    wid_com_txt2_create(o, &r.txt);
    const std::vector<u16> blank((size_t)widenv::W * widenv::H, 0);
    EXPECT_TRUE(frame() == blank) << "no text with a missing font";

    r.txt.font = 3;
    wid_com_txt2_set(o, &r.txt, &r.txt.font);
    // The width is 6 + 2 + 5 = 13 and the height 12 + 3 + 12 = 27. Each half is rounded down
    // separately, to 6 and 13, to match LVGL's centring.
    const int x0 = widenv::W / 2 - 13 / 2, y0 = widenv::H / 2 - 27 / 2;
    std::vector<u16> expect = blank;
    expect_glyph(expect, x0, y0, 1, 0, GLYPH_A);
    // The pen moves by the advance of the letter before plus the letter space: 6 + 2 after an A,
    // but 5 + 2 after a B in the second line.
    expect_glyph(expect, x0 + 6 + 2, y0, 0, 2, GLYPH_B);
    expect_glyph(expect, x0, y0 + LINE_H + 3, 0, 2, GLYPH_B);
    expect_glyph(expect, x0 + 5 + 2, y0 + LINE_H + 3, 1, 0, GLYPH_A);
    std::vector<u16> got = frame();
    size_t bad = 0;
    for (size_t i = 0; i < got.size(); i++) {
        // Every differing pixel is counted, but only the first eight are printed, so a shifted
        // text does not flood the log.
        if (got[i] != expect[i] && bad++ < 8) {
            ADD_FAILURE() << "pixel (" << i % widenv::W << ", " << i / widenv::W << "): " << std::hex << got[i]
                          << " expected " << expect[i];
        }
    }
    EXPECT_EQ(bad, 0u);
}

// "AB AB" is 34 px wide in an object of 20: the label takes the object's width and breaks after the space.
TEST_P(TxtPixels, AWrappedTextBreaksAtTheObjectsWidth)
{
    // The object covers only 20 x 40 and has no background, so the screen itself must be black for
    // the rest of the frame to match.
    lv_obj_set_style_bg_color(screen_, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(screen_, LV_OPA_COVER, 0);
    rec_t<wid_txt2_attr_t> r;
    base_of(r, 255);
    put(&r.txt.str, "AB AB");
    r.txt.font = 3;
    r.txt.color = 0xFFFF;
    r.txt.alx = 0;
    r.txt.aly = 0;
    r.txt.wrap = 1;
    r.txt.row = 2;
    r.txt.col = 3;
    lv_obj_t *o = object(&r);
    lv_obj_set_size(o, 20, 40);
    // Create measures before the letter space is set, and 6 + 5 + 4 + 6 + 5 = 26 px is already
    // more than 20, so the label wraps at once without a later set call.
    lv_obj_t *l = wid_com_txt2_create(o, &r.txt);
    lv_area_t a = area(l);
    EXPECT_EQ(lv_area_get_width(&a), 20);
    EXPECT_EQ(lv_area_get_height(&a), 2 * LINE_H + 3);
    std::vector<u16> expect((size_t)widenv::W * widenv::H, 0);
    // Each line is an "AB" starting at x 0, with B at 6 + 2 = 8; the second line begins at 12 + 3
    // = 15. The space at the break draws nothing and does not indent the second line.
    for (int top : {0, LINE_H + 3}) {
        expect_glyph(expect, 0, top, 1, 0, GLYPH_A);
        expect_glyph(expect, 8, top, 0, 2, GLYPH_B);
    }
    EXPECT_TRUE(frame() == expect);
}

INSTANTIATE_TEST_SUITE_P(Depths, TxtPixels, testing::Values(1, 4, 8));

} // namespace
