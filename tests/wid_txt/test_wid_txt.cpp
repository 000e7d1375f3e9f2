// The text field and the scrolling text on page display: their texts and capacities under each
// encoding, asterisks, keyboard requests and results, scrolling, and records without memory.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hmi/wid/hmi_wid/wid_txt_scroll.h"
#include "hmi/wid/wid_com/wid_com_util.h"
#include "lv_driver/lvgl_port_txt_enc.h"
#include "support/log_lines.h"
#include "txt_env.h"

namespace {

using txttest::box_glyph;
using txttest::TxtEnv;

// UTF-8 and GBK bytes of the test's Chinese characters.
#define ZH "\xE4\xB8\xAD"     // U+4E2D
#define WEN "\xE6\x96\x87"    // U+6587
#define GB_ZH "\xD6\xD0"      // U+4E2D in GBK
#define GB_WEN "\xCE\xC4"     // U+6587 in GBK
#define SYM_OK "\xEF\x80\x8C" // LVGL's OK symbol

enum enc { UTF8, ISO, DBCS };
// The choice stays in force until another encoding is installed, so a test that leaves UTF-8 has
// to put it back before it ends.
void enc_install(enc e)
{
    if (e == UTF8) {
        lv_txt_enc_utf8_install();
    } else if (e == ISO) {
        lv_txt_enc_iso8859_1_install();
    } else {
        lvgl_port_txt_enc_dbcs_install();
    }
}

/** A font of 10-px boxes for A, 9-px boxes for a space (advance: width + 1), 16 px high lines. */
pkgw::font box_font(int16_t id = 1)
{
    return pkgw::font_from_glyphs({.id = id, .in_ram = 1, .bpp = 1}, {box_glyph('A', 9), box_glyph(' ', 9)});
}

// The id also sets the place: id 1 lies at y 0 and id 2 at y 22, so the 20-px high fields of one
// page do not overlap. A size of 0 makes the text's own length the capacity, and the default kb of
// 255 means that a click asks for no keyboard.
pkgw::widget txt(const std::string &name, u8 id, const std::string &text, u16 size, u8 kb = 255, u8 pw = 0,
                 const std::string &kb_code = {})
{
    return pkgw::txt_record({.box = {.name = name, .id = id, .x = 0, .y = (int16_t)((id - 1) * 22), .w = 60, .h = 20},
                             .text = text,
                             .size = size,
                             .look = {.font = 1},
                             .kb = kb,
                             .pw = pw,
                             .kb_code = kb_code});
}

class Txt : public TxtEnv {};

// One table for the stores that bound a text by capacity: the setter the list calls and the keyboard
// copy, each keeping whole characters of the installed encoding.
TEST_F(Txt, StoresKeepTheWholeCharactersThatFitTheCapacity)
{
    // The names carry the capacities and the ids run from 1 in the same order, so the loop can
    // rebuild a field's name from its capacity and check that the record really has it.
    build_txt({txt("t3", 1, "", 3), txt("t4", 2, "", 4), txt("t6", 3, "", 6), txt("t10", 4, "", 10)}, {box_font()});
    struct {
        enc e;
        u8 id; // the widget: capacities 3, 4, 6, 10
        const char *text;
        const char *expect;
    } cases[] = {
        {UTF8, 2, "ab" ZH "d", "ab"},    // a character cut by the capacity
        {UTF8, 1, "ab" ZH, "ab"},        // mixed text, the cut character dropped whole
        {UTF8, 2, ZH WEN, ZH},           // capacity 4: the first character
        {UTF8, 3, ZH WEN, ZH WEN},       // capacity 6: both
        {UTF8, 2, "abcdef", "abcd"},     // ASCII
        {UTF8, 2, "ab", "ab"},           // shorter than the capacity
        {UTF8, 2, "0123456789", "0123"}, // a 10-byte text in 4
        {UTF8, 4, "h\xC3\xA9llo", "h\xC3\xA9llo"},
        {DBCS, 1, GB_ZH GB_WEN, GB_ZH},        // GBK, capacity 3
        {DBCS, 2, "a" SYM_OK "b", "a" SYM_OK}, // a symbol is one 3-byte character in double-byte text
        {DBCS, 1, "a" SYM_OK, "a"},
        {ISO, 2, "h\xE9llo", "h\xE9ll"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The encoding has to be in place before the store, because it decides where a character
        // ends: the bytes D6 D0 are one character in GBK but two in ISO 8859-1.
        enc_install(c.e);
        // Indexed by widget id; entry 0 is a filler because the ids start at 1.
        const u16 caps[] = {0, 3, 4, 6, 10};
        const u16 cap = caps[c.id];
        ASSERT_EQ(value_of(("t" + std::to_string(cap) + ".txt.size").c_str()), cap);
        wid_txt_set_text(obj(c.id), c.text, (u32)std::strlen(c.text));
        EXPECT_EQ(label_of(c.id), c.expect);
        // The keyboard copy into a buffer of the same capacity, a guard byte behind it.
        std::vector<char> dst(cap + 2, '#');
        // The capacity counts text bytes without the terminator. For capacity 4 the buffer has 6
        // bytes: 0 to 3 for the text, 4 for the terminator and 5 for the guard, which must still
        // hold its '#' afterwards.
        wid_com_kb_text_copy(dst.data(), cap, c.text);
        EXPECT_STREQ(dst.data(), c.expect);
        EXPECT_EQ(dst[cap + 1], '#');
    }
    // The last row left ISO 8859-1 installed. The check below needs UTF-8, and so do later tests
    // that rely on it.
    lv_txt_enc_utf8_install();
    // A length that cuts a character cuts before it.
    wid_txt_set_text(obj(4), "ab" ZH "d", 3);
    // The 3 bytes given are "a", "b" and the first byte of the Chinese character. The capacity of
    // 10 would have room for all of it, so here the length alone causes the cut.
    EXPECT_EQ(label_of(4), "ab");
    EXPECT_EQ(text_of("t10.txt.str"), "ab");
}

TEST_F(Txt, ScriptTextsReadBackAndLongOnesAreCutToWholeCharacters)
{
    // Capacity 6 is filled exactly by the first text, where the accented letter takes 2 of the 6
    // bytes. The second text has 8 bytes, and its sixth would be the first byte of a 3-byte
    // character, so the stored text ends after 5.
    build_txt({txt("t0", 1, "Hi", 6)}, {box_font()});
    ASSERT_EQ(line("t0.txt.str=\"h\xC3\xA9llo\";"), 0);
    EXPECT_EQ(text_of("t0.txt.str"), "h\xC3\xA9llo");
    EXPECT_EQ(label_of(1), "h\xC3\xA9llo");
    ASSERT_EQ(line("t0.txt.str=\"abcde" ZH "\";"), 0);
    EXPECT_EQ(text_of("t0.txt.str"), "abcde");
}

TEST_F(Txt, PasswordFieldsShowOneAsteriskPerCharacter)
{
    // Asterisks count characters, not bytes, and the package's encoding code decides what a
    // character is: under code 0 the byte E9 is one, under code 5 the three bytes of U+4E2D are
    // one, and under code 3 its two GBK bytes are one.
    struct {
        uint8_t code;
        const char *text;
        const char *stars;
    } cases[] = {
        {0, "h\xE9llo", "*****"},
        {5, "ab" ZH, "***"},
        {3, "ab" GB_ZH, "***"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((int)c.code);
        // The encoding code belongs to the package, so a row needs a build of its own, which it
        // releases at the end of the loop body.
        build_txt({txt("t0", 1, c.text, 0, 255, 1)}, {box_font()}, c.code);
        EXPECT_EQ(label_of(1), c.stars);
        // The text itself is unchanged and reads back.
        EXPECT_EQ(text_of("t0.txt.str"), c.text);
        // Switching "pw" off and on again shows that the label is made anew from the stored text,
        // which the asterisks do not overwrite.
        EXPECT_EQ(store("t0.pw", 0), 0);
        EXPECT_EQ(label_of(1), c.text);
        EXPECT_EQ(store("t0.pw", 1), 0);
        EXPECT_EQ(label_of(1), c.stars);
        // A "txt" write keeps the asterisks.
        EXPECT_EQ(store("t0.txt.color", 0x1234), 0);
        EXPECT_EQ(label_of(1), c.stars);
        release();
    }
}

TEST_F(Txt, NoMemoryForTheAsterisksShowsAnEmptyTextAndSaysSo)
{
    build_txt({txt("t0", 1, "abc", 0)}, {box_font()});
    log_lines::capture log;
    {
        // The failure is confined to this block, so the store alone meets it. The store still
        // returns 0: the value is accepted, and just the display suffers. An empty label also
        // means that the password itself does not appear in place of its asterisks.
        fakes::alloc_failure fail(1);
        EXPECT_EQ(store("t0.pw", 1), 0);
    }
    EXPECT_EQ(label_of(1), "");
    EXPECT_TRUE(log.has("no memory for 3 asterisks")) << log.text();
}

// A record that got no text buffer reads as an empty text of capacity 0, and every store into it keeps
// it empty.
TEST_F(Txt, ARecordWithoutATextBufferStaysEmpty)
{
    // Loads a page with the font but no widgets, because the record below is set up, used and
    // freed by hand, without the page code.
    build_txt({}, {box_font()});
    pkgw::widget w = txt("t0", 1, "", 0, 7, 1);
    wid_txt_t rec;
    // The record is a copy of the packed attribute bytes, so the test can change its fields before
    // the init and look at them after it.
    std::memcpy(&rec, w.attr.data(), sizeof(rec));
    // A text position and a length of 5 make the init want a buffer. With an empty text it might
    // not allocate at all, and the failure below would test nothing.
    rec.head.txt.str.str = 0x100;
    rec.head.txt.str.len = 5;
    {
        fakes::alloc_failure fail(1);
        wid_txt_attr_init(&rec, 0);
    }
    // Both fields must be cleared: a capacity left at 5 without a buffer would let later stores
    // write through a null position.
    EXPECT_EQ(rec.head.txt.str.str, 0u);
    EXPECT_EQ(rec.head.txt.str.size, 0);
    lv_obj_t *o = wid_txt_create(lv_scr_act(), &rec);
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(lv_label_get_text(lv_obj_get_child(o, 0)), "");
    wid_txt_set_text(o, "abc", 3);
    EXPECT_STREQ(lv_label_get_text(lv_obj_get_child(o, 0)), "");
    lv_event_send(o, LV_EVENT_CLICKED, nullptr);
    // The click still asks the keyboard, with an empty string rather than a null pointer and with
    // a limit of 0. The confirmed "xyz" then has no room and is dropped like the direct store
    // above.
    ASSERT_EQ(last_kb()->loader, WID_TXT_KB_PIC);
    EXPECT_STREQ(last_kb()->req.text, "");
    EXPECT_EQ(last_kb()->req.max_len, 0);
    kb_confirm("xyz");
    EXPECT_STREQ(lv_label_get_text(lv_obj_get_child(o, 0)), "");
    EXPECT_STREQ(wid_txt_buf(&rec.head.txt.str), "");
    // The object goes first because its handlers use the record, which is a local variable of this
    // test.
    lv_obj_del(o);
    wid_txt_attr_free(&rec, nullptr);
}

TEST_F(Txt, AnUnreadableTextWarnsWithTheWidgetsNameAndShowsNone)
{
    build_txt({}, {box_font()});
    pkgw::widget w = txt("t7", 1, "", 0);
    wid_txt_t rec;
    std::memcpy(&rec, w.attr.data(), sizeof(rec));
    // A position this high cannot be read, but the buffer itself can still be allocated. That is
    // the difference from the record without memory: the capacity stays 5 and only the content is
    // empty.
    rec.head.txt.str.str = 0xFFFFFF00u;
    rec.head.txt.str.len = 5;
    log_lines::capture log;
    wid_txt_attr_init(&rec, 0);
    // The message carries the widget's name, so a log reader can tell which record of a page is
    // damaged.
    EXPECT_TRUE(log.has("t7: its text cannot be read")) << log.text();
    EXPECT_STREQ(wid_txt_buf(&rec.head.txt.str), "");
    EXPECT_EQ(rec.head.txt.str.size, 5);
    // Freed once; a second free finds nothing.
    wid_txt_attr_free(&rec, nullptr);
    // Clearing the position on the first free is what makes the second one find nothing.
    EXPECT_EQ(rec.head.txt.str.str, 0u);
    wid_txt_attr_free(&rec, nullptr);
}

TEST_F(Txt, LoadAndReleaseCyclesGiveTheirTextsBack)
{
    // The texts cover a password field, whose asterisks need memory too, and an enabled scroll, so
    // that a release also has to end a running animation.
    std::vector<pkgw::widget> ws = {
        txt("t0", 1, "Hello", 20, 255, 1),
        pkgw::txt_scroll_record(
            {.box = {.name = "s0", .id = 2, .y = 30}, .text = "AAA", .look = {.font = 1}, .en = 1})};
    build_txt(ws, {box_font()});
    // One full cycle runs before the baseline is taken, so that memory allocated once at first use
    // and then kept does not count as a loss.
    release();
    const u32 blocks = qel_mem_get_block_count();
    const u32 before = qel_mem_get_remain_size();
    for (int i = 0; i < 3; i++) {
        build_txt(ws, {box_font()});
        // A script write is part of the cycle, so that the text it stores is given back as well.
        ASSERT_EQ(line("t0.txt.str=\"changed\";"), 0);
        release();
    }
    // The number of blocks must match exactly, which catches even a small leaked block. The free
    // size may differ by up to 1024 bytes.
    EXPECT_EQ(qel_mem_get_block_count(), blocks);
    EXPECT_NEAR((double)qel_mem_get_remain_size(), (double)before, 1024.0);
}

TEST_F(Txt, AGlobalTextKeepsItsScriptTextWhenItsPageIsBuiltAgain)
{
    pkgw::package p = package();
    // The global mark is what this test is about: the text written by the script has to survive
    // the change to the other page. The capacity of 8 leaves room for the new text.
    pkgw::widget g = pkgw::txt_record({.box = {.name = "t0", .id = 1, .w = 60, .h = 20, .global = true},
                                       .text = "old",
                                       .size = 8,
                                       .look = {.font = 1}});
    p.pages.push_back(page_of(page_rec("page0"), {g}));
    p.pages.push_back(page_of(page_rec("page1")));
    p.fonts = {box_font()};
    ASSERT_EQ(load(p), 0);
    ASSERT_EQ(hmi_font_init(), 0);
    show(0);
    ASSERT_EQ(line("t0.txt.str=\"new\";"), 0);
    // Showing the empty second page takes the first one down, so the label read at the end belongs
    // to a newly built object and can have its text only from the kept record.
    show(1);
    show(0);
    EXPECT_EQ(label_of(1), "new");
}

TEST_F(Txt, AClickAsksThePictureKeyboardAndTheResultRunsTheDoneCode)
{
    // For a text field the "kb" value is the number of the keyboard page, here 3. The field also
    // has the password mark and a done code that writes 77 into n0, which lets the test see
    // whether that code ran.
    build_txt({txt("t0", 1, "abc", 10, 3, 1, "n0.val=77;"),
               pkgw::txt_num_record({.box = {.name = "n0", .id = 2, .x = 70}}), txt("t1", 3, "x", 0, 255),
               txt("t2", 4, "y", 0, 0)},
              {box_font()});
    click_wid(1);
    const wid_txt_kb_note_t *n = last_kb();
    ASSERT_EQ(n->loader, WID_TXT_KB_PIC);
    EXPECT_EQ(n->page_id, 3);
    EXPECT_STREQ(n->req.text, "abc");
    EXPECT_EQ(n->req.max_len, 10);
    EXPECT_EQ(n->req.pwd, 1);
    EXPECT_EQ(n->req.target, obj(1));
    EXPECT_EQ(n->res, -1); // no keyboard page in this package
    // The result has 13 bytes for a capacity of 10: "hello" takes 5, the Chinese character 3, and
    // "wo" the last 2. That makes 8 characters, hence the 8 asterisks.
    kb_confirm("hello" ZH "world");
    EXPECT_EQ(text_of("t0.txt.str"), "hello" ZH "wo");
    EXPECT_EQ(label_of(1), "********");
    EXPECT_EQ(value_of("n0.val"), 77);
    // "kb" 255 asks nothing; "kb" 0 is page 0.
    wid_txt_kb_last_clear();
    // The last request stays noted until it is cleared, so without the clearing before this click
    // the old request of t0 would be read as one from t1.
    click_wid(3);
    EXPECT_EQ(last_kb()->loader, WID_TXT_KB_NONE);
    click_wid(4);
    EXPECT_EQ(last_kb()->loader, WID_TXT_KB_PIC);
    EXPECT_EQ(last_kb()->page_id, 0);
}

TEST_F(Txt, HandlersOfAReleasedPageDoNothing)
{
    build_txt({txt("t0", 1, "abc", 10, 3)}, {box_font()});
    click_wid(1);
    lv_obj_t *o = obj(1);
    ASSERT_NE(last_kb()->req.done, nullptr);
    // Copied by value, because the note is cleared further down while its callback is still called
    // from this copy.
    const wid_txt_kb_note_t n = *last_kb();
    // A null user data pointer stands for a page whose records are gone. The keyboard result, the
    // direct store and the click must each notice it and leave the label as it is.
    lv_obj_set_user_data(o, nullptr);
    n.req.done(o, "changed");
    wid_txt_set_text(o, "changed", 7);
    wid_txt_kb_last_clear();
    lv_event_send(o, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(last_kb()->loader, WID_TXT_KB_NONE);
    EXPECT_STREQ(lv_label_get_text(lv_obj_get_child(o, 0)), "abc");
}

TEST_F(Txt, TheBackgroundPictureIsCachedForPictureBackgroundsOnly)
{
    pkgw::package p = package();
    // A 4 x 4 picture with 3 bytes per pixel needs 48 bytes.
    p.pictures.push_back(pkgw::picture({.id = 0, .w = 4, .h = 4, .rgb = pkgw::bytes(48, 0x80)}));
    p.pages.push_back(page_of(page_rec("page0")));
    ASSERT_EQ(load(p), 0);
    const wid_pic_src_t *src = wid_com_pic_src(0);
    ASSERT_NE(src, nullptr);
    // An entry counts when its source pointer is the one that the picture lookup returned. The
    // contents are not compared.
    auto cached = [&] {
        u16 n = 0;
        _lv_img_cache_entry_t *e = _lv_img_cache_get_entries(&n);
        for (u16 i = 0; i < n; i++) {
            if (e[i].dec_dsc.src == src) {
                return true;
            }
        }
        return false;
    };
    // Background types 1 and 3 use a picture, 0 and 2 do not. The last two rows show that the flag
    // has to fit the load type: with flag 1, load type 0 is passed over and load type 2 is cached.
    struct {
        u8 bg_type, load_type, flag;
        bool opened;
    } cases[] = {
        {1, 0, 0, true}, {3, 0, 0, true}, {0, 0, 0, false}, {2, 0, 0, false}, {1, 0, 1, false}, {1, 2, 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (int)c.bg_type << "/" << (int)c.load_type << "/" << (int)c.flag);
        // A null source drops all entries, so a picture cached by an earlier row cannot make this
        // one pass.
        lv_img_cache_invalidate_src(nullptr);
        pkgw::widget w = pkgw::txt_scroll_record({.box = {.bg_type = c.bg_type, .bg = 0, .load_type = c.load_type}});
        wid_txt_scroll_pic_cache(w.attr.data(), c.flag);
        EXPECT_EQ(cached(), c.opened);
    }
    lv_img_cache_invalidate_src(nullptr);
}

// ---- scrolling ----

class Scroll : public TxtEnv {
  protected:
    // s0: 200 x 40 at (0, 0), its text ten boxes (100 px) in a 16-px line.
    void build_scroll(u8 dir, u8 en, u16 speed, u8 wrap = 0, const std::string &text = std::string(10, 'A'), u8 alx = 1,
                      u8 aly = 1)
    {
        build_txt({pkgw::txt_scroll_record({.box = {.name = "s0", .id = 1, .w = 200, .h = 40},
                                            .text = text,
                                            .size = 40,
                                            .look = {.font = 1, .alx = alx, .aly = aly, .wrap = wrap},
                                            .kb = 5,
                                            .dir = dir,
                                            .speed = speed,
                                            .en = en})},
                  {box_font()});
    }
    lv_anim_t *anim()
    {
        // LVGL finds the animation by its variable, which is the label and not the box around it;
        // the null callback matches whichever one is set. A restart can replace the animation, so
        // the tests fetch it anew after a write.
        return lv_anim_get(label(1), nullptr);
    }
};

TEST_F(Scroll, EachDirectionRunsFromItsStartToItsEndValue)
{
    // The text starts just outside one edge and ends just outside the other: 100 px of text in a
    // 200-px box run from -100 to 200, and a 16-px line in a 40-px box from -16 to 40. The speed
    // is in pixels per second, so 300 px at 50 take 6000 ms and 56 px take 1120 ms. The wrapped
    // text would be 270 px wide, is held to 200 and covers 400 px in 8000 ms.
    struct {
        u8 dir, wrap;
        const char *text;
        i32 start, end;
        u32 time;
    } cases[] = {
        {0, 0, "AAAAAAAAAA", -100, 200, 6000},
        {1, 0, "AAAAAAAAAA", 200, -100, 6000},
        {2, 0, "AAAAAAAAAA", -16, 40, 1120},
        {3, 0, "AAAAAAAAAA", 40, -16, 1120},
        // Wider than the box and wrapping: the label is as wide as the box.
        {1, 1, "AAAAAAAAAA AAAAAAAAAA AAAAA", 200, -200, 8000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (int)c.dir << "/" << (int)c.wrap);
        build_scroll(c.dir, 1, 50, c.wrap, c.text);
        lv_anim_t *a = anim();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->start_value, c.start);
        EXPECT_EQ(a->end_value, c.end);
        EXPECT_EQ(a->time, c.time);
        EXPECT_EQ(a->repeat_cnt, LV_ANIM_REPEAT_INFINITE);
        // Without a playback time the text jumps back to its start after a run instead of
        // scrolling backwards.
        EXPECT_EQ(a->playback_time, 0u);
        EXPECT_EQ(lv_obj_get_style_text_align(label(1), LV_PART_MAIN), LV_TEXT_ALIGN_CENTER);
        release();
    }
}

TEST_F(Scroll, OffOrSpeedZeroStandsStillAtTheAlignedPlace)
{
    struct {
        u8 en;
        u16 speed;
    } cases[] = {{0, 50}, {1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (int)c.en << "/" << c.speed);
        // Alignment 2 in both directions puts the text at the right and bottom edges, away from
        // where a scroll would start.
        build_scroll(1, c.en, c.speed, 0, std::string(10, 'A'), 2, 2);
        EXPECT_EQ(anim(), nullptr);
        lv_area_t box, lab;
        // LVGL places objects lazily, so the coordinates are valid only after the layout has been
        // brought up to date.
        lv_obj_update_layout(obj(1));
        lv_obj_get_coords(obj(1), &box);
        lv_obj_get_coords(label(1), &lab);
        EXPECT_EQ(lab.x2, box.x2);
        EXPECT_EQ(lab.y2, box.y2);
        release();
    }
}

TEST_F(Scroll, PrivateWritesAndKeyboardResultsRestartATextWriteDoesNot)
{
    build_scroll(1, 1, 50);
    // Half of the 6000 ms run, far enough in that a restart would clearly show in the elapsed
    // time.
    run(3000);
    ASSERT_NE(anim(), nullptr);
    EXPECT_GT(anim()->act_time, 2000);
    // A "txt" write: the same run goes on with the old distances.
    ASSERT_EQ(line("s0.txt.str=\"AAAAA\";"), 0);
    ASSERT_NE(anim(), nullptr);
    EXPECT_GT(anim()->act_time, 2000);
    // The new text is 50 px wide, so recomputed distances would end at -50.
    EXPECT_EQ(anim()->end_value, -100);
    // A private write restarts from the new direction's start.
    EXPECT_EQ(store("s0.dir", 0), 0);
    ASSERT_NE(anim(), nullptr);
    EXPECT_LE(anim()->act_time, 0);
    // The restart measures the label again, so the text written before it now counts: 5 boxes give
    // -50.
    EXPECT_EQ(anim()->start_value, -50);
    EXPECT_EQ(anim()->end_value, 200);
    // Moves the new run away from its start, otherwise the check for a restart after the keyboard
    // result would hold even without one.
    run(1000);
    // A keyboard result restarts with the new text's distances.
    click_wid(1);
    ASSERT_EQ(last_kb()->loader, WID_TXT_KB_PIC);
    EXPECT_EQ(last_kb()->req.pwd, 0);
    EXPECT_EQ(last_kb()->req.max_len, 40);
    kb_confirm("AA");
    ASSERT_NE(anim(), nullptr);
    EXPECT_LE(anim()->act_time, 0);
    EXPECT_EQ(anim()->start_value, -20);
    EXPECT_EQ(label_of(1), "AA");
}

TEST_F(Scroll, ItStandsStillUntilItsPageIsStarted)
{
    build_txt({}, {box_font()});
    pkgw::widget w = pkgw::txt_scroll_record({.box = {.name = "s0", .w = 200, .h = 40}, .look = {.font = 1}, .en = 1});
    wid_txt_scroll_t rec;
    std::memcpy(&rec, w.attr.data(), sizeof(rec));
    // Drops the text position from the packed record, so that the init starts from an empty text.
    rec.head.txt.str = {};
    wid_txt_scroll_attr_init(&rec, 0);
    lv_obj_t *o = wid_txt_scroll_create(lv_scr_act(), &rec);
    ASSERT_NE(o, nullptr);
    // Although "en" is 1, creating the object starts no scroll; that is left to the start call,
    // which needs the object to exist.
    EXPECT_EQ(lv_anim_get(lv_obj_get_child(o, 0), nullptr), nullptr);
    wid_txt_scroll_start(&rec, o);
    EXPECT_NE(lv_anim_get(lv_obj_get_child(o, 0), nullptr), nullptr);
    // Deleting the object deletes its scroll.
    lv_obj_t *lab = lv_obj_get_child(o, 0);
    lv_obj_del(o);
    EXPECT_EQ(lv_anim_get(lab, nullptr), nullptr);
    wid_txt_scroll_attr_free(&rec, nullptr);
}

} // namespace

namespace {

/* Not a check: writes the fuzz seed of fuzz_page with a page of every text-showing type into $PAGE_SEEDS
 * (run with --gtest_also_run_disabled_tests), the names the target resolves last in the page section. */
TEST(TxtSeeds, DISABLED_WriteFuzzSeeds)
{
    // Without the variable there is no place to write to, and the test fails at once.
    const char *dir = std::getenv("PAGE_SEEDS");
    ASSERT_NE(dir, nullptr);
    pkgw::package p = pkgw::minimal();
    p.width = 64;
    p.height = 48;
    pkgw::page_rec page;
    page.w = 64;
    page.h = 48;
    // The length is given because the string begins with a zero byte and would otherwise be empty.
    // It counts 34 written characters and the literal's own terminator, so a change to the names
    // needs a new count.
    const std::string names("\0t0.pw\0s0.dir\0n0.fmt\0m0.fl\0f0.len\0", 35);
    // The text of t0 has 5 bytes for a capacity of 4, so the seed already leads into the cutting
    // of texts, and its password mark into the asterisks.
    p.pages[0].widgets = {
        pkgw::page_record(page),
        pkgw::txt_record({.box = {.name = "t0", .id = 1, .w = 30, .h = 12},
                          .text = "ab" ZH,
                          .size = 4,
                          .kb = 3,
                          .pw = 1,
                          .kb_code = "n0.val=1;"}),
        pkgw::txt_scroll_record(
            {.box = {.name = "s0", .id = 2, .y = 12, .w = 64, .h = 12}, .text = "scroll", .dir = 1, .en = 1}),
        pkgw::txt_num_record(
            {.box = {.name = "n0", .id = 3, .y = 24, .w = 30, .h = 12}, .kb = 1, .val = -42, .len = 15, .fmt = 1}),
        pkgw::txt_float_record(
            {.box = {.name = "f0", .id = 4, .x = 32, .y = 24, .w = 30, .h = 12}, .val = 150, .len = 2}),
        pkgw::txt_num2_record(
            {.box = {.name = "m0", .id = 5, .y = 36, .w = 30, .h = 12, .click_code = "m0.val=m0.val+1;"},
             .val = 12345,
             .fl = 3,
             .kb = 0,
             .kb_code = names}),
    };
    ASSERT_TRUE(pkgw::write_file(std::string(dir) + "/text_widgets", p.build()));
}

} // namespace
