// The LCD interface: registry and checked wrappers.
#include "hmi/port/hmi_lcd.h"

#include <atomic>

// Passes frames and backlight levels to the display record registered last. The record carries the
// panel size besides its ops table, so hmi_lcd_get hands out the whole record while the wrappers
// go through lcd_ops, which treats a record without a table like no record. The record is not
// copied and must stay valid.
static std::atomic<const hmi_lcd_t *> s_lcd{nullptr};

int hmi_lcd_register(const hmi_lcd_t *lcd)
{
    if (lcd == nullptr) {
        return -1;
    }
    s_lcd.store(lcd, std::memory_order_release);
    return 0;
}

const hmi_lcd_t *hmi_lcd_get(void)
{
    return s_lcd.load(std::memory_order_acquire);
}

static const hmi_lcd_ops_t *lcd_ops(void)
{
    const hmi_lcd_t *lcd = hmi_lcd_get();
    return lcd != nullptr ? lcd->ops : nullptr;
}

int hmi_lcd_show(int arg, void *frame)
{
    const hmi_lcd_ops_t *ops = lcd_ops();
    return (ops != nullptr && ops->show != nullptr) ? ops->show(arg, frame) : -1;
}

void hmi_lcd_set_backlight(u8 level)
{
    const hmi_lcd_ops_t *ops = lcd_ops();
    if (ops != nullptr && ops->set_backlight != nullptr) {
        ops->set_backlight(level > 100 ? 100 : level);
    }
}

u8 hmi_lcd_get_backlight(void)
{
    const hmi_lcd_ops_t *ops = lcd_ops();
    // Only the setter clamps; a level reported by the binding is returned as it is.
    return (ops != nullptr && ops->get_backlight != nullptr) ? ops->get_backlight() : 100;
}

void hmi_lcd_reserved(int arg)
{
    const hmi_lcd_ops_t *ops = lcd_ops();
    if (ops != nullptr && ops->reserved != nullptr) {
        ops->reserved(arg);
    }
}
