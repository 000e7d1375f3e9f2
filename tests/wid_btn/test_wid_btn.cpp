// The button and lock-button types through the page build, the finder, touches and the list's setter.
#include <string>
#include <vector>

#include "btn_env.h"
#include "hmi/wid/hmi_wid/wid_btn.h"
#include "hmi/wid/hmi_wid/wid_btn_lock.h"
#include "hmi/wid/wid_com/wid_com_util.h"
#include "lv_driver/lvgl_port_indev.h"
#include "support/log_lines.h"
#include "support/pkg_font.h"

namespace {

using btntest::BtnEnv;
using pagetest::touch;

pkgw::widget rec(const pkgw::btn_rec &r)
{
    return pkgw::btn_record(r);
}
pkgw::widget rec(const pkgw::btn_lock_rec &r)
{
    return pkgw::btn_lock_record(r);
}

constexpr uint16_t RED = 0xF800, GREEN = 0x07E0, BLUE = 0x001F, BLACK = 0x0000;

class Btn : public BtnEnv {
  protected:
    void SetUp() override
    {
        BtnEnv::SetUp();
        // The port's press timing, which the long-press counting assumes.
        indev_->driver->long_press_time = LVGL_PORT_LONG_PRESS_MS;
        indev_->driver->long_press_repeat_time = LVGL_PORT_LONG_PRESS_REPEAT_MS;
    }
    // A 120 x 40 button at (20, 20), BLUE released and RED pressed, its label GREEN / BLACK.
    static pkgw::btn_rec button(const char *name = "b0", uint8_t id = 1)
    {
        pkgw::btn_rec r;
        r.com.name = name;
        r.com.id = id;
        r.com.x = 20;
        r.com.y = 20;
        r.com.bg = BLUE;
        r.com.bg2 = RED;
        r.com.txt = {.str = "OK", .size = 8, .font = 1, .color = GREEN, .color2 = BLACK};
        return r;
    }
    static pkgw::btn_lock_rec lock(const char *name = "bl", uint8_t id = 1)
    {
        pkgw::btn_lock_rec r;
        r.com = button(name, id).com;
        r.off_code = "page0.bg.color=60;";
        r.on_code = "page0.bg.color=66;";
        return r;
    }
    // A second button, "b1" 120 x 20 at (20, 70), whose long-press code runs once after lptime.
    static pkgw::btn_rec single_long_press(const char *code, uint16_t lptime)
    {
        pkgw::btn_rec r = button("b1", 2);
        r.com.y = 70;
        r.com.h = 20;
        r.lp_code = code;
        r.lptime = lptime;
        r.repeat = 0;
        return r;
    }
    static std::vector<pkgw::font> font1()
    {
        return {pkgw::font_from_builtin({.id = 1, .in_ram = 1, .bpp = 4}, &lv_font_montserrat_14, U"OKabcdxy")};
    }
    std::string text_of(const char *name)
    {
        c_parser_val_t v;
        EXPECT_EQ(find(name, &v), 0) << name;
        return v.str != nullptr ? std::string(v.str) : std::string("<null>");
    }
    static lv_coord_t radius(lv_obj_t *o)
    {
        return lv_obj_get_style_radius(o, LV_PART_MAIN);
    }
};

// Every attribute reads back what the builder wrote.
TEST_F(Btn, EachAttributeReadsBackItsBuiltValue)
{
    pkgw::btn_rec b = button();
    b.com.opa = 200;
    b.com.load_type = 0;
    b.com.load_time = 300;
    b.com.load_mode = 4;
    b.com.trans = {.type = 1, .time = 300, .mode = 2, .val = 10};
    b.com.txt.alx = 2;
    b.com.txt.aly = 0;
    b.rad = 40;
    b.repeat = 0;
    b.lptime = 700;
    b.rptime = 300;
    pkgw::btn_lock_rec l = lock("bl", 2);
    l.com.y = 60;
    l.com.h = 30;
    l.rad = 100;
    l.val = 1;
    build({rec(b), rec(l)}, font1());
    const struct {
        const char *name;
        i32 value;
    } rows[] = {
        {"b0.id", 1},
        {"b0.opa", 200},
        {"b0.touch", 1},
        {"b0.x", 20},
        {"b0.y", 20},
        {"b0.w", 120},
        {"b0.h", 40},
        {"b0.bg.type", 0},
        {"b0.bg.color", BLUE},
        {"b0.bg.color2", RED},
        {"b0.load.type", 0},
        {"b0.load.time", 300},
        {"b0.load.mode", 4},
        {"b0.trans.type", 1},
        {"b0.trans.time", 300},
        {"b0.trans.mode", 2},
        {"b0.trans.val", 10},
        {"b0.txt.size", 8},
        {"b0.txt.font", 1},
        {"b0.txt.alx", 2},
        {"b0.txt.aly", 0},
        {"b0.txt.color", GREEN},
        {"b0.txt.color2", BLACK},
        {"b0.rad", 40},
        {"b0.repeat", 0},
        {"b0.lptime", 700},
        {"b0.rptime", 300},
        {"bl.id", 2},
        {"bl.y", 60},
        {"bl.rad", 100},
        {"bl.val", 1},
        {"bl.bg.color2", RED},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(value_of(r.name), r.value) << r.name;
    }
    EXPECT_EQ(text_of("b0.txt.str"), "OK");
    EXPECT_EQ(text_of("bl.txt.str"), "OK");
    EXPECT_TRUE(lv_obj_has_state(obj(2), LV_STATE_CHECKED));
}

// Values out of range become the defaults when the page is built; a script "val" write reads back.
TEST_F(Btn, ClampsAtBuildAndScriptValueWrites)
{
    pkgw::btn_rec b = button();
    b.rad = 150;
    b.repeat = 2;
    b.rptime = 20;
    pkgw::btn_rec c = button("b1", 2);
    c.rptime = 49;
    c.lptime = 0;
    pkgw::btn_rec d = button("b2", 3);
    d.rptime = 50;
    pkgw::btn_lock_rec l = lock("bl", 4);
    l.val = 3;
    build({rec(b), rec(c), rec(d), rec(l)}, font1());
    EXPECT_EQ(value_of("b0.rad"), 0);
    EXPECT_EQ(value_of("b0.repeat"), 1);
    EXPECT_EQ(value_of("b0.rptime"), 200);
    EXPECT_EQ(value_of("b1.rptime"), 200);
    EXPECT_EQ(value_of("b2.rptime"), 50);
    EXPECT_EQ(value_of("bl.val"), 0);
    EXPECT_FALSE(lv_obj_has_state(obj(4), LV_STATE_CHECKED));
    // Read-only attributes are refused.
    EXPECT_EQ(store("b0.rptime", 300), -1);
    EXPECT_EQ(store("b0.lptime", 300), -1);
    EXPECT_EQ(store("b0.repeat", 0), -1);
    // A script's "val" checks without running either code.
    EXPECT_EQ(store("bl.val", 1), 0);
    EXPECT_TRUE(lv_obj_has_state(obj(4), LV_STATE_CHECKED));
    EXPECT_EQ(value_of("bl.val"), 1);
    EXPECT_EQ(value_of("page0.bg.color"), 0xFFFF);
    EXPECT_EQ(store("bl.val", 0), 0);
    EXPECT_FALSE(lv_obj_has_state(obj(4), LV_STATE_CHECKED));
    EXPECT_EQ(store("bl.val", 2), -1) << "out of range";
}

// The radius is rad percent of half the shorter side; scripts may change it.
TEST_F(Btn, CornerRadiusFollowsRad)
{
    const struct {
        uint8_t rad;
        int16_t w, h;
        lv_coord_t radius;
    } rows[] = {{100, 120, 40, 20}, {50, 120, 40, 10}, {0, 120, 40, 0}, {100, 30, 60, 15}, {33, 120, 40, 6}};
    std::vector<pkgw::widget> ws;
    uint8_t id = 1;
    for (const auto &r : rows) {
        pkgw::btn_rec b = button(("b" + std::to_string(id)).c_str(), id);
        b.rad = r.rad;
        b.com.w = r.w;
        b.com.h = r.h;
        ws.push_back(rec(b));
        pkgw::btn_lock_rec l = lock(("l" + std::to_string(id)).c_str(), (uint8_t)(id + 10));
        l.rad = r.rad;
        l.com.w = r.w;
        l.com.h = r.h;
        ws.push_back(rec(l));
        id++;
    }
    build(ws, font1());
    for (uint8_t i = 0; i < std::size(rows); i++) {
        EXPECT_EQ(radius(obj((u8)(i + 1))), rows[i].radius) << "btn rad " << (int)rows[i].rad;
        EXPECT_EQ(radius(obj((u8)(i + 11))), rows[i].radius) << "lock rad " << (int)rows[i].rad;
    }
    EXPECT_EQ(store("b1.rad", 50), 0);
    EXPECT_EQ(radius(obj(1)), 10);
    EXPECT_EQ(store("l1.rad", 0), 0);
    EXPECT_EQ(radius(obj(11)), 0);
}

// The press feedback's pressed radii with rad 50 and val 10 (grow 22, squash 18). They come from the
// press animation, which may not be installed in this build.
TEST_F(Btn, PressFeedbackRadiiFollowTheButtonsRadius)
{
    pkgw::btn_rec grow = button("b1", 1);
    grow.rad = 50;
    grow.com.trans = {.type = 1, .time = 300, .mode = 0, .val = 10};
    pkgw::btn_rec squash = button("b2", 2);
    squash.rad = 50;
    squash.com.trans = {.type = 4, .time = 300, .mode = 0, .val = 10};
    build({rec(grow), rec(squash)}, font1());
    lv_style_value_t v;
    if (!style_prop(obj(1), LV_PART_MAIN | LV_STATE_PRESSED, LV_STYLE_RADIUS, &v)) {
        GTEST_SKIP() << "no press feedback style installed";
    }
    EXPECT_EQ(v.num, 22);
    ASSERT_TRUE(style_prop(obj(2), LV_PART_MAIN | LV_STATE_PRESSED, LV_STYLE_RADIUS, &v));
    EXPECT_EQ(v.num, 18);
}

// A picture background gets no press feedback, whatever its "trans" says; neither does a button whose
// feedback type is 0.
TEST_F(Btn, PictureBackgroundsAndTypeZeroGetNoPressFeedback)
{
    pkgw::btn_rec pic = button("b1", 1);
    pic.com.bg_type = 1;
    pic.com.bg = 0;
    pic.com.bg2 = 0;
    pic.com.trans = {.type = 1, .time = 300, .mode = 0, .val = 10};
    pkgw::btn_rec none = button("b2", 2);
    build({rec(pic), rec(none)}, font1());
    for (u8 id : {1, 2}) {
        for (uint32_t i = 0; i < obj(id)->style_cnt; i++) {
            EXPECT_TRUE(obj(id)->styles[i].is_local) << "widget " << (int)id << " style " << i;
        }
    }
}

// A lock click toggles the checked state and "val" and runs the check code, then the uncheck code; the
// lock button has no click or press code, so no beep.
TEST_F(Btn, LockClickTogglesAndRunsCheckThenUncheckCode)
{
    build({rec(lock())}, font1());
    lv_obj_t *bl = obj(1);
    EXPECT_EQ(callbacks_for(bl, LV_EVENT_PRESSED), 0);
    EXPECT_EQ(callbacks_for(bl, LV_EVENT_CLICKED), 0);
    click(60, 40);
    EXPECT_TRUE(lv_obj_has_state(bl, LV_STATE_CHECKED));
    EXPECT_EQ(value_of("bl.val"), 1);
    EXPECT_EQ(value_of("page0.bg.color"), 66);
    click(60, 40);
    EXPECT_FALSE(lv_obj_has_state(bl, LV_STATE_CHECKED));
    EXPECT_EQ(value_of("bl.val"), 0);
    EXPECT_EQ(value_of("page0.bg.color"), 60);
}

// Checked and unchecked looks: the second value while checked, the first while a checked one is pressed.
TEST_F(Btn, LockShowsTheSecondValueWhileChecked)
{
    build({rec(lock())}, font1());
    const lv_coord_t x = 24, y = 24; // inside, away from the label
    EXPECT_EQ(at(frame(), x, y), BLUE);
    EXPECT_EQ(store("bl.val", 1), 0);
    EXPECT_EQ(at(frame(), x, y), RED);
    lv_obj_t *bl = obj(1);
    EXPECT_EQ(lv_obj_get_style_text_color(bl, LV_PART_MAIN).full, BLACK);
    lv_obj_add_state(bl, LV_STATE_PRESSED);
    bl->skip_trans = 1;
    EXPECT_EQ(at(frame(), x, y), BLUE);
    EXPECT_EQ(lv_obj_get_style_text_color(bl, LV_PART_MAIN).full, GREEN);
    lv_obj_clear_state(bl, LV_STATE_PRESSED);
    // A bg write re-applies the checked values.
    EXPECT_EQ(store("bl.bg.color2", GREEN), 0);
    EXPECT_EQ(at(frame(), x, y), GREEN);
}

// Click code, press code, and the long-press code: with lptime 1000, repeat 1 and rptime 200 held for
// two seconds it runs from about 1000 ms on, every 200 ms, until about 1800 ms.
TEST_F(Btn, LongPressRunsAfterLptimeAndRepeatsEveryRptime)
{
    pkgw::btn_rec b = button();
    b.click_code = "page0.bg.color=11;";
    b.press_code = "page0.bg.color=10;";
    b.lp_code = "page0.bg.color=page0.bg.color+1;";
    b.lptime = 1000;
    b.repeat = 1;
    b.rptime = 200;
    build({rec(b), rec(single_long_press("page0.bg.color=page0.bg.color+100;", 300))}, font1());
    touch = {true, 60, 40};
    std::vector<uint32_t> at_ms;
    i32 last = value_of("page0.bg.color");
    for (uint32_t t = 5; t <= 2000; t += 5) {
        run(5);
        i32 v = value_of("page0.bg.color");
        if (v != last && v != 10) {
            at_ms.push_back(t);
        }
        last = v;
    }
    EXPECT_EQ(last, 10 + (i32)at_ms.size()) << "the press code once, then only the long-press code";
    ASSERT_GE(at_ms.size(), 4u);
    EXPECT_LE(at_ms.size(), 5u);
    EXPECT_GE(at_ms.front(), 1000u);
    EXPECT_LE(at_ms.front(), 1100u);
    for (size_t i = 1; i < at_ms.size(); i++) {
        EXPECT_NEAR((double)(at_ms[i] - at_ms[i - 1]), 200.0, 35.0);
    }
    touch.pressed = false;
    run(90);
    EXPECT_EQ(value_of("page0.bg.color"), 11) << "the click code after the release";
    // Without repeat the code runs once.
    store("page0.bg.color", 0);
    touch = {true, 60, 80};
    run(1500);
    touch.pressed = false;
    run(90);
    EXPECT_EQ(value_of("page0.bg.color"), 100);
}

// lptime 0 attaches no long-press code, whatever the record holds; a hold time the counting starts
// beyond (the port's long-press time, 150 ms) never fires without repeat.
TEST_F(Btn, NoLptimeOrOneBeforeTheCountingNoLongPress)
{
    pkgw::btn_rec none = button();
    none.lp_code = "page0.bg.color=5;";
    none.lptime = 0;
    build({rec(none), rec(single_long_press("page0.bg.color=6;", 150))}, font1());
    EXPECT_EQ(callbacks_for(obj(1), LV_EVENT_LONG_PRESSED_REPEAT), 0);
    EXPECT_EQ(callbacks_for(obj(2), LV_EVENT_LONG_PRESSED_REPEAT), 1);
    for (lv_coord_t y : {40, 80}) {
        touch = {true, 60, y};
        run(1500);
        touch.pressed = false;
        run(90);
        EXPECT_EQ(value_of("page0.bg.color"), 0xFFFF) << y;
    }
}

// "trans" is read-only; "load" writes change only the record.
TEST_F(Btn, TransWritesAreRefusedAndLoadWritesChangeNothingOnScreen)
{
    pkgw::btn_rec b = button();
    b.com.trans = {.type = 2, .time = 100, .mode = 0, .val = 5};
    build({rec(b)}, font1());
    for (const char *name : {"b0.trans.type", "b0.trans.time", "b0.trans.mode", "b0.trans.val"}) {
        EXPECT_EQ(store(name, 1), -1) << name;
    }
    EXPECT_EQ(value_of("b0.trans.type"), 2);
    const std::vector<uint16_t> before = frame();
    EXPECT_EQ(store("b0.load.type", 3), 0);
    EXPECT_EQ(store("b0.load.time", 500), 0);
    run(600);
    EXPECT_EQ(frame(), before);
    EXPECT_EQ(value_of("b0.load.type"), 3);
    EXPECT_EQ(value_of("b0.x"), 20);
}

// The opacity of a button's text follows the font rule on a base write: "opa" with its font, hidden
// without; a lock button's base write leaves the text opacity alone.
TEST_F(Btn, BaseWritesAndTheTextOpacity)
{
    pkgw::btn_rec with_font = button("b1", 1);
    pkgw::btn_rec no_font = button("b2", 2);
    no_font.com.txt.font = 9;
    pkgw::btn_lock_rec l = lock("bl", 3);
    build({rec(with_font), rec(no_font), rec(l)}, font1());
    EXPECT_EQ(lv_obj_get_style_text_opa(obj(2), LV_PART_MAIN), LV_OPA_TRANSP);
    for (const char *name : {"b1.opa", "b2.opa", "bl.opa"}) {
        EXPECT_EQ(store(name, 100), 0) << name;
    }
    EXPECT_EQ(lv_obj_get_style_text_opa(obj(1), LV_PART_MAIN), 100);
    EXPECT_EQ(lv_obj_get_style_text_opa(obj(2), LV_PART_MAIN), LV_OPA_TRANSP) << "still no font";
    EXPECT_EQ(lv_obj_get_style_text_opa(obj(3), LV_PART_MAIN), 255) << "the lock's text keeps its opacity";
    EXPECT_EQ(lv_obj_get_style_bg_opa(obj(1), LV_PART_MAIN), 100);
    EXPECT_EQ(lv_obj_get_style_bg_opa(obj(3), LV_PART_MAIN), 100);
    EXPECT_EQ(store("b1.touch", 0), 0);
    EXPECT_FALSE(lv_obj_has_flag(obj(1), LV_OBJ_FLAG_CLICKABLE));
}

// The list's setter: at most the text size, whole characters of the encoding, nothing without a buffer.
TEST_F(Btn, SetTextCutsToTheSizeAtWholeCharacters)
{
    pkgw::btn_rec b = button();
    b.com.txt.size = 4;
    pkgw::btn_rec fit = button("b1", 2);
    fit.com.txt.str = "abcdef";
    fit.com.txt.size = 0; // the text's length
    build({rec(b), rec(fit)}, font1());
    EXPECT_EQ(value_of("b1.txt.size"), 6);
    lv_obj_t *label = lv_obj_get_child(obj(1), 0);
    const struct {
        const char *text;
        u32 len;
        const char *shown;
    } rows[] = {
        {"abcdef", 6, "abcd"},
        {"ab", 2, "ab"},
        {"abcdef", 2, "ab"},
        {"ab\xE4\xB8\xAD"
         "d",
         6, "ab"},
        {"a\xC3\xA9"
         "b",
         4,
         "a\xC3\xA9"
         "b"},
        {"", 0, ""},
        {"ab\0cd", 5, "ab"},
        {"\xE4\xB8\xAD", 2, ""},
    };
    for (const auto &r : rows) {
        wid_btn_set_text(obj(1), r.text, r.len);
        EXPECT_STREQ(lv_label_get_text(label), r.shown) << r.text << " " << r.len;
        EXPECT_EQ(text_of("b0.txt.str"), r.shown);
    }
    // Not a button, or a button whose page was released: nothing.
    wid_btn_set_text(lv_scr_act(), "xy", 2);
    wid_btn_t *rec = static_cast<wid_btn_t *>(lv_obj_get_user_data(obj(1)));
    wid_btn_attr_free(rec, obj(1));
    wid_btn_attr_free(rec, obj(1)); // a second call frees nothing
    wid_btn_set_text(obj(1), "xy", 2);
    EXPECT_STREQ(lv_label_get_text(label), "");
    wid_btn_com_attr_init(&rec->com); // the page's own free needs a buffer again
}

// pic_cache opens the background picture by flag, type and "val".
TEST_F(Btn, PicCacheOpensTheExpectedPicture)
{
    std::vector<pkgw::res> pics;
    for (int16_t id : {3, 4}) {
        pics.push_back(pkgw::picture({.id = id, .w = 8, .h = 8, .rgb = pkgw::bytes(8 * 8 * 3, (uint8_t)(id * 40))}));
    }
    build({}, {}, pics);
    auto cached = [](i16 id) {
        uint16_t n = 0;
        _lv_img_cache_entry_t *e = _lv_img_cache_get_entries(&n);
        for (uint16_t i = 0; i < n; i++) {
            if (e[i].dec_dsc.src == wid_com_pic_src(id)) {
                return true;
            }
        }
        return false;
    };
    const struct {
        const char *name;
        uint8_t type, bg_type, load_type, val, flag;
        int16_t opened; // -1 none
    } rows[] = {
        {"btn, flag 0", 1, 1, 0, 0, 0, 3},
        {"btn, flag 1 no effect", 1, 1, 0, 0, 1, -1},
        {"btn, flag 1 effect", 1, 3, 3, 0, 1, 3},
        {"btn, colour", 1, 0, 0, 0, 0, -1},
        {"btn, none", 1, 2, 0, 0, 0, -1},
        {"lock val 0", 2, 1, 0, 0, 0, 3},
        {"lock val 1", 2, 1, 0, 1, 0, 4},
        {"lock val 1, flag 1 effect", 2, 3, 1, 1, 1, 4},
        {"lock, flag 1 no effect", 2, 1, 0, 1, 1, -1},
    };
    for (const auto &r : rows) {
        lv_img_cache_invalidate_src(nullptr);
        wid_btn_t btn{};
        wid_btn_lock_t lk{};
        wid_btn_com_t *com = r.type == 1 ? &btn.com : &lk.com;
        com->bg.type = r.bg_type;
        com->bg.color = 3;
        com->bg.color2 = 4;
        com->load.type = r.load_type;
        lk.val = r.val;
        if (r.type == 1) {
            wid_btn_pic_cache(&btn, r.flag);
        } else {
            wid_btn_lock_pic_cache(&lk, r.flag);
        }
        EXPECT_EQ(cached(3), r.opened == 3) << r.name;
        EXPECT_EQ(cached(4), r.opened == 4) << r.name;
    }
}

// A text the package cannot give is shown empty, with one warning naming the widget; attr_free leaves
// the field empty, so a second call frees nothing.
TEST_F(Btn, AttrInitOfAnUnreadableTextWarnsAndAttrFreeEmptiesTheField)
{
    wid_btn_t rec{};
    std::memcpy(rec.com.base.name, "bad", 4);
    rec.com.txt.str.str = 0x7FFFFFF0u; // far beyond the page section
    rec.com.txt.str.len = 5;
    build({}, {});
    log_lines::capture log;
    wid_btn_attr_init(&rec, 0);
    char *buf = wid_com_str_get(&rec.com.txt.str);
    ASSERT_NE(buf, nullptr);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(rec.com.txt.str.size, 5) << "size 0 becomes the length";
    EXPECT_TRUE(log.has("bad: its text cannot be read")) << log.text();
    wid_btn_attr_free(&rec, nullptr);
    EXPECT_EQ(rec.com.txt.str.str, 0u);
    wid_btn_attr_free(&rec, nullptr);
}

// The label in the project font, drawn as LVGL draws the same text in the font it was made from.
TEST_F(Btn, LabelPixelsMatchTheSameTextInTheSourceFont)
{
    pkgw::btn_rec b = button();
    b.com.txt.str = "OK";
    build({rec(b)}, font1());
    const std::vector<uint16_t> shown = frame();
    lv_obj_add_flag(obj(1), LV_OBJ_FLAG_HIDDEN);
    lv_obj_t *ref = lv_obj_create(lv_scr_act());
    lv_obj_remove_style_all(ref);
    lv_obj_set_pos(ref, 20, 20);
    lv_obj_set_size(ref, 120, 40);
    lv_obj_set_style_bg_opa(ref, LV_OPA_COVER, 0);
    lv_obj_set_style_bg_color(ref, lv_color_t{.full = BLUE}, 0);
    lv_obj_t *label = lv_label_create(ref);
    lv_label_set_text(label, "OK");
    lv_obj_set_style_text_font(label, &lv_font_montserrat_14, 0);
    lv_obj_set_style_text_color(label, lv_color_t{.full = GREEN}, 0);
    lv_obj_set_style_text_align(label, LV_TEXT_ALIGN_CENTER, 0);
    lv_obj_align(label, LV_ALIGN_CENTER, 0, 0);
    const std::vector<uint16_t> want = frame();
    int text_px = 0;
    for (lv_coord_t y = 20; y < 60; y++) {
        for (lv_coord_t x = 20; x < 140; x++) {
            ASSERT_EQ(at(shown, x, y), at(want, x, y)) << x << "," << y;
            text_px += at(want, x, y) != BLUE;
        }
    }
    EXPECT_GT(text_px, 20) << "the text is drawn";
    lv_obj_del(ref);
}

} // namespace
