// The video output of the PC: JPEG frames decoded into layer 1 and paced at the frame period.
#define LOG_TAG "pc_video_out"

#include "soc/pc/driver/src/drv_pc_video.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "components/utilities/mem/qel_mem.h"
#include "hmi/port/hmi_pic.h"
#include "log/elog.h"
#include "soc/pc/driver/src/drv_pc_lock.h"

// Shows a stream of JPEG frames by decoding each into layer 1 and holding the writer back until
// the frame's tick. Start creates a pacing object, and a write is accepted only while one exists:
// it draws first, then takes a tick and sleeps. Stop, a new start or a new init ends the pacing by
// waking the sleeping writers and waiting for them before the object is freed. Cut only wakes them
// and leaves the device started. The pacing lock guards the pacer, while drawing runs under the
// HMI lock; a writer does not sleep with the HMI lock held.
static int _pc_video_open(drv_video_t *v);
static int _pc_video_ioctl(drv_video_t *v, u8 cmd, void *arg);
static int _pc_video_start(drv_video_t *v);
static int _pc_video_stop(drv_video_t *v);
static int _pc_video_write(drv_video_t *v, const void *jpeg, u32 len);
static int _pc_video_nop(drv_video_t *v);
static void _pc_video_nop8(drv_video_t *v);

static constexpr drv_video_ops_t s_pc_video_ops = {_pc_video_open,  _pc_video_ioctl, _pc_video_start, _pc_video_stop,
                                                   _pc_video_write, _pc_video_nop,   _pc_video_nop,   _pc_video_nop8};

// The pacing object of a started device (pool block). Its waiters and the stop meet under one lock.
typedef struct {
    drv_pc_video_pace_t pace;
    // Writes now asleep on this object; it may be freed only when this is 0.
    int waiters;
    // Once set it stays set for this object; a new start brings a new one.
    bool stopping;
} pc_video_pacer_t;

// One lock and condition for all devices, so wake-ups go to everyone and each waiter tests its own
// pacer again.
static struct {
    std::mutex lock;
    std::condition_variable cond;
} s_pc_video;

// Result codes of a write, by rotation.
static constexpr int s_decode_err[4] = {-1, -3, -4, -6};
// Both tables are indexed by dir, so dir must be checked to be 0..3 first. A failed decode at
// rotation 1 gives -3, a failed allocation -2.
static constexpr int s_nomem_err[4] = {-1, -2, -1, -5};

static i64 _pc_video_now_us(void)
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void drv_pc_video_pace_begin(drv_pc_video_pace_t *p, i64 now_us, u32 us_per_frame)
{
    // Whole milliseconds only: 33333 us becomes 33 ms, so a period of 33000 us. The floor of 1 ms
    // also keeps the division in drv_pc_video_pace_take from dividing by zero.
    u32 ms = us_per_frame / 1000;
    if (ms == 0) {
        ms = 1;
    }
    p->start_us = now_us;
    p->period_us = (i64)ms * 1000;
    // Tick 0 lies at the start itself, so with -1 it is still pending for the first write.
    p->taken = -1;
}

i64 drv_pc_video_pace_take(drv_pc_video_pace_t *p, i64 now_us)
{
    // Example with start 0 and period 40000: a write at 5000 has due 0, takes tick 0 and goes at
    // once. One at 10000 finds tick 0 used, takes tick 1 and waits until 40000. One at 130000 has
    // due 3, skips tick 2 and goes at once; the next at 135000 waits for tick 4 at 160000.
    const i64 due = now_us < p->start_us ? -1 : (now_us - p->start_us) / p->period_us;
    if (due > p->taken) {
        p->taken = due;
        return now_us;
    }
    p->taken++;
    return p->start_us + p->taken * p->period_us;
}

int drv_pc_video_jpeg_size(const void *data, u32 len, u16 *w, u16 *h)
{
    const u8 *b = (const u8 *)data;
    if (b == nullptr || w == nullptr || h == nullptr || len < 4 || b[0] != 0xFF || b[1] != 0xD8) {
        return -1;
    }
    u32 i = 2;
    // Walks the marker segments from behind the start marker. The sums are made in 64 bits so that
    // they can't wrap near the top of the u32 range.
    while ((u64)i + 4 <= len) {
        if (b[i] != 0xFF) {
            return -1;
        }
        const u8 m = b[i + 1];
        if (m == 0xFF) {
            i++; // fill byte
            continue;
        }
        if (m == 0x01 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7)) {
            i += 2; // markers without a segment
            continue;
        }
        if (m == 0xD9 || m == 0xDA) {
            return -1; // end or scan before any frame header
        }
        // The length is big-endian and counts its own two bytes, so less than 2 is malformed. The
        // segment must end within len before any of it is read.
        const u32 seg = (u32)b[i + 2] << 8 | b[i + 3];
        if (seg < 2 || (u64)i + 2 + seg > len) {
            return -1;
        }
        // C4, C8 and CC lie in the same range but are not frame headers.
        const bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (sof) {
            // Seven bytes reach just to b[i + 8], the last one read below. In FF C0 00 11 08 01 E0
            // 03 20 the height is 0x01E0 = 480 and the width 0x0320 = 800.
            if (seg < 7) {
                return -1;
            }
            *h = (u16)((u32)b[i + 5] << 8 | b[i + 6]);
            *w = (u16)((u32)b[i + 7] << 8 | b[i + 8]);
            return (*w != 0 && *h != 0) ? 0 : -1;
        }
        i += 2 + seg;
    }
    return -1;
}

void drv_pc_video_turn_cw(const u16 *src, u16 w, u16 h, u16 *out)
{
    for (u32 i = 0; i < w; i++) {
        for (u32 j = 0; j < h; j++) {
            // Each output row is a source column read from the bottom up: rows 0 1 2 / 3 4 5
            // become 3 0 / 4 1 / 5 2. src and out must not overlap.
            out[(size_t)i * h + j] = src[(size_t)(h - 1 - j) * w + i];
        }
    }
}

void drv_pc_video_turn_ccw(const u16 *src, u16 w, u16 h, u16 *out)
{
    for (u32 i = 0; i < w; i++) {
        for (u32 j = 0; j < h; j++) {
            // Each output row is a source column read downwards, beginning with the rightmost: 0 1
            // 2 / 3 4 5 become 2 5 / 1 4 / 0 3.
            out[(size_t)i * h + j] = src[(size_t)j * w + (w - 1 - i)];
        }
    }
}

// End the pacing: release every waiting write, wait until they have left, then free the object.
static void _pc_video_pacing_end(drv_video_t *v)
{
    pc_video_pacer_t *p;
    {
        std::unique_lock<std::mutex> lk(s_pc_video.lock);
        p = (pc_video_pacer_t *)v->pacer;
        if (p == nullptr) {
            return;
        }
        p->stopping = true;
        s_pc_video.cond.notify_all();
        // The wait gives up the lock, so sleeping writes can wake, count themselves out and
        // notify. Freeing earlier would leave them with a dead object.
        s_pc_video.cond.wait(lk, [p] { return p->waiters == 0; });
        v->pacer = nullptr;
    }
    qel_free(p, __FILE__, __LINE__);
}

drv_video_t *drv_pc_video_init(drv_fb_t *fb, drv_video_t *v, u8 dir)
{
    if (fb == nullptr || v == nullptr) {
        return nullptr;
    }
    // Must come before the memset, which would wipe the pacer pointer while writes may still sleep
    // on it. The ops pointer tells whether the device was set up here before, so v's memory must
    // hold defined values even on a first init.
    if (v->ops == &s_pc_video_ops) {
        _pc_video_pacing_end(v);
    }
    std::memset(v, 0, sizeof(*v));
    v->ops = &s_pc_video_ops;
    v->fb = fb;
    v->dir = dir;
    return v;
}

static int _pc_video_open(drv_video_t *)
{
    return 0;
}

static void _pc_video_layer1(drv_video_t *v, int on)
{
    drv_fb_t *fb = v->fb;
    if (fb != nullptr && fb->ops != nullptr && fb->ops->layer_enable != nullptr) {
        fb->ops->layer_enable(fb, 1, on);
    }
}

static int _pc_video_ioctl(drv_video_t *v, u8 cmd, void *arg)
{
    if (v == nullptr) {
        return -1;
    }
    if (arg == nullptr && cmd >= DRV_VIDEO_CMD_SET && cmd <= DRV_VIDEO_CMD_GET2) {
        return -1;
    }
    switch (cmd) {
        case DRV_VIDEO_CMD_SET: {
            // Frames larger than layer 1 (turned at 1 and 3) could never be shown: refused at the start.
            const qel_avi_info_t *info = (const qel_avi_info_t *)arg;
            const bool turn = v->dir == 1 || v->dir == 3;
            // A 480x272 video at rotation 1 needs a layer at least 272 wide and 480 high.
            const u32 w = turn ? info->height : info->width, h = turn ? info->width : info->height;
            drv_fb_t *fb = v->fb;
            if (fb == nullptr || w > fb->width || h > fb->height) {
                return -1;
            }
            // The frame period in here is read by start, so a change during playback waits for the
            // next start.
            std::memcpy(&v->param, arg, sizeof(v->param));
            break;
        }
        case DRV_VIDEO_CMD_GET:
        case DRV_VIDEO_CMD_GET2:
            std::memcpy(arg, &v->param, sizeof(v->param));
            break;
        case DRV_VIDEO_CMD_AREA: {
            std::memcpy(&v->area, arg, sizeof(v->area));
            drv_fb_t *fb = v->fb;
            if (fb != nullptr && fb->ops != nullptr && fb->ops->set_layer_window != nullptr) {
                fb->ops->set_layer_window(fb, 1, (i16)v->area.x, (i16)v->area.y, v->area.w, v->area.h);
            }
            break;
        }
        default:
            break;
    }
    return 0;
}

static int _pc_video_start(drv_video_t *v)
{
    if (v == nullptr) {
        return -1;
    }
    _pc_video_layer1(v, 1);
    // A repeated start first releases the writes of the previous one, then begins again at tick 0.
    _pc_video_pacing_end(v);
    pc_video_pacer_t *p = (pc_video_pacer_t *)qel_malloc(sizeof(pc_video_pacer_t));
    if (p == nullptr) {
        return -1;
    }
    drv_pc_video_pace_begin(&p->pace, _pc_video_now_us(), v->param.us_per_frame);
    p->waiters = 0;
    p->stopping = false;
    // The object is filled in before it is published under the lock, where writes look for it.
    std::lock_guard<std::mutex> guard(s_pc_video.lock);
    v->pacer = p;
    return 0;
}

void drv_pc_video_cut(drv_video_t *v)
{
    if (v == nullptr || v->ops != &s_pc_video_ops) {
        return;
    }
    std::lock_guard<std::mutex> guard(s_pc_video.lock);
    pc_video_pacer_t *p = (pc_video_pacer_t *)v->pacer;
    if (p != nullptr) {
        // The pacer stays in place, so later writes still count as started and draw, but skip
        // their wait.
        p->stopping = true;
        s_pc_video.cond.notify_all();
    }
}

static int _pc_video_stop(drv_video_t *v)
{
    if (v == nullptr) {
        return -1;
    }
    // Sleeping writes have left before the layer is switched off.
    _pc_video_pacing_end(v);
    _pc_video_layer1(v, 0);
    return 0;
}

static bool _pc_video_started(drv_video_t *v)
{
    std::lock_guard<std::mutex> guard(s_pc_video.lock);
    return v->pacer != nullptr;
}

// The shared picture decoder and layer 1 are used under the global HMI lock, so that the refresh never
// shows half a frame.
// Decode one frame into layer 1, turned for rotations 1 and 3. Frames larger than the screen (turned
// size at 1 and 3) are refused before anything is decoded.
static int _pc_video_draw(drv_video_t *v, const void *jpeg, u32 len)
{
    const u8 dir = v->dir;
    // Comes first because the error tables below are indexed by dir.
    if (dir > 3) {
        return -7;
    }
    drv_fb_t *fb = v->fb;
    void *out = (fb != nullptr && fb->ops != nullptr) ? fb->ops->get_layer_buf(fb, 1) : nullptr;
    u16 w = 0, h = 0;
    if (out == nullptr || jpeg == nullptr || drv_pc_video_jpeg_size(jpeg, len, &w, &h) != 0) {
        return s_decode_err[dir];
    }
    const bool turn = dir == 1 || dir == 3;
    const u32 shown_w = turn ? h : w, shown_h = turn ? w : h;
    if (shown_w > fb->width || shown_h > fb->height) {
        log_w("video frame %ux%u larger than the screen %ux%u", (unsigned)shown_w, (unsigned)shown_h,
              (unsigned)fb->width, (unsigned)fb->height);
        return s_decode_err[dir];
    }
    // Size of the whole layer in bytes, the limit given to the decoder. A 480x272 layer at 16 bits
    // holds 261120 bytes.
    const u32 cap = fb->width * fb->height * fb->bits_per_pixel / 8;
    if (!turn) {
        drv_pc_hmi_lock lock;
        if (!lock.held() || hmi_pic_decode(PC_VIDEO_PIC_JPEG, PC_VIDEO_FMT_RGB565, jpeg, len, out, cap) != 0) {
            return s_decode_err[dir];
        }
        return 0;
    }
    // Turning can't be done in place, so the picture is decoded into a spare block first. It is
    // allocated before the HMI lock is taken and freed after it is released.
    u16 *tmp = (u16 *)qel_malloc(cap);
    if (tmp == nullptr) {
        return s_nomem_err[dir];
    }
    int r = 0;
    {
        drv_pc_hmi_lock lock;
        if (!lock.held() || hmi_pic_decode(PC_VIDEO_PIC_JPEG, PC_VIDEO_FMT_RGB565, jpeg, len, tmp, cap) != 0) {
            r = s_decode_err[dir];
        } else if (dir == 1) {
            drv_pc_video_turn_cw(tmp, w, h, (u16 *)out);
        } else {
            drv_pc_video_turn_ccw(tmp, w, h, (u16 *)out);
        }
    }
    qel_free(tmp, __FILE__, __LINE__);
    return r;
}

// Wait for the frame's tick outside the global lock; a stop releases the wait.
static void _pc_video_wait_frame(drv_video_t *v)
{
    std::unique_lock<std::mutex> lk(s_pc_video.lock);
    pc_video_pacer_t *p = (pc_video_pacer_t *)v->pacer;
    // The pacer is looked up again, since a stop may have removed it while the frame was being
    // drawn.
    if (p == nullptr || p->stopping) {
        return;
    }
    const i64 until = drv_pc_video_pace_take(&p->pace, _pc_video_now_us());
    const auto deadline = std::chrono::steady_clock::time_point(std::chrono::microseconds(until));
    p->waiters++;
    // A pending tick gives a deadline that is already reached, so this returns at once. The
    // deadline uses the same steady clock as _pc_video_now_us; changes of the wall clock don't
    // move it.
    s_pc_video.cond.wait_until(lk, deadline, [p] { return p->stopping; });
    p->waiters--;
    if (p->stopping) {
        // Wakes _pc_video_pacing_end, which waits for the count to reach 0.
        s_pc_video.cond.notify_all();
    }
}

static int _pc_video_write(drv_video_t *v, const void *jpeg, u32 len)
{
    // Outside start/stop there is no frame tick to wait for.
    if (v == nullptr || !_pc_video_started(v)) {
        return -1;
    }
    const int r = _pc_video_draw(v, jpeg, len);
    // A frame that could not be drawn takes no tick and returns without waiting.
    if (r != 0) {
        return r;
    }
    _pc_video_wait_frame(v);
    return 0;
}

static int _pc_video_nop(drv_video_t *)
{
    return 0;
}

static void _pc_video_nop8(drv_video_t *) {}
