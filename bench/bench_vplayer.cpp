// ffmpeg's 800 x 480, 30 frames/s MJPEG + PCM movie (10 s) through the media-player service: the real
// video output on a recording frame buffer, the real JPEG decoder, SDL's disk audio at real-time pace, and
// a thread taking the global lock for a full-frame LVGL refresh every 10 ms. The counter "rate_ratio" is
// frames shown per second over the file's rate, at dir 0 and at dir 1 (480 x 800, turned); "decode_share"
// is the part of each frame period that the decode holds the global lock.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/media_bench.h"
#include "lvgl.h"
#include "support/fakes.h"

namespace {

constexpr u32 kW = 800, kH = 480, kFps = 30, kSeconds = 10;

void flush_cb(lv_disp_drv_t *d, const lv_area_t *, lv_color_t *)
{
    lv_disp_flush_ready(d);
}

/* The service, and LVGL's display with one object to draw. */
struct setup {
    media_bench::service *svc = nullptr;
    lv_disp_draw_buf_t draw_buf{};
    lv_disp_drv_t drv{};
    std::vector<lv_color_t> buf;
    lv_disp_t *disp = nullptr;
    bool ok = false;

    setup()
    {
        fakes::use_pc_bindings();
        static media_bench::service env;
        svc = &env;
        if (!env.ok) {
            return;
        }
        lv_init();
        buf.resize((size_t)kW * kH);
        lv_disp_draw_buf_init(&draw_buf, buf.data(), nullptr, (uint32_t)buf.size());
        lv_disp_drv_init(&drv);
        drv.hor_res = (lv_coord_t)kW;
        drv.ver_res = (lv_coord_t)kH;
        drv.flush_cb = flush_cb;
        drv.draw_buf = &draw_buf;
        disp = lv_disp_drv_register(&drv);
        lv_obj_t *o = lv_obj_create(lv_scr_act());
        lv_obj_set_size(o, 400, 200);
        ok = true;
    }
};

void BM_vplayer_800x480(benchmark::State &state)
{
    static setup env;
    const u8 dir = (u8)state.range(0);
    if (!env.ok) {
        state.SkipWithError("no service");
        return;
    }
    if (!env.svc->put_movie("movie.avi", dir, kW, kH, kFps, kSeconds)) {
        state.SkipWithError("ffmpeg made no movie, or no storage");
        return;
    }
    env.svc->video_out(dir, kW, kH);

    double rate_ratio = 0, share = 0;
    for (auto _ : state) {
        media_bench::frames.clear();
        media_bench::decode_ns = 0;
        {
            media_bench::refresher refresh([&] {
                lv_obj_invalidate(lv_scr_act());
                lv_refr_now(env.disp);
                return 10u;
            });
            hmi_player_set_area(0, 0, env.svc->fb.width, env.svc->fb.height);
            hmi_player_play(HMI_PLAYER_VIDEO, "movie.avi");
            hmi_player_seek(HMI_PLAYER_VIDEO, nullptr, 0);
            media_bench::wait_video_end(std::chrono::seconds(kSeconds + 5));
            hmi_player_stop(HMI_PLAYER_VIDEO, nullptr);
            hmi_player_wait_idle();
        }
        const media_bench::shown s = media_bench::frames.summary();
        if (s.frames < 2) {
            state.SkipWithError("no frames shown");
            return;
        }
        rate_ratio = s.per_s / kFps;
        share = (double)media_bench::decode_ns / 1e9 / ((double)s.frames / kFps);
        state.counters["frames"] = (double)s.frames;
    }
    state.counters["rate_ratio"] = rate_ratio;
    state.counters["decode_share"] = share;
    state.SetLabel(dir ? "dir 1, 480 x 800 turned" : "dir 0");
}

BENCHMARK(BM_vplayer_800x480)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
