// The picture keyboard pages and their loader.
#include <gtest/gtest.h>

#include "hmi/wid/hmi_wid/wid_kb2.h"
#include "hmi/wid/lv_wid/lv_wid_pic_kb.h"
#include "support/log_lines.h"
#include "wid_kb/kb_page_env.h"

using kbpage::g_done;
using pagetest::channel2;
using pagetest::touch;
using pkgw::kb_key;
using pkgw::kb_pic_rec;
using pkgw::kb_pic_record;

namespace {

class KbPic : public kbpage::KbPageEnv {
  protected:
    // A keyboard of the type at (20, 30), 120 x 60, its text area at (25, 32): keys 'a' (caps 'A', set-1
    // '1'), enter and cancel on its lower row, nothing beside them on the right.
    static kb_pic_rec layout(uint8_t type)
    {
        kb_pic_rec k{.type = type, .x = 20, .y = 30, .w = 120, .h = 60};
        k.ta = {.x = 25, .y = 32, .w = 60, .h = 14, .align = 2};
        k.pinyin = {.x = 22, .y = 46, .w = 50, .h = 10};
        k.cand = {.x = 2, .y = 4, .w = 80, .h = 12};
        k.keys = {kb_key{.x = 20, .y = 70, .w = 20, .h = 20, .code = 'a', .caps = 'A', .set1 = '1'},
                  kb_key{.x = 40, .y = 70, .w = 20, .h = 20, .code = 2},
                  kb_key{.x = 60, .y = 70, .w = 20, .h = 20, .code = 1}};
        return k;
    }
    static lv_obj_t *kb()
    {
        lv_obj_t *root = wid_com_kb_root(WID_KB_STYLE_PIC);
        return root != nullptr ? lv_obj_get_child(root, 0) : nullptr;
    }
};

TEST_F(KbPic, OrdinaryPageIsNoKeyboard)
{
    build({kb_pic_record(layout(30))});
    EXPECT_EQ(wid_com_kb2_load(0, nullptr), -1);
    EXPECT_EQ(wid_com_kb_root(WID_KB_STYLE_PIC), nullptr);
}

// The keyboard stands at its record's place; the text and pinyin areas at their records' screen places, the
// candidate area at its rectangle inside the keyboard; a key types, enter confirms.
TEST_F(KbPic, LayoutKeysAndConfirm)
{
    build({kb_pic_record(layout(32))});
    wid_kb_req_t r = req("x");
    ASSERT_EQ(wid_com_kb2_load(1, &r), 0);
    lv_obj_t *root = wid_com_kb_root(WID_KB_STYLE_PIC);
    EXPECT_EQ(lv_obj_get_parent(root), lv_scr_act());
    lv_area_t k = area_of(kb());
    EXPECT_EQ(k.x1, 20);
    EXPECT_EQ(k.y1, 30);
    EXPECT_EQ(lv_area_get_width(&k), 120);
    lv_obj_t *ta = wid_com_kb_textarea(WID_KB_STYLE_PIC);
    lv_area_t t = area_of(ta);
    EXPECT_EQ(t.x1, 25);
    EXPECT_EQ(t.y1, 32);
    EXPECT_EQ(lv_obj_get_style_text_align(ta, LV_PART_MAIN), LV_TEXT_ALIGN_RIGHT);
    lv_area_t py = area_of(lv_wid_pic_kb_get_pinyin_ta(kb()));
    EXPECT_EQ(py.x1, 22);
    EXPECT_EQ(py.y1, 46);
    lv_area_t cand = area_of(lv_wid_pic_kb_get_cand_ta(kb()));
    EXPECT_EQ(cand.x1, 22);
    EXPECT_EQ(cand.y1, 34);
    EXPECT_STREQ(ta_text(WID_KB_STYLE_PIC), "x");
    // English input: the pinyin toggle is not on the keyboard, so 'a' goes to the pinyin area.
    click(25, 75);
    click(45, 75);
    EXPECT_EQ(wid_com_kb_root(WID_KB_STYLE_PIC), nullptr);
    ASSERT_EQ(g_done.size(), 1u);
    EXPECT_EQ(g_done[0].target, target_);
}

TEST_F(KbPic, CancelKeyClosesWithoutDone)
{
    build({kb_pic_record(layout(31))});
    wid_kb_req_t r = req("x");
    ASSERT_EQ(wid_com_kb2_load(1, &r), 0);
    click(25, 75);
    EXPECT_STREQ(ta_text(WID_KB_STYLE_PIC), "xa");
    click(65, 75);
    EXPECT_EQ(wid_com_kb_root(WID_KB_STYLE_PIC), nullptr);
    EXPECT_TRUE(g_done.empty());
}

// Align 0 left, 2 right, anything else centred.
TEST_F(KbPic, TextAlignment)
{
    struct row {
        uint8_t align;
        lv_text_align_t want;
    };
    for (row c : {row{0, LV_TEXT_ALIGN_LEFT}, row{1, LV_TEXT_ALIGN_CENTER}, row{2, LV_TEXT_ALIGN_RIGHT},
                  row{9, LV_TEXT_ALIGN_CENTER}}) {
        SCOPED_TRACE((int)c.align);
        unload();
        kb_pic_rec k = layout(30);
        k.ta.align = c.align;
        build({kb_pic_record(k)});
        ASSERT_EQ(wid_com_kb2_load(1, nullptr), 0);
        EXPECT_EQ(lv_obj_get_style_text_align(wid_com_kb_textarea(WID_KB_STYLE_PIC), LV_PART_MAIN), c.want);
        lv_obj_del(wid_com_kb_root(WID_KB_STYLE_PIC));
    }
}

// Types 31 and 32 smaller than the screen drag from beside the keys (not while the finger stays on a key);
// type 30 and a full-screen keyboard never drag.
TEST_F(KbPic, DragRules)
{
    struct row {
        uint8_t type;
        bool full_screen;
        lv_coord_t press_x, press_y;
        bool moves;
    };
    for (row c : {row{31, false, 120, 80, true}, row{32, false, 120, 80, true}, row{31, false, 30, 80, false},
                  row{30, false, 120, 80, false}, row{31, true, 120, 80, false}}) {
        SCOPED_TRACE(::testing::Message() << (int)c.type << " " << c.full_screen << " " << c.press_x);
        unload();
        kb_pic_rec k = layout(c.type);
        if (c.full_screen) {
            k.x = 0;
            k.y = 0;
            k.w = W;
            k.h = H;
        }
        build({kb_pic_record(k)});
        ASSERT_EQ(wid_com_kb2_load(1, nullptr), 0);
        const lv_area_t before = area_of(kb());
        touch = {true, c.press_x, c.press_y};
        run(60);
        touch.x = (lv_coord_t)(c.press_x - 6);
        touch.y = (lv_coord_t)(c.press_y - 4);
        run(60);
        touch.pressed = false;
        run(60);
        const lv_area_t after = area_of(kb());
        EXPECT_EQ(after.x1 - before.x1, c.moves ? -6 : 0);
        EXPECT_EQ(after.y1 - before.y1, c.moves ? -4 : 0);
        if (c.moves) {
            // The keys and the text area went along.
            click(25 - 6, 75 - 4);
            lv_obj_t *py = lv_wid_pic_kb_get_pinyin_ta(kb());
            EXPECT_EQ(std::string(ta_text(WID_KB_STYLE_PIC)) + (py != nullptr ? lv_textarea_get_text(py) : ""), "a");
            EXPECT_EQ(area_of(wid_com_kb_textarea(WID_KB_STYLE_PIC)).x1, 25 - 6);
        }
        if (wid_com_kb_root(WID_KB_STYLE_PIC) != nullptr) {
            lv_obj_del(wid_com_kb_root(WID_KB_STYLE_PIC));
        }
    }
}

TEST_F(KbPic, MissingPicturesStillBuild)
{
    kb_pic_rec k = layout(31);
    k.pic = 5;
    build({kb_pic_record(k)});
    ASSERT_EQ(wid_com_kb2_load(1, nullptr), 0);
    frame();
}

// A key count one past the block: refused with a line, nothing built; the count that fits opens.
TEST_F(KbPic, KeyCountPastTheBlock)
{
    for (uint8_t type : {30, 31, 32}) {
        SCOPED_TRACE((int)type);
        unload();
        kb_pic_rec k = layout(type);
        k.key_count = 4;
        build({kb_pic_record(k)});
        log_lines::capture log;
        EXPECT_EQ(wid_com_kb2_load(1, nullptr), -1);
        EXPECT_TRUE(log.has("overrun"));
        EXPECT_EQ(wid_com_kb_root(WID_KB_STYLE_PIC), nullptr);
        EXPECT_EQ(lv_obj_get_child_cnt(lv_scr_act()), 2u) << "the page's objects only";
    }
    unload();
    kb_pic_rec k = layout(32);
    k.key_count = 3;
    build({kb_pic_record(k)});
    EXPECT_EQ(wid_com_kb2_load(1, nullptr), 0);
}

// The record's create slot built by another path than the loader reads nothing unchecked.
TEST_F(KbPic, UncheckedBuildIsRefused)
{
    build({kb_pic_record(layout(30))});
    std::vector<uint8_t> rec = kb_pic_record(layout(30)).attr;
    EXPECT_EQ(wid_kb_num2_create(lv_scr_act(), rec.data()), nullptr);
}

TEST_F(KbPic, LoadWhileOpenKeepsTheOpenOne)
{
    build({kb_pic_record(layout(30)), kb_pic_record(layout(31))});
    ASSERT_EQ(wid_com_kb2_load(1, nullptr), 0);
    lv_obj_t *root = wid_com_kb_root(WID_KB_STYLE_PIC);
    EXPECT_EQ(wid_com_kb2_load(2, nullptr), -1);
    EXPECT_EQ(wid_com_kb_root(WID_KB_STYLE_PIC), root);
    // A page switch to it changes nothing either.
    show(2);
    EXPECT_EQ(wid_com_kb_root(WID_KB_STYLE_PIC), root);
}

// The press that confirms does not click the widget beneath once the keyboard is gone.
TEST_F(KbPic, ClosingTouchDoesNotClickBeneath)
{
    build({kb_pic_record(layout(30))});
    static int clicks;
    clicks = 0;
    lv_obj_set_pos(target_, 40, 70);
    lv_obj_add_event_cb(target_, [](lv_event_t *) { clicks++; }, LV_EVENT_CLICKED, nullptr);
    wid_kb_req_t r = req();
    ASSERT_EQ(wid_com_kb2_load(1, &r), 0);
    click(45, 75);
    EXPECT_EQ(wid_com_kb_root(WID_KB_STYLE_PIC), nullptr);
    EXPECT_EQ(g_done.size(), 1u);
    EXPECT_EQ(clicks, 0);
    click(45, 75);
    EXPECT_EQ(clicks, 1);
}

// A page switch to a keyboard page opens it without a request: enter closes it without writing.
TEST_F(KbPic, OpenedByAPageSwitch)
{
    build({kb_pic_record(layout(30))});
    const std::string pid = channel2;
    show(1);
    ASSERT_NE(wid_com_kb_root(WID_KB_STYLE_PIC), nullptr);
    EXPECT_EQ(hmi_page_get_shown(), 0);
    EXPECT_EQ(channel2, pid);
    click(45, 75);
    EXPECT_EQ(wid_com_kb_root(WID_KB_STYLE_PIC), nullptr);
    EXPECT_TRUE(g_done.empty());
}

TEST_F(KbPic, ScreenChangeReleasesIt)
{
    build({kb_pic_record(layout(31))});
    ASSERT_EQ(wid_com_kb2_load(1, nullptr), 0);
    show(0, 400);
    EXPECT_EQ(wid_com_kb_root(WID_KB_STYLE_PIC), nullptr);
}

} // namespace

namespace {

// A solid picture of the keyboard's size.
pkgw::res solid(int16_t id, uint16_t w, uint16_t h, uint8_t r, uint8_t g, uint8_t b)
{
    pkgw::picture_src src{.id = id, .w = w, .h = h, .rgb = pkgw::bytes((size_t)w * h * 3)};
    for (size_t i = 0; i < (size_t)w * h; i++) {
        src.rgb[i * 3] = r;
        src.rgb[i * 3 + 1] = g;
        src.rgb[i * 3 + 2] = b;
    }
    return pkgw::picture(src);
}

bool reddish(uint16_t px)
{
    return (px >> 11) > 24 && ((px >> 5) & 0x3F) < 16 && (px & 0x1F) < 8;
}

bool bluish(uint16_t px)
{
    return (px >> 11) < 8 && ((px >> 5) & 0x3F) < 16 && (px & 0x1F) > 24;
}

// The keyboard picture at the keyboard's place; a held key shows the pressed picture over its rectangle
// only.
TEST_F(KbPic, HeldKeyShowsItsPartOfThePressedPicture)
{
    pkgw::package p = package();
    p.pictures.push_back(solid(0, 120, 60, 0, 0, 255));
    p.pictures.push_back(solid(1, 120, 60, 255, 0, 0));
    p.pages.push_back(page_of(page_rec("page0")));
    pkgw::kb_pic_rec k = layout(31);
    k.pic = 0;
    k.pic_pr = 1;
    p.pages.push_back({.widgets = {kb_pic_record(k)}});
    ASSERT_EQ(load(p), 0);
    show(0);
    ASSERT_EQ(wid_com_kb2_load(1, nullptr), 0);
    std::vector<uint16_t> f = frame();
    EXPECT_TRUE(bluish(at(f, 30, 80))) << std::hex << at(f, 30, 80);
    EXPECT_TRUE(bluish(at(f, 130, 85)));
    EXPECT_EQ(at(f, 10, 10), 0xFFFF) << "page 0 beside the keyboard";
    touch = {true, 30, 80};
    run(60);
    f = frame();
    EXPECT_TRUE(reddish(at(f, 30, 80))) << std::hex << at(f, 30, 80);
    EXPECT_TRUE(reddish(at(f, 21, 71)));
    EXPECT_TRUE(bluish(at(f, 45, 80))) << "the next key";
    EXPECT_TRUE(bluish(at(f, 30, 65))) << "above the key";
    touch.pressed = false;
    run(60);
}

// The record as raw bytes: a one-set keyboard at (8, 40), 64 x 32, text area at (10, 42), one key.
TEST_F(KbPic, RecordFromBytes)
{
    pkgw::bytes rec = {
        'k', 'b', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 0, 255, 1, // base
        8, 0, 40, 0, 64, 0, 32, 0,                                      // x, y, w, h
        0xFF, 0xFF, 0xFF, 0xFF,                                         // no pictures
        1, 0,                                                           // one key
        10, 0, 42, 0, 40, 0, 12, 0, 0xFF, 0xFF, 0, 0x00, 0xFF, 0x00, 0xF8, // text area, align left
        8, 0, 56, 0, 16, 0, 16, 0, '7', 'x', 'y',                       // key '7' at (8, 56)
    };
    pkgw::package p = package();
    p.pages.push_back(page_of(page_rec("page0")));
    p.pages.push_back({.widgets = {{.type = 30, .attr = rec}}});
    ASSERT_EQ(load(p), 0);
    show(0);
    ASSERT_EQ(wid_com_kb2_load(1, nullptr), 0);
    lv_area_t k = area_of(kb());
    EXPECT_EQ(k.x1, 8);
    EXPECT_EQ(k.y1, 40);
    EXPECT_EQ(lv_area_get_height(&k), 32);
    lv_area_t t = area_of(wid_com_kb_textarea(WID_KB_STYLE_PIC));
    EXPECT_EQ(t.x1, 10);
    EXPECT_EQ(t.y1, 42);
    lv_obj_t *ta = wid_com_kb_textarea(WID_KB_STYLE_PIC);
    EXPECT_EQ(lv_obj_get_style_text_align(ta, LV_PART_MAIN), LV_TEXT_ALIGN_LEFT);
    EXPECT_EQ(lv_obj_get_style_text_color(ta, LV_PART_MAIN).full, 0xFF00);
    // The cursor colour is the text area's own (the theme's focused cursor style goes over it).
    lv_style_value_t cursor{};
    ASSERT_EQ(lv_obj_get_local_style_prop(ta, LV_STYLE_BORDER_COLOR, &cursor, LV_PART_CURSOR), LV_RES_OK);
    EXPECT_EQ(cursor.color.full, 0xF800);
    click(12, 60);
    EXPECT_STREQ(ta_text(WID_KB_STYLE_PIC), "7");
    EXPECT_EQ(pkgw::kb_pic_record({.type = 30, .name = "kb", .x = 8, .y = 40, .w = 64, .h = 32,
                                   .ta = {.x = 10, .y = 42, .w = 40, .h = 12, .color = 0xFF00, .cursor_color = 0xF800},
                                   .keys = {{.x = 8, .y = 56, .w = 16, .h = 16, .code = '7', .caps = 'x', .set1 = 'y'}}})
                  .attr,
              rec)
        << "the writer's bytes";
}

} // namespace

namespace {

// Only widget 0's data is checked: a second picture keyboard on the page is not built from unchecked
// bytes (its count reaches past the block), and the page does not open.
TEST_F(KbPic, SecondKeyboardOnThePageIsNotBuilt)
{
    kb_pic_rec second = layout(30);
    second.keys.clear();
    second.key_count = 50;
    pkgw::package p = package();
    p.pages.push_back(page_of(page_rec("page0")));
    p.pages.push_back({.widgets = {kb_pic_record(layout(30)), kb_pic_record(second)}});
    ASSERT_EQ(load(p), 0);
    show(0);
    const uint32_t children = lv_obj_get_child_cnt(lv_scr_act());
    EXPECT_EQ(wid_com_kb2_load(1, nullptr), -1);
    EXPECT_EQ(lv_obj_get_child_cnt(lv_scr_act()), children);
}

} // namespace
