// Widget events: kinds attached to LVGL events, script event ids, running code from the package, the
// click beep, the long-press repeat of buttons on the port's pointer, and inert objects.
#include <algorithm>
#include <cstring>

#include "hmi/core/hmi_system_config.h"
#include "hmi/core/hmi_var_find.h"
#include "support/wait.h"
#include "wid_env.h"

namespace {

using widenv::g_clock_ms;
using widenv::g_hits;
using widenv::WidEnv;

/** Offsets of a button record that the repeat reads. */
constexpr size_t kRepeatOfs = 79, kLptimeOfs = 80, kRptimeOfs = 82, kBtnSize = 84;

class WidEvent : public WidEnv {
  protected:
    enum { COUNT = 0, FAIL = 1 };
    std::vector<std::string> texts() const override
    {
        return {"t.hits=t.hits+1;", "nosuch=1;"};
    }
    void SetUp() override
    {
        WidEnv::SetUp();
        ASSERT_EQ(wid_com_init(), 0);
        hmi_system_config_get()->ben = 1;
        count_ = event_of(COUNT);
        fail_ = event_of(FAIL);
    }
    void TearDown() override
    {
        hmi_var_find_use_cur_page();
        WidEnv::TearDown();
    }
    /** A clickable object at (x, y) of 40 x 40 whose user data is a button record with that id. */
    lv_obj_t *button(u8 id, i16 x = 100, i16 y = 100)
    {
        u8 *rec = recs_.emplace_back(std::make_unique<u8[]>(kBtnSize)).get();
        std::memset(rec, 0, kBtnSize);
        std::strcpy(reinterpret_cast<char *>(rec), "b");
        rec[offsetof(wid_base_attr_t, id)] = id;
        rec[offsetof(wid_base_attr_t, type)] = 1;
        lv_obj_t *obj = lv_obj_create(screen_);
        lv_obj_remove_style_all(obj);
        lv_obj_set_pos(obj, x, y);
        lv_obj_set_size(obj, 40, 40);
        lv_obj_add_flag(obj, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_set_user_data(obj, rec);
        return obj;
    }
    /** Make objs the finder's page with the given type-list entries (the screen is widget 0). */
    void use_page(std::vector<lv_obj_t *> objs, std::vector<u16> types)
    {
        objs_ = {screen_};
        seq_ = {0};
        objs_.insert(objs_.end(), objs.begin(), objs.end());
        seq_.insert(seq_.end(), types.begin(), types.end());
        page_ = hmi_page_t{(u8)objs_.size(), seq_.data(), nullptr, nullptr, objs_.data(), 0};
        hmi_var_find_use_page(&page_);
    }
    /** The number of click beeps played before a marker tone queued now. */
    size_t click_beeps()
    {
        EXPECT_EQ(hmi_beep(1, 777), 0);
        EXPECT_TRUE(wait_until([&] { return !tones().empty() && tones().back() == 777; }, 10));
        std::vector<u32> t = tones();
        size_t n = (size_t)std::count(t.begin(), t.end(), (u32)WID_EVENT_BEEP_HZ);
        std::lock_guard<std::mutex> g(widenv::g_beeper.mx);
        widenv::g_beeper.freqs.clear();
        return n;
    }
    wid_event_t count_{}, fail_{};
    std::vector<std::unique_ptr<u8[]>> recs_;
    std::vector<lv_obj_t *> objs_;
    std::vector<u16> seq_;
    hmi_page_t page_{};
};

TEST_F(WidEvent, KindsRunOnTheirLvglEvents)
{
    const lv_event_code_t own = wid_com_event_get_own_code();
    ASSERT_GE((u32)own, (u32)_LV_EVENT_LAST);
    const lv_event_code_t sent[] = {
        LV_EVENT_CLICKED,       LV_EVENT_PRESSED,  LV_EVENT_VALUE_CHANGED, LV_EVENT_SCREEN_LOAD_START,
        LV_EVENT_SCREEN_LOADED, LV_EVENT_RELEASED, LV_EVENT_LONG_PRESSED,  own};
    struct {
        u8 kind;
        lv_event_code_t runs_on; // _LV_EVENT_LAST: nothing attached
    } cases[] = {
        {WID_EVENT_KIND_CLICK, LV_EVENT_CLICKED},
        {WID_EVENT_KIND_PRESS, LV_EVENT_PRESSED},
        {WID_EVENT_KIND_OWN, own},
        {WID_EVENT_KIND_VALUE, LV_EVENT_VALUE_CHANGED},
        {WID_EVENT_KIND_END, LV_EVENT_VALUE_CHANGED},
        {WID_EVENT_KIND_LOAD, LV_EVENT_SCREEN_LOAD_START},
        {WID_EVENT_KIND_LOADED, LV_EVENT_SCREEN_LOADED},
        {3, _LV_EVENT_LAST},
        {8, _LV_EVENT_LAST},
        {9, _LV_EVENT_LAST},
        {11, _LV_EVENT_LAST},
    };
    for (const auto &c : cases) {
        lv_obj_t *obj = button(1);
        struct _lv_event_dsc_t *dsc = wid_com_event_attach(obj, &count_, c.kind);
        EXPECT_EQ(dsc == nullptr, c.runs_on == _LV_EVENT_LAST) << "kind " << (int)c.kind;
        for (lv_event_code_t code : sent) {
            g_hits = 0;
            lv_event_send(obj, code, nullptr);
            EXPECT_EQ(g_hits, code == c.runs_on ? 1 : 0) << "kind " << (int)c.kind << " event " << (int)code;
        }
        lv_obj_del(obj);
    }
    EXPECT_EQ(wid_com_event_attach(nullptr, &count_, 0), nullptr);
    EXPECT_EQ(wid_com_event_attach(screen_, nullptr, 0), nullptr);
}

TEST_F(WidEvent, TheOwnEventIdIsRegisteredOnce)
{
    const lv_event_code_t own = wid_com_event_get_own_code();
    wid_com_deinit();
    ASSERT_EQ(wid_com_init(), 0);
    EXPECT_EQ(wid_com_event_get_own_code(), own);
}

TEST(WidEventIds, LvglCodesMapToScriptIds)
{
    struct {
        lv_event_code_t code;
        u8 id;
    } cases[] = {
        {LV_EVENT_PRESSED, 1},
        {LV_EVENT_LONG_PRESSED, 1},
        {LV_EVENT_LONG_PRESSED_REPEAT, 1},
        {LV_EVENT_VALUE_CHANGED, 4},
        {LV_EVENT_CLICKED, 0},
        {LV_EVENT_RELEASED, 0},
        {LV_EVENT_SCREEN_LOADED, 0},
        {LV_EVENT_PRESSING, 0},
        {LV_EVENT_SCREEN_LOAD_START, 0},
        {(lv_event_code_t)(_LV_EVENT_LAST + 3), 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(wid_com_event_code_to_id(c.code), c.id) << (int)c.code;
    }
}

// Kinds 1 and 10 each add a beep for widgets other than the page, when sys.ben is set.
TEST_F(WidEvent, ClickBeepsByKindWidgetAndSetting)
{
    with_beeper();
    struct {
        const char *what;
        u8 id;
        std::vector<u8> kinds;
        u8 ben;
        size_t beeps;
    } cases[] = {
        {"press code", 1, {WID_EVENT_KIND_PRESS}, 1, 1},
        {"press and long-press code", 1, {WID_EVENT_KIND_PRESS, WID_EVENT_KIND_REPEAT}, 1, 2},
        {"long-press code", 2, {WID_EVENT_KIND_REPEAT}, 1, 1},
        {"click code", 1, {WID_EVENT_KIND_CLICK}, 1, 0},
        {"value code", 1, {WID_EVENT_KIND_VALUE}, 1, 0},
        {"the page itself", 0, {WID_EVENT_KIND_PRESS, WID_EVENT_KIND_REPEAT}, 1, 0},
        {"beep off", 1, {WID_EVENT_KIND_PRESS, WID_EVENT_KIND_REPEAT}, 0, 0},
    };
    for (const auto &c : cases) {
        hmi_system_config_get()->ben = c.ben;
        lv_obj_t *obj = button(c.id);
        for (u8 kind : c.kinds) {
            wid_com_event_attach(obj, &count_, kind);
        }
        lv_event_send(obj, LV_EVENT_PRESSED, nullptr);
        EXPECT_EQ(click_beeps(), c.beeps) << c.what;
        lv_obj_del(obj);
    }
}

TEST_F(WidEvent, RunsReadTheCodeAndReportOnlySuccess)
{
    const u32 before = qel_mem_get_remain_size();
    struct {
        const char *what;
        wid_event_t evnt;
        i32 res;
        i32 hits;
    } cases[] = {
        {"code", count_, 0, 1},
        {"a failing script", fail_, -1, 0},
        {"no offset", {0, count_.str_len}, -1, 0},
        {"no length", {count_.str_ofs, 0}, -1, 0},
        {"a text outside the package", {0x7FFFFFF0u, 16}, -1, 0},
        {"a text running past the package", {count_.str_ofs, 65535}, -1, 0},
    };
    for (const auto &c : cases) {
        g_hits = 0;
        EXPECT_EQ(wid_com_event_run(&c.evnt, 3, 9, 0), c.res) << c.what;
        EXPECT_EQ(g_hits, c.hits) << c.what;
        EXPECT_EQ(qel_mem_get_remain_size(), before) << c.what;
    }
    EXPECT_EQ(wid_com_event_run(nullptr, 0, 0, 0), -1);
    {
        fakes::alloc_failure fail(1);
        EXPECT_EQ(wid_com_event_run(&count_, 0, 0, 0), -1);
    }
    EXPECT_EQ(g_hits, 0);
    // The run carries the page and widget ids.
    EXPECT_EQ(wid_com_event_run(&count_, 3, 9, 0), 0);
    c_parser_err_t err{};
    c_parser_get_err(&err);
    EXPECT_EQ(err.page_id, 3);
    EXPECT_EQ(err.wid_id, 9);
}

TEST_F(WidEvent, ExecRunsOnTheCurrentPageWithTheWidgetsId)
{
    lv_obj_t *obj = button(7);
    EXPECT_EQ(wid_com_event_exec(obj, &count_, 0), 0);
    EXPECT_EQ(g_hits, 1);
    c_parser_err_t err{};
    c_parser_get_err(&err);
    EXPECT_EQ(err.wid_id, 7);
    EXPECT_EQ(err.page_id, hmi_page_get_cur()->id);
    EXPECT_EQ(wid_com_event_exec(obj, &fail_, 0), -1);
    EXPECT_EQ(wid_com_event_exec(obj, nullptr, 0), -1);
    EXPECT_EQ(wid_com_event_exec(nullptr, &count_, 0), -1);
    EXPECT_EQ(g_hits, 1);
}

// A released page's objects keep their callbacks, with their user data cleared: nothing runs.
TEST_F(WidEvent, InertObjectsRunNothing)
{
    with_beeper();
    lv_obj_t *obj = button(1);
    for (u8 kind : {WID_EVENT_KIND_CLICK, WID_EVENT_KIND_PRESS, WID_EVENT_KIND_VALUE, WID_EVENT_KIND_REPEAT}) {
        wid_com_event_attach(obj, &count_, kind);
    }
    use_page({obj}, {1});
    lv_obj_set_user_data(obj, nullptr);
    for (lv_event_code_t code : {LV_EVENT_CLICKED, LV_EVENT_PRESSED, LV_EVENT_VALUE_CHANGED,
                                 LV_EVENT_LONG_PRESSED_REPEAT, LV_EVENT_RELEASED}) {
        lv_event_send(obj, code, nullptr);
    }
    EXPECT_EQ(wid_com_event_exec(obj, &count_, 0), -1);
    EXPECT_EQ(g_hits, 0);
    EXPECT_EQ(click_beeps(), 0u);
}

/** Long-press repeat of a button held on the port's pointer. */
class WidRepeat : public WidEvent {
  protected:
    lv_obj_t *repeat_button(u16 lptime, u8 repeat, u16 rptime, u16 type = 1)
    {
        lv_obj_t *obj = button(1);
        u8 *rec = static_cast<u8 *>(lv_obj_get_user_data(obj));
        rec[kRepeatOfs] = repeat;
        wid_wr_u16(rec + kLptimeOfs, lptime);
        wid_wr_u16(rec + kRptimeOfs, rptime);
        wid_com_event_attach(obj, &count_, WID_EVENT_KIND_REPEAT);
        use_page({obj}, {type});
        return obj;
    }
    /** Hold the pointer on the button for ms, then release; the hold times at which the code ran. */
    std::vector<u32> hold(u32 ms)
    {
        std::vector<u32> fired;
        touch(true, 110, 110);
        const u32 down = g_clock_ms;
        i32 seen = g_hits;
        while (g_clock_ms - down < ms) {
            run(10);
            if (g_hits != seen) {
                seen = g_hits;
                fired.push_back(g_clock_ms - down);
            }
        }
        touch(false);
        run(100);
        EXPECT_EQ(g_hits, seen) << "nothing runs after the release";
        return fired;
    }
};

// 1000/1/200 held 2 s: first at about 1020 (the estimate), then every 200 ms or one read more.
TEST_F(WidRepeat, TheCodeRunsAfterTheDelayThenEveryPeriod)
{
    repeat_button(1000, 1, 200);
    std::vector<u32> fired = hold(2000);
    ASSERT_EQ(fired.size(), 5u);
    EXPECT_GE(fired[0], 1000u);
    EXPECT_LE(fired[0], 1090u);
    for (size_t i = 1; i < fired.size(); i++) {
        EXPECT_GE(fired[i] - fired[i - 1], 200u) << i;
        EXPECT_LE(fired[i] - fired[i - 1], 240u) << i;
    }
}

// The type comes from the page's type list, not from the record's type byte.
TEST_F(WidRepeat, HoldTimesAndSettings)
{
    struct {
        const char *what;
        u16 lptime;
        u8 repeat;
        u16 rptime;
        u16 type;    // type-list entry
        u8 rec_type; // byte 15 of the record
        u32 hold;
        size_t runs;
    } cases[] = {
        {"repeat 0 runs once", 1000, 0, 200, 1, 1, 2000, 1},
        {"an early release", 1000, 1, 200, 1, 1, 900, 0},
        {"lptime 150 without repeat", 150, 0, 200, 1, 1, 1000, 0},
        {"lptime 100 without repeat", 100, 0, 200, 1, 1, 1000, 0},
        {"lptime 300, period 50", 300, 1, 50, 1, 1, 680, 6},
        {"not a plain button", 1000, 1, 200, 2, 1, 2000, 0},
        {"a plain button whose record says otherwise", 1000, 0, 200, 1, 2, 2000, 1},
        {"global plain button", 1000, 0, 200, 0x101, 1, 2000, 1},
    };
    for (const auto &c : cases) {
        lv_obj_t *obj = repeat_button(c.lptime, c.repeat, c.rptime, c.type);
        static_cast<u8 *>(lv_obj_get_user_data(obj))[offsetof(wid_base_attr_t, type)] = c.rec_type;
        g_hits = 0;
        std::vector<u32> fired = hold(c.hold);
        EXPECT_EQ(fired.size(), c.runs) << c.what;
        lv_obj_del(obj);
    }
}

// A click on the port's pointer runs the click code once, on the release over the widget.
TEST_F(WidEvent, AClickOnThePointerRunsTheClickCode)
{
    lv_obj_t *obj = button(1);
    wid_com_event_attach(obj, &count_, WID_EVENT_KIND_CLICK);
    touch(true, 110, 110);
    run(60);
    EXPECT_EQ(g_hits, 0);
    touch(false);
    run(60);
    EXPECT_EQ(g_hits, 1);
    touch(true, 10, 10); // beside the widget
    run(60);
    touch(false);
    run(60);
    EXPECT_EQ(g_hits, 1);
}

// The release resets the count: a second hold runs at the delay again.
TEST_F(WidRepeat, AReleaseStartsTheCountAgain)
{
    repeat_button(600, 0, 200);
    for (int i = 0; i < 3; i++) {
        std::vector<u32> fired = hold(800);
        ASSERT_EQ(fired.size(), 1u) << "hold " << i;
        EXPECT_GE(fired[0], 600u);
        EXPECT_LE(fired[0], 690u);
    }
}

// The estimate starts from the port's long-press time, whatever it is set to.
TEST_F(WidRepeat, TheEstimateFollowsThePortsLongPressTime)
{
    lvgl_port_indev_get()->driver->long_press_time = 300;
    repeat_button(1000, 0, 200);
    std::vector<u32> fired = hold(1500);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_GE(fired[0], 1000u);
    EXPECT_LE(fired[0], 1090u);
}

// An object on no page of the finder (nor of the sleep screen) has no type: no repeat.
TEST_F(WidRepeat, AnObjectOffThePageNeverRepeats)
{
    lv_obj_t *obj = repeat_button(300, 1, 100);
    use_page({}, {});
    EXPECT_TRUE(hold(1000).empty());
    (void)obj;
}

} // namespace
