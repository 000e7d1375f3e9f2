// A 40-letter line drawn in project fonts made of Montserrat 14's glyphs, loaded and read on demand from
// the package file, as ratios to the same line in the built-in Montserrat 14, measured side by side.
#include <benchmark/benchmark.h>

#include <chrono>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "../tests/lvgl_draw/draw_canvas.h"
#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_font.h"
#include "support/fakes.h"
#include "support/pkg_font.h"
#include "support/pkg_writer.h"

namespace {

const char *const LINE = "The quick brown fox jumps over a lazy do"; // 40 letters

// Every printable ASCII letter: a whole font's glyph data, not only the line's.
std::u32string ascii_letters()
{
    std::u32string s;
    for (char32_t c = 0x20; c < 0x7F; c++) {
        s.push_back(c);
    }
    return s;
}

// The package with the loaded font 1 and the on-demand font 2, written to a file and loaded; false when
// it cannot be.
bool load_fonts(const std::string &path)
{
    fakes::use_pc_bindings();
    pkgw::package p = pkgw::minimal();
    for (uint8_t in_ram : {1, 0}) {
        p.fonts.push_back(pkgw::font_from_builtin({.id = (int16_t)(2 - in_ram), .in_ram = in_ram, .bpp = 4},
                                                  &lv_font_montserrat_14, ascii_letters()));
    }
    return p.write(path) && hmi_file_init(path.c_str()) == 0 && hmi_font_init() == 0;
}

void draw_line(const DrawCanvas &cv, const lv_font_t *font)
{
    lv_draw_label_dsc_t d;
    lv_draw_label_dsc_init(&d);
    d.font = font;
    d.color = lv_color_black();
    lv_draw_label(&cv.area, &cv.area, &d, LINE, nullptr);
    benchmark::ClobberMemory();
}

void BM_FontLineRatioToBuiltIn(benchmark::State &state)
{
    const std::string path = "/tmp/hmisim-bench-font-" + std::to_string(getpid()) + ".zq";
    if (!load_fonts(path)) {
        state.SkipWithError("the font package cannot be loaded");
        return;
    }
    lv_draw_init();
    DrawCanvas cv(320, 20);
    cv.fill(lv_color_white());
    const lv_font_t *loaded = hmi_font_get(1), *on_demand = hmi_font_get(2);
    using clock = std::chrono::steady_clock;
    double builtin_ns = 0, loaded_ns = 0, on_demand_ns = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        draw_line(cv, &lv_font_montserrat_14);
        const auto t1 = clock::now();
        draw_line(cv, loaded);
        const auto t2 = clock::now();
        draw_line(cv, on_demand);
        const auto t3 = clock::now();
        builtin_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
        loaded_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
        on_demand_ns += std::chrono::duration<double, std::nano>(t3 - t2).count();
    }
    state.counters["loaded_ratio"] = builtin_ns > 0 ? loaded_ns / builtin_ns : 0;       // goal <= 1.5
    state.counters["on_demand_ratio"] = builtin_ns > 0 ? on_demand_ns / builtin_ns : 0; // goal <= 6
    hmi_font_deinit();
    hmi_file_deinit();
    std::remove(path.c_str());
}

BENCHMARK(BM_FontLineRatioToBuiltIn)->Unit(benchmark::kMicrosecond);

} // namespace
