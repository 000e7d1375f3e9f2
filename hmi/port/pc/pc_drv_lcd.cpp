// The LCD binding over the board's frame-buffer device.
#include "hmi/port/pc/pc_drv_lcd.h"

#include <atomic>

#include "board/board_dev.h"
#include "hmi/port/hmi_lcd.h"

// Binds the HMI's LCD operations to the board's frame-buffer device. Init publishes the device
// pointer and its size in one static record and registers it; the show and backlight callbacks
// then load that pointer on each call. A call made before a successful init finds null and ends as
// an error, no action or a default level.
static int _pc_lcd_show(int arg, void *frame);
static void _pc_lcd_set_backlight(u8 level);
static u8 _pc_lcd_get_backlight(void);

static constexpr hmi_lcd_ops_t s_pc_lcd_ops = {_pc_lcd_show, _pc_lcd_set_backlight, _pc_lcd_get_backlight, nullptr};

static struct {
    hmi_lcd_t lcd;
    std::atomic<drv_fb_t *> fb;
} s_pc_lcd;

int pc_drv_lcd_init(void)
{
    drv_fb_t *fb = board_dev_get()->fb;
    if (fb == nullptr || fb->ops == nullptr) {
        return -1;
    }
    s_pc_lcd.fb.store(fb);
    s_pc_lcd.lcd.ops = &s_pc_lcd_ops;
    s_pc_lcd.lcd.width = (u16)fb->width;
    s_pc_lcd.lcd.height = (u16)fb->height;
    return hmi_lcd_register(&s_pc_lcd.lcd);
}

static int _pc_lcd_show(int, void *frame)
{
    drv_fb_t *fb = s_pc_lcd.fb.load();
    // Each operation pointer is optional and tested before use, so a device without layers fails
    // the show.
    if (frame == nullptr || fb == nullptr || fb->ops->set_layer_buf == nullptr) {
        return -1;
    }
    fb->ops->set_layer_buf(fb, 0, frame);
    return 0;
}

static void _pc_lcd_set_backlight(u8 level)
{
    drv_fb_t *fb = s_pc_lcd.fb.load();
    if (fb != nullptr && fb->ops->set_backlight != nullptr) {
        fb->ops->set_backlight(fb, level);
    }
}

static u8 _pc_lcd_get_backlight(void)
{
    drv_fb_t *fb = s_pc_lcd.fb.load();
    // With no device or no getter the level reads as 100.
    return (fb != nullptr && fb->ops->get_backlight != nullptr) ? fb->ops->get_backlight(fb) : 100;
}
