// The variable finder on a page of 100 widgets: a test naming the page's last widget against the same
// test naming its first, alternated within one run. The counter "rate" is runs naming the last widget
// per run naming the first (at least 0.25 expected).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "hmi/c_parser/c_parser.h"
#include "hmi/core/hmi_api.h"
#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_page_dis.h"
#include "hmi/core/hmi_system_config.h"
#include "hmi/core/hmi_var_find.h"
#include "lv_driver/lvgl_port_disp.h"
#include "lv_driver/lvgl_port_img_decoder.h"
#include "log/elog.h"
#include "lvgl.h"
#include "support/fakes.h"
#include "support/pkg_writer.h"

namespace {

u32 s_ms = 0;
u32 tick(void)
{
    return s_ms;
}

// A page whose 100 widgets are page widgets named w0 .. w99, shown.
bool page_up(void)
{
    fakes::use_pc_bindings();
    elog_set_output_enabled(false);
    lv_tick_set_source(tick);
    lv_init();
    lvgl_port_img_decoder_init(100, 60);
    lvgl_port_disp_init(100, 60);
    pkgw::package p = pkgw::minimal();
    p.width = 100;
    p.height = 60;
    pkgw::page pg;
    for (int i = 0; i < 100; i++) {
        pkgw::page_rec r;
        r.name = "w" + std::to_string(i);
        r.id = (uint8_t)i;
        r.w = 10;
        r.h = 10;
        pg.widgets.push_back(pkgw::page_record(r));
    }
    p.pages = {pg};
    fakes::mem_flash_install(p.build());
    if (c_parser_init() != 0 || hmi_api_init() != 0 || hmi_file_init("bench.zq") != 0 ||
        hmi_system_config_init() != 0 || hmi_page_dis_init() != 0) {
        return false;
    }
    hmi_var_find_init();
    hmi_page_request(0);
    for (int i = 0; i < 20; i++) {
        s_ms += 5;
        lv_timer_handler();
    }
    return hmi_page_get_cur()->wid_num == 100;
}

void BM_finder_last_vs_first_widget(benchmark::State &state)
{
    static const bool up = page_up();
    if (!up) {
        state.SkipWithError("the page is not shown");
        return;
    }
    std::string first = "if(w0.opa==0){}\r\n";
    std::string last = "if(w99.opa==0){}\r\n";
    if (c_parser_run_cmd(first.data()) != 0 || c_parser_run_cmd(last.data()) != 0) {
        state.SkipWithError("the test fails");
        return;
    }
    using clock = std::chrono::steady_clock;
    clock::duration t_first{}, t_last{};
    for (auto _ : state) {
        auto t0 = clock::now();
        benchmark::DoNotOptimize(c_parser_run_cmd(first.data()));
        auto t1 = clock::now();
        benchmark::DoNotOptimize(c_parser_run_cmd(last.data()));
        auto t2 = clock::now();
        t_first += t1 - t0;
        t_last += t2 - t1;
    }
    const double us_first = std::chrono::duration<double, std::micro>(t_first).count() / (double)state.iterations();
    const double us_last = std::chrono::duration<double, std::micro>(t_last).count() / (double)state.iterations();
    state.counters["first_us"] = us_first;
    state.counters["last_us"] = us_last;
    state.counters["rate"] = us_first / us_last;
}

BENCHMARK(BM_finder_last_vs_first_widget);

} // namespace
