// Bad records cannot crash the QR-code, picture, timer, variable and touch-area types: every byte after
// the base name takes the values 0x00, 0x7F, 0x80 and 0xFF in turn (zero and huge sizes and capacities,
// texts and code at offsets outside the page section, missing pictures, periods out of range), on pages
// that are shown, started, drawn, touched, written and released.
#include <cstdio>
#include <cstdlib>

#include "wid_misc_env.h"

namespace {

// A record of each type with texts, code and a picture, 40 x 30 at (10, 10).
pkgw::widget sample(uint8_t type)
{
    switch (type) {
        case 9: {
            pkgw::qrcode_rec r{.x = 10, .y = 10, .w = 40, .h = 30, .str = "0123456789abc", .size = 12, .show = 1};
            r.click_code = "page0.bg.color=1;";
            return pkgw::qrcode_record(r);
        }
        case 19:
            return pkgw::img_record({.x = 10, .y = 10, .w = 40, .h = 30, .press_code = "page0.bg.color=2;", .mode = 1});
        case 21:
            return pkgw::timer_record({.time = 50, .mode = 1, .en = 1, .code = "page0.bg.color=page0.bg.color+1;"});
        case 22:
            return pkgw::value_record({.type = 1, .val = 5, .str = "text", .size = 8});
        default:
            return pkgw::touch_record({.x = 10, .y = 10, .w = 40, .h = 30, .click_code = "page0.bg.color=3;"});
    }
}

class MiscBadRecords : public misctest::MiscEnv, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(MiscBadRecords, NoByteOfARecordCrashesTheTypes)
{
    const uint8_t type = GetParam();
    const uint8_t values[] = {0x00, 0x7F, 0x80, 0xFF};
    pkgw::package p = package();
    p.pictures = {misctest::solid_pic(0, 20, 20, 0x00FF00), misctest::solid_pic(127, 200, 200, 0xFF0000)};
    std::vector<pkgw::widget> widgets;
    auto flush_page = [&]() {
        p.pages.push_back(page_of(page_rec("page" + std::to_string(p.pages.size())), widgets));
        widgets.clear();
    };
    const size_t size = sample(type).attr.size();
    for (size_t at = 19; at < size; at++) {
        for (uint8_t v : values) {
            pkgw::widget w = sample(type);
            w.attr[16] = (uint8_t)(widgets.size() + 1);
            // A byte of a text reference is the reference: the writer's patch would overwrite it.
            std::erase_if(w.texts, [&](const pkgw::text_ref &t) { return at >= t.at && at < t.at + 6; });
            w.attr[at] = v;
            widgets.push_back(w);
            if (widgets.size() == 60) {
                flush_page();
            }
        }
    }
    if (!widgets.empty()) {
        flush_page();
    }
    ASSERT_EQ(load(p), 0);
    for (u16 id = 0; id < p.pages.size(); id++) {
        SCOPED_TRACE(id);
        show(id);
        ASSERT_EQ(hmi_page_get_shown(), id);
        const hmi_page_t *page = hmi_page_get_cur();
        int built = 0;
        for (u8 i = 1; i < page->wid_num; i++)
            built += page->wid_obj[i] != nullptr;
        EXPECT_EQ(built, page->wid_num - 1);
        EXPECT_GT(page->wid_num, 1);
        frame();
        run(300);
        click(30, 20);
        for (const char *line : {"w.str=\"0123456789012345678901234567890123456789\";", "w.pic=0;", "w.show=1;",
                                 "w.time=10;", "w.en=1;", "w.x=-5;"}) {
            run_line(line);
        }
        frame();
        run(100);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, MiscBadRecords, ::testing::Values(9, 19, 21, 22, 25),
                         [](const auto &info) { return "type" + std::to_string(info.param); });

/* Not a check: writes the fuzz seed of fuzz_page with one page of each of these types into $PAGE_SEEDS
 * (run with --gtest_also_run_disabled_tests). */
TEST(MiscSeeds, DISABLED_WriteFuzzSeeds)
{
    const char *dir = std::getenv("PAGE_SEEDS");
    ASSERT_NE(dir, nullptr);
    pkgw::package p = pkgw::seed_package();
    p.pictures = {misctest::solid_pic(0, 16, 16, 0xFF0000)};
    pkgw::page_rec page;
    page.w = 64;
    page.h = 48;
    pkgw::page pg{.widgets = {pkgw::page_record(page)}};
    for (uint8_t type : {9, 19, 21, 22, 25}) {
        pkgw::widget w = sample(type);
        w.attr[16] = (uint8_t)pg.widgets.size();
        pg.widgets.push_back(w);
    }
    p.pages.push_back(pg);
    pkgw::bytes f = p.build();
    std::string path = std::string(dir) + "/misc_widgets";
    FILE *out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(f.data(), 1, f.size(), out);
    std::fclose(out);
}

} // namespace
