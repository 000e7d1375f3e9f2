// The LVGL display port.
#define LOG_TAG "lvgl_port_disp"

#include "lv_driver/lvgl_port_disp.h"

#include "board/board_dev.h"
#include "components/utilities/mem/qel_mem.h"
#include "log/elog.h"
#include "lvgl.h"

static void _lvgl_port_disp_flush(lv_disp_drv_t *drv, const lv_area_t *area, lv_color_t *pixels);

// The port's state. dev_buf0 is the frame-buffer device's own layer-0 buffer: the flush leaves either
// draw buffer in the device, so the port gives this one back at tear-down and borrows it again at the
// next set-up, and never borrows a buffer of its own that it is about to free.
static struct {
    void *buf1;
    bool buf1_borrowed;
    void *buf2;
    void *dev_buf0;
    drv_fb_t *dev;
    lv_disp_draw_buf_t draw_buf;
    lv_disp_drv_t drv;
    lv_disp_t *disp;
    i32 rotated;
} s_port;

static drv_fb_t *_fb(void)
{
    return board_dev_get()->fb;
}

static void *_fb_get_layer_buf(drv_fb_t *fb, u8 layer)
{
    return fb->ops->get_layer_buf(fb, layer);
}

static void _fb_set_layer_buf(drv_fb_t *fb, u8 layer, void *buf)
{
    fb->ops->set_layer_buf(fb, layer, buf);
}

// Release the current buffers: the device gets its own layer-0 buffer back before buffer 2 goes.
static void _disp_release(void)
{
    if (s_port.dev != nullptr && s_port.dev == _fb() && s_port.dev_buf0 != nullptr) {
        _fb_set_layer_buf(s_port.dev, 0, s_port.dev_buf0);
    }
    if (!s_port.buf1_borrowed) {
        qel_free_align(s_port.buf1);
    }
    qel_free_align(s_port.buf2);
    s_port.buf1 = nullptr;
    s_port.buf1_borrowed = false;
    s_port.buf2 = nullptr;
    s_port.dev_buf0 = nullptr;
    s_port.dev = nullptr;
}

// The device's own layer-0 buffer: the one remembered for this device (its layer 0 may hold a draw
// buffer now), else what the device reports.
static void *_dev_buf0(drv_fb_t *fb)
{
    return (s_port.dev == fb && s_port.dev_buf0 != nullptr) ? s_port.dev_buf0 : _fb_get_layer_buf(fb, 0);
}

int lvgl_port_disp_init(u16 w, u16 h)
{
    const u64 size = (u64)w * h * 2;
    drv_fb_t *fb = _fb();
    void *first = nullptr;
    void *second = nullptr;
    if (size > 0 && size <= UINT32_MAX) {
        first = fb != nullptr ? _dev_buf0(fb) : qel_malloc_align((u32)size, LVGL_PORT_DISP_ALIGN);
        second = qel_malloc_align((u32)size, LVGL_PORT_DISP_ALIGN);
    }
    if (first == nullptr || second == nullptr) {
        if (fb == nullptr) {
            qel_free_align(first);
        }
        qel_free_align(second);
        log_e("display buffers %ux%u cannot be had", (unsigned)w, (unsigned)h);
        return -1;
    }
    _disp_release();
    s_port.buf1 = first;
    s_port.buf1_borrowed = fb != nullptr;
    s_port.buf2 = second;
    s_port.dev = fb;
    s_port.dev_buf0 = fb != nullptr ? first : nullptr;

    lv_disp_draw_buf_init(&s_port.draw_buf, s_port.buf1, s_port.buf2, (u32)w * h);
    lv_disp_drv_init(&s_port.drv);
    s_port.drv.hor_res = (lv_coord_t)w;
    s_port.drv.ver_res = (lv_coord_t)h;
    s_port.drv.flush_cb = _lvgl_port_disp_flush;
    s_port.drv.draw_buf = &s_port.draw_buf;
    s_port.drv.full_refresh = 1;
    s_port.rotated = 0;
    s_port.drv.user_data = &s_port.rotated;
    if (s_port.disp != nullptr) {
        lv_disp_drv_update(s_port.disp, &s_port.drv);
        return 0;
    }
    s_port.disp = lv_disp_drv_register(&s_port.drv);
    if (s_port.disp == nullptr) {
        _disp_release();
        log_e("display %ux%u cannot be registered", (unsigned)w, (unsigned)h);
        return -1;
    }
    return 0;
}

void lvgl_port_disp_deinit(void)
{
    // The display goes before its buffers: none stays registered on released memory.
    if (s_port.disp != nullptr) {
        lv_disp_remove(s_port.disp);
        s_port.disp = nullptr;
    }
    _disp_release();
}

void lvgl_port_disp_set_rotated(i32 flag)
{
    s_port.rotated = flag;
}

i32 lvgl_port_disp_get_rotated(void)
{
    return s_port.rotated;
}

// Every flush covers the whole screen: the finished buffer becomes the device's layer 0.
static void _lvgl_port_disp_flush(lv_disp_drv_t *drv, const lv_area_t *area, lv_color_t *pixels)
{
    (void)area;
    drv_fb_t *fb = _fb();
    if (fb != nullptr) {
        _fb_set_layer_buf(fb, 0, pixels);
    }
    lv_disp_flush_ready(drv);
}
