// One frame of a 480 px wide chart with four channels of 1024 points, as a ratio to the same chart with
// 512 points, measured side by side: with more points than pixels one line per column is drawn, so the
// cost follows the width.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "hmi/wid/lv_wid/lv_wid_chart.h"
#include "lvgl.h"

namespace {

constexpr lv_coord_t W = 480;
constexpr lv_coord_t H = 200;

void flush_cb(lv_disp_drv_t *d, const lv_area_t *, lv_color_t *)
{
    lv_disp_flush_ready(d);
}

/* A started library with one display, removed again at the end. */
struct Env {
    lv_disp_draw_buf_t draw_buf;
    lv_disp_drv_t drv;
    std::vector<lv_color_t> buf;
    lv_disp_t *disp = nullptr;

    Env() : buf((size_t)W * H)
    {
        lv_init();
        lv_disp_draw_buf_init(&draw_buf, buf.data(), nullptr, (uint32_t)buf.size());
        lv_disp_drv_init(&drv);
        drv.hor_res = W;
        drv.ver_res = H;
        drv.flush_cb = flush_cb;
        drv.draw_buf = &draw_buf;
        disp = lv_disp_drv_register(&drv);
        lv_disp_set_theme(disp, nullptr);
        lv_timer_pause(disp->refr_timer);
    }
    ~Env()
    {
        lv_deinit();
    }
};

/* A full-display chart of four channels of `points` points; the ramps depend on the position only, so
 * every point count shows the same picture. */
lv_obj_t *chart(u16 points)
{
    lv_obj_t *c = lv_wid_chart_create(lv_scr_act());
    lv_obj_set_size(c, W, H);
    lv_obj_set_style_line_width(c, 1, LV_PART_ITEMS);
    lv_wid_chart_set_range(c, LV_CHART_AXIS_PRIMARY_Y, 0, 255);
    lv_wid_chart_set_point_count(c, points);
    for (int k = 0; k < 4; k++) {
        lv_chart_series_t *s = lv_wid_chart_add_series(c, lv_color_make((uint8_t)(60 * k), 200, 90), 0);
        for (int i = 0; i < points; i++)
            lv_wid_chart_set_next_value(c, s, (lv_coord_t)((i * (k + 1) * 256 / points + k * 40) % 256));
    }
    return c;
}

void frame(Env &env, lv_obj_t *shown, lv_obj_t *hidden)
{
    lv_obj_add_flag(hidden, LV_OBJ_FLAG_HIDDEN);
    lv_obj_clear_flag(shown, LV_OBJ_FLAG_HIDDEN);
    lv_obj_invalidate(lv_scr_act());
    lv_refr_now(env.disp);
    benchmark::ClobberMemory();
}

void BM_ChartFrame1024To512Points(benchmark::State &state)
{
    Env env;
    lv_obj_t *big = chart(1024), *small = chart(512);
    using clock = std::chrono::steady_clock;
    double big_ns = 0, small_ns = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        frame(env, small, big);
        const auto t1 = clock::now();
        frame(env, big, small);
        const auto t2 = clock::now();
        small_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
        big_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    state.counters["ratio_1024_to_512"] = small_ns > 0 ? big_ns / small_ns : 0; // goal <= 1.3
}
BENCHMARK(BM_ChartFrame1024To512Points)->Unit(benchmark::kMillisecond);

} // namespace
