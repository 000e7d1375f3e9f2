// Page switches and page-slide containers on the port's 480 x 272 display, full refresh. Pages of 12
// bordered objects with a centred label each, built in page-slide containers as the page display builds
// them. Alternated within one run:
// - a full-frame refresh half-way through a push effect (both screens drawn, each half on screen) against
//   the static refresh of one page: counter "push_rate" (at most 2.5 expected);
// - the static refresh of a page whose container holds all four neighbour tiles, each with a page, against
//   the page without neighbours: counter "tiles_rate" (at most 1.2 expected: tiles outside the display
//   are not drawn).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "hmi/wid/lv_wid/lv_wid_slide.h"
#include "log/elog.h"
#include "lv_driver/lvgl_port_disp.h"
#include "lvgl.h"
#include "support/fakes.h"

namespace {

constexpr lv_coord_t W = 480, H = 272;

u32 s_ms = 0;
u32 tick(void)
{
    return s_ms;
}

// Twelve objects in four columns and three rows over the tile, each with a centred label.
void page_fill(lv_obj_t *tile, lv_color_t bg)
{
    lv_obj_set_style_bg_opa(tile, LV_OPA_COVER, 0);
    lv_obj_set_style_bg_color(tile, bg, 0);
    for (int i = 0; i < 12; i++) {
        lv_obj_t *o = lv_obj_create(tile);
        lv_obj_set_pos(o, (lv_coord_t)(10 + (i % 4) * 118), (lv_coord_t)(10 + (i / 4) * 88));
        lv_obj_set_size(o, 106, 76);
        lv_obj_set_style_radius(o, 8, 0);
        lv_obj_set_style_border_width(o, 2, 0);
        lv_obj_t *label = lv_label_create(o);
        lv_label_set_text(label, ("Item " + std::to_string(i + 1)).c_str());
        lv_obj_center(label);
    }
}

// A screen holding a page-slide container with the neighbour tiles of `flags`, each tile a page.
lv_obj_t *screen_of(u8 flags, lv_color_t bg)
{
    lv_obj_t *scr = lv_obj_create(nullptr);
    lv_obj_t *slide = lv_wid_slide_create(scr, flags);
    for (u8 t = 0; t < LV_WID_SLIDE_TILE_NUM; t++) {
        if (lv_obj_t *tile = lv_wid_slide_get_tile(slide, t)) {
            page_fill(tile, bg);
        }
    }
    lv_obj_update_layout(scr);
    return scr;
}

struct scene {
    lv_obj_t *a = nullptr;     // a page without neighbours
    lv_obj_t *b = nullptr;     // another, the one pushed in
    lv_obj_t *tiles = nullptr; // a page with all four neighbours
};

scene *scene_up(void)
{
    fakes::use_pc_bindings();
    elog_set_output_enabled(false);
    lv_tick_set_source(tick);
    lv_init();
    if (lvgl_port_disp_init(W, H) != 0) {
        return nullptr;
    }
    static scene s;
    s.a = screen_of(0x01, lv_color_make(0x20, 0x40, 0x80));
    s.b = screen_of(0x01, lv_color_make(0x80, 0x40, 0x20));
    s.tiles = screen_of(0x1E, lv_color_make(0x20, 0x80, 0x40));
    lv_disp_load_scr(s.a);
    return &s;
}

scene *the_scene(void)
{
    static scene *s = scene_up();
    return s;
}

// One full-frame refresh of what the display shows: act_scr over prev_scr.
std::chrono::steady_clock::duration refresh(lv_obj_t *act, lv_obj_t *prev)
{
    lv_disp_t *d = lv_disp_get_default();
    d->act_scr = act;
    d->prev_scr = prev;
    lv_obj_update_layout(act);
    if (prev != nullptr) {
        lv_obj_update_layout(prev);
    }
    const auto t0 = std::chrono::steady_clock::now();
    lv_obj_invalidate(act);
    lv_refr_now(nullptr);
    return std::chrono::steady_clock::now() - t0;
}

double us_per(std::chrono::steady_clock::duration d, benchmark::State &state)
{
    return std::chrono::duration<double, std::micro>(d).count() / (double)state.iterations();
}

void BM_push_effect_vs_static(benchmark::State &state)
{
    scene *s = the_scene();
    if (s == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    std::chrono::steady_clock::duration t_push{}, t_static{};
    for (auto _ : state) {
        lv_obj_set_x(s->a, 0);
        lv_obj_set_x(s->b, 0);
        t_static += refresh(s->a, nullptr);
        // Half-way through effect 12: the new page comes in from the right, the old one goes out left.
        lv_obj_set_x(s->b, W / 2);
        lv_obj_set_x(s->a, -W / 2);
        t_push += refresh(s->b, s->a);
    }
    lv_obj_set_x(s->a, 0);
    lv_obj_set_x(s->b, 0);
    lv_disp_get_default()->prev_scr = nullptr;
    state.counters["static_us"] = us_per(t_static, state);
    state.counters["push_us"] = us_per(t_push, state);
    state.counters["push_rate"] = us_per(t_push, state) / us_per(t_static, state);
}

void BM_neighbour_tiles_vs_alone(benchmark::State &state)
{
    scene *s = the_scene();
    if (s == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    std::chrono::steady_clock::duration t_tiles{}, t_alone{};
    for (auto _ : state) {
        t_alone += refresh(s->a, nullptr);
        t_tiles += refresh(s->tiles, nullptr);
    }
    lv_disp_get_default()->act_scr = s->a;
    state.counters["alone_us"] = us_per(t_alone, state);
    state.counters["tiles_us"] = us_per(t_tiles, state);
    state.counters["tiles_rate"] = us_per(t_tiles, state) / us_per(t_alone, state);
}

BENCHMARK(BM_push_effect_vs_static);
BENCHMARK(BM_neighbour_tiles_vs_alone);

} // namespace
