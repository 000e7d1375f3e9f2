// Bad records cannot crash the list and roller types: every byte after the base name takes the values
// 0x00, 0x7F, 0x80 and 0xFF in turn (sizes, links to other widgets, fonts, modes and selections out of
// range), on pages that are shown, drawn, touched, dragged across and read and written by script.
#include "list_env.h"

namespace {

using listtest::ListEnv;

// A list or roller of each type: 60 x 40 at (10, 10), a few options, a little code.
pkgw::widget sound(uint8_t type)
{
    if (type == 17) {
        return pkgw::list_record({.name = "w", .x = 10, .y = 10, .w = 60, .h = 40, .click_code = "page0.bg.color=1;",
                                  .options = "a\nbb\nccc", .val = 1, .btnid = 1, .txtid = 2});
    }
    return pkgw::roller_record({.name = "w", .x = 10, .y = 10, .w = 60, .h = 40, .click_code = "page0.bg.color=1;",
                                .options = "a\nbb\nccc", .val = 1, .space = 2, .mode = 1});
}

class BadLists : public ListEnv, public ::testing::WithParamInterface<std::pair<uint8_t, size_t>> {};

TEST_P(BadLists, NoByteOfARecordCrashesTheBuildDrawingTouchesOrScripts)
{
    const uint8_t type = GetParam().first;
    const size_t size = GetParam().second;
    pkgw::package p = byte_variants(size, 60, [&](uint8_t id, size_t at, uint8_t v) {
        pkgw::widget w = sound(type);
        w.attr[16] = id;
        w.attr.at(at) = v;
        return w;
    });
    ASSERT_EQ(load(p), 0);
    for (u16 id = 0; id < p.pages.size(); id++) {
        SCOPED_TRACE(id);
        ASSERT_NO_FATAL_FAILURE(shake_page(id, [this] {
            for (const char *line : {"w.val=200;", "w.show=0;", "w.opa=9;", "w.txt.font=3;", "w.hid=1;",
                                     "w.space=255;", "w.mode=1;", "w.btnid=1;", "page0.bg.color=w.val;"}) {
                run_line(line);
            }
            text_of("w.str");
            run(300);
        }));
    }
}

INSTANTIATE_TEST_SUITE_P(Types, BadLists,
                         ::testing::Values(std::make_pair(uint8_t{17}, size_t{73}),
                                           std::make_pair(uint8_t{20}, size_t{70})),
                         [](const auto &info) { return "type" + std::to_string(info.param.first); });

/* Not a check: writes the fuzz seed of fuzz_page with a page of lists and rollers into $PAGE_SEEDS (run
 * with --gtest_also_run_disabled_tests). */
TEST(ListSeeds, DISABLED_WriteFuzzSeeds)
{
    valuetest::write_page_seed(
        {pkgw::list_record({.name = "l0", .id = 1, .w = 30, .h = 40, .options = "a\nb\nc", .btnid = 3, .txtid = 2}),
         pkgw::roller_record({.name = "r0", .id = 2, .x = 32, .w = 30, .h = 40, .options = "x\ny", .mode = 1}),
         pkgw::list_record({.name = "l1", .id = 3, .x = 10, .y = 10, .w = 20, .h = 20, .options = "p\nq", .hid = 1,
                            .btnid = 1, .txtid = 1})},
        "lists_rollers");
}

} // namespace
