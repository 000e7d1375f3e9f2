// Bad records cannot crash the value widget types: every byte after the base name of each record takes
// the values 0x00, 0x7F, 0x80 and 0xFF in turn (zero and negative sizes, empty and reversed ranges,
// missing pictures, code at offsets outside the page section), on pages that are shown, drawn, touched
// and dragged across.
#include <cstdio>
#include <cstdlib>

#include "wid_value_env.h"

namespace {

using valuetest::ValueEnv;

// A sound record of each type: 60 x 40 at (10, 10), colours, a little code.
pkgw::record sound(uint8_t type, size_t size)
{
    pkgw::record r(type, size);
    r.name("w").base(1).coord(10, 10, 60, 40);
    switch (type) {
        case 3:
            r.code(41, "page0.bg.color=1;").put8(47, 1);
            break;
        case 4:
            r.code(45, "page0.bg.color=1;").put8(51, 80);
            break;
        case 5:
            r.put8(56, 25).put8(58, 100).put16(63, 100).put16(65, 30).code(50, "page0.bg.color=w.val;");
            break;
        case 7:
            r.put16(47, 30).put16(49, 2).put16(55, 90).put16(57, 270);
            break;
        case 16:
            r.put16(56, 8).put16(58, 12).put16(60, 135).put16(62, 270).put16(70, 100).put16(72, 30);
            break;
        case 34:
            r.put8(49, 7).code(54, "%y-%n %w %c%s").code(43, "page0.bg.color=1;").put8(65, 1).put32(66, 3);
            break;
        default:
            r.put8(50, 40);
            break;
    }
    return r;
}

class BadRecords : public ValueEnv, public ::testing::WithParamInterface<std::pair<uint8_t, size_t>> {};

TEST_P(BadRecords, NoByteOfARecordCrashesTheBuildDrawingOrTouches)
{
    const uint8_t type = GetParam().first;
    const size_t size = GetParam().second;
    const uint8_t values[] = {0x00, 0x7F, 0x80, 0xFF};
    pkgw::package p = package();
    std::vector<pkgw::widget> widgets;
    auto flush_page = [&]() {
        p.pages.push_back(page_of(page_rec("page" + std::to_string(p.pages.size())), widgets));
        widgets.clear();
    };
    for (size_t at = 19; at < size; at++) {
        for (uint8_t v : values) {
            pkgw::record r = sound(type, size);
            r.base((uint8_t)(widgets.size() + 1)).put8(at, v);
            widgets.push_back(r);
            if (widgets.size() == 100) {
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
        frame();
        for (lv_coord_t x = 0; x < W; x += 8) {
            pagetest::touch = {true, x, (lv_coord_t)(x * H / W)};
            run(30);
        }
        pagetest::touch.pressed = false;
        run(60);
        click(40, 30);
        frame();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, BadRecords,
    ::testing::Values(std::make_pair(uint8_t{3}, size_t{49}), std::make_pair(uint8_t{4}, size_t{53}),
                      std::make_pair(uint8_t{5}, size_t{67}), std::make_pair(uint8_t{6}, size_t{51}),
                      std::make_pair(uint8_t{7}, size_t{60}), std::make_pair(uint8_t{16}, size_t{74}),
                      std::make_pair(uint8_t{34}, size_t{70})),
    [](const auto &info) { return "type" + std::to_string(info.param.first); });

/* Not a check: writes the fuzz seed of fuzz_page with a page of every value widget type into
 * $PAGE_SEEDS (run with --gtest_also_run_disabled_tests). */
TEST(ValueSeeds, DISABLED_WriteFuzzSeeds)
{
    const char *dir = std::getenv("PAGE_SEEDS");
    ASSERT_NE(dir, nullptr);
    pkgw::package p = pkgw::minimal();
    p.width = 64;
    p.height = 48;
    p.pages.clear();
    pkgw::page_rec page;
    page.w = 64;
    page.h = 48;
    std::vector<pkgw::widget> widgets;
    const std::pair<uint8_t, size_t> types[] = {{3, 49}, {4, 53}, {5, 67}, {6, 51}, {7, 60}, {16, 74}, {34, 70}};
    for (const auto &t : types) {
        pkgw::record r = sound(t.first, t.second);
        r.base((uint8_t)(widgets.size() + 1)).coord((int16_t)(widgets.size() * 8), 4, 30, 20);
        widgets.push_back(r);
    }
    pkgw::page pg{.widgets = {pkgw::page_record(page)}};
    pg.widgets.insert(pg.widgets.end(), widgets.begin(), widgets.end());
    p.pages.push_back(pg);
    pkgw::bytes f = p.build();
    std::string path = std::string(dir) + "/value_widgets";
    FILE *out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(f.data(), 1, f.size(), out);
    std::fclose(out);
}

} // namespace
