// The soft keyboard pages and the pop-up loaders on them.
#include <gtest/gtest.h>

#include "hmi/core/hmi_page_dis.h"
#include "hmi/wid/hmi_wid/wid_kb.h"
#include "support/fakes.h"
#include "support/log_lines.h"
#include "support/pkg_writer_txt.h"
#include "wid_kb/kb_page_env.h"

using kbpage::g_done;
using pagetest::channel2;
using pagetest::touch;
using pkgw::kb_soft_rec;
using pkgw::kb_soft_record;

namespace {

class KbSoft : public kbpage::KbPageEnv {
  protected:
    // The name of the record the open soft keyboard was built from.
    static std::string open_name()
    {
        lv_obj_t *root = wid_com_kb_root(WID_KB_STYLE_SOFT);
        const wid_base_attr_t *b = root != nullptr ? (const wid_base_attr_t *)lv_obj_get_user_data(root) : nullptr;
        return b != nullptr ? std::string(b->name) : std::string();
    }
};

TEST_F(KbSoft, NumberPadOpensOnTheTopLayerWithTheRequestAndConfirms)
{
    build({kb_soft_record({.type = 27, .x = 12, .y = 6})});
    wid_kb_req_t r = req("12", 1);
    ASSERT_EQ(wid_com_kb_num_load(&r), 0);
    lv_obj_t *root = wid_com_kb_root(WID_KB_STYLE_SOFT);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(lv_obj_get_parent(root), lv_layer_top());
    EXPECT_EQ(lv_obj_get_parent(wid_com_kb_textarea(WID_KB_STYLE_SOFT)), lv_obj_get_child(root, 0));
    EXPECT_STREQ(ta_text(WID_KB_STYLE_SOFT), "12");
    EXPECT_TRUE(lv_textarea_get_password_mode(wid_com_kb_textarea(WID_KB_STYLE_SOFT)));
    lv_area_t panel = area_of(lv_obj_get_child(root, 0));
    EXPECT_EQ(panel.x1, 12);
    EXPECT_EQ(panel.y1, 6);
    EXPECT_EQ(lv_obj_get_width(lv_obj_get_child(root, 0)), W * 40 / 100);
    soft_key("3");
    soft_key(LV_SYMBOL_NEW_LINE);
    ASSERT_EQ(g_done.size(), 1u);
    EXPECT_EQ(g_done[0].target, target_);
    EXPECT_EQ(g_done[0].text, "123");
    EXPECT_EQ(wid_com_kb_root(WID_KB_STYLE_SOFT), nullptr);
    EXPECT_EQ(lv_obj_get_child_cnt(lv_layer_top()), 0u);
    EXPECT_EQ(lv_wid_keyboard_get_state(), nullptr);
}

// Esc and the close buttons close without done; so does confirming without a request.
TEST_F(KbSoft, CloseWithoutDone)
{
    build({kb_soft_record({.type = 27}), kb_soft_record({.type = 28}), kb_soft_record({.type = 36})});
    wid_kb_req_t r = req();
    ASSERT_EQ(wid_com_kb_num_load(&r), 0);
    soft_key("Esc");
    EXPECT_EQ(wid_com_kb_root(WID_KB_STYLE_SOFT), nullptr);
    for (int (*load)(const wid_kb_req_t *) : {wid_com_kb_num_load, wid_com_kb_full_load, wid_com_kb_eng_load}) {
        ASSERT_EQ(load(&r), 0);
        lv_obj_t *root = wid_com_kb_root(WID_KB_STYLE_SOFT);
        lv_obj_t *parent = load == wid_com_kb_num_load ? lv_obj_get_child(root, 0) : root;
        lv_obj_t *btn = lv_obj_get_child(parent, (int32_t)lv_obj_get_child_cnt(parent) - 1);
        lv_event_send(btn, LV_EVENT_CLICKED, nullptr);
        EXPECT_EQ(wid_com_kb_root(WID_KB_STYLE_SOFT), nullptr);
    }
    ASSERT_EQ(wid_com_kb_eng_load(nullptr), 0);
    soft_key(LV_SYMBOL_OK);
    EXPECT_EQ(wid_com_kb_root(WID_KB_STYLE_SOFT), nullptr);
    EXPECT_TRUE(g_done.empty());
}

TEST_F(KbSoft, FullKeyboardConfirmsWithOkAndFallsBackToTheBuiltInFont)
{
    build({kb_soft_record({.type = 28, .font = 7})});
    log_lines::capture log;
    wid_kb_req_t r = req("a");
    ASSERT_EQ(wid_com_kb_full_load(&r), 0);
    EXPECT_TRUE(log.has("no project font 7"));
    ASSERT_NE(lv_wid_keyboard_get_state(), nullptr);
    EXPECT_EQ(lv_wid_keyboard_get_state()->font, &lv_font_montserrat_14);
    EXPECT_EQ(lv_wid_keyboard_get_state()->setting, LV_WID_KB_SETTING_PINYIN);
    soft_key("ABC");
    soft_key("B");
    soft_key(LV_SYMBOL_OK);
    ASSERT_EQ(g_done.size(), 1u);
    EXPECT_EQ(g_done[0].text, "aB");
}

// "English" does nothing on kb_eng; the keys take 65 % of the height upright, 40 % turned.
TEST_F(KbSoft, EnglishKeyboardLayoutByOrientation)
{
    struct row {
        uint8_t dir;
        int pct;
    };
    for (row c : {row{0, 65}, row{1, 40}}) {
        SCOPED_TRACE(c.dir);
        unload();
        build({kb_soft_record({.type = 36})}, pkgw::config{.dir = c.dir});
        ASSERT_EQ(wid_com_kb_eng_load(nullptr), 0);
        lv_obj_t *kb = soft_kb();
        lv_obj_update_layout(kb);
        EXPECT_EQ(lv_obj_get_height(kb), lv_obj_get_height(wid_com_kb_root(WID_KB_STYLE_SOFT)) * c.pct / 100);
        soft_key("English");
        EXPECT_EQ(((lv_keyboard_t *)kb)->mode, LV_WID_KB_MODE_LOWER);
        EXPECT_EQ(lv_wid_keyboard_get_state()->setting, LV_WID_KB_SETTING_ENGLISH);
        lv_obj_del(wid_com_kb_root(WID_KB_STYLE_SOFT));
    }
}

TEST_F(KbSoft, NumberPadIsDraggedByItsPanel)
{
    build({kb_soft_record({.type = 27, .x = 10, .y = 10})});
    ASSERT_EQ(wid_com_kb_num_load(nullptr), 0);
    lv_obj_t *panel = lv_obj_get_child(wid_com_kb_root(WID_KB_STYLE_SOFT), 0);
    // Just inside the panel's top pad, above the text area.
    touch = {true, 40, 12};
    run(60);
    touch.x = 50;
    touch.y = 20;
    run(60);
    touch.pressed = false;
    run(60);
    lv_area_t a = area_of(panel);
    EXPECT_EQ(a.x1, 20);
    EXPECT_EQ(a.y1, 18);
}

// The first page of the type wins, for loaders and page switches; pages without widgets never match.
TEST_F(KbSoft, FirstPageOfTheTypeWins)
{
    pkgw::package p = package();
    p.pages.push_back(page_of(page_rec("page0")));
    p.pages.push_back({});
    p.pages.push_back({.widgets = {kb_soft_record({.type = 27, .name = "first"})}});
    p.pages.push_back({.widgets = {kb_soft_record({.type = 27, .name = "second"})}});
    ASSERT_EQ(load(p), 0);
    show(0);
    const std::string pid = channel2;
    show(3);
    EXPECT_EQ(open_name(), "first");
    EXPECT_EQ(hmi_page_get_shown(), 0);
    EXPECT_EQ(channel2, pid) << "no -pid for a keyboard";
    // A second switch changes nothing.
    lv_obj_t *root = wid_com_kb_root(WID_KB_STYLE_SOFT);
    log_lines::capture log;
    show(2);
    EXPECT_EQ(wid_com_kb_root(WID_KB_STYLE_SOFT), root);
    EXPECT_EQ(lv_obj_get_child_cnt(lv_layer_top()), 1u);
    EXPECT_TRUE(log.has("is open"));
    // A page switch to an ordinary page takes it away with the top layer.
    show(0, 400);
    EXPECT_EQ(wid_com_kb_root(WID_KB_STYLE_SOFT), nullptr);
}

TEST_F(KbSoft, NoPageOfTheTypeOrNoWidgets)
{
    pkgw::package p = package();
    p.pages.push_back(page_of(page_rec("page0")));
    p.pages.push_back({});
    ASSERT_EQ(load(p), 0);
    log_lines::capture log;
    EXPECT_EQ(wid_com_kb_num_load(nullptr), -1);
    EXPECT_EQ(wid_com_kb_full_load(nullptr), -1);
    EXPECT_TRUE(log.has("not wid kb!!"));
    EXPECT_EQ(wid_com_kb2_load(0, nullptr), -1);
    EXPECT_EQ(wid_com_kb2_load(1, nullptr), -1);
    EXPECT_TRUE(log.has("page 1: no widgets"));
    EXPECT_EQ(wid_com_kb2_load(9, nullptr), -1);
}

// Every allocation of the load failing in turn: -1, nothing on screen, the pool back (tear-down).
TEST_F(KbSoft, AllocationFailures)
{
    build({kb_soft_record({.type = 28})});
    wid_kb_req_t r = req();
    for (int nth = 1;; nth++) {
        SCOPED_TRACE(nth);
        int res;
        {
            fakes::alloc_failure fail(nth);
            res = wid_com_kb_full_load(&r);
            if (res == 0 && fail.count() < nth) {
                break;
            }
        }
        EXPECT_EQ(res, -1);
        EXPECT_EQ(lv_obj_get_child_cnt(lv_layer_top()), 0u);
        EXPECT_EQ(wid_com_kb_root(WID_KB_STYLE_SOFT), nullptr);
        if (res == 0) {
            lv_obj_del(wid_com_kb_root(WID_KB_STYLE_SOFT));
        }
        ASSERT_LT(nth, 20);
    }
    lv_obj_del(wid_com_kb_root(WID_KB_STYLE_SOFT));
}

// done opening the next keyboard of the style finds the style free.
TEST_F(KbSoft, ChainOfKeyboards)
{
    build({kb_soft_record({.type = 27}), kb_soft_record({.type = 36})});
    static int chained;
    chained = 99;
    kbpage::g_done_then = [] {
        kbpage::g_done_then = nullptr;
        wid_kb_req_t next{"b", 8, 0, kbpage::g_done.back().target, kbpage::done_cb};
        chained = wid_com_kb_eng_load(&next);
    };
    wid_kb_req_t r = req("1");
    ASSERT_EQ(wid_com_kb_num_load(&r), 0);
    soft_key(LV_SYMBOL_NEW_LINE);
    EXPECT_EQ(chained, 0);
    EXPECT_STREQ(ta_text(WID_KB_STYLE_SOFT), "b");
    soft_key(LV_SYMBOL_OK);
    ASSERT_EQ(g_done.size(), 2u);
    EXPECT_EQ(g_done[1].text, "b");
    EXPECT_EQ(lv_obj_get_child_cnt(lv_layer_top()), 0u);
}

TEST_F(KbSoft, DeletedTargetGetsNoResult)
{
    build({kb_soft_record({.type = 36})});
    wid_kb_req_t r = req("x");
    ASSERT_EQ(wid_com_kb_eng_load(&r), 0);
    lv_obj_del(target_);
    soft_key(LV_SYMBOL_OK);
    EXPECT_TRUE(g_done.empty());
    EXPECT_EQ(wid_com_kb_root(WID_KB_STYLE_SOFT), nullptr);
}

// The release handler of the target goes with the keyboard: deleting the target later is quiet.
TEST_F(KbSoft, TargetOutlivesTheKeyboard)
{
    build({kb_soft_record({.type = 36})});
    wid_kb_req_t r = req("x");
    ASSERT_EQ(wid_com_kb_eng_load(&r), 0);
    soft_key(LV_SYMBOL_OK);
    ASSERT_EQ(g_done.size(), 1u);
    EXPECT_FALSE(lv_obj_remove_event_cb(target_, nullptr));
    lv_obj_del(target_);
}

TEST_F(KbSoft, TearDownWithAKeyboardOpenReturnsThePool)
{
    build({kb_soft_record({.type = 28})});
    wid_kb_req_t r = req();
    ASSERT_EQ(wid_com_kb_full_load(&r), 0);
}

} // namespace

namespace {

// An overlay switch leaves the old overlay's objects inert (close 0) or deletes them (close 1) while the
// keyboard stays: an inert target still gets the result (its own handler finds no record), a deleted
// one gets nothing.
TEST_F(KbSoft, TargetInertOrDeletedByOverlaySwitches)
{
    for (uint8_t close : {0, 1}) {
        SCOPED_TRACE((int)close);
        unload();
        pkgw::package p = package();
        p.pages.push_back(page_of(page_rec("page0")));
        for (const char *name : {"ov1", "ov2"}) {
            pkgw::page_rec r = page_rec(name);
            r.overlay = 1;
            r.close = close;
            r.w = 60;
            r.h = 40;
            p.pages.push_back(page_of(r));
        }
        p.pages.push_back({.widgets = {kb_soft_record({.type = 36})}});
        ASSERT_EQ(load(p), 0);
        show(0);
        show(1);
        lv_obj_t *target = hmi_page_get_cur()->wid_obj[0];
        ASSERT_NE(target, nullptr);
        wid_kb_req_t r{"t", 8, 0, target, kbpage::done_cb};
        ASSERT_EQ(wid_com_kb_eng_load(&r), 0);
        show(2);
        ASSERT_NE(wid_com_kb_root(WID_KB_STYLE_SOFT), nullptr);
        soft_key(LV_SYMBOL_OK);
        EXPECT_EQ(wid_com_kb_root(WID_KB_STYLE_SOFT), nullptr);
        if (close) {
            EXPECT_TRUE(g_done.empty());
        } else {
            ASSERT_EQ(g_done.size(), 1u);
            EXPECT_EQ(lv_obj_get_user_data(g_done[0].target), nullptr) << "inert";
        }
        g_done.clear();
    }
}

} // namespace

namespace {

// A create slot that fails (the one soft keyboard exists elsewhere) leaves nothing: -1, a line, no object on
// the top layer, the record released (tear-down checks the pool).
TEST_F(KbSoft, FailedBuildLeavesNothing)
{
    build({kb_soft_record({.type = 36}), kb_soft_record({.type = 27})});
    lv_obj_t *other = lv_wid_keyboard_create(lv_scr_act(), 0, nullptr);
    ASSERT_NE(other, nullptr);
    log_lines::capture log;
    for (int (*load)(const wid_kb_req_t *) : {wid_com_kb_eng_load, wid_com_kb_num_load}) {
        wid_kb_req_t r = req();
        EXPECT_EQ(load(&r), -1);
        EXPECT_EQ(lv_obj_get_child_cnt(lv_layer_top()), 0u);
        EXPECT_EQ(wid_com_kb_root(WID_KB_STYLE_SOFT), nullptr);
    }
    EXPECT_TRUE(log.has("cannot be built"));
    lv_obj_del(other);
    EXPECT_EQ(wid_com_kb_eng_load(nullptr), 0);
}

// A keyboard still open when the page display goes down is closed then, while the package is open: the
// records of its page (here a text beside the pad) are all released, none is left for a later deletion.
TEST_F(KbSoft, AnOpenKeyboardIsReleasedWhenThePageDisplayGoesDown)
{
    pkgw::package p = package();
    p.pages.push_back(page_of(page_rec("page0")));
    p.pages.push_back({.widgets = {kb_soft_record({.type = 27}),
                                   pkgw::txt_record({.box = {.name = "t", .id = 1}, .text = "abc"})}});
    ASSERT_EQ(load(p), 0);
    show(0);
    wid_kb_req_t r = {"12", 16, 0, nullptr, kbpage::done_cb};
    ASSERT_EQ(wid_com_kb_num_load(&r), 0);
    ASSERT_NE(wid_com_kb_root(WID_KB_STYLE_SOFT), nullptr);
    unload();
    EXPECT_EQ(wid_com_kb_root(WID_KB_STYLE_SOFT), nullptr);
    plain_screen();
    EXPECT_EQ(qel_mem_get_block_count(), blocks_before_);
}

} // namespace
