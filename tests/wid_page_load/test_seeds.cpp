// Not checks: the page fuzz target's seeds of page-switch effects and entrances.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/pkg_writer.h"

namespace {

/* Writes into $PAGE_SEEDS a package of four 64 x 48 pages that switch with effects 11 (bounce), 12 (a
 * mode beyond the paths), 13 and 200, each other's neighbours, each with a check box whose entrance is a
 * slide, a fade, a type without a start point and one beyond the range (run with
 * --gtest_also_run_disabled_tests). */
TEST(PageEffectSeeds, DISABLED_WriteFuzzSeeds)
{
    const char *dir = std::getenv("PAGE_SEEDS");
    ASSERT_NE(dir, nullptr);
    pkgw::package p = pkgw::seed_package();
    const struct {
        uint8_t effect, mode, entrance;
    } pages[] = {{11, 5, 3}, {12, 9, 13}, {13, 3, 10}, {200, 0, 14}};
    for (uint8_t i = 0; i < 4; i++) {
        pkgw::page_rec page;
        page.name = "page" + std::to_string(i);
        page.w = 64;
        page.h = 48;
        page.load_type = pages[i].effect;
        page.load_time = 120;
        page.load_mode = pages[i].mode;
        page.lid = (uint8_t)((i + 3) % 4);
        page.rid = (uint8_t)((i + 1) % 4);
        page.bid = i == 0 ? 2 : 255;
        pkgw::record cb(3, 49);
        cb.name("cb").base(1).coord(8, 8, 20, 20).put8(31, pages[i].entrance).put16(32, 90).put8(34, 4);
        p.pages.push_back(pkgw::page{.widgets = {pkgw::page_record(page), cb}});
    }
    ASSERT_TRUE(p.write(std::string(dir) + "/page_effects"));
}

} // namespace
