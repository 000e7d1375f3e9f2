// Keyboard: modes, the default key handler and the bound text area.
#include "widgets_env.h"

#include <string>

namespace {

using wtest::count_events;
using wtest::WidgetEnv;

// Binds a text area to a keyboard and records the events of both. The recorders are added after
// the binding, so the events it causes are not counted. Most tests send keys through key(), which
// skips the input device; the last one clicks real coordinates.
class Kb : public WidgetEnv {
  protected:
    void SetUp() override
    {
        WidgetEnv::SetUp();
        ta = lv_textarea_create(scr);
        kb = lv_keyboard_create(scr);
        lv_keyboard_set_textarea(kb, ta);
        lv_obj_add_event_cb(ta, wtest::record_cb, LV_EVENT_ALL, NULL);
        lv_obj_add_event_cb(kb, wtest::record_cb, LV_EVENT_ALL, NULL);
        lv_textarea_set_password_show_time(ta, 0);
    }

    /* Send the key with this text as the keyboard's value change. */
    void key(const char *txt)
    {
        lv_btnmatrix_t *b = (lv_btnmatrix_t *)kb;
        // Takes the first key whose text matches in the map loaded now, so the keyboard has to be
        // in the right mode before the call.
        for (uint16_t i = 0; i < b->btn_cnt; i++) {
            if (strcmp(lv_btnmatrix_get_btn_text(kb, i), txt) == 0) {
                // The selection is set before the event because the keyboard's handler reads the
                // selected key from the matrix.
                lv_btnmatrix_set_selected_btn(kb, i);
                uint32_t id = i;
                lv_event_send(kb, LV_EVENT_VALUE_CHANGED, &id);
                // Returning at once matters: the event may have loaded another map, and going on
                // could match a second key in it and send another event.
                return;
            }
        }
        // A key missing from the current map fails the test, where a silent return could let
        // checks for "nothing typed" pass.
        ADD_FAILURE() << "no key " << txt << " in mode " << (int)lv_keyboard_get_mode(kb);
    }

    lv_obj_t *ta = nullptr;
    lv_obj_t *kb = nullptr;
};

TEST_F(Kb, ClassAndPlacement)
{
    EXPECT_TRUE(lv_obj_has_class(kb, &lv_btnmatrix_class));
    // A tap on a key must not take the focus away from the text area.
    EXPECT_FALSE(lv_obj_has_flag(kb, LV_OBJ_FLAG_CLICK_FOCUSABLE));
    lv_obj_update_layout(kb);
    EXPECT_EQ(lv_obj_get_width(kb), lv_obj_get_content_width(scr));
    // By default the keyboard is as wide as its parent's content, half as high, and sits at the
    // bottom.
    EXPECT_EQ(lv_obj_get_height(kb), lv_obj_get_content_height(scr) / 2);
    EXPECT_EQ(kb->coords.y2, scr->coords.y2);
    EXPECT_EQ(lv_keyboard_get_textarea(kb), ta);
    EXPECT_EQ(lv_keyboard_get_mode(kb), LV_KEYBOARD_MODE_TEXT_LOWER);
}

struct ModeCase {
    const char *name;
    std::vector<const char *> keys;
    lv_keyboard_mode_t mode;
    // The text at index 1. Index 0 would not do, because the lower and upper case maps both start
    // with the "1#" key.
    const char *first_key;
};

class KbMode : public Kb, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(KbMode, ModeKeysSwitchTheMap)
{
    const ModeCase &c = GetParam();
    // Each key is looked up in the map that the one before it loaded: "abc" can be found only
    // after "ABC" or "1#" has left the lower case map.
    for (const char *k : c.keys)
        key(k);
    EXPECT_EQ(lv_keyboard_get_mode(kb), c.mode) << c.name;
    EXPECT_STREQ(lv_btnmatrix_get_btn_text(kb, 1), c.first_key) << c.name;
    EXPECT_STREQ(lv_textarea_get_text(ta), "") << "mode keys type nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, KbMode,
    ::testing::Values(ModeCase{"upper case", {"ABC"}, LV_KEYBOARD_MODE_TEXT_UPPER, "Q"},
                      ModeCase{"back to lower case", {"ABC", "abc"}, LV_KEYBOARD_MODE_TEXT_LOWER, "q"},
                      ModeCase{"symbols", {"1#"}, LV_KEYBOARD_MODE_SPECIAL, "2"},
                      ModeCase{"symbols to lower case", {"1#", "abc"}, LV_KEYBOARD_MODE_TEXT_LOWER, "q"}));

TEST_F(Kb, SetModeLoadsTheMapAndControls)
{
    lv_keyboard_set_mode(kb, LV_KEYBOARD_MODE_NUMBER);
    EXPECT_EQ(lv_keyboard_get_mode(kb), LV_KEYBOARD_MODE_NUMBER);
    EXPECT_STREQ(lv_btnmatrix_get_btn_text(kb, 0), "1");
    // Line breaks in a map take no index, so the three rows of four keys above give this one index
    // 12.
    EXPECT_STREQ(lv_btnmatrix_get_btn_text(kb, 12), "+/-");
    EXPECT_TRUE(lv_btnmatrix_has_btn_ctrl(kb, 3, LV_BTNMATRIX_CTRL_CLICK_TRIG | LV_BTNMATRIX_CTRL_NO_REPEAT));

    // Both arrays are static because the keyboard keeps their addresses and copies nothing, as the
    // pointer comparison below shows. The empty string ends the map and has no control entry.
    static const char *map[] = {"x", "y", ""};
    // The low bits of a control entry are the key's relative width, so "x" is twice as wide as
    // "y".
    static const lv_btnmatrix_ctrl_t ctrl[] = {LV_BTNMATRIX_CTRL_CHECKED | 2, 1};
    // The map is stored for its mode first; the mode change then loads it.
    lv_keyboard_set_map(kb, LV_KEYBOARD_MODE_USER_1, map, ctrl);
    lv_keyboard_set_mode(kb, LV_KEYBOARD_MODE_USER_1);
    EXPECT_EQ(lv_btnmatrix_get_map(kb), map);
    EXPECT_TRUE(lv_btnmatrix_has_btn_ctrl(kb, 0, LV_BTNMATRIX_CTRL_CHECKED));
    key("y");
    EXPECT_STREQ(lv_textarea_get_text(ta), "y");
}

TEST_F(Kb, LettersCursorKeysAndBackspaceEditTheTextArea)
{
    key("a");
    key("b");
    key(LV_SYMBOL_LEFT);
    key("c");
    key(" ");
    // After "ab" the cursor moves back between the letters, so "c" and the blank go in before the
    // "b".
    EXPECT_STREQ(lv_textarea_get_text(ta), "ac b");
    key(LV_SYMBOL_RIGHT);
    key(LV_SYMBOL_BACKSPACE);
    // The cursor moved past the "b", so the backspace deletes that and not the blank.
    EXPECT_STREQ(lv_textarea_get_text(ta), "ac ");
    key("ABC");
    key("Q");
    EXPECT_STREQ(lv_textarea_get_text(ta), "ac Q");
}

// The cursor is part of the case because a sign put in front moves the text under it.
struct SignCase {
    const char *text;
    uint32_t cursor;
    const char *expected;
    uint32_t cursor_after;
};

class KbSign : public Kb, public ::testing::WithParamInterface<SignCase> {};

TEST_P(KbSign, PlusMinusTogglesTheLeadingSign)
{
    const SignCase &c = GetParam();
    lv_keyboard_set_mode(kb, LV_KEYBOARD_MODE_NUMBER);
    lv_textarea_set_text(ta, c.text);
    lv_textarea_set_cursor_pos(ta, (int32_t)c.cursor);
    key("+/-");
    EXPECT_STREQ(lv_textarea_get_text(ta), c.expected);
    EXPECT_EQ(lv_textarea_get_cursor_pos(ta), c.cursor_after);
}

// A missing sign becomes "-" and shifts the cursor by one, from 2 to 3 for "12". An existing sign
// is exchanged in place, so the length and the cursor stay as they were; "-12" turns into "+12"
// and not into "12".
INSTANTIATE_TEST_SUITE_P(Signs, KbSign,
                         ::testing::Values(SignCase{"12", 2, "-12", 3}, SignCase{"", 0, "-", 1},
                                           SignCase{"-12", 3, "+12", 3}, SignCase{"+12", 1, "-12", 1}));

TEST_F(Kb, NewLineKeyInOneLineModeGivesReady)
{
    lv_textarea_set_one_line(ta, true);
    key("a");
    key(LV_SYMBOL_NEW_LINE);
    EXPECT_EQ(count_events(ta, LV_EVENT_READY), 1);
    EXPECT_STREQ(lv_textarea_get_text(ta), "a");

    lv_textarea_set_one_line(ta, false);
    key(LV_SYMBOL_NEW_LINE);
    // The count is still the one from before: in a text area of several lines the key puts in a
    // line break and sends no ready event.
    EXPECT_EQ(count_events(ta, LV_EVENT_READY), 1);
    EXPECT_STREQ(lv_textarea_get_text(ta), "a\n");
}

TEST_F(Kb, OkAndCloseGoToTheKeyboardThenTheTextArea)
{
    key(LV_SYMBOL_OK);
    EXPECT_EQ(count_events(kb, LV_EVENT_READY), 1);
    // The keyboard passes the event on, so one key press counts once on either object.
    EXPECT_EQ(count_events(ta, LV_EVENT_READY), 1);
    key(LV_SYMBOL_KEYBOARD);
    EXPECT_EQ(count_events(kb, LV_EVENT_CANCEL), 1);
    EXPECT_EQ(count_events(ta, LV_EVENT_CANCEL), 1);
    // The close key belongs to the upper case map; the lower case map has the keyboard symbol in
    // its place. Both give a cancel event.
    key("ABC");
    key(LV_SYMBOL_CLOSE);
    EXPECT_EQ(count_events(kb, LV_EVENT_CANCEL), 2);
    EXPECT_EQ(count_events(ta, LV_EVENT_CANCEL), 2);
}

TEST_F(Kb, CancelHandlerDeletingTheKeyboardStopsTheChain)
{
    lv_obj_add_event_cb(
        kb, [](lv_event_t *e) { lv_obj_del(lv_event_get_target(e)); }, LV_EVENT_CANCEL, NULL);
    // The search is written out here because key() reads the member kb, which is cleared as the
    // object is about to go.
    lv_obj_t *k = kb;
    kb = nullptr;
    lv_btnmatrix_t *b = (lv_btnmatrix_t *)k;
    for (uint16_t i = 0; i < b->btn_cnt; i++) {
        if (strcmp(lv_btnmatrix_get_btn_text(k, i), LV_SYMBOL_KEYBOARD) == 0) {
            lv_btnmatrix_set_selected_btn(k, i);
            uint32_t id = i;
            lv_event_send(k, LV_EVENT_VALUE_CHANGED, &id);
            // By now the keyboard has been deleted, so the loop must end before btn_cnt is read
            // again.
            break;
        }
    }
    EXPECT_FALSE(lv_obj_is_valid(k));
    // After its own handler deleted it, the keyboard must not go on to the text area, so no cancel
    // arrives there.
    EXPECT_EQ(count_events(ta, LV_EVENT_CANCEL), 0);
}

TEST_F(Kb, WithoutATextAreaKeysOnlySwitchModes)
{
    lv_keyboard_set_textarea(kb, NULL);
    EXPECT_FALSE(lv_obj_has_state(ta, LV_STATE_FOCUSED));
    key("a");
    key("1#");
    // Mode keys work without a text area, while the letter before was dropped.
    EXPECT_EQ(lv_keyboard_get_mode(kb), LV_KEYBOARD_MODE_SPECIAL);
    EXPECT_STREQ(lv_textarea_get_text(ta), "");
    lv_keyboard_set_textarea(kb, ta);
    // Binding gives the text area the focused state, and unbinding takes it away.
    EXPECT_TRUE(lv_obj_has_state(ta, LV_STATE_FOCUSED));
}

TEST_F(Kb, PressingAKeyTypesIt)
{
    // The key areas are computed by the layout, so it has to run before they are read.
    lv_obj_update_layout(kb);
    lv_btnmatrix_t *b = (lv_btnmatrix_t *)kb;
    lv_area_t a = b->button_areas[1]; /* "q" */
    // Key areas are relative to the keyboard, so its corner is added to the key's middle. This
    // goes through the input device and the matrix's own press handling.
    click((lv_coord_t)(kb->coords.x1 + (a.x1 + a.x2) / 2), (lv_coord_t)(kb->coords.y1 + (a.y1 + a.y2) / 2));
    EXPECT_STREQ(lv_textarea_get_text(ta), "q");
}

} // namespace
