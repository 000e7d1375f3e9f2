// The full keyboard page (pinyin input) on an 800 x 480 screen, alternated within one run:
// - typing "j" (the dictionary lookup, 111 candidates shown, the next full frame), then its backspace,
//   against a full frame of the page without typing: counter "rate" (at most 1.5 expected);
// - opening the page, its first frame and closing it, against LVGL's own keyboard with a text area
//   created, drawn and deleted: counter "rate" (at most 3 expected).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "hmi/c_parser/c_parser.h"
#include "hmi/core/hmi_api.h"
#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_page_dis.h"
#include "hmi/core/hmi_system_config.h"
#include "hmi/wid/lv_wid/lv_wid_keyboard.h"
#include "hmi/wid/wid_com/wid_com_keyboard.h"
#include "log/elog.h"
#include "lv_driver/lvgl_port_disp.h"
#include "lv_driver/lvgl_port_img_decoder.h"
#include "lvgl.h"
#include "support/fakes.h"
#include "support/pkg_writer_kb.h"

namespace {

constexpr lv_coord_t W = 800, H = 480;
using bench_clock = std::chrono::steady_clock;

u32 s_ms = 0;
u32 tick(void)
{
    return s_ms;
}

// Page 0 and the full keyboard's page, page 0 shown.
bool page_up(void)
{
    fakes::use_pc_bindings();
    elog_set_output_enabled(false);
    lv_tick_set_source(tick);
    lv_init();
    lvgl_port_img_decoder_init(W, H);
    lvgl_port_disp_init(W, H);
    pkgw::package p = pkgw::minimal();
    p.width = W;
    p.height = H;
    p.pages[0].widgets[0] = pkgw::page_widget(W, H);
    p.pages.push_back({.widgets = {pkgw::kb_soft_record({.type = 28, .w = W, .h = H, .font = 0xFFFF})}});
    fakes::mem_flash_install(p.build());
    if (c_parser_init() != 0 || hmi_api_init() != 0 || hmi_file_init("bench.zq") != 0 ||
        hmi_system_config_init() != 0 || hmi_page_dis_init() != 0) {
        return false;
    }
    hmi_page_request(0);
    for (int i = 0; i < 20; i++) {
        s_ms += 5;
        lv_timer_handler();
    }
    return hmi_page_get_shown() == 0;
}

// A key of the soft keyboard pressed by its text, as the button matrix reports it.
void key(const char *txt)
{
    lv_obj_t *kb = lv_wid_keyboard_get_state()->kb;
    lv_btnmatrix_t *m = (lv_btnmatrix_t *)kb;
    for (uint16_t i = 0; i < m->btn_cnt; i++) {
        const char *t = lv_btnmatrix_get_btn_text(kb, i);
        if (t != nullptr && strcmp(t, txt) == 0) {
            m->btn_id_sel = i;
            uint32_t v = i;
            lv_event_send(kb, LV_EVENT_VALUE_CHANGED, &v);
            return;
        }
    }
}

double us(bench_clock::duration d, benchmark::State &state)
{
    return std::chrono::duration<double, std::micro>(d).count() / (double)state.iterations();
}

void full_frame(void)
{
    lv_obj_invalidate(lv_scr_act());
    lv_refr_now(nullptr);
}

void BM_type_j_vs_frame(benchmark::State &state)
{
    static const bool up = page_up();
    if (!up || wid_com_kb_full_load(nullptr) != 0) {
        state.SkipWithError("the keyboard page is not open");
        return;
    }
    full_frame();
    bench_clock::duration t_type{}, t_frame{};
    for (auto _ : state) {
        auto t0 = bench_clock::now();
        key("j");
        lv_refr_now(nullptr);
        auto t1 = bench_clock::now();
        key(LV_SYMBOL_BACKSPACE);
        lv_refr_now(nullptr);
        auto t2 = bench_clock::now();
        full_frame();
        auto t3 = bench_clock::now();
        t_type += t1 - t0;
        t_frame += t3 - t2;
    }
    lv_obj_del(wid_com_kb_root(WID_KB_STYLE_SOFT));
    state.counters["type_us"] = us(t_type, state);
    state.counters["frame_us"] = us(t_frame, state);
    state.counters["rate"] = us(t_type, state) / us(t_frame, state);
}
BENCHMARK(BM_type_j_vs_frame);

void BM_open_close_vs_lv_keyboard(benchmark::State &state)
{
    static const bool up = page_up();
    if (!up) {
        state.SkipWithError("the page is not shown");
        return;
    }
    bench_clock::duration t_page{}, t_lv{};
    for (auto _ : state) {
        auto t0 = bench_clock::now();
        if (wid_com_kb_full_load(nullptr) != 0) {
            state.SkipWithError("the keyboard page does not open");
            return;
        }
        lv_refr_now(nullptr);
        lv_obj_del(wid_com_kb_root(WID_KB_STYLE_SOFT));
        lv_refr_now(nullptr);
        auto t1 = bench_clock::now();
        lv_obj_t *root = lv_obj_create(lv_layer_top());
        lv_obj_set_size(root, LV_PCT(100), LV_PCT(100));
        lv_obj_t *ta = lv_textarea_create(root);
        lv_obj_t *kb = lv_keyboard_create(root);
        lv_keyboard_set_textarea(kb, ta);
        lv_refr_now(nullptr);
        lv_obj_del(root);
        lv_refr_now(nullptr);
        auto t2 = bench_clock::now();
        t_page += t1 - t0;
        t_lv += t2 - t1;
    }
    state.counters["page_us"] = us(t_page, state);
    state.counters["lv_keyboard_us"] = us(t_lv, state);
    state.counters["rate"] = us(t_page, state) / us(t_lv, state);
}
BENCHMARK(BM_open_close_vs_lv_keyboard);

} // namespace
