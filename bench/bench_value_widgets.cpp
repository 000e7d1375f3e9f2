// The value widgets on an 800 x 480 page (check boxes, switches, bars, sliders, arcs, gauges): one drag
// step of a slider (the value change, its value code setting a bar, and the full-frame refresh it
// causes) against a full-frame refresh of the unchanged page, alternated within one run. The counter
// "rate" is the drag step's time per refresh (at most 1.3 expected).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "hmi/c_parser/c_parser.h"
#include "hmi/core/hmi_api.h"
#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_page_dis.h"
#include "hmi/core/hmi_system_config.h"
#include "hmi/core/hmi_var_find.h"
#include "hmi/wid/lv_wid/lv_wid_bar.h"
#include "log/elog.h"
#include "lv_driver/lvgl_port_disp.h"
#include "lv_driver/lvgl_port_img_decoder.h"
#include "lvgl.h"
#include "support/fakes.h"
#include "support/pkg_writer.h"

namespace {

constexpr lv_coord_t W = 800, H = 480;

u32 s_ms = 0;
u32 tick(void)
{
    return s_ms;
}

struct {
    bool pressed = false;
    lv_coord_t x = 0, y = 0;
} s_touch;

void touch_read(lv_indev_drv_t *, lv_indev_data_t *data)
{
    data->state = s_touch.pressed ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
    data->point = {s_touch.x, s_touch.y};
}

void run(u32 ms)
{
    for (u32 t = 0; t < ms; t += 5) {
        s_ms += 5;
        lv_timer_handler();
    }
}

// Two rows of each value widget type; the slider sl1 (600 x 40 at (100, 420)) sets bar b1 from its code.
std::vector<pkgw::widget> widgets(void)
{
    std::vector<pkgw::widget> out;
    uint8_t id = 1;
    for (int row = 0; row < 2; row++) {
        int16_t y = (int16_t)(20 + row * 190);
        pkgw::record cb(3, 49);
        cb.name("c" + std::to_string(row)).base(id++).coord(20, y, 40, 40).put16(27, 0x8410).put16(29, 0x001F);
        cb.put8(47, (uint8_t)row).put8(48, 1);
        pkgw::record sw(4, 53);
        sw.name("s" + std::to_string(row)).base(id++).coord(80, y, 80, 40).put16(27, 0x8410).put16(29, 0xFFFF);
        sw.put16(31, 0x07E0).put16(33, 0xFFFF).put8(51, 80).put8(52, (uint8_t)row);
        pkgw::record bar(6, 51);
        bar.name("b" + std::to_string(row)).base(id++).coord(180, y, 200, 30).put16(28, 0xC618).put16(30, 0xF800);
        bar.put8(48, (uint8_t)row).put8(49, 50).put8(50, 40);
        pkgw::record arc(16, 74);
        arc.name("a" + std::to_string(row)).base(id++).coord(400, y, 160, 160).put16(28, 0xC618).put16(30, 0x001F);
        arc.put16(32, 0xF800).put16(56, 12).put16(58, 24).put16(60, 135).put16(62, 270).put8(65, 1);
        arc.put16(70, 100).put16(72, 60);
        pkgw::record g(7, 60);
        g.name("g" + std::to_string(row)).base(id++).coord(580, y, 160, 160).put16(28, 0x4208);
        g.put16(47, 70).put16(49, 3).put16(51, 10).put16(53, 0xFFE0).put16(55, 45).put16(57, 270);
        for (const pkgw::record *r : {&cb, &sw, &bar, &arc, &g})
            out.push_back(*r);
    }
    pkgw::record sl(5, 67);
    sl.name("sl1").base(id++).coord(100, 420, 600, 40).put16(28, 0xC618).put16(30, 0x07E0).put16(32, 0x001F);
    sl.code(50, "b1.val=sl1.val;").put8(56, 25).put8(58, 100).put16(63, 100).put16(65, 30);
    out.push_back(sl);
    return out;
}

bool page_up(void)
{
    fakes::use_pc_bindings();
    elog_set_output_enabled(false);
    lv_tick_set_source(tick);
    lv_init();
    lvgl_port_img_decoder_init(W, H);
    lvgl_port_disp_init(W, H);
    static lv_indev_drv_t drv;
    lv_indev_drv_init(&drv);
    drv.type = LV_INDEV_TYPE_POINTER;
    drv.read_cb = touch_read;
    lv_indev_drv_register(&drv);
    pkgw::package p = pkgw::minimal();
    p.width = W;
    p.height = H;
    pkgw::page_rec page;
    page.w = W;
    page.h = H;
    pkgw::page pg{.widgets = {pkgw::page_record(page)}};
    for (const pkgw::widget &w : widgets())
        pg.widgets.push_back(w);
    p.pages = {pg};
    fakes::mem_flash_install(p.build());
    if (c_parser_init() != 0 || hmi_api_init() != 0 || hmi_file_init("bench.zq") != 0 ||
        hmi_system_config_init() != 0 || hmi_page_dis_init() != 0) {
        return false;
    }
    hmi_var_find_init();
    hmi_page_request(0);
    run(100);
    return hmi_page_get_cur()->wid_num == 12;
}

void BM_slider_step_vs_refresh(benchmark::State &state)
{
    static const bool up = page_up();
    if (!up) {
        state.SkipWithError("the page is not shown");
        return;
    }
    lv_obj_t *bar = hmi_var_find_wid_by_id(8); // b1
    s_touch = {true, 400, 440};
    run(60);
    using clock = std::chrono::steady_clock;
    clock::duration t_step{}, t_refr{};
    lv_coord_t x = 400;
    for (auto _ : state) {
        // One pointer read 30 ms on: the slider moves, its code sets the bar, the frame is drawn.
        x = (lv_coord_t)(x == 400 ? 460 : 400);
        s_touch.x = x;
        auto t0 = clock::now();
        s_ms += 30;
        lv_timer_handler();
        lv_refr_now(nullptr);
        auto t1 = clock::now();
        lv_obj_invalidate(lv_scr_act());
        lv_refr_now(nullptr);
        auto t2 = clock::now();
        t_step += t1 - t0;
        t_refr += t2 - t1;
    }
    if (lv_wid_bar_get_value(bar) != (x - 100) * 100 / 600) {
        state.SkipWithError("the slider's code did not set the bar");
        return;
    }
    const double us_step = std::chrono::duration<double, std::micro>(t_step).count() / (double)state.iterations();
    const double us_refr = std::chrono::duration<double, std::micro>(t_refr).count() / (double)state.iterations();
    state.counters["step_us"] = us_step;
    state.counters["refresh_us"] = us_refr;
    state.counters["rate"] = us_step / us_refr;
}

BENCHMARK(BM_slider_step_vs_refresh);

} // namespace
