// Full 800 x 480 frames of the standard scenes through the software renderer; the solid scene also as a
// ratio to a plain memset of the frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "../tests/lvgl_draw/draw_canvas.h"

namespace {

void BM_Scene(benchmark::State &state, void (*draw)())
{
    lv_draw_init();
    DrawCanvas cv(scenes::W, scenes::H);
    for (auto _ : state) {
        draw();
        benchmark::DoNotOptimize(cv.px.data());
        benchmark::ClobberMemory();
    }
    state.counters["frames_per_s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}

// A plain memset of one frame: the floor for the solid scene.
void BM_FrameMemset(benchmark::State &state)
{
    DrawCanvas cv(scenes::W, scenes::H);
    uint8_t v = 0;
    for (auto _ : state) {
        memset(cv.px.data(), v++, cv.px.size() * sizeof(lv_color_t));
        benchmark::DoNotOptimize(cv.px.data());
        benchmark::ClobberMemory();
    }
    state.counters["frames_per_s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}

// The solid scene's time per frame divided by a memset's, measured side by side.
void BM_SolidRatioToMemset(benchmark::State &state)
{
    lv_draw_init();
    DrawCanvas cv(scenes::W, scenes::H);
    using clock = std::chrono::steady_clock;
    double scene_ns = 0, memset_ns = 0;
    uint8_t v = 0;
    for (auto _ : state) {
        auto t0 = clock::now();
        scenes::solid_rects();
        benchmark::ClobberMemory();
        auto t1 = clock::now();
        memset(cv.px.data(), v++, cv.px.size() * sizeof(lv_color_t));
        benchmark::ClobberMemory();
        auto t2 = clock::now();
        scene_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
        memset_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    state.counters["ratio_to_memset"] = memset_ns > 0 ? scene_ns / memset_ns : 0;
}

BENCHMARK_CAPTURE(BM_Scene, solid_rects, scenes::solid_rects)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Scene, buttons, scenes::buttons)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Scene, text, scenes::text_screen)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Scene, alpha_images, scenes::alpha_images)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Scene, rotated_image, scenes::rotated_image)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Scene, arcs, scenes::arcs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameMemset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SolidRatioToMemset)->Unit(benchmark::kMicrosecond);

} // namespace
