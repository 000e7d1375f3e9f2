// The number fields: their formats, the keyboard's initial texts and the results' conversions, and how
// their base writes treat the text's opacity.
#include <climits>
#include <cstring>
#include <string>

#include "hmi/wid/hmi_wid/wid_txt_float.h"
#include "hmi/wid/hmi_wid/wid_txt_num.h"
#include "hmi/wid/hmi_wid/wid_txt_num2.h"
#include "txt_env.h"

namespace {

using txttest::box_glyph;
using txttest::TxtEnv;

pkgw::font digit_font()
{
    // These are the characters the number formats can produce: digits, sign, decimal point,
    // separator, the prefix's x and the hexadecimal letters.
    std::vector<pkgw::glyph> g;
    for (char c : std::string("0123456789-.,xABCDEF")) {
        g.push_back(box_glyph((uint8_t)c, 5));
    }
    return pkgw::font_from_glyphs({.id = 1, .in_ram = 1, .bpp = 1}, g);
}

// Two fields per row: id 1 lies at (0, 0), id 2 at (80, 0) and id 3 at (0, 24), with 2 px between
// neighbours.
pkgw::txt_box box(const char *name, u8 id)
{
    return {.name = name,
            .id = id,
            .x = (int16_t)(((id - 1) % 2) * 80),
            .y = (int16_t)(((id - 1) / 2) * 24),
            .w = 78,
            .h = 22};
}

TEST(TxtNumFormat, EveryFormatPadsAndCutsAsTheFieldShowsIt)
{
    // Format 0 is decimal, 1 has thousands separators, 2 is hexadecimal and 3 adds the prefix; a
    // length of 0 neither pads nor cuts. The sign is not counted when zeros are added: -42 at
    // length 5 gets 3 zeros and becomes 6 characters long. Separators are counted: 1,234 has 5
    // characters, so length 8 adds 3 zeros. A text longer than the length loses its end.
    struct {
        i32 val;
        u8 fmt, len;
        const char *expect;
    } cases[] = {
        {42, 0, 5, "00042"},
        {-42, 0, 5, "-00042"},
        {123456, 0, 3, "123"},
        {-42, 0, 3, "-042"}, // as long as len: still one zero
        {-42, 0, 15, "-000000000000042"},
        {255, 3, 0, "0xFF"},
        {255, 2, 8, "FF"},     // no zeros in hexadecimal
        {74565, 2, 4, "1234"}, // the leading four of 12345
        {255, 3, 3, "0xF"},    // the prefix counts
        {-1234567, 1, 0, "-1,234,567"},
        {1234, 1, 8, "0001,234"}, // no separators between the zeros
        {1234567, 1, 0, "1,234,567"},
        {-1000, 1, 0, "-1,000"},
        {0, 1, 0, "0"},
        {999, 1, 0, "999"},
        {1000, 1, 0, "1,000"},
        {-1, 2, 0, "FFFFFFFF"},
        {-42, 3, 0, "0xFFFFFFD6"},
        {INT_MIN, 0, 0, "-2147483648"},
        {INT_MIN, 1, 0, "-2,147,483,648"},
        {INT_MIN, 2, 0, "80000000"},
        {INT_MIN, 3, 0, "0x80000000"},
        {INT_MIN, 1, 15, "-002,147,483,648"},
        {INT_MAX, 1, 0, "2,147,483,647"},
        {7, 0, 0, "7"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.val << " fmt " << (int)c.fmt << " len " << (int)c.len);
        char out[WID_TXT_NUM_TEXT_MAX];
        // The filler makes a missing terminator visible, since the comparison would then run on
        // into the '#' bytes.
        std::memset(out, '#', sizeof(out));
        wid_txt_num_text(out, c.val, c.fmt, c.len);
        EXPECT_STREQ(out, c.expect);
    }
    char out[WID_TXT_NUM_TEXT_MAX];
    // The result counts the terminator: "1,234,567" has 9 characters and gives 10, and the
    // smallest number has 14 and gives 15.
    EXPECT_EQ(wid_txt_num_thousands(out, 1234567), 10);
    EXPECT_EQ(wid_txt_num2_thousands(out, INT_MIN), 15);
    EXPECT_STREQ(out, "-2,147,483,648");
}

class TxtNum : public TxtEnv {
  protected:
    void build_nums()
    {
        // The fields cover the keyboard kinds 1 to 3 and a keyboard page, 7. The lengths 16 of n1
        // and 12 of f1 lie outside what their types accept, and the done code of m0 writes into
        // n1.
        build_txt({pkgw::txt_num_record({.box = box("n0", 1), .look = {.font = 1}, .kb = 1, .val = -42, .len = 5}),
                   pkgw::txt_float_record({.box = box("f0", 2), .look = {.font = 1}, .kb = 2, .val = 150, .len = 2}),
                   pkgw::txt_num2_record({.box = box("m0", 3),
                                          .look = {.font = 1},
                                          .val = 150,
                                          .fmt = 0,
                                          .il = 5,
                                          .fl = 2,
                                          .kb = 7,
                                          .kb_code = "n1.val=9;"}),
                   pkgw::txt_num_record({.box = box("n1", 4), .look = {.font = 1}, .kb = 3, .len = 16}),
                   pkgw::txt_float_record({.box = box("f1", 5), .look = {.font = 1}, .val = 150, .len = 12})},
                  {digit_font()});
    }
};

TEST_F(TxtNum, TheFieldsShowTheirValuesAndFollowPrivateWrites)
{
    build_nums();
    EXPECT_EQ(label_of(1), "-00042");
    EXPECT_EQ(label_of(2), "1.50");
    EXPECT_EQ(label_of(3), "1.50");
    // "len" 16 is corrected to 0: neither padded nor cut.
    EXPECT_EQ(value_of("n1.len"), 0);
    EXPECT_EQ(label_of(4), "0");
    // "len" 12 in a record: 8 decimals.
    EXPECT_EQ(label_of(5), "0.00000150");
    EXPECT_EQ(value_of("f1.len"), 8);
    // The rows build on each other, as a field keeps what earlier rows wrote. 123456 is 1E240 in
    // hexadecimal, so n0 with length 5 shows "0x1E2". For m0 the length "il" pads and cuts in
    // format 0 without decimals; "123,456" and "0x1E240" stay whole although "il" is 5.
    struct {
        const char *name;
        i32 value;
        u8 id;
        const char *expect;
    } steps[] = {
        {"n0.val", 123456, 1, "12345"}, {"n0.fmt", 3, 1, "0x1E2"},   {"f0.val", -12345, 2, "-123.45"},
        {"f0.val", 5, 2, "0.05"},       {"f0.len", 0, 2, "5"},       {"m0.fl", 0, 3, "00150"},
        {"m0.il", 0, 3, "150"},         {"m0.val", 42, 3, "42"},     {"m0.il", 5, 3, "00042"},
        {"m0.val", 123456, 3, "12345"}, {"m0.fmt", 1, 3, "123,456"}, {"m0.fmt", 2, 3, "1E240"},
        {"m0.fmt", 3, 3, "0x1E240"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(testing::Message() << s.name << "=" << s.value);
        ASSERT_EQ(store(s.name, s.value), 0);
        EXPECT_EQ(label_of(s.id), s.expect);
    }
    EXPECT_EQ(value_of("f0.len"), 0);
    // A "txt" write changes the look, not the text.
    ASSERT_EQ(store("n0.txt.color", 0x1F), 0);
    EXPECT_EQ(label_of(1), "0x1E2");
}

TEST_F(TxtNum, AClickAsksItsKeyboardWithTheFieldsText)
{
    build_nums();
    // For n0, f0 and n1 the "kb" value picks a kind of keyboard and the page stays 0, while the 7
    // of m0 is the page itself. The label of n0 reads "-00042", yet its keyboard starts from
    // "-42".
    struct {
        u8 id;
        u8 loader;
        u8 page_id;
        const char *text;
    } clicks[] = {
        {1, WID_TXT_KB_NUM, 0, "-42"},   // the unformatted number
        {2, WID_TXT_KB_FULL, 0, "1.50"}, // the label's text
        {3, WID_TXT_KB_PIC, 7, "1.50"},  // format 0: the label's text
        {4, WID_TXT_KB_ENG, 0, "0"},
    };
    for (const auto &c : clicks) {
        SCOPED_TRACE((int)c.id);
        // Cleared per row, so that a click which asks nothing cannot pass on the request of the
        // row before.
        wid_txt_kb_last_clear();
        click_wid(c.id);
        const wid_txt_kb_note_t *n = last_kb();
        EXPECT_EQ(n->loader, c.loader);
        EXPECT_EQ(n->page_id, c.page_id);
        EXPECT_STREQ(n->req.text, c.text);
        EXPECT_EQ(n->req.max_len, 0);
        EXPECT_EQ(n->req.pwd, 0);
        EXPECT_EQ(n->req.target, obj(c.id));
    }
    // Formats other than 0 give type 29's keyboard the plain number.
    ASSERT_EQ(store("m0.fmt", 1), 0);
    ASSERT_EQ(store("m0.val", 1234567), 0);
    click_wid(3);
    // The label shows separators in format 1, which the keyboard's initial text must not contain.
    EXPECT_STREQ(last_kb()->req.text, "1234567");
    // Other kinds, and "kb" 255, ask nothing.
    static_cast<wid_txt_num_t *>(lv_obj_get_user_data(obj(1)))->kb = 4;
    static_cast<wid_txt_float_t *>(lv_obj_get_user_data(obj(2)))->kb = 0;
    static_cast<wid_txt_num2_t *>(lv_obj_get_user_data(obj(3)))->kb = 255;
    for (u8 id : {1, 2, 3}) {
        wid_txt_kb_last_clear();
        click_wid(id);
        EXPECT_EQ(last_kb()->loader, WID_TXT_KB_NONE) << (int)id;
    }
}

TEST_F(TxtNum, KeyboardResultsAreConvertedByTheFieldsRules)
{
    build_nums();
    // The decimals scale the result: "1.5" with 2 of them is 150, and the third decimal of "1.555"
    // is cut off, not rounded. Leading spaces are skipped, reading stops at the first character
    // that does not fit, and a text without a number gives 0. Too large values stop at INT_MAX:
    // 255 with 8 decimals would be 25500000000. The setups of m0 add up, so the last row still has
    // 8 decimals and format 2: 150000000 is 8F0D180.
    struct {
        u8 id;
        const char *setup; // a private write first, or null
        i32 setup_value;
        const char *text;
        const char *name;
        i32 expect;
        const char *shown;
    } cases[] = {
        {2, nullptr, 0, "1.5", "f0.val", 150, "1.50"},
        {2, nullptr, 0, "1.555", "f0.val", 155, "1.55"},
        {2, nullptr, 0, "abc", "f0.val", 0, "0.00"},
        {1, nullptr, 0, "99999999999", "n0.val", INT_MAX, "21474"},
        {1, nullptr, 0, " -12xyz", "n0.val", -12, "-00012"},
        {1, nullptr, 0, "abc", "n0.val", 0, "00000"},
        {3, "m0.fl", 8, "255", "m0.val", INT_MAX, "21.47483647"},
        {3, "m0.fmt", 2, "255", "m0.val", INT_MAX, "7FFFFFFF"},
        {3, nullptr, 0, "1.5", "m0.val", 150000000, "8F0D180"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " <- " << c.text);
        if (c.setup != nullptr) {
            ASSERT_EQ(store(c.setup, c.setup_value), 0);
        }
        // The click comes first because the confirmation answers the request that it has just
        // noted.
        click_wid(c.id);
        kb_confirm(c.text);
        EXPECT_EQ(value_of(c.name), c.expect);
        EXPECT_EQ(label_of(c.id), c.shown);
    }
}

TEST_F(TxtNum, OnlyTheCombinedFieldRunsItsDoneCode)
{
    build_nums();
    // Starts from a value that the done code does not write, so the 9 at the end can come only
    // from m0.
    ASSERT_EQ(store("n1.val", 1), 0);
    for (u8 id : {1, 2}) {
        click_wid(id);
        kb_confirm("5");
        EXPECT_EQ(value_of("n1.val"), 1);
    }
    click_wid(3);
    kb_confirm("5");
    EXPECT_EQ(value_of("n1.val"), 9);
}

// With a font no project font has, the text is hidden; a base write shows it again only for the types
// whose base apply sets the text's opacity.
TEST_F(TxtNum, BaseWritesShowAHiddenTextOnlyWhereTheyReapplyIt)
{
    // The package's one font has id 1, so the lookup of 9 fails and the text starts out
    // transparent.
    const pkgw::txt_look missing = {.font = 9};
    build_txt({pkgw::txt_num_record({.box = box("n0", 1), .look = missing}),
               pkgw::txt_float_record({.box = box("f0", 2), .look = missing}),
               pkgw::txt_num2_record({.box = box("m0", 3), .look = missing}),
               pkgw::txt_record({.box = box("t0", 4), .text = "Hi", .look = missing}),
               pkgw::txt_scroll_record({.box = box("s0", 5), .text = "Hi", .look = missing})},
              {digit_font()});
    struct {
        const char *name;
        u8 id;
        bool shown;
    } cases[] = {
        {"n0.opa", 1, false}, {"f0.opa", 2, false}, {"m0.opa", 3, true}, {"t0.opa", 4, true}, {"s0.opa", 5, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lv_obj_get_style_text_opa(obj(c.id), LV_PART_MAIN), LV_OPA_TRANSP);
        // The store succeeds for all five types; they differ only in whether the new opacity
        // reaches the object's style.
        ASSERT_EQ(store(c.name, 200), 0);
        EXPECT_EQ(lv_obj_get_style_text_opa(obj(c.id), LV_PART_MAIN), c.shown ? 200 : LV_OPA_TRANSP);
        // The background follows the opacity where the text does.
        EXPECT_EQ(lv_obj_get_style_bg_opa(obj(c.id), LV_PART_MAIN), c.shown ? 200 : LV_OPA_COVER);
    }
}

TEST(TxtNumRecords, MissingPiecesBuildNothing)
{
    // The records are zeroed, so the calls below need neither a loaded package nor an LVGL object.
    wid_txt_num_t n{};
    wid_txt_float_t f{};
    wid_txt_num2_t m{};
    EXPECT_EQ(wid_txt_num_create(nullptr, &n), nullptr);
    EXPECT_EQ(wid_txt_float_create(nullptr, &f), nullptr);
    EXPECT_EQ(wid_txt_num2_create(nullptr, &m), nullptr);
    EXPECT_EQ(wid_txt_create(nullptr, nullptr), nullptr);
    wid_var_ref_t ref{};
    // The lookup works on the record alone and returns a pointer into it, so it succeeds without
    // an object. Setting the value through that reference must also cope with the missing object.
    ASSERT_EQ(wid_txt_num2_var_find(&m, nullptr, "fl", &ref), 0);
    EXPECT_EQ(ref.field, (void *)&m.fl);
    wid_txt_num2_var_set(&m, nullptr, &ref);
    wid_txt_num_start(nullptr, nullptr);
    wid_txt_float_pic_cache(nullptr, 0);
    // With no keyboard kind and no request there is nothing to open, which is reported as -1.
    EXPECT_EQ(wid_txt_kb_request(WID_TXT_KB_NONE, 0, nullptr), -1);
}

} // namespace
