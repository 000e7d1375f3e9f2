// The frame-buffer device on SDL: layers 0 and 1 shown in a window, dimmed by the backlight.
#define LOG_TAG "pc_video"

#include "soc/pc/driver/src/drv_pc_fb.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "log/elog.h"
#include "soc/pc/driver/src/drv_pc_lock.h"
#include "soc/pc/driver/src/drv_pc_touch.h"
#include "soc/pc/driver/src/drv_pc_x11.h"

// Composes two RGB565 layers in software and shows them in an SDL window. pc_fb_init makes the
// window, the surface and the timer; each timer tick then finds the device in s_pc_fb.cur and runs
// pc_fb_refresh. That copies layer 0 into an off-screen surface, lays layer 1 over it, blits the
// result to the window surface, dims it there and shows it. The same tick hands SDL's events to
// the touch code and ends the process on a quit. A timer source must be registered before
// pc_fb_init, or bring-up fails.
#define PC_FB_TITLE "KorvantaHMI模拟器"

static int _pc_fb_set_backlight(drv_fb_t *fb, int level);
static u8 _pc_fb_get_backlight(drv_fb_t *fb);
static int _pc_fb_layer_enable(drv_fb_t *fb, u8 layer, int on);
static int _pc_fb_set_layer_buf(drv_fb_t *fb, u8 layer, void *buf);
static void *_pc_fb_get_layer_buf(drv_fb_t *fb, u8 layer);
static int _pc_fb_reserved(drv_fb_t *fb);
static int _pc_fb_set_layer_window(drv_fb_t *fb, u8 layer, i16 x, i16 y, u16 w, u16 h);
static void _pc_fb_refresh(struct _lv_timer_t *timer);

static constexpr drv_fb_ops_t s_pc_fb_ops = {_pc_fb_set_backlight,   _pc_fb_get_backlight, _pc_fb_layer_enable,
                                             _pc_fb_set_layer_buf,   _pc_fb_get_layer_buf, _pc_fb_reserved,
                                             _pc_fb_set_layer_window};

// One record for the process: a second pc_fb_init takes the refresh over from the first device.
static struct {
    std::atomic<const pc_fb_timer_ops_t *> timer_ops{nullptr};
    std::atomic<drv_fb_t *> cur{nullptr}; /**< the device the refresh timer serves */
    std::atomic<u8> quit{0};              /**< the window asked to close */
} s_pc_fb;

int pc_fb_timer_register(const pc_fb_timer_ops_t *ops)
{
    if (ops == nullptr || ops->create == nullptr || ops->del == nullptr) {
        return -1;
    }
    // Just the pointer is kept and pc_fb_deinit loads it again, so the record must outlive the
    // devices that use it.
    s_pc_fb.timer_ops.store(ops);
    return 0;
}

drv_fb_t *pc_fb_timer_device(void)
{
    return s_pc_fb.cur.load();
}

static u32 _pc_fb_layer_bytes(const drv_fb_t *fb)
{
    // A layer of 800 x 480 at 16 bits takes 768000 bytes.
    return fb->width * fb->height * fb->bits_per_pixel / 8;
}

static SDL_Window *_pc_fb_open_window(int hwnd, u16 w, u16 h)
{
    if (hwnd != 0) {
        // The id goes through unsigned first, so one with its top bit set is not sign-extended
        // into a wider pointer.
        SDL_Window *win = SDL_CreateWindowFrom((void *)(uintptr_t)(unsigned)hwnd);
        if (win == nullptr) {
            log_i("SDL_CreateWindowFrom error! code=%d", hwnd);
        } else {
            pc_x11_select_pointer(win);
        }
        return win;
    }
    SDL_Window *win = SDL_CreateWindow(PC_FB_TITLE, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, 0);
    if (win == nullptr) {
        log_e("SDL_CreateWindow error: %s", SDL_GetError());
    }
    return win;
}

drv_fb_t *pc_fb_init(drv_fb_t *fb, const drv_fb_param_t *p, u16 w, u16 h, void *buf0, void *buf1, int hwnd)
{
    // Refused before the record is touched. Only 16 bits are accepted because the copy and overlay
    // loops assume two bytes per pixel.
    if (fb == nullptr || p == nullptr || p->bits_per_pixel != 16 || w == 0 || h == 0) {
        return nullptr;
    }
    // This forgets handles without releasing them, so a device that is still up has to go through
    // pc_fb_deinit first.
    std::memset(fb, 0, sizeof(*fb));
    fb->ops = &s_pc_fb_ops;
    fb->param = p;
    fb->width = w;
    fb->height = h;
    fb->bits_per_pixel = p->bits_per_pixel;
    fb->backlight = 100;
    // The host owns SIGINT and SIGTERM; SDL must not turn them into quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    fb->window = _pc_fb_open_window(hwnd, w, h);
    if (fb->window == nullptr) {
        return nullptr;
    }
    fb->win_surface = SDL_GetWindowSurface(fb->window);
    fb->layer0_surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 16, SDL_PIXELFORMAT_RGB565);
    if (fb->win_surface == nullptr || fb->layer0_surface == nullptr) {
        log_e("window surface error: %s", SDL_GetError());
        pc_fb_deinit(fb);
        return nullptr;
    }
    fb->layer0_buf = buf0;
    fb->layer1_buf = buf1;
    if (buf0 != nullptr) {
        std::memset(buf0, 0, _pc_fb_layer_bytes(fb));
    }
    if (buf1 != nullptr) {
        std::memset(buf1, 0, _pc_fb_layer_bytes(fb));
    }
    s_pc_fb.quit.store(0);
    // Published before the timer exists, so that the first tick already finds its device.
    s_pc_fb.cur.store(fb);
    const pc_fb_timer_ops_t *timer = s_pc_fb.timer_ops.load();
    fb->refresh_timer = timer != nullptr ? timer->create(_pc_fb_refresh, PC_FB_REFRESH_MS, fb) : nullptr;
    if (fb->refresh_timer == nullptr) {
        log_e("refresh timer error");
        pc_fb_deinit(fb);
        return nullptr;
    }
    return fb;
}

void pc_fb_deinit(drv_fb_t *fb)
{
    if (fb == nullptr) {
        return;
    }
    drv_fb_t *expected = fb;
    // Withdraws the device only while it is still the current one; a device brought up later keeps
    // its refresh. A failed exchange overwrites its first argument, which is why a copy of fb is
    // passed.
    s_pc_fb.cur.compare_exchange_strong(expected, nullptr);
    // The timer goes first, because its callback draws to the surface and window released below.
    if (fb->refresh_timer != nullptr) {
        const pc_fb_timer_ops_t *timer = s_pc_fb.timer_ops.load();
        if (timer != nullptr) {
            timer->del(fb->refresh_timer);
        }
        fb->refresh_timer = nullptr;
    }
    if (fb->layer0_surface != nullptr) {
        SDL_FreeSurface(fb->layer0_surface);
        fb->layer0_surface = nullptr;
    }
    fb->win_surface = nullptr; // owned by the window
    if (fb->window != nullptr) {
        SDL_DestroyWindow(fb->window);
        fb->window = nullptr;
    }
    // The buffers belong to the caller, who frees them next; the device forgets them and hides layer 1.
    fb->layer0_buf = nullptr;
    fb->layer1_buf = nullptr;
    fb->layer1_en = 0;
}

// Layer 0 row by row: the surface's rows are `pitch` bytes apart, which is more than width x 2 at odd
// widths.
static void _pc_fb_copy_layer0(const drv_fb_t *fb, SDL_Surface *s)
{
    const u8 *src = (const u8 *)fb->layer0_buf;
    if (src == nullptr) {
        return;
    }
    const u32 row_bytes = fb->width * 2;
    u8 *dst = (u8 *)s->pixels;
    for (u32 y = 0; y < fb->height; y++) {
        // At width 5 a source row is 10 bytes, while SDL pads the surface's rows to 12.
        std::memcpy(dst + (size_t)y * s->pitch, src + (size_t)y * row_bytes, row_bytes);
    }
}

// The opaque video overlay, from a snapshot of its window clamped to the layer-1 buffer.
static void _pc_fb_overlay_layer1(const drv_fb_t *fb, SDL_Surface *s)
{
    const u16 *src = (const u16 *)fb->layer1_buf;
    const int x = fb->layer1_x, y = fb->layer1_y, w1 = fb->layer1_w;
    int h1 = fb->layer1_h;
    if (!fb->layer1_en || src == nullptr || w1 == 0 || h1 == 0) {
        return;
    }
    // Layer-1 rows are packed w1 pixels apart in a buffer of screen size, so a wide window has
    // fewer rows to read. On an 800 x 480 screen a w1 of 1000 leaves 384 rows. The zero check
    // above also protects this division.
    const int max_rows = (int)(fb->width * fb->height / (u32)w1);
    h1 = std::min(h1, max_rows);
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w1, (int)fb->width), y1 = std::min(y + h1, (int)fb->height);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    // A window hanging over the left or top edge skips its hidden part in the source. With x = -10
    // and w1 = 100, x0 is 0, x1 is 90 and sx is 10, so each row copies source pixels 10 to 99.
    const int sx = x < 0 ? -x : 0, sy = y < 0 ? -y : 0;
    u8 *dst = (u8 *)s->pixels;
    for (int ty = y0; ty < y1; ty++) {
        const u16 *row = src + (size_t)(sy + ty - y0) * w1 + sx;
        std::memcpy(dst + (size_t)ty * s->pitch + (size_t)x0 * 2, row, (size_t)(x1 - x0) * 2);
    }
}

u8 pc_fb_dim_channel(u8 value, u8 level, u8 low_bits)
{
    const u32 low = (1u << low_bits) - 1;
    u32 v = value & ~low & 0xFF;
    v = v * level / 100;
    // With low_bits 3, 255 at level 100 becomes 248 and gains 7, so full white stays 255. At level
    // 50 it becomes 124, gains 15 & 7 = 7 and ends as 131. The cap below matters only for levels
    // above 100.
    v += (v >> low_bits) & low;
    return (u8)std::min(v, 255u);
}

static bool _pc_fb_is_8bit_rgb32(const SDL_PixelFormat *f)
{
    // A loss of 0 means the channel has all 8 bits, so _pc_fb_dim can shift it out as a table
    // index without SDL's per-pixel conversion.
    return f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0;
}

static u32 _pc_fb_read_px(const u8 *p, int bpp)
{
    u32 v = 0;
    // Copying exactly bpp bytes works at any alignment and does not run past a 3-byte pixel; the
    // bytes not copied stay 0.
    std::memcpy(&v, p, (size_t)bpp);
    return v;
}

static void _pc_fb_write_px(u8 *p, int bpp, u32 v)
{
    std::memcpy(p, &v, (size_t)bpp);
}

// The backlight over the window surface, row by row by pitch, in the surface's own pixel format and
// within its own size.
static void _pc_fb_dim(const drv_fb_t *fb, SDL_Surface *s)
{
    // The tables hold the scaling to 512 calculations a frame instead of three per pixel. Red and
    // blue drop 3 low bits and green 2, matching the 5, 6 and 5 bits of RGB565.
    u8 lut_rb[256], lut_g[256];
    for (int v = 0; v < 256; v++) {
        lut_rb[v] = pc_fb_dim_channel((u8)v, fb->backlight, 3);
        lut_g[v] = pc_fb_dim_channel((u8)v, fb->backlight, 2);
    }
    const SDL_PixelFormat *f = s->format;
    const int bpp = f->BytesPerPixel;
    const int w = std::min((int)fb->width, s->w), h = std::min((int)fb->height, s->h);
    const bool fast = _pc_fb_is_8bit_rgb32(f);
    // Bits outside the three colour masks, such as alpha or padding, pass through the fast path
    // unchanged.
    const u32 keep = ~(f->Rmask | f->Gmask | f->Bmask);
    for (int y = 0; y < h; y++) {
        u8 *row = (u8 *)s->pixels + (size_t)y * s->pitch;
        for (int x = 0; x < w; x++) {
            u8 *p = row + (size_t)x * bpp;
            u32 px = _pc_fb_read_px(p, bpp);
            if (fast) {
                px = (px & keep) | ((u32)lut_rb[(px >> f->Rshift) & 0xFF] << f->Rshift) |
                     ((u32)lut_g[(px >> f->Gshift) & 0xFF] << f->Gshift) |
                     ((u32)lut_rb[(px >> f->Bshift) & 0xFF] << f->Bshift);
            } else {
                u8 r, g, b, a;
                SDL_GetRGBA(px, f, &r, &g, &b, &a);
                px = SDL_MapRGBA(f, lut_rb[r], lut_g[g], lut_rb[b], a);
            }
            _pc_fb_write_px(p, bpp, px);
        }
    }
}

// The refresh timer is left alone: the process ends here, before control could return to it.
[[noreturn]] static void _pc_fb_quit(drv_fb_t *fb)
{
    if (fb->layer0_surface != nullptr) {
        SDL_FreeSurface(fb->layer0_surface);
        fb->layer0_surface = nullptr;
    }
    if (fb->window != nullptr) {
        SDL_DestroyWindow(fb->window);
        fb->window = nullptr;
    }
    SDL_Quit();
    // Other threads still run: no static destructors. A log line in progress is finished first (the
    // logger's lock is not given back), then buffered output goes out.
    elog_output_lock();
    std::fflush(nullptr);
    _exit(0);
}

void pc_fb_refresh(drv_fb_t *fb)
{
    if (fb == nullptr || fb->window == nullptr || fb->layer0_surface == nullptr) {
        return;
    }
    SDL_Surface *l0 = fb->layer0_surface;
    if (SDL_LockSurface(l0) == 0) {
        _pc_fb_copy_layer0(fb, l0);
        _pc_fb_overlay_layer1(fb, l0);
        SDL_UnlockSurface(l0);
    }
    // Fetched anew each time, since SDL invalidates a window's surface when the window is resized.
    SDL_Surface *win = SDL_GetWindowSurface(fb->window);
    fb->win_surface = win;
    if (win != nullptr) {
        SDL_Rect r = {0, 0, (int)fb->width, (int)fb->height};
        // The blit converts RGB565 to the window's format and needs l0 unlocked. It also rewrites
        // the picture at full brightness, so the dimming below does not build up from frame to
        // frame.
        SDL_BlitSurface(l0, nullptr, win, &r);
        if (SDL_LockSurface(win) == 0) {
            _pc_fb_dim(fb, win);
            SDL_UnlockSurface(win);
        }
        SDL_UpdateWindowSurface(fb->window);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        pc_touch_event(&e, (u16)fb->width, (u16)fb->height);
        if (e.type == SDL_QUIT) {
            s_pc_fb.quit.store(1);
        }
    }
    // Checked after the loop, so events queued behind the quit still reach the touch code.
    if (s_pc_fb.quit.load()) {
        _pc_fb_quit(fb);
    }
}

static void _pc_fb_refresh(struct _lv_timer_t *)
{
    // After pc_fb_deinit the current device may be null, which pc_fb_refresh ignores.
    pc_fb_refresh(s_pc_fb.cur.load());
}

static int _pc_fb_set_backlight(drv_fb_t *fb, int level)
{
    if (fb == nullptr) {
        return 0;
    }
    // Takes effect at the next refresh, which builds its dimming tables from this value.
    fb->backlight = (u8)std::clamp(level, 0, 100);
    return 0;
}

static u8 _pc_fb_get_backlight(drv_fb_t *fb)
{
    return fb == nullptr ? 0 : fb->backlight;
}

// The layer-1 window, the enable flag and the buffers change on other threads than the refresh; they are
// set under the global HMI lock, which the refresh thread holds while it steps LVGL. A task being stopped
// is refused the lock: nothing changes then, and the setter returns -1.
static int _pc_fb_layer_enable(drv_fb_t *fb, u8 layer, int on)
{
    if (fb == nullptr || layer != 1) {
        return 0;
    }
    drv_pc_hmi_lock lock;
    if (!lock.held()) {
        return -1;
    }
    fb->layer1_en = on != 0;
    if (fb->layer1_buf != nullptr) {
        // Without this, enabling the layer would show the last picture left by an earlier video.
        // The clear covers a full screen of pixels whatever the window's size, so the buffer must
        // be that large.
        std::memset(fb->layer1_buf, 0, _pc_fb_layer_bytes(fb));
    }
    return 0;
}

static int _pc_fb_set_layer_buf(drv_fb_t *fb, u8 layer, void *buf)
{
    // The second layer check holds even if the parameters name more layers than the two buffers
    // kept here.
    if (fb == nullptr || fb->param == nullptr || layer >= fb->param->layers || layer > 1) {
        return 0;
    }
    drv_pc_hmi_lock lock;
    if (!lock.held()) {
        return -1;
    }
    // The old buffer is neither freed nor cleared and stays the caller's. The new one must hold a
    // whole layer, because the refresh reads that much of it.
    if (layer == 0) {
        fb->layer0_buf = buf;
    } else {
        fb->layer1_buf = buf;
    }
    return 0;
}

static void *_pc_fb_get_layer_buf(drv_fb_t *fb, u8 layer)
{
    if (fb == nullptr || layer > 1) {
        return nullptr;
    }
    return layer == 0 ? fb->layer0_buf : fb->layer1_buf;
}

static int _pc_fb_reserved(drv_fb_t *)
{
    return 0;
}

static int _pc_fb_set_layer_window(drv_fb_t *fb, u8 layer, i16 x, i16 y, u16 w, u16 h)
{
    if (fb == nullptr || layer != 1) {
        return 0;
    }
    drv_pc_hmi_lock lock;
    if (!lock.held()) {
        return -1;
    }
    // The four values change under one lock, so a refresh does not pair a new position with an old
    // size. They are stored unchecked: the overlay clips them when it draws, so a negative or
    // oversized window is allowed.
    fb->layer1_x = x;
    fb->layer1_y = y;
    fb->layer1_w = w;
    fb->layer1_h = h;
    return 0;
}
