// The value widgets on an 800 x 480 page (check boxes, switches, bars, sliders, arcs, gauges, clocks and
// counters), each against a full-frame refresh of the unchanged page, alternated within one run:
// - one drag step of a slider (the value change, its value code setting a bar, and the full-frame refresh
//   it causes); the counter "rate" is the step's time per refresh (at most 1.3 expected);
// - one clock tick's update of the page's 20 clocks and counters and 4 clock-hand gauges, without the
//   refresh it causes; "rate" is its time per refresh (at most 0.05 expected).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "hmi/core/hmi_page_dis.h"
#include "hmi/core/hmi_rtc.h"
#include "hmi/core/hmi_var_find.h"
#include "hmi/wid/lv_wid/lv_wid_bar.h"
#include "lvgl.h"
#include "support/page_rig.h"
#include "support/pkg_writer_value.h"

namespace {

constexpr lv_coord_t W = 800, H = 480;
constexpr u8 kWidgets = 34; // with the page widget
constexpr u8 kBarB1 = 8;

// Two rows of each value widget type (the gauges as hour and minute hands); the slider sl1 (600 x 40 at
// (100, 420)) sets bar b1 from its code; two rows of ten clocks and counters and two second hands between.
std::vector<pkgw::widget> widgets(void)
{
    std::vector<pkgw::widget> out;
    uint8_t id = 1;
    for (uint8_t row = 0; row < 2; row++) {
        const std::string n = std::to_string(row);
        const int16_t y = (int16_t)(20 + row * 190);
        out.push_back(pkgw::checkbox_record({.name = "c" + n, .id = id++, .x = 20, .y = y, .w = 40, .h = 40,
                                             .color = 0x8410, .color2 = 0x001F, .shape = row, .val = 1}));
        out.push_back(pkgw::switch_record({.name = "s" + n, .id = id++, .x = 80, .y = y, .w = 80, .h = 40,
                                           .on_color = 0x07E0, .val = row}));
        out.push_back(pkgw::bar_record({.name = "b" + n, .id = id++, .x = 180, .y = y, .w = 200, .h = 30,
                                        .color = 0xC618, .color2 = 0xF800, .dir = row, .rad = 50, .val = 40}));
        out.push_back(pkgw::arc_record({.name = "a" + n, .id = id++, .x = 400, .y = y, .w = 160, .h = 160,
                                        .color = 0xC618, .color1 = 0x001F, .color2 = 0xF800, .barw = 12, .kbw = 24,
                                        .rad = 1, .val = 60}));
        out.push_back(pkgw::guage_record({.name = "g" + n, .id = id++, .x = 580, .y = y, .w = 160, .h = 160,
                                          .bg = 0x4208, .wid = 70, .rofs = 10, .color = 0xFFE0, .val = 45,
                                          .start = 270, .rtc = (uint8_t)(row + 1)}));
    }
    out.push_back(pkgw::slider_record({.name = "sl1", .id = id++, .x = 100, .y = 420, .w = 600, .h = 40,
                                       .color = 0xC618, .color1 = 0x07E0, .color2 = 0x001F,
                                       .value_code = "b1.val=sl1.val;"}));
    for (uint8_t k = 0; k < 20; k++) {
        const uint8_t fmt = (uint8_t)(k % 8);
        out.push_back(pkgw::rtc_record({.name = "r" + std::to_string(k), .id = id++, .x = (int16_t)(20 + (k % 10) * 78),
                                        .y = (int16_t)(375 + (k / 10) * 20), .fmt = fmt, .color = 0x0000,
                                        .str = "%y/%n/%d %h:%m:%s %w", .state = 1, .cmp = 0xFFFFFFFFu}));
    }
    for (uint8_t k = 0; k < 2; k++) {
        out.push_back(pkgw::guage_record({.name = "t" + std::to_string(k), .id = id++, .x = (int16_t)(740 - k * 40),
                                          .y = 200, .w = 40, .h = 40, .wid = 18, .rtc = 3}));
    }
    return out;
}

bool page_up(void)
{
    page_rig::lvgl_up(W, H);
    pkgw::package p = pkgw::minimal();
    p.width = W;
    p.height = H;
    pkgw::page pg{.widgets = {pkgw::page_widget(W, H)}};
    for (const pkgw::widget &w : widgets())
        pg.widgets.push_back(w);
    p.pages = {pg};
    if (page_rig::modules_up(p.build(), "bench.zq") != 0) {
        return false;
    }
    hmi_page_request(0);
    page_rig::run(100);
    return hmi_page_get_cur()->wid_num == kWidgets;
}

// The clock tick's timer, made by the clock's start.
lv_timer_t *rtc_tick_timer(void)
{
    static lv_timer_t *timer = [] {
        std::vector<lv_timer_t *> before;
        for (lv_timer_t *t = lv_timer_get_next(nullptr); t != nullptr; t = lv_timer_get_next(t))
            before.push_back(t);
        if (hmi_rtc_init() != 0) {
            return (lv_timer_t *)nullptr;
        }
        for (lv_timer_t *t = lv_timer_get_next(nullptr); t != nullptr; t = lv_timer_get_next(t))
            if (std::find(before.begin(), before.end(), t) == before.end())
                return t;
        return (lv_timer_t *)nullptr;
    }();
    return timer;
}

using bench_clock = std::chrono::steady_clock;

// The full-frame refresh of the page as it stands.
bench_clock::duration full_refresh(void)
{
    const auto t0 = bench_clock::now();
    lv_obj_invalidate(lv_scr_act());
    lv_refr_now(nullptr);
    return bench_clock::now() - t0;
}

void report(benchmark::State &state, bench_clock::duration t_work, bench_clock::duration t_refr)
{
    const double us_work = std::chrono::duration<double, std::micro>(t_work).count() / (double)state.iterations();
    const double us_refr = std::chrono::duration<double, std::micro>(t_refr).count() / (double)state.iterations();
    state.counters["work_us"] = us_work;
    state.counters["refresh_us"] = us_refr;
    state.counters["rate"] = us_work / us_refr;
}

void BM_slider_step_vs_refresh(benchmark::State &state)
{
    static const bool up = page_up();
    if (!up) {
        state.SkipWithError("the page is not shown");
        return;
    }
    lv_obj_t *bar = hmi_var_find_wid_by_id(kBarB1);
    page_rig::touch = {true, 400, 440};
    page_rig::run(60);
    bench_clock::duration t_step{}, t_refr{};
    lv_coord_t x = 400;
    for (auto _ : state) {
        // One pointer read 30 ms on: the slider moves, its code sets the bar, the frame is drawn.
        x = (lv_coord_t)(x == 400 ? 460 : 400);
        page_rig::touch.x = x;
        const auto t0 = bench_clock::now();
        page_rig::ms += 30;
        lv_timer_handler();
        lv_refr_now(nullptr);
        t_step += bench_clock::now() - t0;
        t_refr += full_refresh();
    }
    page_rig::touch.pressed = false;
    page_rig::run(60);
    if (lv_wid_bar_get_value(bar) != (x - 100) * 100 / 600) {
        state.SkipWithError("the slider's code did not set the bar");
        return;
    }
    report(state, t_step, t_refr);
}

BENCHMARK(BM_slider_step_vs_refresh);

void BM_rtc_tick_vs_refresh(benchmark::State &state)
{
    static const bool up = page_up();
    lv_timer_t *tick = up ? rtc_tick_timer() : nullptr;
    if (tick == nullptr) {
        state.SkipWithError("the page is not shown or the clock does not tick");
        return;
    }
    bench_clock::duration t_tick{}, t_refr{};
    for (auto _ : state) {
        const auto t0 = bench_clock::now();
        tick->timer_cb(tick);
        t_tick += bench_clock::now() - t0;
        t_refr += full_refresh();
    }
    report(state, t_tick, t_refr);
}

BENCHMARK(BM_rtc_tick_vs_refresh);

} // namespace
