// The seed corpus of the package-reader fuzz target, made by the package writer. With
// HMISIM_WRITE_SEEDS set to a folder the seeds are written there; otherwise the committed seeds must
// still give the result each was made for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "hmi/core/hmi_file.h"
#include "hmi/port/pc/pc_drv_flash.h"
#include "support/fakes.h"
#include "support/pkg_font.h"
#include "support/pkg_writer.h"

namespace {

using pkgw::bytes;

// One corpus entry. The name is also the file name, used both when the seeds are written and when
// they are read back, so renaming an entry orphans its committed file.
struct seed {
    const char *name;
    // What hmi_file_init must return for this package: 0 when it opens, otherwise the exact
    // negative code of the refusal.
    int code;
    pkgw::package pkg;
};

// Puts at least one record in each resource list, plus a widget with a text and a second page. The
// refusal seeds start from it too, so it must itself open with 0.
pkgw::package small_full()
{
    pkgw::package p = pkgw::minimal();
    p.videos = {{.id = 1, .data = bytes(12, 0x11)}};
    p.sounds = {{.id = 2, .data = bytes(12, 0x22)}};
    p.gifs = {{.id = 3, .width = 2, .height = 2, .data = bytes(12, 0x33)}};
    p.pictures = {{.id = 0, .type = 2, .width = 2, .height = 2, .data = bytes(48, 0x44)},
                  {.id = 0, .data = bytes(8, 0x45)}};
    p.fonts = {{.id = 0,
                .line_h = 8,
                .bpp = 1,
                .glyph_num = 1,
                .first = 65,
                .last = 65,
                .unicode_tab = {65, 0},
                .glyph_tab = {0, 0, 0, 0},
                .bitmap = {4, 4, 2, 0, 0, 0xF0}}};
    pkgw::widget btn{.type = 1, .attr = bytes(30, 0)};
    btn.texts = {{.at = 20, .text = "page 0"}};
    p.pages[0].widgets.push_back(btn);
    p.pages.push_back({.widgets = {pkgw::page_widget(), {.type = 2, .global = true, .attr = bytes(16, 7)}}});
    return p;
}

// Fonts of each layout: ASCII with a code table read on demand, a loaded double-byte formula layout, and
// a glyph larger than the shared glyph buffer.
pkgw::package with_fonts()
{
    pkgw::package p = pkgw::minimal();
    std::vector<pkgw::glyph> latin = pkgw::glyphs_of_builtin(&lv_font_montserrat_14, U" AHamz~", 4);
    // A copy of the second glyph under code 0x100, beyond the ASCII range, so a font marked ascii
    // also holds a letter outside it.
    pkgw::glyph extra = latin[1];
    extra.letter = 0x100;
    latin.push_back(extra);
    p.fonts.push_back(pkgw::font_from_glyphs({.id = 1, .line_h = 16, .bpp = 4, .ascii = true}, latin));
    std::vector<pkgw::glyph> gbk;
    // Two codes share the lead byte 0x81 and the third moves on to 0x82, so both the step within a
    // row and the step between rows are covered.
    for (u32 letter : {0x8140u, 0x8141u, 0x8240u}) {
        gbk.push_back({.letter = letter, .adv_w = 8, .box_w = 8, .box_h = 2, .bitmap = {0x81, 0x7E}});
    }
    p.fonts.push_back(pkgw::font_from_glyphs({.id = 2, .in_ram = 1, .code = 3}, gbk));
    // 40 by 40 pixels at 8 bits each make the 1600 bytes of bitmap.
    const pkgw::glyph big{.letter = 'W', .adv_w = 40, .box_w = 40, .box_h = 40, .bitmap = bytes(1600, 0x80)};
    p.fonts.push_back(pkgw::font_from_glyphs({.id = 3, .line_h = 44, .bpp = 8, .code = 5}, {big}));
    p.cfg.code = 3;
    return p;
}

// Each entry stores its own copy of the package, so p can be rebuilt afterwards. It is rebuilt
// before every change, which leaves a refused seed with a single defect and its code with a single
// cause.
std::vector<seed> seeds()
{
    std::vector<seed> out;
    out.push_back({"ok_minimal", 0, pkgw::minimal()});
    out.push_back({"ok_full", 0, small_full()});
    out.push_back({"ok_fonts", 0, with_fonts()});
    pkgw::package p = small_full();
    p.defect.bad_header_crc = true;
    out.push_back({"bad_header_crc", -4, p});
    p = small_full();
    p.defect.pro_size = 150;
    out.push_back({"pro_size_150", -6, p});
    p = pkgw::minimal();
    p.pages.clear();
    out.push_back({"no_pages", -11, p});
    return out;
}

// A file that can't be opened yields an empty result, which the caller's check for empty data
// reports as a failure.
bytes read_all(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(FuzzSeeds, CommittedSeedsGiveTheirResult)
{
    const char *out_dir = std::getenv("HMISIM_WRITE_SEEDS");
    if (out_dir != nullptr) {
        for (const seed &s : seeds()) {
            ASSERT_TRUE(s.pkg.write(std::string(out_dir) + "/" + s.name));
        }
        return;
    }
    fakes::use_pc_bindings();
    // Found from this source file's path rather than from a working directory set by the test.
    std::filesystem::path dir = std::filesystem::path(__FILE__).parent_path() / "../fuzz/corpus/hmi_file";
    bool global_blocks_fit = fakes::pool_is_real();
    for (const seed &s : seeds()) {
        SCOPED_TRACE(s.name);
        bytes file = read_all((dir / s.name).string());
        ASSERT_FALSE(file.empty());
        fakes::mem_flash_install(file);
        int code = hmi_file_init("seed.zq");
        // Only seeds meant to open are excused, and only for -12; any other code still reaches the
        // comparison.
        if (s.code == 0 && !global_blocks_fit && code == -12) {
            continue; // the global block needs pool addresses below 4 GiB
        }
        EXPECT_EQ(code, s.code);
        hmi_file_deinit();
    }
    pc_drv_flash_init();
}

} // namespace
