// The animation widget's frame work on an 800 x 480 display: one frame of a 320 x 240 animation with
// alpha on every frame (its read from the package, the JPEG decode and the alpha merge) against the
// frame's 40 ms delay. The counter "delay_share" is the frame's time over its delay (at most 0.25
// expected). A second run plays the animation on its object with the timers and a full-frame refresh
// per step; "refresh_share" is one step's time over the delay.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "components/utilities/pic_decode/jpg/qel_jpg_decode.h"
#include "components/utilities/pic_decode/pic_decode.h"
#include "hmi/core/hmi_file.h"
#include "hmi/port/hmi_pic.h"
#include "hmi/wid/lv_wid/lv_hmi_gif_decode.h"
#include "hmi/wid/lv_wid/lv_wid_gif.h"
#include "log/elog.h"
#include "lv_driver/lvgl_port_disp.h"
#include "lv_driver/lvgl_port_img_decoder.h"
#include "lvgl.h"
#include "support/fakes.h"
#include "support/pkg_writer_media.h"

namespace {

constexpr lv_coord_t W = 800, H = 480;
constexpr uint16_t GW = 320, GH = 240;
constexpr uint32_t kDelayMs = 40;

const hmi_pic_ops_t s_pic_ops = {pic_decode_image};
const hmi_pic_t s_pic = {&s_pic_ops};

u32 s_ms = 0;
u32 tick(void)
{
    return s_ms;
}

// Four frames of a moving gradient, a soft-edged disc of alpha on each.
pkgw::res animation(void)
{
    std::vector<pkgw::gif_frame> frames;
    for (int k = 0; k < 4; k++) {
        pkgw::gif_frame f{.rgb = pkgw::bytes((size_t)GW * GH * 3), .delay = kDelayMs};
        f.alpha.resize((size_t)GW * GH);
        for (int y = 0; y < GH; y++) {
            for (int x = 0; x < GW; x++) {
                uint8_t *px = &f.rgb[((size_t)y * GW + x) * 3];
                px[0] = (uint8_t)(x + k * 40);
                px[1] = (uint8_t)(y + k * 20);
                px[2] = (uint8_t)(x ^ y);
                const int dx = x - GW / 2 - k * 10, dy = y - GH / 2;
                const int d2 = dx * dx + dy * dy;
                f.alpha[(size_t)y * GW + x] = d2 < 80 * 80 ? 255 : d2 < 100 * 100 ? 128 : 0;
            }
        }
        frames.push_back(f);
    }
    return pkgw::gif(1, GW, GH, frames);
}

bool set_up(void)
{
    static bool ok = [] {
        fakes::use_pc_bindings();
        elog_set_output_enabled(false);
        hmi_pic_register(&s_pic);
        qel_jpg_decode_register();
        lv_tick_set_source(tick);
        lv_init();
        lvgl_port_img_decoder_init(W, H);
        lvgl_port_disp_init(W, H);
        pkgw::package p = pkgw::minimal();
        p.width = W;
        p.height = H;
        p.gifs = {animation()};
        fakes::mem_flash_install(p.build());
        return hmi_file_init("bench.zq") == 0;
    }();
    return ok;
}

void BM_gif_frame(benchmark::State &state)
{
    if (!set_up()) {
        state.SkipWithError("no package");
        return;
    }
    lv_hmi_gif_decode_t h;
    lv_hmi_gif_decode_open(1, &h);
    std::vector<u8> dst((size_t)GW * GH * 3);
    if (lv_hmi_gif_decode_next(&h) != 0 || lv_hmi_gif_decode_read(&h, dst.data()) != 0) {
        state.SkipWithError("the frames cannot be read");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (lv_hmi_gif_decode_next(&h) != 0) {
            lv_hmi_gif_decode_rewind(&h);
            lv_hmi_gif_decode_next(&h);
        }
        if (lv_hmi_gif_decode_read(&h, dst.data()) != 0) {
            state.SkipWithError("a frame failed");
            break;
        }
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["delay_share"] = total / (double)state.iterations() / kDelayMs;
}
BENCHMARK(BM_gif_frame)->Unit(benchmark::kMillisecond);

void BM_gif_playing_step(benchmark::State &state)
{
    if (!set_up()) {
        state.SkipWithError("no package");
        return;
    }
    lv_obj_t *obj = lv_wid_gif_create(lv_scr_act());
    const lv_wid_gif_src_t src = {LV_WID_GIF_SRC_MARK, 1};
    lv_wid_gif_set_src(obj, &src);
    lv_wid_gif_set_loop(obj, 1);
    lv_wid_gif_ctrl(obj, LV_WID_GIF_PLAY);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        s_ms += kDelayMs;
        lv_timer_handler();
        lv_refr_now(nullptr);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    lv_obj_del(obj);
    state.counters["refresh_share"] = total / (double)state.iterations() / kDelayMs;
}
BENCHMARK(BM_gif_playing_step)->Unit(benchmark::kMillisecond);

} // namespace
