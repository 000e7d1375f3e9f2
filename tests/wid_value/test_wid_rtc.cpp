// The clock and counter type through the page build, the finder, the clock tick and touches, and its
// user format.

#include <string>

#include "board/board_dev.h"
#include "hmi/core/hmi_rtc.h"
#include "hmi/core/hmi_font.h"
#include "hmi/wid/hmi_wid/wid_rtc.h"
#include "log/elog.h"
#include "support/fake_devs.h"
#include "support/fakes.h"
#include "support/log_lines.h"
#include "support/pkg_font.h"
#include "support/pkg_writer_value.h"
#include "wid_value_env.h"

namespace {

using fake_devs::date;
using valuetest::ValueEnv;

// Feeds clock and counter labels with readings and compares the text they show. Most tests call
// update, which hands a fixed time straight to the widget; one test uses a fake clock device and
// lets the periodic tick do it. An update redraws the text and moves a running counter by one
// step, while an attribute write only redraws, and the build takes a step of its own. The text
// encoding lives in the shared system configuration, so tests that change it depend on the
// tear-down. The formatter and the record functions are also called without a page.
constexpr uint16_t WHITE = 0xFFFF, RED = 0xF800;

// Saturday 9 March 2024, 14:05:09.
const struct tm kSat = date(2024, 3, 9, 14, 5, 9, 6);

class RtcType : public ValueEnv {
  protected:
    // Runs after every test here, so hmi_rtc_deinit has to bear a clock that was never started or
    // is already stopped. The code goes back to 5 because the configuration outlives the test and
    // would change the weekday text of later ones.
    void TearDown() override
    {
        hmi_rtc_deinit();
        hmi_system_config_get()->code = 5;
        ValueEnv::TearDown();
    }
    std::string text(u8 id)
    {
        // The widget's object is itself the label, so there is no child to look up.
        return lv_label_get_text(obj(id));
    }
    void update(u8 id, const struct tm &t)
    {
        wid_rtc_update(obj(id), &t);
    }
};

TEST_F(RtcType, EachFormShowsTheReadingOrTheCounter)
{
    // 3725 seconds are 1 h 2 min 5 s, so one counter serves three forms: "01:02:05", "02:05" and
    // "3725". It must stand still, or the updates of earlier cases would shift the later texts.
    build({pkgw::rtc_record({.name = "rtc1", .id = 1, .str = "%y/%n/%d %h:%m:%s %w", .sec = 3725})});
    ASSERT_TRUE(lv_obj_check_type(obj(1), &lv_label_class));
    struct {
        u8 fmt;
        struct tm t;
        u8 code;
        std::string want;
    } cases[] = {
        {0, date(2024, 3, 9, 9, 5, 7, 6), 5, "09:05:07"},
        {1, date(2024, 3, 9, 9, 5, 7, 6), 5, "2024-03-09"},
        {1, date(1999, 12, 31), 5, "1999-12-31"},
        {2, date(2024, 3, 10, 0, 0, 0, 0), 5, "\xE6\x98\x9F\xE6\x9C\x9F\xE6\x97\xA5"},
        {2, date(2024, 3, 11, 0, 0, 0, 1), 0, "\xE6\x98\x9F\xE6\x9C\x9F\xE4\xB8\x80"},
        {2, date(2024, 3, 12, 0, 0, 0, 2), 4, "\xE6\x98\x9F\xE6\x9C\x9F\xE4\xBA\x8C"},
        {2, date(2024, 3, 13, 0, 0, 0, 3), 1, "\xD0\xC7\xC6\xDA\xC8\xFD"},
        {2, date(2024, 3, 9, 0, 0, 0, 6), 3, "\xD0\xC7\xC6\xDA\xC1\xF9"},
        {2, date(2024, 3, 14, 0, 0, 0, 4), 2, "\xAC\x50\xB4\xC1\xA5\x7C"},
        {2, date(2024, 3, 15, 0, 0, 0, 5), 2, "\xAC\x50\xB4\xC1\xA4\xAD"},
        {3, date(2024, 3, 12, 0, 0, 0, 2), 5, "Tues."},
        {3, date(2024, 3, 14, 0, 0, 0, 4), 5, "Thur."},
        {4, kSat, 5, "01:02:05"},
        {5, kSat, 5, "02:05"},
        {6, kSat, 5, "3725"},
        {7, kSat, 5, "2024/03/09 14:05:09 Sat."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.want);
        // Set before the store and the update, since the weekday text is made in the encoding in
        // force at that moment: codes 0, 4 and 5 give UTF-8, 1 and 3 GBK, 2 BIG5.
        hmi_system_config_get()->code = c.code;
        ASSERT_EQ(store("rtc1.fmt", c.fmt), 0);
        update(1, c.t);
        EXPECT_EQ(text(1), c.want);
    }
}

TEST_F(RtcType, TheWeekdayFormLogsItsTextEachTime)
{
    build({pkgw::rtc_record({.name = "rtc1", .id = 1, .fmt = 2})});
    // Capturing starts after the build, so the line found below comes from this one update and not
    // from the first drawing.
    log_lines::capture log;
    // Level and tag are switched on because the check looks for the "I/wid_rtc" prefix; the format
    // is set back to 0 straight after the update.
    elog_set_fmt(ELOG_LVL_INFO, ELOG_FMT_LVL | ELOG_FMT_TAG);
    update(1, date(2024, 3, 10, 0, 0, 0, 0));
    elog_set_fmt(ELOG_LVL_INFO, 0);
    EXPECT_TRUE(log.has("I/wid_rtc")) << log.text();
    EXPECT_TRUE(log.has("str=\xE6\x98\x9F\xE6\x9C\x9F\xE6\x97\xA5")) << log.text();
}

TEST(RtcFormat, TokensRoomAndCut)
{
    // A text holds at most 127 bytes, so 123 letters leave room for exactly the four digits of a
    // year. With one letter more the year is dropped whole, not cut, and the "b" after it still
    // goes in. The other limits work alike: 118 + 9 bytes of a UTF-8 weekday fit, 119 + 9 do not.
    const std::string a123(123, 'a');
    struct {
        const char *what;
        std::string fmt;
        // The formatter's own encoding number: 0 UTF-8, 1 GBK, 2 BIG5. It is not the system code,
        // where 5 also means UTF-8 and 3 also means GBK.
        u8 enc;
        std::string want;
    } cases[] = {
        {"all tokens", "%y/%n/%d %h:%m:%s %w", 0, "2024/03/09 14:05:09 Sat."},
        {"no token", "%x%%", 0, "%x%%"},
        {"percent last", "50%", 0, "50%"},
        {"week UTF-8", "[%c]", 0, "[\xE6\x98\x9F\xE6\x9C\x9F\xE5\x85\xAD]"},
        {"week GBK", "%c", 1, "\xD0\xC7\xC6\xDA\xC1\xF9"},
        {"week BIG5", "%c", 2, "\xAC\x50\xB4\xC1\xA4\xBB"},
        {"year fits", a123 + "%yb", 0, a123 + "2024"},
        {"year leaves no room", a123 + "a%yb", 0, a123 + "ab"},
        {"two digits fit", a123 + "aa%n", 0, a123 + "aa03"},
        {"two digits do not", a123 + "aaa%n", 0, a123 + "aaa"},
        {"weekday fits", std::string(122, 'a') + "%w", 0, std::string(122, 'a') + "Sat."},
        {"weekday does not", std::string(124, 'a') + "%w", 0, std::string(124, 'a')},
        {"week fits", std::string(118, 'a') + "%c", 0, std::string(118, 'a') + "\xE6\x98\x9F\xE6\x9C\x9F\xE5\x85\xAD"},
        {"week does not", std::string(119, 'a') + "%c", 0, std::string(119, 'a')},
        {"cut to 127", std::string(200, 'z'), 0, std::string(127, 'z')},
        {"exactly 128", std::string(128, 'z'), 0, std::string(127, 'z')},
        {"empty", "", 0, ""},
    };
    for (const auto &c : cases) {
        char out[WID_RTC_TEXT_MAX + 8];
        // The eight spare bytes behind the permitted room are filled with a marker; if the first
        // of them changes, the formatter wrote past its limit.
        std::memset(out, 0x55, sizeof(out));
        wid_rtc_format(c.fmt.c_str(), &kSat, c.enc, out);
        EXPECT_EQ(std::string(out), c.want) << c.what;
        EXPECT_EQ((uint8_t)out[WID_RTC_TEXT_MAX], 0x55) << c.what;
    }
    char out[WID_RTC_TEXT_MAX];
    wid_rtc_format(nullptr, &kSat, 0, out);
    EXPECT_STREQ(out, "");
}

TEST_F(RtcType, CountersStepOnceASecondAndRunTheirCodeOnceAtTheTarget)
{
    // Mode 0 counts up and 1 down, towards cmp. In the second row 0 becomes 1 at the build and 10
    // after nine updates, which runs the code once; the third row's five further updates change
    // nothing. Counting up rolls over to 0 after 3599 in form 5, after 999 in form 6 and after the
    // largest 32-bit value in form 4. Counting down stops at 0.
    struct row {
        u8 fmt, mode;
        u32 sec, cmp;
        int ticks;    // updates after the build, which takes one step itself
        u32 want_sec; // then
        int runs;     // target code runs
        std::string shown;
    } rows[] = {
        {4, 0, 0, 10, 8, 9, 0, "00:00:09"},
        {4, 0, 0, 10, 9, 10, 1, "00:00:10"},
        {4, 0, 0, 10, 14, 10, 1, "00:00:10"},
        {4, 0, 0xFFFFFFFFu, 5, 0, 0, 0, "00:00:00"},
        {5, 0, 3599, 7, 0, 0, 0, "00:00"},
        {5, 0, 3598, 3599, 3, 3599, 1, "59:59"},
        {6, 0, 999, 7, 0, 0, 0, "0"},
        {6, 1, 3, 1, 5, 1, 1, "1"},
        {4, 1, 0, 5, 3, 0, 0, "00:00:00"},
        {5, 1, 2, 0, 4, 0, 1, "00:00"},
        {4, 2, 0, 2, 1, 2, 1, "00:00:02"}, // a mode out of range counts up
        {4, 0, 7, 7, 2, 7, 0, "00:00:07"}, // already at the target
        {0, 0, 3, 9, 2, 3, 0, "14:05:09"}, // the clock forms do not count
    };
    std::vector<pkgw::widget> widgets;
    for (size_t i = 0; i < std::size(rows); i++) {
        const row &r = rows[i];
        const std::string name = "r" + std::to_string(i + 1);
        // The target code adds 1 to the widget's own colour, which starts at 0 here, so reading
        // .color gives the number of runs.
        widgets.push_back(pkgw::rtc_record({.name = name,
                                            .id = (uint8_t)(i + 1),
                                            .cmp_code = name + ".color=" + name + ".color+1;",
                                            .fmt = r.fmt,
                                            .sec = r.sec,
                                            .mode = r.mode,
                                            .state = 1,
                                            .cmp = r.cmp}));
    }
    // A standing counter: no step.
    widgets.push_back(pkgw::rtc_record({.name = "still", .id = 20, .fmt = 4, .sec = 5, .state = 0, .cmp = 9}));
    build(widgets);
    for (size_t i = 0; i < std::size(rows); i++) {
        const row &r = rows[i];
        const std::string name = "r" + std::to_string(i + 1);
        SCOPED_TRACE(name);
        for (int k = 0; k < r.ticks; k++) {
            update((u8)(i + 1), kSat);
        }
        // The finder returns a signed number while the count is unsigned, hence the cast.
        EXPECT_EQ((u32)value_of((name + ".sec").c_str()), r.want_sec);
        EXPECT_EQ(value_of((name + ".color").c_str()), r.runs);
        EXPECT_EQ(text((u8)(i + 1)), r.shown);
        // Reaching the target does not switch the counter off; it stays in state 1 and waits,
        // which is why a new target is enough to set it going again below.
        EXPECT_EQ(value_of((name + ".state").c_str()), 1);
    }
    update(20, kSat);
    EXPECT_EQ(value_of("still.sec"), 5);
    // A script that moves the target lets the counter run again; writes redraw without a step.
    EXPECT_EQ(store("r2.cmp", 12), 0);
    EXPECT_EQ(text(2), "00:00:10");
    update(2, kSat);
    update(2, kSat);
    EXPECT_EQ(text(2), "00:00:12");
    // One run at 10 and one at the new target 12.
    EXPECT_EQ(value_of("r2.color"), 2);
    EXPECT_EQ(store("r2.sec", 3600), 0);
    EXPECT_EQ(text(2), "01:00:00");
}

// The clock tick hands the device's time to the clocks of the shown page every second.
TEST_F(RtcType, TheClockTickDrivesClocksAndCounters)
{
    // The device table is shared with the other tests, so the pointer is kept and put back at the
    // end.
    drv_rtc_t *saved = board_dev_get()->rtc;
    // The fake time must be in place before the build, because the label already shows it without
    // waiting for a tick.
    fake_devs::set_rtc(date(2024, 3, 9, 23, 59, 58, 6));
    ASSERT_EQ(hmi_rtc_init(), 0);
    build({pkgw::rtc_record({.name = "clock", .id = 1, .fmt = 0}),
           pkgw::rtc_record({.name = "cnt", .id = 2, .fmt = 6, .state = 1, .cmp = 100})});
    EXPECT_EQ(text(1), "23:59:58");
    // The count after the build serves as the base, so the checks below measure only the steps
    // taken by the tick: 1 after one second, 3 after three.
    const std::string after_build = text(2);
    fake_devs::set_rtc(date(2024, 3, 9, 23, 59, 59, 6));
    run(1000);
    EXPECT_EQ(text(1), "23:59:59");
    EXPECT_EQ(std::stoi(text(2)), std::stoi(after_build) + 1);
    run(2000);
    EXPECT_EQ(std::stoi(text(2)), std::stoi(after_build) + 3);
    // The tick is stopped before the device it reads is exchanged.
    hmi_rtc_deinit();
    board_dev_get()->rtc = saved;
}

TEST_F(RtcType, CoordinatesPlaceTheLabelWhichKeepsTheSizeOfItsText)
{
    build({pkgw::rtc_record({.name = "rtc1", .id = 1, .x = 10, .y = 20, .w = 150, .h = 60, .fmt = 6, .sec = 7})});
    lv_obj_t *o = obj(1);
    lv_obj_update_layout(o);
    // The text is the single digit "7", so the label is far smaller than the 150 by 60 of the
    // record. The measured size is kept to show that moving the widget does not bring the record's
    // size in.
    const lv_coord_t w = lv_obj_get_width(o), h = lv_obj_get_height(o);
    EXPECT_LT(w, 150);
    EXPECT_LT(h, 60);
    EXPECT_EQ(lv_obj_get_x(o), 10);
    EXPECT_EQ(value_of("rtc1.w"), 150);
    EXPECT_EQ(value_of("rtc1.h"), 60);
    EXPECT_EQ(store("rtc1.x", 5), 0);
    lv_obj_update_layout(o);
    EXPECT_EQ(lv_obj_get_x(o), 5);
    EXPECT_EQ(lv_obj_get_width(o), w);
    EXPECT_EQ(lv_obj_get_height(o), h);
    // Read-only writes are refused; out of range ones end at the bound.
    EXPECT_EQ(store("rtc1.w", 40), -1);
    EXPECT_EQ(value_of("rtc1.w"), 150);
    EXPECT_EQ(store("rtc1.str", 40), -1);
    EXPECT_EQ(store("rtc1.mode", 2), -1);
    // A result of -1 does not mean that nothing was stored: mode 2 ends as 1 and fmt 8 as 7,
    // whereas the read-only width above keeps its value.
    EXPECT_EQ(value_of("rtc1.mode"), 1);
    EXPECT_EQ(store("rtc1.fmt", 8), -1);
    EXPECT_EQ(value_of("rtc1.fmt"), 7);
    // Form 7 shows the user format, and this record has none, so the label is empty. The next
    // store goes back to form 6 to make the count visible again.
    EXPECT_EQ(text(1), "");
    EXPECT_EQ(store("rtc1.fmt", 6), 0);
    // A longer text grows the label.
    EXPECT_EQ(store("rtc1.sec", 123456), 0);
    lv_obj_update_layout(o);
    EXPECT_GT(lv_obj_get_width(o), w);
}

TEST_F(RtcType, OutOfRangePackageValuesBecomeTheDefaults)
{
    // Package values out of range fall back to 0, unlike script writes, which end at the nearest
    // bound: fmt 9 becomes 0 here, not 7.
    build({pkgw::rtc_record({.name = "rtc1", .id = 1, .fmt = 9, .mode = 3, .state = 7})});
    EXPECT_EQ(value_of("rtc1.fmt"), 0);
    EXPECT_EQ(value_of("rtc1.mode"), 0);
    EXPECT_EQ(value_of("rtc1.state"), 0);
    // The test hands over no reading and starts no clock, and the clock form then shows zeros.
    EXPECT_EQ(text(1), "00:00:00");
}

// A project font shows the text in its colour; an unknown font hides it, and touches still count.
TEST_F(RtcType, AnUnknownFontHidesTheTextButTouchesCount)
{
    pkgw::package p = package();
    p.fonts.push_back(pkgw::font_from_builtin({.id = 1, .bpp = 8}, &lv_font_montserrat_14, U"0123456789:"));
    p.pages.push_back(page_of(
        page_rec("page0"),
        {pkgw::rtc_record({.name = "shown", .id = 1, .x = 4, .y = 4, .fmt = 6, .font = 1, .color = RED, .sec = 888}),
         pkgw::rtc_record({.name = "hidden",
                           .id = 2,
                           .x = 4,
                           .y = 50,
                           .click_code = "page0.bg.color=5;",
                           .fmt = 6,
                           .font = 9,
                           .color = RED,
                           .sec = 888})}));
    // The order matters: the fonts come out of the loaded package, and the page looks them up when
    // it is shown.
    ASSERT_EQ(load(p), 0);
    ASSERT_EQ(hmi_font_init(), 0);
    show(0);
    auto f = frame();
    // Counts pixels of exactly RED in a band of rows. Smoothed letter edges blend with the
    // background and do not count, so the checks ask for more than 10 and not for an exact number.
    // The bands 0 to 40 and 45 to H keep the two labels apart.
    auto reds = [&](lv_coord_t y0, lv_coord_t y1) {
        int n = 0;
        for (lv_coord_t y = y0; y < y1; y++)
            for (lv_coord_t x = 0; x < W; x++)
                n += at(f, x, y) == RED;
        return n;
    };
    EXPECT_GT(reds(0, 40), 10);
    EXPECT_EQ(reds(45, H), 0);
    // The text is hidden by its opacity alone; the object stays in place with a size, so a click
    // in its middle still reaches it.
    EXPECT_EQ(lv_obj_get_style_text_opa(obj(2), LV_PART_MAIN), LV_OPA_TRANSP);
    lv_obj_update_layout(obj(2));
    lv_area_t a;
    lv_obj_get_coords(obj(2), &a);
    click((lv_coord_t)((a.x1 + a.x2) / 2), (lv_coord_t)((a.y1 + a.y2) / 2));
    EXPECT_EQ(value_of("page0.bg.color"), 5);
    // Writing the font shows the text.
    EXPECT_EQ(store("hidden.font", 1), 0);
    f = frame();
    EXPECT_GT(reds(45, H), 10);
    // The page goes before the fonts, because its labels still refer to them.
    hmi_page_free_cur();
    hmi_font_deinit();
}

TEST_F(RtcType, TheUserFormatIsCopiedAtLoadAndFreedAtRelease)
{
    build({pkgw::rtc_record({.name = "rtc1", .id = 1, .fmt = 7, .str = "at %h:%m"})});
    // The attribute hands out the address of the copy as a 32-bit number, so turning it back into
    // a pointer needs an allocation below 4 GB.
    const u32 addr = (u32)value_of("rtc1.str");
    EXPECT_NE(addr, 0u);
    EXPECT_STREQ(reinterpret_cast<const char *>((uintptr_t)addr), "at %h:%m");
    update(1, kSat);
    EXPECT_EQ(text(1), "at 14:05");
    // The page's release frees the copy: the pool check of the tear-down holds it.
}

TEST(RtcRecords, MissingPiecesAndNoMemory)
{
    wid_rtc_t r{};
    // The user format form with no string behind it.
    r.fmt = 7;
    EXPECT_EQ(wid_rtc_create(nullptr, &r), nullptr);
    wid_rtc_update(nullptr, &kSat);
    wid_rtc_start(&r, nullptr);
    wid_rtc_start(nullptr, nullptr);
    wid_rtc_pic_cache(&r, 0);
    wid_var_ref_t ref{};
    ASSERT_EQ(wid_rtc_var_find(&r, nullptr, "cmp", &ref), 0);
    EXPECT_EQ(ref.field, (void *)&r.cmp);
    EXPECT_EQ(ref.dsc->type, (u32)WID_ATTR_U32);
    ASSERT_EQ(wid_rtc_var_find(&r, nullptr, "str", &ref), 0);
    EXPECT_EQ(ref.dsc->ro, 1u);
    EXPECT_EQ(ref.dsc->type, (u32)WID_ATTR_U32);
    wid_rtc_var_set(&r, nullptr, &ref);
    // No room for the copy: the offset does not stay behind for the free.
    r.str = 1234;
    r.len = 5;
    {
        // The inner block ends the forced failure before the calls that follow.
        fakes::alloc_failure fail(1);
        wid_rtc_attr_init(&r, 0);
    }
    EXPECT_EQ(r.str, 0u);
    // Freeing a record whose str is 0 changes nothing, so it may follow a failed load.
    wid_rtc_attr_free(&r, nullptr);
    EXPECT_EQ(r.str, 0u);
    EXPECT_EQ(wid_rtc_attr_init(nullptr, 0), nullptr);
    wid_rtc_attr_free(nullptr, nullptr);
}

} // namespace
