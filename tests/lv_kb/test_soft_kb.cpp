/**
 * @file test_soft_kb.cpp
 * The soft keyboard: modes by key and setting, pinyin typing and candidates, both encodings, lifetime.
 */
#include <string>
#include <vector>

#include "hmi/wid/lv_wid/lv_wid_keyboard.h"
#include "hmi/wid/lv_wid/pinyin/pinyin.h"
#include "kb_env.h"
#include "support/fakes.h"
#include "lv_driver/lvgl_port_txt_enc.h"

using kbtest::key_id;

namespace {

// Drives the on-screen keyboard through key events and pointer clicks, and checks what reaches the
// edited text, the pinyin input and the candidate list. The fixture's make builds a keyboard and a
// text area; key then presses a button by its label, and the small readers look into the
// keyboard's shared state. That state exists only while a keyboard does, so make, or a direct
// create, has to come first. Several tests also compare memory pool use with a baseline to catch
// leaks.
const char PROMPT[] = "拼音:";

/* The candidate text the pop-up shows for a candidate string of w bytes a character. */
std::string cand_text(const char *cands, size_t w)
{
    // Each candidate is followed by one space, so candidate i stands at character position 2 * i
    // and its space at 2 * i + 1. The picking tests rely on this. An empty list still gives the
    // two line breaks.
    std::string s;
    for (size_t i = 0; cands[i] != '\0'; i += w)
        s += std::string(cands + i, w) + " ";
    return s + "\n\n";
}

// Fixture that owns at most one keyboard at a time. A test that deletes the keyboard itself must
// set kb to null, or TearDown deletes it again.
class SoftKb : public wtest::WidgetEnv {
  protected:
    void SetUp() override
    {
        WidgetEnv::SetUp();
        lv_txt_enc_utf8_install();
        /* The screen's child list is kept once made. */
        lv_obj_del(lv_obj_create(scr));
        // Taken after the warm-up above, so the screen's one-off allocation doesn't show up later
        // as a leak.
        pool_before = kbtest::pool_used();
    }

    void TearDown() override
    {
        if (kb)
            lv_obj_del(kb);
        // The encoding is global to LVGL, and the GBK test changes it; without this the next test
        // would inherit two-byte decoding.
        lv_txt_enc_utf8_install();
        WidgetEnv::TearDown();
    }

    // encoding is 0 for UTF-8 and 1 for GBK; setting is 0 for English, 1 for pinyin and 2 for
    // numbers.
    void make(u8 encoding, u8 setting)
    {
        kb = lv_wid_keyboard_create(scr, encoding, &lv_font_montserrat_14);
        ASSERT_NE(kb, nullptr);
        ta = lv_textarea_create(scr);
        lv_obj_set_size(ta, 200, 40);
        lv_wid_keyboard_set_mode(setting);
        lv_wid_keyboard_set_textarea(kb, ta);
        // The recorders are attached last, so events sent during the set-up above aren't recorded.
        lv_obj_add_event_cb(kb, wtest::record_cb, LV_EVENT_ALL, nullptr);
        lv_obj_add_event_cb(ta, wtest::record_cb, LV_EVENT_ALL, nullptr);
    }

    void key(const std::string &txt)
    {
        // Searches the map shown at the moment, so a label is found only in a mode that has it,
        // and its bytes must be in the keyboard's encoding.
        uint16_t id = key_id(kb, txt);
        ASSERT_NE(id, LV_BTNMATRIX_BTN_NONE) << "no key " << txt;
        kbtest::send_key(kb, id);
    }

    const lv_wid_keyboard_state_t *st() const
    {
        // Null when no keyboard exists; the readers below dereference it unchecked.
        return lv_wid_keyboard_get_state();
    }
    u8 mode() const
    {
        // Reads the mode through the stock keyboard struct, which requires the widget's own object
        // to begin with the same layout.
        return ((lv_keyboard_t *)kb)->mode;
    }
    std::string ta_text() const
    {
        return lv_textarea_get_text(ta);
    }
    std::string pinyin_text() const
    {
        return lv_textarea_get_text(st()->pinyin_ta);
    }
    std::string cand_shown() const
    {
        return lv_textarea_get_text(st()->cand_ta);
    }
    bool popup_hidden() const
    {
        return lv_obj_has_flag(st()->popup, LV_OBJ_FLAG_HIDDEN);
    }

    /* A click on the candidate area with its cursor at character pos. */
    void pick_at(uint32_t pos)
    {
        // The event carries no pointer data, so the cursor has to be placed first: it is what
        // tells the handler which candidate was meant.
        lv_textarea_set_cursor_pos(st()->cand_ta, (int32_t)pos);
        lv_event_send(st()->cand_ta, LV_EVENT_CLICKED, nullptr);
    }

    lv_obj_t *kb = nullptr;
    lv_obj_t *ta = nullptr;
    uint32_t pool_before = 0;
};

} // namespace

TEST_F(SoftKb, ModesByKeyAndSetting)
{
    // Keys are pressed in order after the setting is applied. "English" depends on the setting:
    // under 1 it leads back to pinyin, under 0 the keyboard stays in lower case. popup_state is 0
    // for hidden, 1 for the one-line panel and 2 for the expanded one.
    const struct {
        u8 setting;
        std::vector<std::string> keys;
        u8 mode;
        u8 popup_state;
        const char *first_key; /* of the map shown */
    } cases[] = {
        {0, {}, LV_WID_KB_MODE_LOWER, 0, "1#"},
        {0, {"English"}, LV_WID_KB_MODE_LOWER, 0, "1#"},
        {1, {}, LV_WID_KB_MODE_PINYIN, 1, "1#"},
        {2, {}, LV_WID_KB_MODE_NUMBER, 0, "1"},
        {0, {"ABC"}, LV_WID_KB_MODE_UPPER, 0, "1#"},
        {0, {"ABC", "abc"}, LV_WID_KB_MODE_LOWER, 0, "1#"},
        {0, {"1#"}, LV_WID_KB_MODE_SYMBOL, 0, "1"},
        {1, {"1#"}, LV_WID_KB_MODE_CN_SYMBOL, 1, "1"},
        {1, {"1#", "abc"}, LV_WID_KB_MODE_LOWER, 0, "1#"},
        {1, {"简体拼音"}, LV_WID_KB_MODE_LOWER, 0, "1#"},
        {1, {"简体拼音", "English"}, LV_WID_KB_MODE_PINYIN, 1, "1#"},
        {1, {"ABC", "English"}, LV_WID_KB_MODE_PINYIN, 1, "1#"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys) + " setting " + std::to_string(c.setting));
        make(0, c.setting);
        for (const auto &k : c.keys)
            key(k);
        EXPECT_EQ(mode(), c.mode);
        EXPECT_EQ(st()->popup_state, c.popup_state);
        EXPECT_EQ(popup_hidden(), c.popup_state == 0);
        EXPECT_STREQ(lv_btnmatrix_get_btn_text(kb, 0), c.first_key);
        if (c.mode == LV_WID_KB_MODE_PINYIN) {
            EXPECT_EQ(pinyin_text(), PROMPT);
        }
        // Needed before the next turn, since a second keyboard is refused while one lives.
        lv_obj_del(kb);
        lv_obj_del(ta);
        kb = nullptr;
    }
    // After twelve rounds of building and deleting, a leak in any of the modes would show here.
    EXPECT_EQ(kbtest::pool_used(), pool_before);
}

TEST_F(SoftKb, ControlMapsFollowTheMode)
{
    make(0, 0);
    const lv_btnmatrix_t *m = (const lv_btnmatrix_t *)kb;
    // The four rows of the letter map. Index 11 is therefore the last key of the first row, and 12
    // + 11 + 12 = 35 the first key of the bottom row.
    ASSERT_EQ(m->btn_cnt, 12 + 11 + 12 + 5);
    // The low bits hold the key's relative width, here 5 units, and the rest are behaviour flags.
    EXPECT_EQ(m->ctrl_bits[0], LV_KEYBOARD_CTRL_BTN_FLAGS | 5);
    EXPECT_EQ(m->ctrl_bits[11], LV_BTNMATRIX_CTRL_CHECKED | 7);
    EXPECT_EQ(m->ctrl_bits[35], LV_KEYBOARD_CTRL_BTN_FLAGS | 3); /* "English" */
    lv_wid_keyboard_set_mode(LV_WID_KB_SETTING_NUMBER);
    ASSERT_EQ(m->btn_cnt, 4 + 5 + 4 + 4);
    // 4 + 5 + 4 = 13 keys precede the bottom row, so index 12 ends the third one. Labels and
    // control bits must change together, or keys would get the widths and flags of another map.
    EXPECT_STREQ(lv_btnmatrix_get_btn_text(kb, 12), "Esc");
    EXPECT_EQ(m->ctrl_bits[12], LV_KEYBOARD_CTRL_BTN_FLAGS | 2);
    EXPECT_EQ(m->ctrl_bits[3], 2);
}

TEST_F(SoftKb, TypingPinyin)
{
    make(0, 1);
    key("n");
    EXPECT_EQ(pinyin_text(), "n");
    // One letter already lists the candidates of the first syllable that begins with it.
    EXPECT_EQ(cand_shown(), cand_text(pinyin_find_utf8("na", nullptr), 3));
    key("i");
    EXPECT_EQ(pinyin_text(), "ni");
    EXPECT_EQ(cand_shown(), cand_text(pinyin_find_utf8("ni", nullptr), 3));
    key("h");
    EXPECT_EQ(pinyin_text(), "nih");
    // A spelling without a match clears the area completely, unlike the two line breaks left when
    // the input starts again.
    EXPECT_EQ(cand_shown(), "");
    EXPECT_EQ(st()->cand, nullptr);
    // "nih" takes a, o and q to reach six letters; w is the one refused.
    for (const char *l : {"a", "o", "q", "w"})
        key(l);
    EXPECT_EQ(pinyin_text(), "nihaoq"); /* the seventh letter is refused */
    EXPECT_EQ(ta_text(), "");
    /* Punctuation and space go to the text being edited. */
    for (const char *k : {" ", "。", "，", "_", "-"})
        key(k);
    EXPECT_EQ(ta_text(), " 。，_-");
    EXPECT_EQ(pinyin_text(), "nihaoq");
}

TEST_F(SoftKb, BackspaceInPinyin)
{
    make(0, 1);
    // Backspace has two targets: the edited text while the prompt is shown, and the typed letters
    // otherwise. The steps below cross from one to the other and back.
    lv_textarea_set_text(ta, "ab");
    key(LV_SYMBOL_BACKSPACE); /* prompt shown: the text loses a character */
    EXPECT_EQ(ta_text(), "a");
    EXPECT_EQ(pinyin_text(), PROMPT);
    key("z");
    key("h");
    EXPECT_EQ(cand_shown(), cand_text(pinyin_find_utf8("zha", nullptr), 3));
    key(LV_SYMBOL_BACKSPACE);
    // The list is looked up again after each removal, so it goes from that of "zha" to that of
    // "za".
    EXPECT_EQ(pinyin_text(), "z");
    EXPECT_EQ(cand_shown(), cand_text(pinyin_find_utf8("za", nullptr), 3));
    key(LV_SYMBOL_BACKSPACE); /* emptied: the pinyin input starts again */
    EXPECT_EQ(pinyin_text(), PROMPT);
    EXPECT_EQ(cand_shown(), "\n\n");
    EXPECT_EQ(ta_text(), "a");
    key(LV_SYMBOL_BACKSPACE);
    EXPECT_EQ(ta_text(), "");
    /* In English modes backspace edits the text directly. */
    lv_textarea_set_text(ta, "xy");
    // Under the pinyin setting this key switches to the lower-case English map.
    key("简体拼音");
    key(LV_SYMBOL_BACKSPACE);
    EXPECT_EQ(ta_text(), "x");
}

TEST_F(SoftKb, CandidatePicks)
{
    make(0, 1);
    key("n");
    key("i");
    const char *ni = pinyin_find_utf8("ni", nullptr);
    i32 count = 0;
    pinyin_find_utf8("ni", &count);
    // Even positions are candidates: position 4 is candidate 2, at byte 2 * 3 = 6. Position 3 is
    // the space after candidate 1 and adds nothing, as does the line break at 2 * count. The last
    // candidate is at 2 * count - 2.
    const struct {
        uint32_t pos;
        std::string added;
    } cases[] = {
        {0, std::string(ni, 3)},
        {4, std::string(ni + 6, 3)},
        {3, ""},
        {(uint32_t)(2 * count), ""}, /* the line break after the last candidate */
        {(uint32_t)(2 * count - 2), std::string(ni + 3 * (count - 1), 3)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pos);
        lv_textarea_set_text(ta, "");
        // A pick empties this area, so the letters are put back to give each case the same start.
        lv_textarea_set_text(st()->pinyin_ta, "ni");
        pick_at(c.pos);
        EXPECT_EQ(ta_text(), c.added);
        EXPECT_EQ(pinyin_text(), ""); /* the pinyin area empties, the list stays */
        EXPECT_EQ(cand_shown(), cand_text(ni, 3));
    }
}

TEST_F(SoftKb, PickByPointer)
{
    make(0, 1);
    key("n");
    key("i");
    // Coordinates are computed lazily by LVGL; without this the click would aim at stale
    // positions.
    lv_obj_update_layout(scr);
    /* The test font has no glyphs for the candidates: the first one starts at the area's left edge. */
    lv_area_t a;
    lv_obj_get_coords(st()->cand_ta, &a);
    click(a.x1, (lv_coord_t)((a.y1 + a.y2) / 2));
    EXPECT_EQ(ta_text(), std::string(pinyin_find_utf8("ni", nullptr), 3));
}

TEST_F(SoftKb, ExpandButton)
{
    make(0, 1);
    lv_obj_update_layout(scr);
    // The collapsed panel is one text line plus 14 pixels.
    lv_coord_t h = (lv_coord_t)(lv_font_get_line_height(&lv_font_montserrat_14) + 14);
    EXPECT_EQ(lv_obj_get_height(st()->popup), h);
    lv_obj_t *btn = lv_obj_get_parent(st()->toggle_label);
    lv_event_send(btn, LV_EVENT_CLICKED, nullptr);
    lv_obj_update_layout(scr);
    EXPECT_EQ(st()->popup_state, 2);
    EXPECT_STREQ(lv_label_get_text(st()->toggle_label), LV_SYMBOL_UP);
    // Expanding adds the keyboard's height below the first line, so the panel's top stays where it
    // was.
    EXPECT_EQ(lv_obj_get_height(st()->popup), lv_obj_get_height(kb) + h);
    EXPECT_FALSE(lv_textarea_get_one_line(st()->cand_ta));
    /* The expanded list covers the keys: the panel starts above them and reaches their bottom. */
    EXPECT_EQ(lv_obj_get_y(st()->popup) + lv_obj_get_height(st()->popup), lv_obj_get_y(kb) + lv_obj_get_height(kb));
    lv_event_send(btn, LV_EVENT_CLICKED, nullptr);
    lv_obj_update_layout(scr);
    EXPECT_EQ(st()->popup_state, 1);
    EXPECT_STREQ(lv_label_get_text(st()->toggle_label), LV_SYMBOL_DOWN);
    EXPECT_EQ(lv_obj_get_height(st()->popup), h);
    EXPECT_TRUE(lv_textarea_get_one_line(st()->cand_ta));
}

TEST_F(SoftKb, PopupSitsAboveTheKeys)
{
    make(0, 1);
    lv_obj_update_layout(scr);
    EXPECT_EQ(lv_obj_get_y(kb) + lv_obj_get_height(kb), H);
    EXPECT_EQ(lv_obj_get_y(st()->popup) + lv_obj_get_height(st()->popup), lv_obj_get_y(kb));
    /* A keyboard of another height moves its pop-up with it. */
    lv_obj_set_height(kb, 100);
    lv_obj_update_layout(scr);
    // The keyboard keeps its bottom at the screen edge, so at height 100 its top, and with it the
    // panel's bottom, is at H - 100.
    EXPECT_EQ(lv_obj_get_y(st()->popup) + lv_obj_get_height(st()->popup), H - 100);
}

TEST_F(SoftKb, CancelAndReady)
{
    make(0, 2);
    key("Esc");
    // Both the keyboard and its text area must get the event, since a program may listen on
    // either.
    EXPECT_EQ(wtest::count_events(kb, LV_EVENT_CANCEL), 1);
    EXPECT_EQ(wtest::count_events(ta, LV_EVENT_CANCEL), 1);
    EXPECT_TRUE(popup_hidden());
    lv_wid_keyboard_set_mode(LV_WID_KB_SETTING_PINYIN);
    EXPECT_FALSE(popup_hidden());
    key(LV_SYMBOL_OK);
    EXPECT_EQ(wtest::count_events(kb, LV_EVENT_READY), 1);
    EXPECT_EQ(wtest::count_events(ta, LV_EVENT_READY), 1);
    /* A one-line text area takes the new-line key as READY. */
    lv_textarea_set_one_line(ta, true);
    key(LV_SYMBOL_NEW_LINE);
    // The count runs on from the OK key above, so 2 means one new event.
    EXPECT_EQ(wtest::count_events(ta, LV_EVENT_READY), 2);
    EXPECT_EQ(ta_text(), "");
}

TEST_F(SoftKb, NumberPadEdits)
{
    make(0, 2);
    // "12" with the cursor moved left is 1|2. The sign goes to the front without disturbing the
    // cursor, so 5 lands between the digits (-152), and the right key steps past the 2 before the
    // dot.
    for (const char *k : {"1", "2", LV_SYMBOL_LEFT, "+/-", "5", LV_SYMBOL_RIGHT, "."})
        key(k);
    EXPECT_EQ(ta_text(), "-152.");
    key("+/-");
    EXPECT_EQ(ta_text(), "+152.");
    key(LV_SYMBOL_BACKSPACE);
    EXPECT_EQ(ta_text(), "+152");
}

TEST_F(SoftKb, GbkSet)
{
    // Comes before make, so that the text areas handle two-byte characters from their first text
    // on.
    lvgl_port_txt_enc_dbcs_install();
    make(1, 1);
    EXPECT_EQ(pinyin_text(), "\xC6\xB4\xD2\xF4:");
    EXPECT_EQ(key_id(kb, "\xBC\xF2\xCC\xE5\xC6\xB4\xD2\xF4"), 35);
    key("n");
    key("i");
    const char *ni = pinyin_find_gbk("ni", nullptr);
    EXPECT_EQ(cand_shown(), cand_text(ni, 2));
    // Position 2 is the second candidate as in UTF-8, but its bytes now start at 2 instead of 3.
    pick_at(2);
    EXPECT_EQ(ta_text(), std::string(ni + 2, 2));
    key("\xA1\xA3"); /* 。 */
    EXPECT_EQ(ta_text(), std::string(ni + 2, 2) + "\xA1\xA3");
    key("\xF9\xDA"); /* backspace: the pinyin area is empty after the pick, so it starts again */
    EXPECT_EQ(pinyin_text(), "\xC6\xB4\xD2\xF4:");
    // With the prompt back, this press reaches the edited text and must remove both bytes of the
    // full stop as one character.
    key("\xF9\xDA");
    EXPECT_EQ(ta_text(), std::string(ni + 2, 2));
    key("\xF9\xA4");
    EXPECT_EQ(wtest::count_events(ta, LV_EVENT_READY), 1);
    /* The Chinese symbols in GBK, English modes on the shared maps. */
    key("1#");
    EXPECT_EQ(mode(), LV_WID_KB_MODE_CN_SYMBOL);
    key("\xA3\xA4"); /* ￥ */
    EXPECT_EQ(ta_text(), std::string(ni + 2, 2) + "\xA3\xA4");
    key("abc");
    key(LV_SYMBOL_BACKSPACE);
    EXPECT_EQ(ta_text(), std::string(ni + 2, 2));
}

TEST_F(SoftKb, OneAtATime)
{
    make(0, 0);
    // Refused because the first keyboard is still alive; deleting it clears the state and makes
    // room for another.
    EXPECT_EQ(lv_wid_keyboard_create(scr, 0, nullptr), nullptr);
    lv_obj_del(kb);
    kb = nullptr;
    EXPECT_EQ(lv_wid_keyboard_get_state(), nullptr);
    lv_wid_keyboard_set_mode(1); /* no keyboard: nothing */
    kb = lv_wid_keyboard_create(scr, 0, nullptr);
    ASSERT_NE(kb, nullptr);
    // A null font falls back to LVGL's default.
    EXPECT_EQ(lv_wid_keyboard_get_state()->font, LV_FONT_DEFAULT);
    EXPECT_EQ(lv_wid_keyboard_get_state()->kb, kb);
    EXPECT_EQ(lv_obj_get_group(kb), nullptr);
}

TEST_F(SoftKb, ThemeStylesItAsAKeyboard)
{
    make(0, 0);
    // A stock keyboard serves as the reference, so the test holds for whatever values the theme
    // uses. It isn't subject to the one-keyboard limit.
    lv_obj_t *ref = lv_keyboard_create(scr);
    EXPECT_EQ(lv_obj_get_style_pad_row(kb, LV_PART_MAIN), lv_obj_get_style_pad_row(ref, LV_PART_MAIN));
    EXPECT_EQ(lv_obj_get_style_pad_top(kb, LV_PART_MAIN), lv_obj_get_style_pad_top(ref, LV_PART_MAIN));
    EXPECT_EQ(lv_obj_get_style_radius(kb, LV_PART_ITEMS), lv_obj_get_style_radius(ref, LV_PART_ITEMS));
    EXPECT_EQ(lv_obj_get_style_bg_color(kb, LV_PART_ITEMS).full, lv_obj_get_style_bg_color(ref, LV_PART_ITEMS).full);
    EXPECT_EQ(lv_obj_get_class(kb), &lv_wid_keyboard_class);
    lv_obj_del(ref);
}

/* OK with the pop-up shown, whose handler deletes the screen holding keyboard and pop-up. */
TEST_F(SoftKb, ReadyDeletesEverything)
{
    // Everything hangs on a container instead of the screen, so the handler can delete it all and
    // the pool can return to its baseline.
    lv_obj_t *root = lv_obj_create(scr);
    lv_obj_set_size(root, W, H);
    kb = lv_wid_keyboard_create(root, 0, nullptr);
    ASSERT_NE(kb, nullptr);
    ta = lv_textarea_create(root);
    lv_wid_keyboard_set_mode(1);
    lv_wid_keyboard_set_textarea(kb, ta);
    key("n");
    lv_obj_add_event_cb(
        kb, [](lv_event_t *e) { lv_obj_del((lv_obj_t *)lv_event_get_user_data(e)); }, LV_EVENT_READY, root);
    // The keyboard is deleted while its own event is still being handled, so the widget mustn't
    // touch itself or the pop-up once the event returns.
    key(LV_SYMBOL_OK);
    // The pointer is dangling now; TearDown must not see it.
    kb = nullptr;
    EXPECT_EQ(lv_wid_keyboard_get_state(), nullptr);
    EXPECT_EQ(kbtest::pool_used(), pool_before);
}

TEST_F(SoftKb, LookupFoldsCase)
{
    // These compare pointers, so the result must be the very table entry. The raw lookup rejects
    // "Ni", so the folding of case and the dropping of "-" happen in the keyboard's wrapper.
    EXPECT_EQ(lv_wid_keyboard_pinyin_lookup("Ni", 0), pinyin_find_utf8("ni", nullptr));
    EXPECT_EQ(lv_wid_keyboard_pinyin_lookup("n-i", 1), pinyin_find_gbk("ni", nullptr));
    EXPECT_EQ(lv_wid_keyboard_pinyin_lookup("nih", 0), nullptr);
    EXPECT_EQ(lv_wid_keyboard_pinyin_lookup("", 0), nullptr);
    // The first six letters, "zhuang", decide the result; the full string would match nothing.
    EXPECT_EQ(lv_wid_keyboard_pinyin_lookup("zhuangzhuang", 0), pinyin_find_utf8("zhuang", nullptr));
}

TEST_F(SoftKb, KeysByPointer)
{
    make(0, 1);
    lv_obj_update_layout(scr);
    auto tap = [&](const char *txt) {
        uint16_t id = key_id(kb, txt);
        ASSERT_NE(id, LV_BTNMATRIX_BTN_NONE);
        lv_area_t a = ((lv_btnmatrix_t *)kb)->button_areas[id];
        // Button areas are relative to the keyboard, so the copy is shifted to screen coordinates
        // before its centre is clicked.
        lv_area_move(&a, kb->coords.x1, kb->coords.y1);
        click((lv_coord_t)((a.x1 + a.x2) / 2), (lv_coord_t)((a.y1 + a.y2) / 2));
    };
    tap("n");
    tap("i");
    EXPECT_EQ(pinyin_text(), "ni");
    tap(" ");
    tap("1#"); /* click-triggered: acts on the release */
    EXPECT_EQ(mode(), LV_WID_KB_MODE_CN_SYMBOL);
    tap("！");
    EXPECT_EQ(ta_text(), " ！");
}

/* Creation with the pool running short at every point: a keyboard or NULL, never a leak or a crash. */
TEST_F(SoftKb, CreateWithShortPool)
{
    int made = 0;
    // Steps of 97 bytes make 124 rounds, so the shortage strikes at many different allocations
    // during creation.
    for (uint32_t keep = 0; keep < 12000; keep += 97) {
        {
            // The inner block frees the filler before the checks below; otherwise its memory would
            // count as a leak.
            fakes::pool_filler fill(keep);
            kb = lv_wid_keyboard_create(scr, 0, nullptr);
            if (kb) {
                made++;
                lv_wid_keyboard_set_mode(1);
                /* Keys may be missing when the map found no memory. */
                for (const char *k : {"n", LV_SYMBOL_BACKSPACE, LV_SYMBOL_OK}) {
                    // Looks the key up directly because the fixture's key would fail the test on a
                    // missing label.
                    uint16_t id = key_id(kb, k);
                    if (id != LV_BTNMATRIX_BTN_NONE)
                        kbtest::send_key(kb, id);
                }
            }
        }
        if (kb) {
            lv_obj_del(kb);
            kb = nullptr;
        }
        ASSERT_EQ(lv_wid_keyboard_get_state(), nullptr);
        ASSERT_EQ(kbtest::pool_used(), pool_before) << keep;
    }
    // Shows that some rounds did create a keyboard, so the loop didn't pass on refusals alone.
    EXPECT_GT(made, 0);
}

TEST_F(SoftKb, PopupDrawnAboveTheKeys)
{
    kbtest::capture_frames(&drv);
    make(0, 0);
    lv_obj_update_layout(scr);
    lv_coord_t x = 2;
    // The panel is still hidden here, but its position is already laid out. The padding shows
    // plain background, with no text or button over the pixel.
    lv_coord_t y = (lv_coord_t)(lv_obj_get_y(st()->popup) + 2); /* inside the panel's padding */
    lv_refr_now(disp);
    uint16_t under = kbtest::g_frame[(size_t)y * W + x];
    lv_wid_keyboard_set_mode(LV_WID_KB_SETTING_PINYIN);
    lv_refr_now(disp);
    lv_color_t c;
    c.full = under;
    // The weight 204 of 255 is 80 percent of the dark grey, with the pixel captured earlier
    // showing through for the rest. A panel drawn beneath the keyboard would not give this mix.
    EXPECT_EQ(kbtest::g_frame[(size_t)y * W + x], lv_color_mix(lv_color_make(38, 38, 38), c, 204).full);
    lv_wid_keyboard_set_mode(LV_WID_KB_SETTING_ENGLISH);
    lv_refr_now(disp);
    // Hiding the panel must also redraw the area it covered, or the mixed colour would remain.
    EXPECT_EQ(kbtest::g_frame[(size_t)y * W + x], under);
}
