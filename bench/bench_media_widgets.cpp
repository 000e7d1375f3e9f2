// The media widgets on an 800 x 480 package, through their widget types and the media-player service:
// - an 800 x 480 video widget on page 0 playing ffmpeg's 30 frames/s MJPEG file (4 s) from
//   "/QEL_HMI/VIDEO/" on the real video output, with the refresh thread running LVGL's timers on the real
//   clock: "shown_ratio" is the frames shown over the file's frames (at least 0.99 expected) and
//   "rate_ratio" the frames shown per second over the file's rate;
// - a 320 x 240 animation widget on page 1 with 40 ms frames, alpha on every frame, played for 3 s the
//   same way: "shown_ratio" is the frames shown over the frames due in that time (at least 0.95);
// - one frame of that animation (its read from the package, the JPEG decode and the alpha merge) on the
//   fake clock: "delay_share" is its time over the frame's delay (at most 0.25 expected); and one step of
//   the animation on its object with the timers and a full-frame refresh: "refresh_share".
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "bench/media_bench.h"
#include "hmi/core/hmi_page_dis.h"
#include "hmi/core/hmi_var_find.h"
#include "hmi/wid/lv_wid/lv_hmi_gif_decode.h"
#include "hmi/wid/lv_wid/lv_wid_gif.h"
#include "lvgl.h"
#include "support/page_rig.h"
#include "support/pkg_writer_media.h"

namespace {

constexpr lv_coord_t W = 800, H = 480;
constexpr uint16_t GW = 320, GH = 240;
constexpr uint32_t kDelayMs = 40;
constexpr u32 kFps = 30, kSeconds = 4;
constexpr u32 kGifSeconds = 3;
constexpr u8 kVideoPage = 0, kGifPage = 1, kPlainPage = 2;
constexpr u8 kWidId = 1;

/* LVGL's clock: the rig's fake milliseconds, plus the real time that has passed while a real_clock lives. */
std::atomic<bool> s_real{false};
media_bench::clock_t_::time_point s_real_from;
u32 real_ms(void)
{
    return (u32)std::chrono::duration_cast<std::chrono::milliseconds>(media_bench::clock_t_::now() - s_real_from)
        .count();
}
u32 tick(void)
{
    return page_rig::ms + (s_real ? real_ms() : 0);
}
struct real_clock {
    real_clock()
    {
        s_real_from = media_bench::clock_t_::now();
        s_real = true;
    }
    ~real_clock()
    {
        page_rig::ms += real_ms();
        s_real = false;
    }
};

/* The refresh thread's step: LVGL's timers (the page, the animation's frames, the display's refresh), then
 * at most 5 ms of sleep. */
u32 task_step(void)
{
    const u32 t = lv_timer_handler();
    return t < 5 ? t : 5;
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

media_bench::service *s_svc = nullptr;

// Page 0: the video widget over the whole screen playing "movie.avi"; page 1: the animation widget;
// page 2: nothing.
bool set_up(void)
{
    static bool ok = [] {
        page_rig::lvgl_up(W, H);
        static media_bench::service svc;
        s_svc = &svc;
        lv_tick_set_source(tick);
        pkgw::package p = pkgw::minimal();
        p.width = W;
        p.height = H;
        p.gifs = {animation()};
        const pkgw::widget video =
            pkgw::video_record({.id = kWidId, .from = 1, .path = "movie.avi", .path_size = 16, .play = 1});
        const pkgw::widget gif = pkgw::gif_record(
            {.id = kWidId, .x = (int16_t)((W - GW) / 2), .y = (int16_t)((H - GH) / 2), .num = 1, .play = 1, .loop = 1});
        p.pages = {pkgw::page{.widgets = {pkgw::page_widget(W, H), video}},
                   pkgw::page{.widgets = {pkgw::page_widget(W, H), gif}},
                   pkgw::page{.widgets = {pkgw::page_widget(W, H)}}};
        return svc.ok && page_rig::modules_up(p.build(), "bench.zq") == 0;
    }();
    return ok;
}

void request_page(u16 id)
{
    hmi_os_thread_lock();
    hmi_page_request(id);
    hmi_os_thread_unlock();
}

void BM_video_widget_800x480(benchmark::State &state)
{
    if (!set_up()) {
        state.SkipWithError("no package or no service");
        return;
    }
    if (!s_svc->put_movie("movie.avi", 0, (u32)W, (u32)H, kFps, kSeconds)) {
        state.SkipWithError("ffmpeg made no movie, or no storage");
        return;
    }
    s_svc->video_out(0, (u32)W, (u32)H);
    media_bench::shown s;
    for (auto _ : state) {
        media_bench::frames.clear();
        {
            real_clock clock;
            media_bench::refresher refresh(task_step);
            request_page(kVideoPage);
            media_bench::wait_video_end(std::chrono::seconds(kSeconds + 5));
            hmi_player_stop(HMI_PLAYER_VIDEO, nullptr);
            hmi_player_wait_idle();
        }
        s = media_bench::frames.summary();
    }
    if (s.frames < 2) {
        state.SkipWithError("no frames shown");
        return;
    }
    state.counters["frames"] = (double)s.frames;
    state.counters["shown_ratio"] = (double)s.frames / (kFps * kSeconds);
    state.counters["rate_ratio"] = s.per_s / kFps;
}
BENCHMARK(BM_video_widget_800x480)->Iterations(1)->Unit(benchmark::kSecond);

/* Frames the animation widget showed: each one read moves its reader past the frame. */
struct frame_count {
    lv_wid_gif_t *gif = nullptr;
    u32 last_ofs = 0;
    u32 first_at = 0, last_at = 0;
    size_t frames = 0;

    void step(void)
    {
        if (gif == nullptr) {
            lv_obj_t *obj = hmi_page_get_shown() == kGifPage ? hmi_var_find_wid_by_id(kWidId) : nullptr;
            if (obj == nullptr || !lv_obj_check_type(obj, &lv_wid_gif_class)) {
                return;
            }
            gif = (lv_wid_gif_t *)obj;
            last_ofs = gif->dec.ofs;
            return;
        }
        last_at = lv_tick_get();
        if (gif->dec.ofs != last_ofs) {
            last_ofs = gif->dec.ofs;
            if (frames++ == 0) {
                first_at = last_at;
            }
        }
    }
};

void BM_gif_widget_playing(benchmark::State &state)
{
    if (!set_up()) {
        state.SkipWithError("no package");
        return;
    }
    frame_count count;
    for (auto _ : state) {
        real_clock clock;
        media_bench::refresher refresh([&] {
            const u32 t = task_step();
            count.step();
            return t;
        });
        request_page(kGifPage);
        std::this_thread::sleep_for(std::chrono::seconds(kGifSeconds));
    }
    // Frames after the first one seen, over the frames due in the time since it.
    const double due = (double)(count.last_at - count.first_at) / kDelayMs;
    if (count.frames < 2 || due < 1) {
        state.SkipWithError("the animation did not play");
        return;
    }
    state.counters["frames"] = (double)count.frames;
    state.counters["shown_ratio"] = (double)(count.frames - 1) / due;
}
BENCHMARK(BM_gif_widget_playing)->Iterations(1)->Unit(benchmark::kSecond);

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
    request_page(kPlainPage);
    page_rig::run(100);
    lv_obj_t *obj = lv_wid_gif_create(lv_scr_act());
    const lv_wid_gif_src_t src = {LV_WID_GIF_SRC_MARK, 1};
    lv_wid_gif_set_src(obj, &src);
    lv_wid_gif_set_loop(obj, 1);
    lv_wid_gif_ctrl(obj, LV_WID_GIF_PLAY);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        page_rig::ms += kDelayMs;
        lv_timer_handler();
        lv_refr_now(nullptr);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    lv_obj_del(obj);
    state.counters["refresh_share"] = total / (double)state.iterations() / kDelayMs;
}
BENCHMARK(BM_gif_playing_step)->Unit(benchmark::kMillisecond);

} // namespace
