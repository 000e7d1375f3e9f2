// Bad records cannot crash the buttons or the picture number: each byte after the base name takes the
// values 0x00, 0x80 and 0xFF in turn (sizes and ranges out of bounds, texts and code outside the
// page section, missing fonts and pictures), on pages that are shown, drawn, pressed, held and released.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "btn_env.h"
#include "hmi/wid/hmi_wid/wid_btn.h"
#include "support/pkg_font.h"

namespace {

using btntest::BtnEnv;

std::vector<pkgw::res> digit_pictures()
{
    std::vector<pkgw::res> out;
    for (int16_t d = 0; d < 12; d++) {
        out.push_back(pkgw::picture({.id = (int16_t)(5 + d),
                                     .w = 6,
                                     .h = (uint16_t)(8 + d % 3),
                                     .rgb = pkgw::bytes((size_t)6 * (8 + d % 3) * 3, (uint8_t)(d * 20))}));
    }
    return out;
}

// A sound record of each type: 60 x 40 at (10, 10), a label or digits, a little code.
pkgw::widget sound(uint8_t type)
{
    switch (type) {
        case 1:
            return pkgw::btn_record({.com = {.name = "w",
                                             .x = 10,
                                             .y = 10,
                                             .w = 60,
                                             .h = 40,
                                             .trans = {.type = 1, .time = 100, .val = 10},
                                             .txt = {.str = "a\xC3\xA9", .font = 1}},
                                     .click_code = "page0.bg.color=1;",
                                     .lp_code = "page0.bg.color=2;",
                                     .rad = 50,
                                     .lptime = 200});
        case 2:
            return pkgw::btn_lock_record(
                {.com = {.name = "w", .x = 10, .y = 10, .w = 60, .h = 40, .txt = {.str = "ab", .font = 1}},
                 .off_code = "page0.bg.color=1;",
                 .on_code = "page0.bg.color=2;",
                 .rad = 100});
        default:
            return pkgw::img_num_record({.name = "w",
                                         .x = 10,
                                         .y = 10,
                                         .w = 60,
                                         .h = 40,
                                         .pic = 5,
                                         .val = -1234,
                                         .il = 0,
                                         .fl = 2,
                                         .kb = 255,
                                         .alx = 1,
                                         .kb_code = "page0.bg.color=3;"});
    }
}

std::vector<pkgw::font> fonts()
{
    return {pkgw::font_from_builtin({.id = 1, .in_ram = 1, .bpp = 4}, &lv_font_montserrat_14, U"abw")};
}

class BtnBadRecords : public BtnEnv, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(BtnBadRecords, NoByteOfARecordCrashesTheBuildDrawingOrTouches)
{
    const uint8_t type = GetParam();
    const uint8_t values[] = {0x00, 0x80, 0xFF};
    const size_t size = sound(type).attr.size();
    std::vector<pkgw::widget> widgets;
    for (size_t at = 19; at < size; at++) {
        for (uint8_t v : values) {
            pkgw::widget w = sound(type);
            w.attr[16] = (uint8_t)(widgets.size() + 1); // the id
            w.attr[at] = v;
            // A changed text or code reference is written as it is.
            for (auto it = w.texts.begin(); it != w.texts.end();) {
                it = at >= it->at && at < it->at + 6 ? w.texts.erase(it) : it + 1;
            }
            widgets.push_back(w);
        }
    }
    ASSERT_LT(widgets.size(), 255u);
    build(widgets, fonts(), digit_pictures());
    const hmi_page_t *page = hmi_page_get_cur();
    ASSERT_NE(page, nullptr);
    int built = 0;
    for (u8 i = 1; i < page->wid_num; i++) {
        built += page->wid_obj[i] != nullptr;
    }
    EXPECT_EQ(built, page->wid_num - 1);
    frame();
    pagetest::touch = {true, 30, 30};
    run(600);
    frame();
    pagetest::touch.pressed = false;
    run(60);
    for (u8 i = 1; i < page->wid_num; i++) {
        wid_btn_set_text(page->wid_obj[i], "xyz\xE4\xB8\xAD", 6);
    }
    frame();
}

INSTANTIATE_TEST_SUITE_P(Types, BtnBadRecords, ::testing::Values(uint8_t{1}, uint8_t{2}, uint8_t{18}),
                         [](const auto &info) { return "type" + std::to_string(info.param); });

/* Not a check: writes the fuzz seed of fuzz_page with a page of buttons and picture numbers into
 * $PAGE_SEEDS (run with --gtest_also_run_disabled_tests). */
TEST(BtnSeeds, DISABLED_WriteFuzzSeeds)
{
    const char *dir = std::getenv("PAGE_SEEDS");
    ASSERT_NE(dir, nullptr);
    pkgw::package p = pkgw::seed_package();
    p.fonts = fonts();
    p.pictures = digit_pictures();
    pkgw::page_rec page;
    page.w = 64;
    page.h = 48;
    pkgw::page pg{.widgets = {pkgw::page_record(page)}};
    for (uint8_t type : {1, 2, 18}) {
        pkgw::widget w = sound(type);
        w.attr[16] = (uint8_t)pg.widgets.size();
        w.attr[0] = (uint8_t)('a' + pg.widgets.size());
        pg.widgets.push_back(w);
    }
    p.pages.push_back(pg);
    ASSERT_TRUE(p.write(std::string(dir) + "/buttons"));
}

} // namespace
