// The text-showing widget types on an 800 x 480 page, as ratios measured side by side within one run:
// - a full-frame refresh of 24 text fields in a project font held in memory, against the same objects and
//   labels made with LVGL in the built-in Montserrat 16 ("rate", at most 1.5 expected);
// - the same fields in a project font whose glyphs are read from the package, against the fields in the
//   held font ("rate", at most 4 expected);
// - the line "n0.val=n0.val+1;" on an integer field through the runtime's finder and apply, against the
//   same line on the interpreter's fake finder ("rate", runs on the field per fake run, at least 0.2
//   expected);
// - a refresh step (the clock 10 ms on, the timers, then a full-frame refresh) of a page of 8 running
//   scrolling texts, against the same step with the clock held, the texts standing still ("rate", at most
//   1.2 expected).
// The groups share one page and are shown in turn by hiding the others. The "_us" counters are per
// refresh, step or line.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "c_parser/fakes.h"
#include "hmi/core/hmi_font.h"
#include "hmi/core/hmi_page_dis.h"
#include "hmi/core/hmi_var_find.h"
#include "lvgl.h"
#include "support/page_rig.h"
#include "support/pkg_font.h"
#include "support/pkg_writer_txt.h"

namespace {

constexpr lv_coord_t W = 800, H = 480;
constexpr int kFields = 24, kCols = 4, kScrolls = 8;
constexpr u8 kHeldFirst = 1, kReadFirst = kHeldFirst + kFields, kScrollFirst = kReadFirst + kFields;
constexpr u8 kNum = kScrollFirst + kScrolls;
constexpr u16 kBg = 0x001F, kFg = 0xFFFF;
const char *const LINE = "n0.val=n0.val+1;\r\n";

std::string field_text(int k)
{
    return "Field " + std::to_string(k) + ": a lazy fox";
}

// Every letter the page shows.
std::u32string letters(void)
{
    std::u32string s;
    for (char32_t c = 0x20; c < 0x7F; c++) {
        s.push_back(c);
    }
    return s;
}

lv_area_t field_box(int k)
{
    const lv_coord_t x = (lv_coord_t)(k % kCols * (W / kCols) + 5), y = (lv_coord_t)(k / kCols * (H / 6) + 5);
    return {x, y, (lv_coord_t)(x + W / kCols - 11), (lv_coord_t)(y + H / 6 - 11)};
}

pkgw::widget field(u8 id, int k, u16 font)
{
    const lv_area_t a = field_box(k);
    return pkgw::txt_record({.box = {.name = "t" + std::to_string(id),
                                     .id = id,
                                     .x = a.x1,
                                     .y = a.y1,
                                     .w = (int16_t)lv_area_get_width(&a),
                                     .h = (int16_t)lv_area_get_height(&a),
                                     .bg = kBg},
                             .text = field_text(k),
                             .look = {.font = font, .color = kFg},
                             .kb = 255});
}

// The page: fields 1..24 in the held font 1, 25..48 the same in the read font 2, 8 scrolling texts in
// four directions standing still, and the integer field n0.
pkgw::package package(void)
{
    pkgw::package p = pkgw::minimal();
    p.width = W;
    p.height = H;
    p.cfg.code = 5;
    for (uint8_t in_ram : {1, 0}) {
        p.fonts.push_back(pkgw::font_from_builtin({.id = (int16_t)(2 - in_ram), .in_ram = in_ram, .bpp = 4},
                                                  &lv_font_montserrat_16, letters()));
    }
    pkgw::page pg{.widgets = {pkgw::page_widget(W, H)}};
    for (int k = 0; k < kFields; k++) {
        pg.widgets.push_back(field((u8)(kHeldFirst + k), k, 1));
    }
    for (int k = 0; k < kFields; k++) {
        pg.widgets.push_back(field((u8)(kReadFirst + k), k, 2));
    }
    for (int k = 0; k < kScrolls; k++) {
        const u8 id = (u8)(kScrollFirst + k);
        pg.widgets.push_back(pkgw::txt_scroll_record({.box = {.name = "s" + std::to_string(k),
                                                              .id = id,
                                                              .x = (int16_t)(k % 2 * 400 + 10),
                                                              .y = (int16_t)(k / 2 * 120 + 10),
                                                              .w = 380,
                                                              .h = 100,
                                                              .bg = kBg},
                                                      .text = "A text that runs across its box",
                                                      .look = {.font = 1, .color = kFg},
                                                      .kb = 255,
                                                      .dir = (uint8_t)(k % 4),
                                                      .speed = 100,
                                                      .en = 0}));
    }
    pg.widgets.push_back(pkgw::txt_num_record(
        {.box = {.name = "n0", .id = kNum, .w = 100, .h = 30, .bg = kBg}, .look = {.font = 1, .color = kFg}, .len = 5}));
    p.pages = {pg};
    return p;
}

using bench_clock = std::chrono::steady_clock;

double us_between(bench_clock::time_point a, bench_clock::time_point b)
{
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// The line on the fake finder runs in a child process forked before the runtime registers its own finder
// (the interpreter keeps one finder per id for the process). It runs blocks of lines on request, in turn
// with the parent's blocks on the field: the parent writes a count (0 or a closed pipe ends the child),
// the child answers the block's time in microseconds, negative when the line fails.
struct fake_runner {
    pid_t pid = -1;
    int to = -1, from = -1;
};

[[noreturn]] void fake_child(int in, int out)
{
    fake::reset();
    std::string text = LINE;
    int n = 0;
    while (read(in, &n, sizeof n) == (ssize_t)sizeof n && n > 0) {
        double us = -1;
        const auto t0 = bench_clock::now();
        bool ok = true;
        for (int i = 0; i < n && ok; i++) {
            fake::S().calls.clear();
            fake::S().sets.clear();
            fake::S().run_ends.clear();
            ok = c_parser_run_cmd(text.data()) == 0;
        }
        if (ok) {
            us = us_between(t0, bench_clock::now());
        }
        if (write(out, &us, sizeof us) != (ssize_t)sizeof us) {
            break;
        }
    }
    _exit(0);
}

fake_runner fake_start(void)
{
    int down[2], up[2];
    if (pipe(down) != 0) {
        return {};
    }
    if (pipe(up) != 0) {
        close(down[0]);
        close(down[1]);
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(down[1]);
        close(up[0]);
        fake_child(down[0], up[1]);
    }
    close(down[0]);
    close(up[1]);
    if (pid < 0) {
        close(down[1]);
        close(up[0]);
        return {};
    }
    return {pid, down[1], up[0]};
}

// The time of n lines on the fake finder, in microseconds; negative when they fail.
double fake_block(const fake_runner &f, int n)
{
    double us = -1;
    if (f.pid < 0 || write(f.to, &n, sizeof n) != (ssize_t)sizeof n ||
        read(f.from, &us, sizeof us) != (ssize_t)sizeof us) {
        return -1;
    }
    return us;
}

fake_runner s_fake;

// At exit: the child ends on the count 0 and is waited for.
void fake_stop(void)
{
    fake_runner &f = s_fake;
    if (f.pid < 0) {
        return;
    }
    const int end = 0;
    (void)!write(f.to, &end, sizeof end);
    close(f.to);
    close(f.from);
    waitpid(f.pid, nullptr, 0);
    f.pid = -1;
}

struct env {
    bool up = false;
    std::vector<lv_obj_t *> held, read, plain, scrolls;
};

// The objects of widgets first .. first + n - 1.
std::vector<lv_obj_t *> objs(u8 first, int n)
{
    std::vector<lv_obj_t *> out;
    for (int k = 0; k < n; k++) {
        out.push_back(hmi_var_find_wid_by_id((u16)(first + k)));
    }
    return out;
}

// The held-font fields made with LVGL alone: a box in the background colour and a centred label.
std::vector<lv_obj_t *> plain_fields(void)
{
    std::vector<lv_obj_t *> out;
    for (int k = 0; k < kFields; k++) {
        const lv_area_t a = field_box(k);
        lv_obj_t *o = lv_obj_create(lv_scr_act());
        lv_obj_remove_style_all(o);
        lv_obj_set_pos(o, a.x1, a.y1);
        lv_obj_set_size(o, lv_area_get_width(&a), lv_area_get_height(&a));
        lv_obj_set_style_bg_color(o, lv_color_hex(0x0000FF), 0);
        lv_obj_set_style_bg_opa(o, LV_OPA_COVER, 0);
        lv_obj_t *l = lv_label_create(o);
        lv_label_set_text(l, field_text(k).c_str());
        lv_obj_set_style_text_font(l, &lv_font_montserrat_16, 0);
        lv_obj_set_style_text_color(l, lv_color_white(), 0);
        lv_obj_center(l);
        out.push_back(o);
    }
    return out;
}

const env &set_up(void)
{
    static const env e = [] {
        env out;
        s_fake = fake_start();
        std::atexit(fake_stop);
        page_rig::lvgl_up(W, H);
        const pkgw::package p = package();
        if (page_rig::modules_up(p.build(), "bench.zq") != 0 || hmi_font_init() != 0) {
            return out;
        }
        hmi_font_set_code(p.cfg.code);
        hmi_page_request(0);
        page_rig::run(100);
        if (hmi_page_get_cur() == nullptr || hmi_page_get_cur()->wid_num != kNum + 1) {
            return out;
        }
        out.held = objs(kHeldFirst, kFields);
        out.read = objs(kReadFirst, kFields);
        out.scrolls = objs(kScrollFirst, kScrolls);
        lv_obj_t *num = hmi_var_find_wid_by_id(kNum);
        for (const std::vector<lv_obj_t *> *g : {&out.held, &out.read, &out.scrolls}) {
            for (lv_obj_t *o : *g) {
                if (o == nullptr || lv_obj_get_child(o, 0) == nullptr) {
                    return out;
                }
            }
        }
        // The two project fonts are distinct fonts with the same glyphs.
        const lv_font_t *f1 = lv_obj_get_style_text_font(lv_obj_get_child(out.held[0], 0), LV_PART_MAIN);
        const lv_font_t *f2 = lv_obj_get_style_text_font(lv_obj_get_child(out.read[0], 0), LV_PART_MAIN);
        if (num == nullptr || f1 == nullptr || f2 == nullptr || f1 == f2 || f1 == LV_FONT_DEFAULT) {
            return out;
        }
        out.plain = plain_fields();
        lv_obj_add_flag(num, LV_OBJ_FLAG_HIDDEN);
        out.up = true;
        return out;
    }();
    return e;
}

// Only the objects of `shown` visible among the groups.
void show(const env &e, const std::vector<lv_obj_t *> &shown)
{
    for (const std::vector<lv_obj_t *> *g : {&e.held, &e.read, &e.plain, &e.scrolls}) {
        for (lv_obj_t *o : *g) {
            if (g == &shown) {
                lv_obj_clear_flag(o, LV_OBJ_FLAG_HIDDEN);
            } else {
                lv_obj_add_flag(o, LV_OBJ_FLAG_HIDDEN);
            }
        }
    }
    lv_refr_now(nullptr);
}

// The full-frame refresh of the page as it stands, in microseconds.
double full_refresh(void)
{
    const auto t0 = bench_clock::now();
    lv_obj_invalidate(lv_scr_act());
    lv_refr_now(nullptr);
    return us_between(t0, bench_clock::now());
}

void report(benchmark::State &state, const char *what, double us_what, const char *base, double us_base)
{
    state.counters[what] = us_what / (double)state.iterations();
    state.counters[base] = us_base / (double)state.iterations();
    state.counters["rate"] = us_what / us_base;
}

// Full-frame refreshes of group `a` and group `b` in turn; the rate is a's time per b's.
void refresh_a_vs_b(benchmark::State &state, std::vector<lv_obj_t *> env::*a, const char *a_name,
                    std::vector<lv_obj_t *> env::*b, const char *b_name)
{
    const env &e = set_up();
    if (!e.up) {
        state.SkipWithError("the page is not shown");
        return;
    }
    double us_a = 0, us_b = 0;
    for (auto _ : state) {
        show(e, e.*a);
        us_a += full_refresh();
        show(e, e.*b);
        us_b += full_refresh();
    }
    report(state, a_name, us_a, b_name, us_b);
}

void BM_held_font_fields_vs_lvgl(benchmark::State &state)
{
    refresh_a_vs_b(state, &env::held, "held_us", &env::plain, "lvgl_us");
}
BENCHMARK(BM_held_font_fields_vs_lvgl);

void BM_read_font_fields_vs_held(benchmark::State &state)
{
    refresh_a_vs_b(state, &env::read, "read_us", &env::held, "held_us");
}
BENCHMARK(BM_read_font_fields_vs_held);

void BM_num_line_vs_fake_finder(benchmark::State &state)
{
    constexpr int block = 100;
    const env &e = set_up();
    std::string text = LINE;
    if (!e.up || fake_block(s_fake, 1) < 0 || c_parser_run_cmd(text.data()) != 0) {
        state.SkipWithError("the page is not shown or the line fails");
        return;
    }
    c_parser_val_t v;
    const i32 before = c_parser_find_var(1, "n0.val", -1, &v) == 0 ? v.val : 0;
    double real = 0, fake_us = 0;
    for (auto _ : state) {
        const auto t0 = bench_clock::now();
        for (int i = 0; i < block; i++) {
            benchmark::DoNotOptimize(c_parser_run_cmd(text.data()));
        }
        real += us_between(t0, bench_clock::now());
        const double f = fake_block(s_fake, block);
        fake_us = f < 0 || fake_us < 0 ? -1 : fake_us + f;
    }
    if (fake_us < 0 || c_parser_find_var(1, "n0.val", -1, &v) != 0 ||
        v.val != before + block * (i32)state.iterations()) {
        state.SkipWithError("the field did not count or the fake line failed");
        return;
    }
    const double lines = (double)state.iterations() * block;
    state.counters["field_us"] = real / lines;
    state.counters["fake_us"] = fake_us / lines;
    state.counters["rate"] = fake_us / real;
}
BENCHMARK(BM_num_line_vs_fake_finder);

// One refresh step: the clock `ms` on and the timers run (running animations move their labels, whose
// areas are redrawn), then a full-frame refresh.
double refresh_step(u32 ms)
{
    const auto t0 = bench_clock::now();
    page_rig::ms += ms;
    lv_timer_handler();
    lv_obj_invalidate(lv_scr_act());
    lv_refr_now(nullptr);
    return us_between(t0, bench_clock::now());
}

// The scrolling texts started once and left running; the page standing still is the same frame with the
// clock held, so both steps draw the labels at the same places.
void BM_running_scrolls_vs_still(benchmark::State &state)
{
    const env &e = set_up();
    if (!e.up) {
        state.SkipWithError("the page is not shown");
        return;
    }
    show(e, e.scrolls);
    bool ok = true;
    for (int k = 0; k < kScrolls && ok; k++) {
        std::string l = "s" + std::to_string(k) + ".en=1;\r\n";
        ok = c_parser_run_cmd(l.data()) == 0;
    }
    lv_obj_t *label = lv_obj_get_child(e.scrolls[0], 0);
    if (!ok || lv_anim_get(label, nullptr) == nullptr) {
        state.SkipWithError("the scrolling texts do not run");
        return;
    }
    const lv_coord_t x0 = lv_obj_get_x(label), y0 = lv_obj_get_y(label);
    refresh_step(100);
    if (lv_obj_get_x(label) == x0 && lv_obj_get_y(label) == y0) {
        state.SkipWithError("the scrolling texts do not move");
        return;
    }
    double running = 0, still = 0;
    for (auto _ : state) {
        running += refresh_step(10);
        still += refresh_step(0);
    }
    report(state, "running_us", running, "still_us", still);
}
BENCHMARK(BM_running_scrolls_vs_still);

} // namespace
