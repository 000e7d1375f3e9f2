// Full 800 x 480 frames of the standard scenes through the software renderer; the solid scene also as a
// ratio to a plain memset of the frame, and some scenes drawn into a turned panel as a ratio to unturned.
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

// A scene drawn straight into a panel turned by 90 degrees, timed against the same scene unturned in the same
// run: the turn costs only the remapping per drawing call, no pass over the frame.
void BM_TurnedRatioToUnturned(benchmark::State &state, void (*draw)())
{
    lv_init();
    static lv_color_t buf[(size_t)scenes::W * scenes::H];
    static lv_disp_draw_buf_t draw_buf;
    static lv_disp_drv_t drv;
    static int32_t rotated_flag;
    lv_disp_draw_buf_init(&draw_buf, buf, nullptr, (uint32_t)(scenes::W * scenes::H));
    lv_disp_drv_init(&drv);
    drv.hor_res = scenes::W;
    drv.ver_res = scenes::H;
    drv.draw_buf = &draw_buf;
    drv.flush_cb = [](lv_disp_drv_t *d, const lv_area_t *, lv_color_t *) { lv_disp_flush_ready(d); };
    drv.user_data = &rotated_flag;
    lv_disp_t *disp = lv_disp_drv_register(&drv);
    _lv_refr_set_disp_refreshing(disp);
    // Turned: the panel is 480 x 800, LVGL's rotation 90 degrees and the flag on.
    auto set_turned = [&](bool on) {
        drv.hor_res = on ? scenes::H : scenes::W;
        drv.ver_res = on ? scenes::W : scenes::H;
        drv.rotated = on ? LV_DISP_ROT_90 : LV_DISP_ROT_NONE;
        rotated_flag = on ? 1 : 0;
        lv_area_set(&draw_buf.area, 0, 0, (lv_coord_t)(drv.hor_res - 1), (lv_coord_t)(drv.ver_res - 1));
    };
    using clock = std::chrono::steady_clock;
    double turned_ns = 0, plain_ns = 0;
    for (auto _ : state) {
        set_turned(true);
        auto t0 = clock::now();
        draw();
        benchmark::ClobberMemory();
        auto t1 = clock::now();
        set_turned(false);
        draw();
        benchmark::ClobberMemory();
        auto t2 = clock::now();
        turned_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
        plain_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    state.counters["ratio_to_unturned"] = plain_ns > 0 ? turned_ns / plain_ns : 0;
    _lv_refr_set_disp_refreshing(nullptr);
    lv_deinit();
}

BENCHMARK_CAPTURE(BM_Scene, solid_rects, scenes::solid_rects)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Scene, buttons, scenes::buttons)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Scene, text, scenes::text_screen)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Scene, alpha_images, scenes::alpha_images)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Scene, rotated_image, scenes::rotated_image)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Scene, arcs, scenes::arcs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameMemset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SolidRatioToMemset)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TurnedRatioToUnturned, buttons, scenes::buttons)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TurnedRatioToUnturned, text, scenes::text_screen)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TurnedRatioToUnturned, rotated_image, scenes::rotated_image)->Unit(benchmark::kMicrosecond);

} // namespace
