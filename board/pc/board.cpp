// The board bring-up of the PC.
#define LOG_TAG "board"

#include "board/pc/board.h"

#include <SDL.h>

#include <atomic>

#include "board/pc/applications/board_param.h"
#include "components/utilities/mem/qel_mem.h"
#include "log/elog.h"
#include "lvgl.h"
#include "soc/pc/driver/src/drv_pc_audio.h"
#include "soc/pc/driver/src/drv_pc_beep.h"
#include "soc/pc/driver/src/drv_pc_fb.h"
#include "soc/pc/driver/src/drv_pc_fs.h"
#include "soc/pc/driver/src/drv_pc_rtc.h"
#include "soc/pc/driver/src/drv_pc_touch.h"
#include "soc/pc/driver/src/drv_pc_video.h"

// The library's restart request lives in the exported interface. It is referenced weakly so that a program
// with the board alone (the device tests) links without the library's lifecycle; the library has it.
void dll_main_request_restart(void) __attribute__((weak));

static const board_devs_t s_board_own_devs = {
    board_param_get_width, board_param_get_height, board_param_get_dir, pc_fb_init,       pc_fb_deinit,
    drv_pc_touch_init,     drv_pc_fs_init,         drv_pc_audio_init,   qel_aplayer_init, drv_pc_video_init,
    qel_vplayer_init,      drv_pc_rtc_init,        drv_pc_beep_init,
};

static const drv_fb_param_t s_board_fb_param = {16, 2};

// The board block: one record of each device kind, the file-system driver and the two frame buffers.
static struct {
    drv_fb_t fb;
    drv_touch_t touch;
    drv_audio_t audio;
    drv_video_t video;
    drv_rtc_t rtc;
    drv_beep_t beep;
    qel_fs_drv_t fs;
    void *fb_buf[2];
    std::atomic<const board_devs_t *> devs{&s_board_own_devs};
} s_board;

void board_set_devs(const board_devs_t *devs)
{
    s_board.devs.store(devs != nullptr ? devs : &s_board_own_devs);
}

static void _board_fb_free(const board_devs_t *devs)
{
    for (void *&buf : s_board.fb_buf) {
        qel_free_align(buf);
        buf = nullptr;
    }
    devs->fb_deinit(&s_board.fb);
}

// Two RGB565 frame buffers of w x h pixels. The size comes from header fields that may have failed their
// check, so it is computed in 64 bits and refused when empty or beyond the pool.
static drv_fb_t *_board_fb_create(const board_devs_t *devs, int hwnd, u16 w, u16 h)
{
    const u64 n = (u64)w * h * 2;
    if (n == 0 || 2 * n > qel_mem_get_remain_size()) {
        log_e("frame buffer size error! %ux%u", (unsigned)w, (unsigned)h);
        return nullptr;
    }
    for (void *&buf : s_board.fb_buf) {
        buf = qel_malloc_align((u32)n, BOARD_FB_ALIGN);
    }
    if (s_board.fb_buf[0] == nullptr || s_board.fb_buf[1] == nullptr ||
        devs->fb_init(&s_board.fb, &s_board_fb_param, w, h, s_board.fb_buf[0], s_board.fb_buf[1], hwnd) == nullptr) {
        _board_fb_free(devs);
        return nullptr;
    }
    return &s_board.fb;
}

// Steps 4 to 10 of both bring-ups.
static int _board_devices_create(const board_devs_t *devs, bool with_fb, int hwnd, u16 w, u16 h, u8 dir)
{
    board_dev_t *t = board_dev_get();
    if (with_fb) {
        t->fb = _board_fb_create(devs, hwnd, w, h);
        if (t->fb == nullptr) {
            return BOARD_ERR_FB;
        }
    }
    t->touch = devs->touch_init(&s_board.touch);
    if (t->touch == nullptr) {
        return BOARD_ERR_TOUCH;
    }
    if (devs->fs_init(&s_board.fs) != 0) {
        return BOARD_ERR_FS;
    }
    t->audio = devs->audio_init(&s_board.audio);
    if (t->audio == nullptr) {
        return BOARD_ERR_AUDIO;
    }
    devs->aplayer_init(t->audio, nullptr);
    if (t->fb != nullptr) {
        t->video = devs->video_init(t->fb, &s_board.video, dir);
        if (t->video == nullptr) {
            return BOARD_ERR_VIDEO;
        }
        devs->vplayer_init(t->video, t->audio, nullptr, nullptr, nullptr);
    }
    t->rtc = devs->rtc_init(&s_board.rtc);
    if (t->rtc == nullptr) {
        return BOARD_ERR_RTC;
    }
    t->beep = devs->beep_init(&s_board.beep);
    return 0;
}

void board_log_init(void)
{
    elog_init();
    elog_set_fmt(ELOG_LVL_ASSERT, ELOG_FMT_ALL);
    const u32 fmt = ELOG_FMT_LVL | ELOG_FMT_TAG | ELOG_FMT_LINE;
    for (u8 lvl : {ELOG_LVL_ERROR, ELOG_LVL_WARN, ELOG_LVL_INFO, ELOG_LVL_DEBUG}) {
        elog_set_fmt(lvl, fmt);
    }
    elog_set_fmt(ELOG_LVL_VERBOSE, ELOG_FMT_LVL | ELOG_FMT_TAG);
    elog_set_color_enabled(true);
    elog_start();
}

// The frame buffer's refresh runs as an LVGL timer, inside the LVGL step on the refresh thread.
static struct _lv_timer_t *_board_fb_timer_create(void (*cb)(struct _lv_timer_t *), u32 period_ms, void *user_data)
{
    return lv_timer_create(cb, period_ms, user_data);
}

static void _board_fb_timer_del(struct _lv_timer_t *timer)
{
    lv_timer_del(timer);
}

static const pc_fb_timer_ops_t s_board_fb_timer_ops = {_board_fb_timer_create, _board_fb_timer_del};

void board_prepare(const char *package)
{
    board_param_init(package);
    lv_init();
    // The window is made on the host's thread and drawn on the refresh thread: SDL must show it through
    // the window system's own frame buffer, never through an OpenGL context bound to one thread.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "0");
    pc_fb_timer_register(&s_board_fb_timer_ops);
}

int board_init(int hwnd)
{
    const board_devs_t *devs = s_board.devs.load();
    board_dev_clear();
    // The host owns its signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_Init(SDL_INIT_VIDEO);
    u16 w = devs->get_width(), h = devs->get_height();
    const u8 dir = devs->get_dir();
    if (dir == 1 || dir == 3) {
        const u16 t = w;
        w = h;
        h = t;
    }
    return _board_devices_create(devs, hwnd != 0, hwnd, w, h, dir);
}

int board_init_standalone(void)
{
    const board_devs_t *devs = s_board.devs.load();
    board_dev_clear();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_Init(SDL_INIT_AUDIO);
    return _board_devices_create(devs, true, 0, devs->get_width(), devs->get_height(), devs->get_dir());
}

void board_deinit(void)
{
    const board_devs_t *devs = s_board.devs.load();
    board_dev_t *t = board_dev_get();
    // The video output paces into layer 1 and the audio output holds a pool buffer and an SDL device:
    // both end before the frame buffers and the pool go.
    if (t->video != nullptr && t->video->ops != nullptr) {
        t->video->ops->stop(t->video);
    }
    if (t->audio != nullptr && t->audio->ops != nullptr) {
        t->audio->ops->close(t->audio);
    }
    _board_fb_free(devs);
    qel_mem_deinit();
}

void board_reset(void)
{
    if (dll_main_request_restart != nullptr) {
        dll_main_request_restart();
    }
}
