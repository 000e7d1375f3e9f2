// The text and number fields through the exports: lines go in through dll_uart_recv, the replies come
// back through the send callback, and the widgets' state is read under the global lock.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "hmi/core/hmi_var_find.h"
#include "hmi/port/hmi_os.h"
#include "hmi/wid/hmi_wid/wid_txt.h"
#include "support/dll_run.h"
#include "support/pkg_font.h"
#include "support/pkg_writer_txt.h"
#include "support/temp_root.h"
#include "support/uart_capture.h"

namespace {

// Builds a font for the 95 codes 32 to 126. Each glyph is a solid 5 x 8 block: 40 pixels at one
// bit each, which is the five 0xFF bytes. The tests compare label strings, not drawn pixels, so
// identical glyphs are enough.
pkgw::font box_font()
{
    std::vector<pkgw::glyph> g;
    for (uint32_t c = 32; c < 127; c++) {
        pkgw::glyph b{.letter = c, .adv_w = 6, .box_w = 5, .box_h = 8};
        b.bitmap.assign(5, 0xFF);
        g.push_back(b);
    }
    return pkgw::font_from_glyphs({.id = 1, .in_ram = 1, .bpp = 1, .ascii = true}, g);
}

// Each test gets its own package directory and a freshly started library. Page 0 holds five fields
// with ids 1 to 5, and the tests rely on the values given to them here: changing a size, width or
// number in SetUp changes the expected replies below.
class TxtLink : public testing::Test {
  protected:
    void SetUp() override
    {
        root_ = temp_lib_root("hmisim-txt-link");
        ASSERT_FALSE(root_.empty());
        pkgw::package p = pkgw::minimal();
        p.width = 320;
        p.height = 240;
        p.fonts = {box_font()};
        const pkgw::txt_look look = {.font = 1};
        pkgw::page_rec page0;
        p.pages[0].widgets = {
            pkgw::page_record(page0),
            pkgw::txt_record({.box = {.name = "t0", .id = 1, .w = 150, .h = 30},
                              .text = "Hello",
                              .size = 8,
                              .look = {.font = 1, .alx = 2},
                              .kb = 4}),
            pkgw::txt_scroll_record({.box = {.name = "s0", .id = 2, .y = 40, .w = 200, .h = 30},
                                     .text = "scrolling",
                                     .look = look,
                                     .en = 1}),
            pkgw::txt_num_record({.box = {.name = "n0", .id = 3, .y = 80}, .look = look, .val = 7, .len = 5}),
            pkgw::txt_float_record({.box = {.name = "f0", .id = 4, .y = 120}, .look = look, .len = 2}),
            pkgw::txt_num2_record({.box = {.name = "m0", .id = 5, .y = 160}, .look = look, .val = 12345, .fl = 3}),
        };
        // The package has to be on disk before the library is brought up from the same root.
        ASSERT_TRUE(p.write(root_ + "/Debug/pack.zq"));
        ASSERT_TRUE(dll_run::up(root_));
    }
    void TearDown() override
    {
        // The library goes down first, so it is no longer running when its package directory is
        // removed.
        dll_run::down();
        std::filesystem::remove_all(root_);
    }
    // Sends one command line and returns what came back. An accepted assignment is expected to
    // give an empty string, so comparing with "" also shows that no error or warning was sent.
    static std::string run(const std::string &line)
    {
        return uart_capture::reply(line);
    }
    // The label text of widget `id` on the shown page.
    static std::string label(u8 id)
    {
        hmi_os_thread_lock();
        lv_obj_t *o = hmi_var_find_wid_by_id(id);
        lv_obj_t *l = o != nullptr ? lv_obj_get_child(o, 0) : nullptr;
        const std::string t = l != nullptr ? lv_label_get_text(l) : "<none>";
        hmi_os_thread_unlock();
        return t;
    }
    std::string root_;
};

TEST_F(TxtLink, TextsAreWrittenReadAndCutToWholeCharacters)
{
    EXPECT_EQ(run("get(t0.txt.str);"), "-gets:Hello;\r\n");
    EXPECT_EQ(run("t0.txt.str=\"h\xC3\xA9llo\";"), "");
    EXPECT_EQ(run("get(t0.txt.str);"), "-gets:h\xC3\xA9llo;\r\n");
    EXPECT_EQ(label(1), "h\xC3\xA9llo");
    // Capacity 8: the Chinese character at bytes 7..9 does not fit.
    EXPECT_EQ(run("t0.txt.str=\"abcdefg\xE4\xB8\xAD\";"), "");
    // Seven letters use bytes 0 to 6, leaving one byte for a three-byte character. It is dropped
    // whole, so no broken UTF-8 sequence stays behind.
    EXPECT_EQ(run("get(t0.txt.str);"), "-gets:abcdefg;\r\n");
    EXPECT_EQ(run("t0.pw=1;"), "");
    // Only the label is masked, with one star for each of the seven letters; the get that follows
    // still returns the plain text.
    EXPECT_EQ(label(1), "*******");
    EXPECT_EQ(run("get(t0.txt.str);"), "-gets:abcdefg;\r\n");
}

TEST_F(TxtLink, RefusedWritesAnswerWithTheirCodes)
{
    EXPECT_EQ(run("t0.kb=3;"), "err:2;\r\n");
    EXPECT_EQ(run("t0.txt.alx=7;"), "war:128;\r\n");
    // The refused 7 leaves the 2 from SetUp in place, and the label's right alignment shows that
    // the drawn state did not move either.
    EXPECT_EQ(run("get(t0.txt.alx);"), "-getn:2;\r\n");
    hmi_os_thread_lock();
    lv_obj_t *l = lv_obj_get_child(hmi_var_find_wid_by_id(1), 0);
    EXPECT_EQ(lv_obj_get_style_text_align(l, LV_PART_MAIN), LV_TEXT_ALIGN_RIGHT);
    hmi_os_thread_unlock();
}

TEST_F(TxtLink, NumberFieldsFormatTheirValues)
{
    // A len of 5 pads 7 with zeros to five digits. The sign is not counted among them, so -42
    // later shows as "-00042".
    EXPECT_EQ(label(3), "00007");
    EXPECT_EQ(run("n0.val=-42;"), "");
    EXPECT_EQ(label(3), "-00042");
    EXPECT_EQ(run("get(n0.val);"), "-getn:-42;\r\n");
    // The conversion writes the plain number, so t0 receives "-42" without the label's zero
    // padding.
    EXPECT_EQ(run("covx(n0.val,t0.txt.str,0,0);"), "");
    EXPECT_EQ(run("get(t0.txt.str);"), "-gets:-42;\r\n");
    EXPECT_EQ(run("f0.val=150;"), "");
    EXPECT_EQ(label(4), "1.50");
    // The value 12345 stays the same while fl places the point: three decimals give 12.345, two
    // give 123.45.
    EXPECT_EQ(label(5), "12.345");
    EXPECT_EQ(run("m0.fl=2;"), "");
    EXPECT_EQ(label(5), "123.45");
}

TEST_F(TxtLink, ADirectionWriteRestartsTheScroll)
{
    // The page is started: the text runs (left to right first).
    hmi_os_thread_lock();
    lv_obj_t *l = lv_obj_get_child(hmi_var_find_wid_by_id(2), 0);
    // A null callback matches whichever animation runs on the label, so the test need not know the
    // function that moves it.
    lv_anim_t *a = lv_anim_get(l, nullptr);
    ASSERT_NE(a, nullptr);
    // The end position 200 is the width of s0. After the direction write the same 200 is the
    // start, and the end is negative, beyond the left edge.
    EXPECT_EQ(a->end_value, 200);
    hmi_os_thread_unlock();
    EXPECT_EQ(run("s0.dir=1;"), "");
    hmi_os_thread_lock();
    // The animation is looked up again because a restart may replace the object that the earlier
    // pointer referred to.
    a = lv_anim_get(l, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->start_value, 200);
    EXPECT_LT(a->end_value, 0);
    hmi_os_thread_unlock();
}

TEST_F(TxtLink, AClickCommandBuildsTheKeyboardRequest)
{
    hmi_os_thread_lock();
    // Clearing the last note first ensures that the values read below come from this click.
    wid_txt_kb_last_clear();
    hmi_os_thread_unlock();
    EXPECT_EQ(run("click(t0,0);"), "");
    hmi_os_thread_lock();
    // The note is copied under the lock, so the checks can run after it is released. The expected
    // page 4 and length 8 are the kb and size given to t0 in SetUp.
    const wid_txt_kb_note_t n = *wid_txt_kb_last();
    lv_obj_t *t0 = hmi_var_find_wid_by_id(1);
    hmi_os_thread_unlock();
    EXPECT_EQ(n.loader, WID_TXT_KB_PIC);
    EXPECT_EQ(n.page_id, 4);
    EXPECT_STREQ(n.text, "Hello");
    EXPECT_EQ(n.req.max_len, 8);
    EXPECT_EQ(n.req.target, t0);
}

} // namespace
