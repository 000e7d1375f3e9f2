/**
 * @file test_pic_kb.cpp
 * The picture keyboard: key values and commands, pinyin input, hits on the key rectangles (also after the
 * keyboard moved), the finger key, and keys drawn as parts of the pictures.
 */
#include <string>
#include <vector>

#include "hmi/wid/lv_wid/lv_wid_pic_kb.h"
#include "hmi/wid/lv_wid/pinyin/pinyin.h"
#include "kb_env.h"
#include "lvgl_draw/pattern_pic.h"
#include "support/fakes.h"
#include "lv_driver/lvgl_port_txt_enc.h"

namespace {

/* The keyboard sits at (KX, KY) on the screen, 200 x 80; keys are given in screen coordinates. */
constexpr lv_coord_t KX = 20;
constexpr lv_coord_t KY = 100;

// Each test gets a fresh keyboard with its text area, a frame capture and a record of the events
// on both objects. Keys are driven in two ways: send() reports a key by index and bypasses the
// pointer, while tap(), click() and press() go through the key rectangles. TearDown deletes the
// keyboard and expects the pool figure from before its creation.
class PicKb : public wtest::WidgetEnv {
  protected:
    void SetUp() override
    {
        WidgetEnv::SetUp();
        lv_txt_enc_utf8_install();
        kbtest::capture_frames(&drv);
        // Creating and deleting a child makes the screen allocate its child list now. Otherwise
        // that list would first appear with the keyboard and still be counted as used after its
        // deletion.
        lv_obj_del(lv_obj_create(scr));
        pool_before = kbtest::pool_used();
        kb = lv_wid_pic_kb_create(scr);
        ASSERT_NE(kb, nullptr);
        lv_obj_set_pos(kb, KX, KY);
        lv_obj_set_size(kb, 200, 80);
        ta = lv_wid_pic_kb_get_textarea(kb);
        ASSERT_NE(ta, nullptr);
        lv_obj_add_event_cb(kb, wtest::record_cb, LV_EVENT_ALL, nullptr);
        lv_obj_add_event_cb(ta, wtest::record_cb, LV_EVENT_ALL, nullptr);
    }

    void TearDown() override
    {
        // A test that deletes the keyboard itself sets kb to nullptr, which prevents a second
        // deletion here.
        if (kb)
            lv_obj_del(kb);
        EXPECT_EQ(kbtest::pool_used(), pool_before);
        // The text encoding is global and CandidatePickGbk changes it, so UTF-8 is put back for
        // the tests that follow.
        lv_txt_enc_utf8_install();
        WidgetEnv::TearDown();
    }

    /* One row of 20 x 20 keys from the keyboard's corner, 25 pixels apart, with these codes. */
    void keys(const std::vector<lv_wid_pic_kb_key_t> &k)
    {
        ASSERT_EQ(lv_wid_pic_kb_set_keys(kb, k.data(), (u16)k.size()), LV_RES_OK);
    }
    // A command key may leave caps and set1 at 0: KeyValues uses such keys with caps on and in
    // picture set 1, and they still act as their code.
    static lv_wid_pic_kb_key_t key_at(int i, u8 code, u8 caps = 0, u8 set1 = 0)
    {
        return {(i16)(KX + 25 * i), KY, 20, 20, code, caps, set1};
    }
    void code_keys(const std::vector<u8> &codes)
    {
        std::vector<lv_wid_pic_kb_key_t> k;
        // The same code goes into all three slots, so neither caps nor the picture set changes
        // what a key does.
        for (size_t i = 0; i < codes.size(); i++)
            k.push_back(key_at((int)i, codes[i], codes[i], codes[i]));
        keys(k);
    }

    lv_wid_pic_kb_t *pk() const
    {
        return (lv_wid_pic_kb_t *)kb;
    }
    void send(u16 id)
    {
        // The selection is set before the event, as a real press would leave it; the handler needs
        // it to know which key is meant.
        pk()->btn_id_sel = id;
        uint32_t v = id;
        lv_event_send(kb, LV_EVENT_VALUE_CHANGED, &v);
    }
    void tap(u16 id)
    {
        // Stored areas are relative to the keyboard, so its screen corner is added back. Key 1
        // spans x 25 to 44, its middle is 34, and with the keyboard at 20 the click lands at x 54.
        const lv_area_t &a = pk()->keys[id].area;
        click((lv_coord_t)(kb->coords.x1 + (a.x1 + a.x2) / 2), (lv_coord_t)(kb->coords.y1 + (a.y1 + a.y2) / 2));
    }
    std::string ta_text() const
    {
        return lv_textarea_get_text(ta);
    }
    std::string pinyin_text() const
    {
        return lv_textarea_get_text(lv_wid_pic_kb_get_pinyin_ta(kb));
    }
    std::string cand_text() const
    {
        return lv_textarea_get_text(lv_wid_pic_kb_get_cand_ta(kb));
    }

    lv_obj_t *kb = nullptr;
    lv_obj_t *ta = nullptr;
    uint32_t pool_before = 0;
};

// Builds the text expected in the candidate area: each character of w bytes followed by a space.
// The byte length must be a multiple of w, because the loop looks for the terminator only where a
// character would start.
std::string spaced(const char *cands, size_t w)
{
    std::string s;
    for (size_t i = 0; cands[i] != '\0'; i += w)
        s += std::string(cands + i, w) + " ";
    return s;
}

} // namespace

TEST_F(PicKb, Defaults)
{
    EXPECT_EQ(lv_obj_get_class(kb), &lv_wid_pic_kb_class);
    ASSERT_EQ(pk()->btn_cnt, 4);
    EXPECT_EQ(pk()->keys[3].code, LV_WID_PIC_KB_CMD_BACKSPACE);
    EXPECT_EQ(pk()->finger_key, -1);
    EXPECT_TRUE(lv_textarea_get_one_line(ta));
    EXPECT_TRUE(lv_obj_has_state(ta, LV_STATE_FOCUSED));
    EXPECT_EQ(lv_wid_pic_kb_get_pinyin_ta(kb), nullptr);
    /* The theme styles it as a button matrix. */
    lv_obj_t *ref = lv_btnmatrix_create(scr);
    EXPECT_EQ(lv_obj_get_style_bg_color(kb, LV_PART_ITEMS).full, lv_obj_get_style_bg_color(ref, LV_PART_ITEMS).full);
    EXPECT_EQ(lv_obj_get_style_radius(kb, LV_PART_ITEMS), lv_obj_get_style_radius(ref, LV_PART_ITEMS));
    lv_obj_del(ref);
}

TEST_F(PicKb, KeyValues)
{
    // Static, because the keyboard is given a pointer to the picture and is deleted in TearDown,
    // after the locals of the test body are gone.
    static PatternPic<0x100> set1(200, 80);
    keys({key_at(0, 'a', 'A', '1'), key_at(1, LV_WID_PIC_KB_CMD_CAPS), key_at(2, LV_WID_PIC_KB_CMD_PIC_SET),
          key_at(3, 'x', 'X', 1)});
    send(0);
    send(1); /* caps on */
    send(0);
    EXPECT_EQ(ta_text(), "aA");
    send(2); /* no set-1 picture: the set stays */
    EXPECT_EQ(pk()->pic_set, 0);
    lv_wid_pic_kb_set_pics2(kb, &set1.dsc, &set1.dsc);
    send(2);
    EXPECT_EQ(pk()->pic_set, 1);
    // Caps is still on, yet in set 1 the key gives its set-1 character '1' and not 'A'.
    send(0);
    EXPECT_EQ(ta_text(), "aA1");
    /* A set-1 char below 14 is a command: 1 cancels. */
    send(3);
    EXPECT_EQ(wtest::count_events(kb, LV_EVENT_CANCEL), 1);
    EXPECT_EQ(wtest::count_events(ta, LV_EVENT_CANCEL), 1);
    // Back in set 0 with caps still on, the key that cancelled a moment ago types its caps
    // character 'X'.
    send(2);
    send(3);
    EXPECT_EQ(ta_text(), "aA1X");
}

TEST_F(PicKb, CommandsWithoutPinyin)
{
    using C = std::vector<u8>;
    const struct {
        const char *name;
        std::string init;
        int cursor; /* -1: at the end */
        C values;
        std::string text;
    } cases[] = {
        {"enter on one line", "ab", -1, {LV_WID_PIC_KB_CMD_ENTER}, "ab"},
        {"backspace", "ab", -1, {LV_WID_PIC_KB_CMD_BACKSPACE}, "a"},
        {"clear", "ab", -1, {LV_WID_PIC_KB_CMD_CLEAR}, ""},
        {"pages without pinyin", "ab", -1, {LV_WID_PIC_KB_CMD_PAGE_LEFT, LV_WID_PIC_KB_CMD_PAGE_RIGHT}, "ab"},
        {"sign insert", "12", -1, {LV_WID_PIC_KB_CMD_SIGN}, "-12"},
        {"sign toggle", "-12", -1, {LV_WID_PIC_KB_CMD_SIGN}, "+12"},
        {"cursor", "ac", -1, {LV_WID_PIC_KB_CMD_CURSOR_LEFT, 'b', LV_WID_PIC_KB_CMD_CURSOR_RIGHT, 'd'}, "abcd"},
        {"cursor left at 0", "a", 0, {LV_WID_PIC_KB_CMD_CURSOR_LEFT, 'z'}, "za"},
        {"pinyin toggle without pinyin", "a", -1, {LV_WID_PIC_KB_CMD_PINYIN, 'b'}, "ab"},
        {"values 0 and 128 up", "a", -1, {0, 128, 200, 255}, "a"},
        {"letters and signs", "", -1, {'H', 'i', '!', ' ', '~'}, "Hi! ~"},
    };
    // Each row types its values in order. In the "cursor" row "ac" starts with the cursor at 2,
    // left moves it to 1, 'b' makes "abc" with the cursor at 2, right moves it to 3 and 'd' ends
    // the text. Events add up over all rows, so the single READY expected afterwards also means
    // that no row but enter raises one.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        lv_textarea_set_text(ta, c.init.c_str());
        if (c.cursor >= 0)
            lv_textarea_set_cursor_pos(ta, c.cursor);
        // Key i carries value i of the row, so sending the indexes in order plays the row.
        code_keys(c.values);
        for (u16 i = 0; i < c.values.size(); i++)
            send(i);
        EXPECT_EQ(ta_text(), c.text);
    }
    /* Enter on one line hands over the text. */
    EXPECT_EQ(wtest::count_events(ta, LV_EVENT_READY), 1);
}

TEST_F(PicKb, PasswordAndCapsState)
{
    code_keys({LV_WID_PIC_KB_CMD_PASSWORD, LV_WID_PIC_KB_CMD_CAPS, 'q'});
    send(0);
    EXPECT_TRUE(lv_textarea_get_password_mode(ta));
    send(0);
    EXPECT_FALSE(lv_textarea_get_password_mode(ta));
    send(1);
    EXPECT_EQ(pk()->caps, 1);
    send(2);
    EXPECT_EQ(ta_text(), "q"); /* the key's caps char is its code here */
}

TEST_F(PicKb, PinyinInput)
{
    // The last argument goes with the encoding of the candidates: 0 here, compared with the UTF-8
    // lookup, and 1 in CandidatePickGbk, compared with the GBK one.
    lv_wid_pic_kb_set_pinyin(kb, 1, 0);
    ASSERT_NE(lv_wid_pic_kb_get_pinyin_ta(kb), nullptr);
    EXPECT_EQ(pk()->english, 0);
    keys({key_at(0, 'z'), key_at(1, 'h'), key_at(2, LV_WID_PIC_KB_CMD_BACKSPACE), key_at(3, '5')});
    lv_textarea_set_text(ta, "ab");
    send(0);
    send(1);
    EXPECT_EQ(pinyin_text(), "zh");
    // An unfinished syllable shows the candidates of a complete one: "zh" those of "zha", and
    // below, "z" those of "za". Each candidate takes 3 bytes in UTF-8.
    EXPECT_EQ(cand_text(), spaced(pinyin_find_utf8("zha", nullptr), 3));
    send(2);
    EXPECT_EQ(pinyin_text(), "z");
    EXPECT_EQ(cand_text(), spaced(pinyin_find_utf8("za", nullptr), 3));
    send(2);
    EXPECT_EQ(pinyin_text(), "");
    EXPECT_EQ(cand_text(), "");
    EXPECT_EQ(ta_text(), "ab");
    // The two backspaces before this one only shortened the pinyin input. Now that it is empty,
    // the same key erases from the text.
    send(2);
    EXPECT_EQ(ta_text(), "a");
    send(3); /* a digit goes to the text */
    EXPECT_EQ(ta_text(), "a5");
    // Eight presses leave six letters, the length of the longest syllables, such as "zhuang".
    for (int i = 0; i < 8; i++)
        send(0);
    EXPECT_EQ(pinyin_text(), "zzzzzz");
}

TEST_F(PicKb, PinyinCommands)
{
    lv_wid_pic_kb_set_pinyin(kb, 1, 0);
    // The sends below use these positions: 0 types n, 1 switches between pinyin and English, 2 is
    // caps, 3 clears, 4 pages right and 5 pages left.
    code_keys({'n', LV_WID_PIC_KB_CMD_PINYIN, LV_WID_PIC_KB_CMD_CAPS, LV_WID_PIC_KB_CMD_CLEAR,
               LV_WID_PIC_KB_CMD_PAGE_RIGHT, LV_WID_PIC_KB_CMD_PAGE_LEFT});
    lv_textarea_set_text(ta, "x");
    send(0);
    EXPECT_EQ(pinyin_text(), "n");
    send(3); /* clear empties the pinyin input first */
    EXPECT_EQ(pinyin_text(), "");
    EXPECT_EQ(cand_text(), "");
    EXPECT_EQ(ta_text(), "x");
    send(3); /* then the text */
    EXPECT_EQ(ta_text(), "");
    send(0);
    send(1); /* to English: the pinyin input empties, letters go to the text */
    EXPECT_EQ(pk()->english, 1);
    EXPECT_EQ(pinyin_text(), "");
    send(0);
    EXPECT_EQ(ta_text(), "n");
    send(2); /* caps in English input stays English */
    send(1); /* back to pinyin: caps goes off */
    EXPECT_EQ(pk()->english, 0);
    EXPECT_EQ(pk()->caps, 0);
    send(0);
    send(2); /* caps in pinyin input turns to English */
    EXPECT_EQ(pk()->english, 1);
    EXPECT_EQ(pinyin_text(), "");
    // These two sends lead back to pinyin input, so that the next n fills the candidate area for
    // the paging check.
    send(2);
    send(1);
    /* Candidate pages scroll by the area's width (animated). */
    lv_obj_t *cand = lv_wid_pic_kb_get_cand_ta(kb);
    // Narrow enough for the candidates to overflow it, and the source of the 60 expected as the
    // scroll offset of one page.
    lv_obj_set_size(cand, 60, 20);
    lv_obj_set_style_text_letter_space(cand, 20, 0); /* the test font has no glyphs for the candidates */
    send(0);
    // Brings the area's new size and the extent of its text up to date before the page command
    // scrolls by them.
    lv_obj_update_layout(scr);
    send(4);
    run(500);
    EXPECT_EQ(lv_obj_get_scroll_x(cand), 60);
    send(5);
    run(500);
    EXPECT_EQ(lv_obj_get_scroll_x(cand), 0);
    /* Off: the areas go, letters go to the text. */
    lv_wid_pic_kb_set_pinyin(kb, 0, 0);
    EXPECT_EQ(lv_wid_pic_kb_get_pinyin_ta(kb), nullptr);
    EXPECT_EQ(pk()->english, 1);
}

TEST_F(PicKb, CandidatePickGbk)
{
    // With the two-byte encoding installed, text positions count a GBK candidate as one character,
    // which the cursor positions below depend on.
    lvgl_port_txt_enc_dbcs_install();
    lv_wid_pic_kb_set_pinyin(kb, 1, 1);
    code_keys({'n', 'i'});
    send(0);
    send(1);
    const char *ni = pinyin_find_gbk("ni", nullptr);
    EXPECT_EQ(cand_text(), spaced(ni, 2));
    lv_obj_t *cand = lv_wid_pic_kb_get_cand_ta(kb);
    // A candidate and its space take two positions. Position 4 is therefore the third candidate,
    // which starts at byte 4 of the unspaced list. Position 1 is a space and picks nothing; 200
    // lies past the end and adds nothing either.
    const struct {
        uint32_t pos;
        std::string added;
    } cases[] = {{0, std::string(ni, 2)}, {4, std::string(ni + 4, 2)}, {1, ""}, {2 * 100, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pos);
        lv_textarea_set_text(ta, "");
        // A pick empties the pinyin input, so it is filled again for each row to start with the
        // same candidates.
        lv_textarea_set_text(lv_wid_pic_kb_get_pinyin_ta(kb), "ni");
        // The handler picks at the area's cursor, so placing the cursor and sending the event
        // stands in for a click on that character.
        lv_textarea_set_cursor_pos(cand, (int32_t)c.pos);
        lv_event_send(cand, LV_EVENT_CLICKED, nullptr);
        EXPECT_EQ(ta_text(), c.added);
        // An even position empties the pinyin input even when nothing is added, as at 200; the
        // click on a space is not checked here.
        if (c.pos % 2 == 0) {
            EXPECT_EQ(pinyin_text(), "");
        }
    }
}

TEST_F(PicKb, NoKeys)
{
    std::vector<lv_wid_pic_kb_key_t> none;
    static const lv_wid_pic_kb_key_t one = key_at(0, 'a');
    // A count of 0 replaces the four default keys with an empty table, even though the pointer is
    // valid.
    ASSERT_EQ(lv_wid_pic_kb_set_keys(kb, &one, 0), LV_RES_OK);
    EXPECT_EQ(pk()->btn_cnt, 0);
    // Index 0 names no key in an empty table. The event, the click and the redraw must all cope
    // without reading a key.
    uint32_t v = 0;
    lv_event_send(kb, LV_EVENT_VALUE_CHANGED, &v);
    click(KX + 5, KY + 5);
    lv_refr_now(disp);
    EXPECT_EQ(ta_text(), "");
    EXPECT_EQ(lv_wid_pic_kb_set_keys(kb, nullptr, 3), LV_RES_OK); /* NULL: nothing */
    EXPECT_EQ(pk()->btn_cnt, 0);
}

TEST_F(PicKb, HitsFollowTheKeyboard)
{
    keys({key_at(0, 'a'), key_at(1, 'b'), {(i16)(KX + 100), (i16)(KY + 40), 30, 30, 'c', 0, 0}});
    // Keys come in screen coordinates and are stored relative to the keyboard: x 120 - 20 = 100
    // and y 140 - 100 = 40, which with a height of 30 makes the last row 40 + 30 - 1 = 69.
    EXPECT_EQ(pk()->keys[2].area.x1, 100);
    EXPECT_EQ(pk()->keys[2].area.y2, 69);
    click(KX + 10, KY + 10);
    click(KX + 35, KY + 10);
    click(KX + 115, KY + 55);
    click(KX + 70, KY + 60); /* between keys */
    EXPECT_EQ(ta_text(), "abc");
    /* A dragged keyboard carries its keys. */
    lv_obj_set_pos(kb, 60, 20);
    lv_obj_update_layout(scr);
    // The old place of 'a', x 30, now lies left of the keyboard, which starts at 60, so nothing is
    // typed.
    click(KX + 10, KY + 10);
    EXPECT_EQ(ta_text(), "abc");
    click(60 + 115, 20 + 55);
    EXPECT_EQ(ta_text(), "abcc");
}

TEST_F(PicKb, FingerKeyAndPressLost)
{
    keys({key_at(0, 'a'), key_at(1, 'b')});
    press(KX + 10, KY + 10);
    EXPECT_EQ(pk()->press_mark, LV_WID_PIC_KB_PRESS_MARK);
    EXPECT_EQ(ta_text(), "a"); /* keys act on press */
    // A move within the key keeps it as the finger key and types nothing more; the "ab" expected
    // further down would show a second 'a'.
    press(KX + 12, KY + 10);
    EXPECT_EQ(pk()->finger_key, 0);
    press(KX + 10, KY + 50); /* off the keys, still on the keyboard */
    EXPECT_EQ(pk()->finger_key, -1);
    EXPECT_EQ(pk()->btn_id_sel, LV_BTNMATRIX_BTN_NONE);
    press(KX + 35, KY + 10); /* onto the next key: it acts */
    EXPECT_EQ(pk()->finger_key, 1);
    EXPECT_EQ(ta_text(), "ab");
    // Sent by hand while the pointer is still down. Losing the press has to clear the finger key,
    // the mark and the selection together, or a later move could act on a press that has ended.
    lv_event_send(kb, LV_EVENT_PRESS_LOST, nullptr);
    EXPECT_EQ(pk()->finger_key, -1);
    EXPECT_EQ(pk()->press_mark, 0);
    EXPECT_EQ(pk()->btn_id_sel, LV_BTNMATRIX_BTN_NONE);
    release();
    /* A press that began off the keys never selects one. */
    press(KX + 10, KY + 50);
    EXPECT_EQ(pk()->press_mark, 0);
    press(KX + 10, KY + 10);
    EXPECT_EQ(pk()->finger_key, -1);
    EXPECT_EQ(ta_text(), "ab");
    release();
}

TEST_F(PicKb, KeysRepeatWhileHeld)
{
    keys({key_at(0, 'a')});
    press(KX + 10, KY + 10);
    for (int i = 0; i < 10; i++)
        press(KX + 10, KY + 10);
    release();
    // The press itself gives one letter, so more than two needs at least two repeats. The exact
    // number depends on the repeat timing and is left open.
    EXPECT_GT(ta_text().size(), 2u);
    EXPECT_EQ(ta_text().find_first_not_of('a'), std::string::npos);
}

TEST_F(PicKb, PressedKeyShowsItsPartOfThePressedPicture)
{
    // The two patterns give different values, so a pixel tells which picture it was taken from.
    static PatternPic<0x1000> normal(200, 80);
    static PatternPic<0x8000> pressed(200, 80);
    // Without styles no background, border or label is drawn over the pictures, which the pixel
    // comparison needs.
    lv_obj_remove_style_all(kb); /* its position and size too */
    lv_obj_set_pos(kb, KX, KY);
    lv_obj_set_size(kb, 200, 80);
    lv_obj_remove_style_all(ta);
    // Shrunk to nothing so that the text area does not cover the keys in the captured frame.
    lv_obj_set_size(ta, 0, 0);
    keys({key_at(0, 'a'), key_at(1, LV_WID_PIC_KB_CMD_CAPS), key_at(2, LV_WID_PIC_KB_CMD_PASSWORD), key_at(3, 'd')});
    lv_wid_pic_kb_set_pics(kb, &normal.dsc, &pressed.dsc);
    lv_obj_update_layout(scr);

    auto shown = [&](int kx, int ky) { return kbtest::g_frame[(size_t)(KY + ky) * W + KX + kx]; };
    // Compares all 400 pixels of key i with the same position in the picture, so a key drawn from
    // the picture's corner instead of its own part would not match.
    auto key_is = [&](int i, auto &p) {
        for (int y = 0; y < 20; y++)
            for (int x = 25 * i; x < 25 * i + 20; x++)
                if (shown(x, y) != p.value(x, y))
                    return false;
        return true;
    };
    press(KX + 85, KY + 10); /* key 3 held */
    // The whole screen is redrawn, so keys that did not change are compared in the new frame too.
    lv_obj_invalidate(scr);
    lv_refr_now(disp);
    EXPECT_TRUE(key_is(3, pressed));
    EXPECT_TRUE(key_is(0, normal));
    EXPECT_TRUE(key_is(1, normal));
    EXPECT_EQ(shown(24, 10), normal.value(24, 10)); /* the gap between keys */
    EXPECT_EQ(shown(100, 50), normal.value(100, 50));
    release();
    /* Caps on and the password display: their keys show CHECKED, from the pressed picture. */
    send(1);
    send(2);
    lv_obj_invalidate(scr);
    lv_refr_now(disp);
    EXPECT_TRUE(key_is(1, pressed));
    EXPECT_TRUE(key_is(2, pressed));
    EXPECT_TRUE(key_is(3, normal));
    // Caps goes off again, and its key must return to the normal picture.
    send(1);
    lv_obj_invalidate(scr);
    lv_refr_now(disp);
    EXPECT_TRUE(key_is(1, normal));
}

TEST_F(PicKb, ButtonMatrixAccessors)
{
    code_keys({'a', 'b', 'c'});
    lv_wid_pic_kb_set_btn_ctrl(kb, 1, LV_BTNMATRIX_CTRL_CHECKABLE | LV_BTNMATRIX_CTRL_NO_REPEAT);
    EXPECT_TRUE(lv_wid_pic_kb_has_btn_ctrl(kb, 1, LV_BTNMATRIX_CTRL_CHECKABLE));
    EXPECT_FALSE(lv_wid_pic_kb_has_btn_ctrl(kb, 0, LV_BTNMATRIX_CTRL_CHECKABLE));
    // Only keys 0 to 2 exist. An index past the end answers false even for an empty mask.
    EXPECT_FALSE(lv_wid_pic_kb_has_btn_ctrl(kb, 9, 0));
    tap(1);
    EXPECT_TRUE(lv_wid_pic_kb_has_btn_ctrl(kb, 1, LV_BTNMATRIX_CTRL_CHECKED));
    lv_wid_pic_kb_set_one_check(kb, true);
    EXPECT_TRUE(lv_wid_pic_kb_get_one_check(kb));
    // With one-check on, checking key 0 has to uncheck key 1, which the tap had checked.
    lv_wid_pic_kb_set_btn_ctrl(kb, 0, LV_BTNMATRIX_CTRL_CHECKED);
    EXPECT_FALSE(lv_wid_pic_kb_has_btn_ctrl(kb, 1, LV_BTNMATRIX_CTRL_CHECKED));
    lv_wid_pic_kb_clear_btn_ctrl_all(kb, LV_BTNMATRIX_CTRL_CHECKED);
    EXPECT_FALSE(lv_wid_pic_kb_has_btn_ctrl(kb, 0, LV_BTNMATRIX_CTRL_CHECKED));
    lv_wid_pic_kb_set_btn_ctrl_all(kb, LV_BTNMATRIX_CTRL_DISABLED);
    // A disabled key types nothing, so the text still holds only the 'b' from the first tap.
    tap(2);
    EXPECT_EQ(ta_text(), "b");
    lv_wid_pic_kb_clear_btn_ctrl(kb, 2, LV_BTNMATRIX_CTRL_DISABLED);
    lv_wid_pic_kb_set_selected_btn(kb, 2);
    EXPECT_EQ(lv_wid_pic_kb_get_selected_btn(kb), 2);
    // An index past the last key is ignored and the earlier selection stays.
    lv_wid_pic_kb_set_selected_btn(kb, 7);
    EXPECT_EQ(lv_wid_pic_kb_get_selected_btn(kb), 2);
    /* A new key table zeroes the control words. */
    code_keys({'a', 'b', 'c'});
    EXPECT_FALSE(lv_wid_pic_kb_has_btn_ctrl(kb, 0, LV_BTNMATRIX_CTRL_DISABLED));
}

TEST_F(PicKb, KeyRectanglesClampToCoordinates)
{
    // The first key would end at 32767 - 20 + 32767 - 1 = 65513, and the second would start at
    // -32768 - 20. Both are held at the 16-bit limits; wrapped values could put a rectangle where
    // the click lands.
    keys({{INT16_MAX, INT16_MAX, INT16_MAX, INT16_MAX, 'a', 0, 0}, {INT16_MIN, INT16_MIN, 1, 1, 'b', 0, 0}});
    EXPECT_EQ(pk()->keys[0].area.x2, INT16_MAX);
    EXPECT_EQ(pk()->keys[1].area.x1, INT16_MIN);
    click(KX + 1, KY + 1);
    lv_refr_now(disp);
    EXPECT_EQ(ta_text(), "");
}

TEST_F(PicKb, CancelDeletingTheKeyboard)
{
    code_keys({LV_WID_PIC_KB_CMD_CANCEL});
    // The handler deletes the keyboard in the middle of its own key handling, so nothing after the
    // event may touch the keyboard or its text area.
    lv_obj_add_event_cb(
        kb, [](lv_event_t *e) { lv_obj_del(lv_event_get_target(e)); }, LV_EVENT_CANCEL, nullptr);
    // A real tap instead of send(): keys act on press, so the object goes while the pointer still
    // holds it.
    tap(0);
    kb = nullptr;
    // KeyValues sees CANCEL on both objects; here the text area was deleted with the keyboard, so
    // the second event must not be sent.
    EXPECT_EQ(wtest::count_events(ta, LV_EVENT_CANCEL), 0);
}

TEST_F(PicKb, KeyArraysWithoutMemory)
{
    std::vector<lv_wid_pic_kb_key_t> many(300, key_at(0, 'a'));
    {
        // Leaves 256 bytes, too few for 300 keys, until the inner block ends and the same call is
        // tried again.
        fakes::pool_filler fill(256);
        EXPECT_EQ(lv_wid_pic_kb_set_keys(kb, many.data(), (u16)many.size()), LV_RES_INV);
        // A failed call leaves an empty table with a NULL array, not the previous keys, so count
        // and pointer agree for the click and the redraw that follow.
        EXPECT_EQ(pk()->btn_cnt, 0);
        EXPECT_EQ(pk()->keys, nullptr);
        click(KX + 5, KY + 5);
        lv_refr_now(disp);
    }
    EXPECT_EQ(ta_text(), "");
    EXPECT_EQ(lv_wid_pic_kb_set_keys(kb, many.data(), (u16)many.size()), LV_RES_OK);
    EXPECT_EQ(pk()->btn_cnt, 300);
}

/* Creation, pinyin areas and typing with the pool running short at every point. */
TEST_F(PicKb, ShortPool)
{
    // The keyboard from SetUp goes first, so each round below starts from the pool figure taken
    // before it was created.
    lv_obj_del(kb);
    kb = nullptr;
    ASSERT_EQ(kbtest::pool_used(), pool_before);
    const lv_wid_pic_kb_key_t k[] = {key_at(0, 'n'), key_at(1, 'i'), key_at(2, LV_WID_PIC_KB_CMD_BACKSPACE)};
    int typed = 0;
    // Raising the free amount from 0 in steps of 89 bytes lets memory run out at a different
    // allocation from round to round, from creation through to typing.
    for (uint32_t keep = 0; keep < 9000; keep += 89) {
        {
            fakes::pool_filler fill(keep);
            lv_obj_t *o = lv_wid_pic_kb_create(scr);
            if (o) {
                lv_wid_pic_kb_set_keys(o, k, 3);
                lv_wid_pic_kb_set_pinyin(o, 1, 0);
                lv_wid_pic_kb_t *p = (lv_wid_pic_kb_t *)o;
                // The loop runs to the keyboard's own count, not to 3, because a table that could
                // not be allocated leaves it at 0.
                for (u16 id = 0; id < p->btn_cnt; id++) {
                    p->btn_id_sel = id;
                    lv_event_send(o, LV_EVENT_VALUE_CHANGED, nullptr);
                }
                // Counts the rounds that got both the pinyin areas and the text area. The final
                // check needs at least one, or the loop would have tested failures alone.
                if (p->pinyin && p->ta)
                    typed++;
                // Deleted while the pool is still short, so cleaning up a half-built keyboard
                // cannot rely on free memory.
                lv_obj_del(o);
            }
        }
        // Read after the filler has given its memory back; the message carries the free amount at
        // which a block was left behind.
        ASSERT_EQ(kbtest::pool_used(), pool_before) << keep;
    }
    EXPECT_GT(typed, 0);
}
