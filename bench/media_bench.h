/**
 * @file media_bench.h
 * Shared set-up of the benchmarks that play video through the media-player service: storage in a
 * temporary root, SDL's disk audio at real-time pace, the service itself, the real video output on a
 * frame buffer that records when each frame is shown, ffmpeg's MJPEG movie as a file below the root and
 * a thread that takes the global lock for LVGL's work as the refresh thread does.
 *
 *   fakes::use_pc_bindings();                  // first: the service runs on the platform's bindings
 *   static media_bench::service env;
 *   env.video_out(0);
 *   env.put_movie("movie.avi", 0, 800, 480, 30, 4);
 *   media_bench::frames.clear();
 *   { media_bench::refresher r(10, step); ... play ... }
 *   media_bench::shown s = media_bench::frames.summary();
 */
#pragma once

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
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
#include "hmi/port/pc/pc_drv_fs.h"
#include "hmi/port/pc/pc_drv_video.h"
#include "hmi/port/player/hmi_player.h"
#include "soc/pc/driver/src/drv_pc_audio.h"
#include "soc/pc/driver/src/drv_pc_fs.h"
#include "soc/pc/driver/src/drv_pc_video.h"
#include "support/media_avi.h"
#include "support/media_writer.h"

namespace media_bench {

using clock_t_ = std::chrono::steady_clock;

/* The picture decoder, timed: the video output calls it under the global lock. */
inline std::atomic<long long> decode_ns{0};
inline int timed_decode(u8 type, u8 fmt, const void *data, u32 len, void *out, u32 out_size)
{
    const auto t0 = clock_t_::now();
    const int r = pic_decode_image(type, fmt, data, len, out, out_size);
    decode_ns += std::chrono::duration_cast<std::chrono::nanoseconds>(clock_t_::now() - t0).count();
    return r;
}
inline const hmi_pic_ops_t pic_ops = {timed_decode};
inline const hmi_pic_t pic = {&pic_ops};

/** Frames shown in a span: their number, the time from the first to the last, their rate. */
struct shown {
    size_t frames = 0;
    double span_s = 0;
    double per_s = 0;
};

/* When the video output asked for layer 1, once per frame it shows. */
struct frame_log {
    std::mutex mx;
    std::vector<clock_t_::time_point> at;

    void clear()
    {
        std::lock_guard<std::mutex> lk(mx);
        at.clear();
    }
    void add()
    {
        std::lock_guard<std::mutex> lk(mx);
        at.push_back(clock_t_::now());
    }
    shown summary()
    {
        std::lock_guard<std::mutex> lk(mx);
        shown s;
        s.frames = at.size();
        if (at.size() >= 2) {
            s.span_s = std::chrono::duration<double>(at.back() - at.front()).count();
            s.per_s = (double)(at.size() - 1) / s.span_s;
        }
        return s;
    }
};
inline frame_log frames;

/* The frame buffer's layer 1, large enough for either orientation of the benchmarks' screens. */
inline std::vector<u16> layer;
inline void *layer_buf(drv_fb_t *, u8 n)
{
    if (n != 1) {
        return nullptr;
    }
    frames.add();
    return layer.data();
}
inline int layer_enable(drv_fb_t *, u8, int)
{
    return 0;
}
inline int layer_window(drv_fb_t *, u8, i16, i16, u16, u16)
{
    return 0;
}
inline const drv_fb_ops_t fb_ops = {nullptr, nullptr, layer_enable, nullptr, layer_buf, nullptr, layer_window};

/** What lives for the process: storage, the sound output, the service (the video operations bound to it)
 * and the video output. Made after the platform bindings; LVGL's display is the benchmark's own. */
struct service {
    std::string root;
    drv_audio_t audio{};
    qel_fs_drv_t fs{};
    drv_fb_t fb{};
    drv_video_t video{};
    bool ok = false;

    service()
    {
        char tmpl[] = "/tmp/hmisim_bench_media_XXXXXX";
        if (!mkdtemp(tmpl)) {
            return;
        }
        root = tmpl;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (root + "/sound.raw").c_str(), 1);
        qel_jpg_decode_register();
        hmi_pic_register(&pic);
        if (drv_pc_fs_init(&fs) != 0 || qel_fs_mount(0, root.c_str()) != 0 || pc_drv_fs_init() != 0) {
            return;
        }
        drv_pc_audio_init(&audio);
        qel_aplayer_init(&audio, nullptr);
        // The video widgets' operations go to the service.
        pc_drv_video_init();
        ok = hmi_player_init() == 0;
    }
    ~service()
    {
        if (!root.empty()) {
            std::filesystem::remove_all(root);
        }
    }
    service(const service &) = delete;
    service &operator=(const service &) = delete;

    /** The real video output on the recording frame buffer of w x h, turned for dir 1 and 3. */
    void video_out(u8 dir, u32 w, u32 h)
    {
        const bool turn = dir == 1 || dir == 3;
        fb = drv_fb_t{};
        fb.ops = &fb_ops;
        fb.width = (u16)(turn ? h : w);
        fb.height = (u16)(turn ? w : h);
        fb.bits_per_pixel = 16;
        layer.assign((size_t)w * h, 0);
        video = drv_video_t{};
        drv_pc_video_init(&fb, &video, dir);
        qel_vplayer_init(&video, &audio, nullptr, nullptr, nullptr);
        hmi_system_config_get()->dir.store(dir);
    }

    /** ffmpeg's w x h MJPEG movie with its media head as "QEL_HMI/VIDEO/<name>"; false when ffmpeg made none
     * or the file cannot be written. */
    bool put_movie(const std::string &name, u8 dir, u32 w, u32 h, u32 fps, u32 seconds)
    {
        const aviw::bytes movie = aviw::ffmpeg_avi(w, h, fps, seconds);
        if (movie.empty()) {
            return false;
        }
        aviw::bytes file = mediaw::media_head(dir, (u16)w, (u16)h, (u16)seconds);
        file.insert(file.end(), movie.begin(), movie.end());
        return mediaw::put_file(root, "QEL_HMI/VIDEO/" + name, file);
    }
};

/** Wait until no video plays (after a first half second for the start), at most `limit`. */
inline void wait_video_end(std::chrono::seconds limit)
{
    const auto until = clock_t_::now() + limit;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    while (hmi_player_get_state(HMI_PLAYER_VIDEO, nullptr) != 0 && clock_t_::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

/** A thread running `step` under the global lock, then sleeping for what it returns (ms), until the
 * object goes. */
class refresher {
  public:
    explicit refresher(std::function<u32()> step) : step_(std::move(step)), thread_([this] { loop(); }) {}
    ~refresher()
    {
        running_ = false;
        thread_.join();
    }
    refresher(const refresher &) = delete;
    refresher &operator=(const refresher &) = delete;

  private:
    void loop()
    {
        while (running_) {
            hmi_os_thread_lock();
            const u32 ms = step_();
            hmi_os_thread_unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        }
    }
    std::function<u32()> step_;
    std::atomic<bool> running_{true};
    std::thread thread_;
};

} // namespace media_bench
