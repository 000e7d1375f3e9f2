// Fields that open keyboards, through the exports: a click opens the keyboard over the page, keys typed
// through the touch device (picture keyboards) or the button matrix (number pad), and the confirmed text
// comes back into the field with its keyboard-done code.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "components/utilities/mem/qel_mem.h"
#include "hmi/port/hmi_os.h"
#include "hmi/wid/lv_wid/lv_wid_keyboard.h"
#include "hmi/wid/wid_com/wid_com_keyboard.h"
#include "lv_driver/lvgl_port_indev.h"
#include "lv_kb/kb_env.h"
#include "support/dll_run.h"
#include "support/fake_devs.h"
#include "support/page_wait.h"
#include "support/pkg_writer_btn.h"
#include "support/pkg_writer_kb.h"
#include "support/pkg_writer_txt.h"
#include "support/temp_root.h"
#include "support/uart_capture.h"
#include "support/wait.h"

namespace {

// Key rectangles of the picture keyboard (page 2), on its lower half: 'a', '1', OK, cancel, backspace.
constexpr int kKeyY = 150;
constexpr int kKeyA = 20, kKey1 = 80, kKeyOk = 140, kKeyCancel = 200, kKeyBack = 260;

class KbLink : public testing::Test {
  protected:
    void SetUp() override
    {
        root_ = temp_lib_root("hmisim-kb-link");
        ASSERT_FALSE(root_.empty());
        pkgw::package p = pkgw::minimal();
        p.width = 320;
        p.height = 240;
        p.pages[0].widgets = {
            pkgw::page_widget(320, 240),
            pkgw::txt_record({.box = {.name = "t0", .id = 1, .w = 150, .h = 30},
                              .text = "ab",
                              .size = 4,
                              .kb = 2,
                              .kb_code = "prints(\"%s\",t0.txt.str);"}),
            pkgw::txt_num_record({.box = {.name = "n0", .id = 2, .y = 40, .w = 150, .h = 30}, .kb = 1, .val = 7}),
            pkgw::img_num_record({.name = "p0",
                                  .id = 3,
                                  .y = 80,
                                  .w = 150,
                                  .h = 30,
                                  .pic = 0xFFFF,
                                  .val = 5,
                                  .il = 3,
                                  .fl = 0,
                                  .kb = 2,
                                  .kb_code = "prints(\"%d\",p0.val);"}),
            pkgw::txt_num2_record({.box = {.name = "m0", .id = 4, .y = 120, .w = 150, .h = 30},
                                   .val = 150,
                                   .il = 1,
                                   .fl = 2,
                                   .kb = 2,
                                   .kb_code = "prints(\"%d\",m0.val);"}),
        };
        p.pages.push_back({.widgets = {pkgw::kb_soft_record({.type = 27, .w = 320, .h = 240})}});
        pkgw::kb_pic_rec k{.type = 31, .x = 0, .y = 120, .w = 320, .h = 120};
        k.ta = {.x = 10, .y = 125, .w = 300, .h = 20};
        const int16_t y = 140;
        k.keys = {{.x = 0, .y = y, .w = 60, .h = 40, .code = 'a', .caps = 'A', .set1 = '1'},
                  {.x = 60, .y = y, .w = 60, .h = 40, .code = '1', .caps = '1', .set1 = '1'},
                  {.x = 120, .y = y, .w = 60, .h = 40, .code = 2},
                  {.x = 180, .y = y, .w = 60, .h = 40, .code = 1},
                  {.x = 240, .y = y, .w = 60, .h = 40, .code = 3}};
        p.pages.push_back({.widgets = {pkgw::kb_pic_record(k)}});
        ASSERT_TRUE(p.write(root_ + "/Debug/pack.zq"));
        ASSERT_TRUE(dll_run::up(root_));
        ASSERT_TRUE(wait_until([] { return page_settled(0); }, 30));
    }
    void TearDown() override
    {
        dll_run::down();
        std::filesystem::remove_all(root_);
    }
    static std::string run(const std::string &line)
    {
        return uart_capture::reply(line);
    }
    static lv_obj_t *root_of(u8 style)
    {
        hmi_os_thread_lock();
        lv_obj_t *r = wid_com_kb_root(style);
        hmi_os_thread_unlock();
        return r;
    }
    static std::string ta_text(u8 style)
    {
        hmi_os_thread_lock();
        lv_obj_t *ta = wid_com_kb_textarea(style);
        const std::string t = ta != nullptr ? lv_textarea_get_text(ta) : "<none>";
        hmi_os_thread_unlock();
        return t;
    }
    // The pointer as LVGL last processed it, read between two LVGL steps.
    static bool pointer_is(lv_indev_state_t state, int x, int y)
    {
        hmi_os_thread_lock();
        const lv_indev_t *indev = lvgl_port_indev_get();
        bool is = false;
        if (indev != nullptr) {
            const lv_point_t p = indev->proc.types.pointer.act_point;
            // A press that closes a keyboard makes the pointer wait for its release.
            is = indev->proc.state == state &&
                 (state == LV_INDEV_STATE_RELEASED ? !indev->proc.wait_until_release : p.x == x && p.y == y);
        }
        hmi_os_thread_unlock();
        return is;
    }
    // A touch at (x, y) through the touch device: once the pointer takes touches (after a page switch it
    // waits for a release), held until the pointer has processed it, then released until it has processed
    // the release (the click has then been delivered).
    static void tap(int x, int y)
    {
        ASSERT_TRUE(wait_until([] { return pointer_is(LV_INDEV_STATE_RELEASED, 0, 0); }, 30));
        fake_devs::set_touch(true, x, y);
        ASSERT_TRUE(wait_until([x, y] { return pointer_is(LV_INDEV_STATE_PRESSED, x, y); }, 30));
        fake_devs::set_touch(false);
        ASSERT_TRUE(wait_until([] { return pointer_is(LV_INDEV_STATE_RELEASED, 0, 0); }, 30));
    }
    // A key of the open number pad by its text, as the button matrix reports it.
    static void pad_key(const std::string &txt)
    {
        hmi_os_thread_lock();
        const lv_wid_keyboard_state_t *st = lv_wid_keyboard_get_state();
        lv_obj_t *kb = st != nullptr ? st->kb : nullptr;
        const uint16_t id = kb != nullptr ? kbtest::key_id(kb, txt) : LV_BTNMATRIX_BTN_NONE;
        if (id != LV_BTNMATRIX_BTN_NONE) {
            kbtest::send_key(kb, id);
        }
        hmi_os_thread_unlock();
        ASSERT_NE(id, LV_BTNMATRIX_BTN_NONE) << txt;
    }
    std::string root_;
};

TEST_F(KbLink, ATouchedTextFieldTakesTheTypedTextAndRunsItsDoneCode)
{
    const uint32_t blocks = qel_mem_get_block_count();
    tap(30, 15);
    ASSERT_TRUE(wait_until([] { return root_of(WID_KB_STYLE_PIC) != nullptr; }, 30));
    EXPECT_EQ(ta_text(WID_KB_STYLE_PIC), "ab");
    EXPECT_EQ(run("get(sys.pid);"), "-getn:0;\r\n") << "the keyboard opens over the page";
    tap(kKeyBack, kKeyY);
    tap(kKeyA, kKeyY);
    tap(kKey1, kKeyY);
    EXPECT_EQ(ta_text(WID_KB_STYLE_PIC), "aa1");
    EXPECT_EQ(run("get(t0.txt.str);"), "-gets:ab;\r\n") << "nothing is written before OK";
    tap(kKeyOk, kKeyY);
    ASSERT_TRUE(uart_capture::wait_for("-prints:aa1;\r\n"));
    EXPECT_EQ(root_of(WID_KB_STYLE_PIC), nullptr);
    EXPECT_EQ(run("get(t0.txt.str);"), "-gets:aa1;\r\n");
    ASSERT_TRUE(wait_until([] { return page_settled(0); }, 30));
    EXPECT_EQ(qel_mem_get_block_count(), blocks);
}

// The keyboard's text is cut to the field's capacity (4 bytes) when it is stored.
TEST_F(KbLink, AResultLongerThanTheFieldIsCut)
{
    ASSERT_EQ(run("click(t0,0);"), "");
    ASSERT_TRUE(wait_until([] { return root_of(WID_KB_STYLE_PIC) != nullptr; }, 30));
    for (int i = 0; i < 4; i++) {
        tap(kKey1, kKeyY);
    }
    tap(kKeyOk, kKeyY);
    ASSERT_TRUE(uart_capture::wait_for("-prints:ab11;\r\n"));
    EXPECT_EQ(run("get(t0.txt.str);"), "-gets:ab11;\r\n");
}

TEST_F(KbLink, CancelLeavesTheTextAndRunsNoCode)
{
    ASSERT_EQ(run("click(t0,0);"), "");
    ASSERT_TRUE(wait_until([] { return root_of(WID_KB_STYLE_PIC) != nullptr; }, 30));
    uart_capture::clear();
    tap(kKeyA, kKeyY);
    tap(kKeyCancel, kKeyY);
    EXPECT_EQ(root_of(WID_KB_STYLE_PIC), nullptr);
    EXPECT_EQ(uart_capture::text(), "") << "no keyboard-done code";
    EXPECT_EQ(run("get(t0.txt.str);"), "-gets:ab;\r\n");
}

TEST_F(KbLink, ANumberFieldTakesTheNumberPadsNumber)
{
    tap(30, 55);
    ASSERT_TRUE(wait_until([] { return root_of(WID_KB_STYLE_SOFT) != nullptr; }, 30));
    EXPECT_EQ(ta_text(WID_KB_STYLE_SOFT), "7");
    pad_key("3");
    pad_key(LV_SYMBOL_NEW_LINE);
    EXPECT_EQ(root_of(WID_KB_STYLE_SOFT), nullptr);
    EXPECT_EQ(run("get(n0.val);"), "-getn:73;\r\n");
}

TEST_F(KbLink, APictureNumberTakesTheTypedNumberAndRunsItsDoneCode)
{
    ASSERT_EQ(run("click(p0,0);"), "");
    ASSERT_TRUE(wait_until([] { return root_of(WID_KB_STYLE_PIC) != nullptr; }, 30));
    EXPECT_EQ(ta_text(WID_KB_STYLE_PIC), "005") << "the shown number, three digits";
    tap(kKey1, kKeyY);
    tap(kKeyOk, kKeyY);
    ASSERT_TRUE(uart_capture::wait_for("-prints:51;\r\n"));
    EXPECT_EQ(root_of(WID_KB_STYLE_PIC), nullptr);
    EXPECT_EQ(run("get(p0.val);"), "-getn:51;\r\n");
}

// The combined number field gets its label's text and reads the result with its decimals.
TEST_F(KbLink, ACombinedNumberFieldTakesTheTypedNumberAndRunsItsDoneCode)
{
    ASSERT_EQ(run("click(m0,0);"), "");
    ASSERT_TRUE(wait_until([] { return root_of(WID_KB_STYLE_PIC) != nullptr; }, 30));
    EXPECT_EQ(ta_text(WID_KB_STYLE_PIC), "1.50");
    tap(kKeyBack, kKeyY);
    tap(kKey1, kKeyY);
    tap(kKeyOk, kKeyY);
    ASSERT_TRUE(uart_capture::wait_for("-prints:151;\r\n"));
    EXPECT_EQ(run("get(m0.val);"), "-getn:151;\r\n");
}

} // namespace
