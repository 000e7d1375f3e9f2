// Not a check: writes fuzz_page's seeds of the six keyboard page types into $PAGE_SEEDS (run with
// --gtest_also_run_disabled_tests).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/pkg_writer_kb.h"

namespace {

// Builds the start of each seed: the minimal package cut to a 64 x 48 screen, with page 0's first
// widget replaced by a page widget of that size. Callers append their keyboards behind it, so
// those begin at page 1.
pkgw::package seed_base()
{
    pkgw::package p = pkgw::minimal();
    p.width = 64;
    p.height = 48;
    p.pages[0].widgets[0] = pkgw::page_widget(64, 48);
    return p;
}

TEST(KbSeeds, DISABLED_WriteFuzzSeeds)
{
    const char *env = std::getenv("PAGE_SEEDS");
    // Has to stop the test before the string is built, since constructing std::string from a null
    // pointer is undefined.
    ASSERT_NE(env, nullptr);
    const std::string dir = env;
    pkgw::package soft = seed_base();
    // At (4, 4) with the full screen size, this one ends at 68 x 52, 4 px past the right and
    // bottom edges.
    soft.pages.push_back({.widgets = {pkgw::kb_soft_record({.type = 27, .x = 4, .y = 4, .w = 64, .h = 48})}});
    soft.pages.push_back({.widgets = {pkgw::kb_soft_record({.type = 28, .w = 64, .h = 48, .font = 3})}});
    soft.pages.push_back({.widgets = {pkgw::kb_soft_record({.type = 36, .w = 64, .h = 48})}});
    ASSERT_TRUE(soft.write(dir + "/kb_soft"));
    pkgw::package pic = seed_base();
    // Types 30, 31 and 32 become pages 1, 2 and 3; only 31 aligns its text right.
    for (uint8_t t : {30, 31, 32}) {
        pkgw::kb_pic_rec k{.type = t, .x = 2, .y = 20, .w = 60, .h = 28};
        k.ta = {.x = 4, .y = 22, .w = 40, .h = 8, .align = t == 31 ? (uint8_t)2 : (uint8_t)1, .color = 0xFFFF};
        k.pinyin = {.x = 4, .y = 30, .w = 30, .h = 6};
        k.cand = {.x = 0, .y = 0, .w = 60, .h = 6};
        k.keys = {{.x = 0, .y = 0, .w = 16, .h = 12, .code = 'a', .caps = 'A', .set1 = '1'},
                  {.x = 26, .y = 7, .w = 16, .h = 12, .code = 2},
                  {.x = 13, .y = 14, .w = 16, .h = 12, .code = 5},
                  {.x = 39, .y = 21, .w = 16, .h = 12, .code = 6}};
        pic.pages.push_back({.widgets = {pkgw::kb_pic_record(k)}});
    }
    ASSERT_TRUE(pic.write(dir + "/kb_pic"));
    pkgw::package past = seed_base();
    pkgw::kb_pic_rec k{.type = 32, .w = 64, .h = 48};
    k.keys = {{.x = 0, .y = 0, .w = 64, .h = 48, .code = 'n'}};
    // Claims two keys where the block holds one, so the loader's overrun refusal gets a seed too.
    k.key_count = 2;
    past.pages.push_back({.widgets = {pkgw::kb_pic_record(k)}});
    ASSERT_TRUE(past.write(dir + "/kb_past_block"));
}

} // namespace
