// Object creation and deletion, and an idle timer-handler step over a populated screen.
#include <benchmark/benchmark.h>

#include <vector>

#include "lvgl.h"

namespace {

constexpr lv_coord_t W = 800;
constexpr lv_coord_t H = 480;

void flush_cb(lv_disp_drv_t *d, const lv_area_t *, lv_color_t *)
{
    // LVGL waits for this before it reuses the draw buffer, so it is needed even though no pixels
    // go anywhere.
    lv_disp_flush_ready(d);
}

/* A started library with one display, removed again at the end. */
struct Env {
    // LVGL keeps pointers to the draw buffer and the driver, so they are members and live as long
    // as the display.
    lv_disp_draw_buf_t draw_buf;
    lv_disp_drv_t drv;
    std::vector<lv_color_t> buf;

    // Forty rows, so a full 480-row frame is drawn in 12 strips.
    Env() : buf((size_t)W * 40)
    {
        lv_init();
        lv_disp_draw_buf_init(&draw_buf, buf.data(), nullptr, (uint32_t)buf.size());
        lv_disp_drv_init(&drv);
        drv.hor_res = W;
        drv.ver_res = H;
        drv.flush_cb = flush_cb;
        drv.draw_buf = &draw_buf;
        lv_disp_drv_register(&drv);
    }
    ~Env()
    {
        lv_deinit();
    }
};

void BM_CreateDelete10000(benchmark::State &state)
{
    Env env;
    for (auto _ : state) {
        lv_obj_t *parent = lv_obj_create(lv_scr_act());
        for (int i = 0; i < 10000; i++)
            lv_obj_create(parent);
        // Deleting the parent deletes its 10000 children too; the parent itself is not counted as
        // an item.
        lv_obj_del(parent);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_CreateDelete10000)->Unit(benchmark::kMillisecond);

void BM_IdleTimerHandler500(benchmark::State &state)
{
    Env env;
    for (int i = 0; i < 500; i++) {
        lv_obj_t *o = lv_obj_create(lv_scr_act());
        // A grid of 25 x 20: the last object sits at (768, 456) and still fits on the screen.
        lv_obj_set_pos(o, (lv_coord_t)((i % 25) * 32), (lv_coord_t)((i / 25) * 24));
        lv_obj_set_size(o, 30, 22);
    }
    // Draws the new objects before timing, so that the timed calls do not include the first frame.
    lv_refr_now(nullptr);
    lv_timer_handler();
    for (auto _ : state)
        benchmark::DoNotOptimize(lv_timer_handler());
}
BENCHMARK(BM_IdleTimerHandler500)->Unit(benchmark::kMicrosecond);

} // namespace
