// ffmpeg's 800 x 480, 30 frames/s MJPEG + PCM movie (10 s) through the media-player service: the real
// video output on a recording frame buffer, the real JPEG decoder, SDL's disk audio at real-time pace, and
// a thread taking the global lock for a full-frame LVGL refresh every 10 ms. The counter "rate_ratio" is
// frames shown per second over the file's rate, at dir 0 and at dir 1 (480 x 800, turned); "decode_share"
// is the part of each frame period that the decode holds the global lock.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

#include "components/utilities/aplayer/qel_aplayer.h"
#include "components/utilities/pic_decode/jpg/qel_jpg_decode.h"
#include "components/utilities/pic_decode/pic_decode.h"
#include "components/utilities/qel_fs.h"
#include "components/utilities/vplayer/qel_vplayer.h"
#include "hmi/core/hmi_system_config.h"
#include "hmi/port/hmi_os.h"
#include "hmi/port/hmi_pic.h"
#include "hmi/port/player/hmi_player.h"
#include "lvgl.h"
#include "soc/pc/driver/src/drv_pc_audio.h"
#include "soc/pc/driver/src/drv_pc_fs.h"
#include "soc/pc/driver/src/drv_pc_video.h"
#include "support/fakes.h"
#include "support/media_avi.h"
#include "support/media_writer.h"

namespace {

using clock_t_ = std::chrono::steady_clock;

constexpr u32 kW = 800, kH = 480, kFps = 30, kSeconds = 10;

/* The decoder behind the video output, timed: the output calls it under the global lock. */
std::atomic<long long> g_decode_ns{0};
int timed_decode(u8 type, u8 fmt, const void *data, u32 len, void *out, u32 out_size)
{
    auto t0 = clock_t_::now();
    int r = pic_decode_image(type, fmt, data, len, out, out_size);
    g_decode_ns += std::chrono::duration_cast<std::chrono::nanoseconds>(clock_t_::now() - t0).count();
    return r;
}
const hmi_pic_ops_t g_pic_ops = {timed_decode};
const hmi_pic_t g_pic = {&g_pic_ops};

/* The frame buffer's layer 1: the output asks for it once per frame it shows. */
std::vector<u16> g_layer;
std::mutex g_frames_mx;
std::vector<clock_t_::time_point> g_frames;
void *layer_buf(drv_fb_t *, u8 layer)
{
    if (layer != 1) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lk(g_frames_mx);
    g_frames.push_back(clock_t_::now());
    return g_layer.data();
}
int layer_enable(drv_fb_t *, u8, int)
{
    return 0;
}
int layer_window(drv_fb_t *, u8, i16, i16, u16, u16)
{
    return 0;
}
const drv_fb_ops_t g_fb_ops = {nullptr, nullptr, layer_enable, nullptr, layer_buf, nullptr, layer_window};

void flush_cb(lv_disp_drv_t *d, const lv_area_t *, lv_color_t *)
{
    lv_disp_flush_ready(d);
}

/* What lives for the process: storage, the sound output, the service and LVGL's display. */
struct setup {
    std::string root;
    drv_audio_t audio{};
    qel_fs_drv_t fs{};
    lv_disp_draw_buf_t draw_buf{};
    lv_disp_drv_t drv{};
    std::vector<lv_color_t> buf;
    lv_disp_t *disp = nullptr;
    bool ok = false;

    setup()
    {
        char tmpl[] = "/tmp/hmisim_bench_vplayer_XXXXXX";
        if (!mkdtemp(tmpl)) {
            return;
        }
        root = tmpl;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (root + "/sound.raw").c_str(), 1);
        fakes::use_pc_bindings();
        qel_jpg_decode_register();
        hmi_pic_register(&g_pic);
        if (drv_pc_fs_init(&fs) != 0 || qel_fs_mount(0, root.c_str()) != 0) {
            return;
        }
        drv_pc_audio_init(&audio);
        qel_aplayer_init(&audio, nullptr);
        if (hmi_player_init() != 0) {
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
    ~setup()
    {
        if (!root.empty()) {
            std::filesystem::remove_all(root);
        }
    }
};

void BM_vplayer_800x480(benchmark::State &state)
{
    static setup env;
    const u8 dir = (u8)state.range(0);
    static const aviw::bytes movie = aviw::ffmpeg_avi(kW, kH, kFps, kSeconds);
    if (!env.ok || movie.empty()) {
        state.SkipWithError(!env.ok ? "no service" : "ffmpeg made no movie");
        return;
    }
    aviw::bytes file = mediaw::media_head(dir, (u16)kW, (u16)kH, (u16)kSeconds);
    file.insert(file.end(), movie.begin(), movie.end());
    if (!mediaw::put_file(env.root, "QEL_HMI/VIDEO/movie.avi", file)) {
        state.SkipWithError("no storage");
        return;
    }
    const bool turn = dir == 1 || dir == 3;
    drv_fb_t fb{};
    fb.ops = &g_fb_ops;
    fb.width = (u16)(turn ? kH : kW);
    fb.height = (u16)(turn ? kW : kH);
    fb.bits_per_pixel = 16;
    g_layer.assign((size_t)kW * kH, 0);
    drv_video_t video{};
    drv_pc_video_init(&fb, &video, dir);
    qel_vplayer_init(&video, &env.audio, nullptr, nullptr, nullptr);
    hmi_system_config_get()->dir.store(dir);

    double rate_ratio = 0, share = 0;
    for (auto _ : state) {
        g_frames.clear();
        g_decode_ns = 0;
        std::atomic<bool> refreshing{true};
        std::thread refresher([&] {
            while (refreshing) {
                hmi_os_thread_lock();
                lv_obj_invalidate(lv_scr_act());
                lv_refr_now(env.disp);
                hmi_os_thread_unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        hmi_player_set_area(0, 0, (u16)fb.width, (u16)fb.height);
        hmi_player_play(HMI_PLAYER_VIDEO, "movie.avi");
        hmi_player_seek(HMI_PLAYER_VIDEO, nullptr, 0);
        auto until = clock_t_::now() + std::chrono::seconds(kSeconds + 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        while (hmi_player_get_state(HMI_PLAYER_VIDEO, nullptr) != 0 && clock_t_::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        hmi_player_stop(HMI_PLAYER_VIDEO, nullptr);
        hmi_player_wait_idle();
        refreshing = false;
        refresher.join();
        std::lock_guard<std::mutex> lk(g_frames_mx);
        if (g_frames.size() < 2) {
            state.SkipWithError("no frames shown");
            return;
        }
        double span = std::chrono::duration<double>(g_frames.back() - g_frames.front()).count();
        double shown_per_s = (double)(g_frames.size() - 1) / span;
        rate_ratio = shown_per_s / kFps;
        share = (double)g_decode_ns / 1e9 / ((double)g_frames.size() / kFps);
        state.counters["frames"] = (double)g_frames.size();
    }
    state.counters["rate_ratio"] = rate_ratio;
    state.counters["decode_share"] = share;
    state.SetLabel(dir ? "dir 1, 480 x 800 turned" : "dir 0");
}

BENCHMARK(BM_vplayer_800x480)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
