// The LVGL input port.
#include "lv_driver/lvgl_port_indev.h"

#include "board/board_dev.h"
#include "board/pc/applications/board_param.h"

// Turns the board's touch driver into an LVGL pointer device. One static record holds the
// registered driver, the switches, the hook and the last pressed point; set-up fills and registers
// it, and from then on LVGL calls the read callback for samples and the feedback callback for
// event codes. The setters only store values that those callbacks look up on their next run.
// Set-up clears the hook and both switches, so the setters have to be called after it.
static void _lvgl_port_indev_read(lv_indev_drv_t *drv, lv_indev_data_t *data);
static void _lvgl_port_indev_feedback(lv_indev_drv_t *drv, uint8_t code);

static struct {
    lv_indev_t *indev;
    lvgl_port_indev_feedback_t hook;
    void *hook_arg;
    u8 enable;
    u8 mirror;
    i16 last_x;
    i16 last_y;
    lv_indev_drv_t drv;
} s_port;

static int _touch_read(drv_touch_t *t, drv_touch_point_t *out)
{
    return t->ops->read(t, out, 1);
}

lv_indev_t *lvgl_port_indev_init(void)
{
    // Removing an earlier device first keeps a repeated call from leaving two pointers registered
    // on the same driver record.
    lvgl_port_indev_deinit();
    s_port.hook = nullptr;
    s_port.hook_arg = nullptr;
    lv_indev_drv_init(&s_port.drv);
    s_port.drv.type = LV_INDEV_TYPE_POINTER;
    s_port.drv.read_cb = _lvgl_port_indev_read;
    s_port.drv.feedback_cb = _lvgl_port_indev_feedback;
    s_port.drv.user_data = &s_port;
    s_port.drv.long_press_time = LVGL_PORT_LONG_PRESS_MS;
    s_port.drv.long_press_repeat_time = LVGL_PORT_LONG_PRESS_REPEAT_MS;
    s_port.indev = lv_indev_drv_register(&s_port.drv);
    return s_port.indev;
}

void lvgl_port_indev_deinit(void)
{
    if (s_port.indev != nullptr) {
        lv_indev_delete(s_port.indev);
    }
    s_port.indev = nullptr;
    s_port.hook = nullptr;
    s_port.hook_arg = nullptr;
    s_port.enable = 0;
    s_port.mirror = 0;
}

lv_indev_t *lvgl_port_indev_get(void)
{
    return s_port.indev;
}

void lvgl_port_indev_set_enable(u8 on)
{
    s_port.enable = on;
}

void lvgl_port_indev_set_mirror(u8 on)
{
    s_port.mirror = on;
}

void lvgl_port_indev_set_feedback_cb(lvgl_port_indev_feedback_t hook, void *arg)
{
    if (hook != nullptr) {
        s_port.hook = hook;
        s_port.hook_arg = arg;
    }
}

// States 2 and 3 of the touch device are pressed; the point of a release is the last pressed one.
static void _lvgl_port_indev_read(lv_indev_drv_t *drv, lv_indev_data_t *data)
{
    (void)drv;
    data->state = LV_INDEV_STATE_RELEASED;
    drv_touch_t *t = board_dev_get()->touch;
    drv_touch_point_t p{};
    // With the switch off the touch driver is not read at all. A nonzero read result or another
    // state leaves the pointer released, as preset above.
    if (t != nullptr && s_port.enable != 0 && _touch_read(t, &p) == 0 && (p.state == 2 || p.state == 3)) {
        s_port.last_x = p.x;
        s_port.last_y = p.y;
        data->state = LV_INDEV_STATE_PRESSED;
    }
    data->point.x = s_port.last_x;
    data->point.y = s_port.last_y;
    // Only the reported point is mirrored; last_x and last_y stay in touch coordinates, so a later
    // release is not mirrored twice. At width 480, x 10 is reported as 469.
    if (s_port.mirror != 0) {
        data->point.x = (lv_coord_t)(board_param_get_width() - 1 - s_port.last_x);
        data->point.y = (lv_coord_t)(board_param_get_height() - 1 - s_port.last_y);
    }
}

static void _lvgl_port_indev_feedback(lv_indev_drv_t *drv, uint8_t code)
{
    (void)drv;
    if ((code == LV_EVENT_PRESSING || code == LV_EVENT_CLICKED) && s_port.hook != nullptr) {
        s_port.hook(s_port.hook_arg);
    }
}
