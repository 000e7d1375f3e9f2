/**
 * @file lv_hal_indev.cpp
 * Registering input devices: each gets a read timer.
 */
#include "lv_hal_indev.h"

#include "lv_hal_disp.h"
#include "../core/lv_indev.h"
#include "../misc/lv_ll.h"
#include "../misc/lv_mem.h"

// Keeps the registered input devices in one linked list and sets up a timer for each that runs
// lv_indev_read_timer_cb with the device as its argument. The caller fills a driver record with
// defaults, adjusts it and registers it; the device holds only a pointer to that record, which
// also stores the timer. _lv_indev_read prepares the data that the driver's read callback then
// completes.
static struct {
    lv_ll_t indev_ll;
} indev_hal_state = {{sizeof(lv_indev_t), NULL, NULL}};

void lv_indev_drv_init(lv_indev_drv_t *driver)
{
    lv_memset_00(driver, sizeof(lv_indev_drv_t));
    driver->type = LV_INDEV_TYPE_NONE;
    driver->scroll_limit = LV_INDEV_DEF_SCROLL_LIMIT;
    driver->scroll_throw = LV_INDEV_DEF_SCROLL_THROW;
    driver->long_press_time = LV_INDEV_DEF_LONG_PRESS_TIME;
    driver->long_press_repeat_time = LV_INDEV_DEF_LONG_PRESS_REP_TIME;
    driver->gesture_limit = LV_INDEV_DEF_GESTURE_LIMIT;
    driver->gesture_min_velocity = LV_INDEV_DEF_GESTURE_MIN_VELOCITY;
}

lv_indev_t *lv_indev_drv_register(lv_indev_drv_t *driver)
{
    if (driver == NULL)
        return NULL;
    // The fallback is written into the caller's record; with no default display either,
    // registration fails.
    if (driver->disp == NULL)
        driver->disp = lv_disp_get_default();
    if (driver->disp == NULL)
        return NULL;
    lv_indev_t *indev = (lv_indev_t *)_lv_ll_ins_head(&indev_hal_state.indev_ll);
    if (indev == NULL)
        return NULL;
    lv_memset_00(indev, sizeof(lv_indev_t));
    indev->driver = driver;
    indev->proc.reset_query = 1;
    driver->read_timer = lv_timer_create(lv_indev_read_timer_cb, LV_INDEV_DEF_READ_PERIOD, indev);
    // Undo the registration: unlink before freeing, so the list never holds a freed node.
    if (driver->read_timer == NULL) {
        _lv_ll_remove(&indev_hal_state.indev_ll, indev);
        lv_mem_free(indev);
        return NULL;
    }
    return indev;
}

void lv_indev_drv_update(lv_indev_t *indev, lv_indev_drv_t *new_drv)
{
    if (indev == NULL || new_drv == NULL)
        return;
    // The old timer is reached through the old record, so delete it before the driver pointer
    // changes.
    if (indev->driver->read_timer)
        lv_timer_del(indev->driver->read_timer);
    if (new_drv->disp == NULL)
        new_drv->disp = lv_disp_get_default();
    indev->driver = new_drv;
    new_drv->read_timer = lv_timer_create(lv_indev_read_timer_cb, LV_INDEV_DEF_READ_PERIOD, indev);
    indev->proc.reset_query = 1;
}

void lv_indev_delete(lv_indev_t *indev)
{
    if (indev == NULL)
        return;
    // The timer carries indev, so it must go before indev is freed.
    if (indev->driver->read_timer)
        lv_timer_del(indev->driver->read_timer);
    indev->driver->read_timer = NULL;
    _lv_indev_forget(indev);
    _lv_ll_remove(&indev_hal_state.indev_ll, indev);
    lv_mem_free(indev);
}

// Registration inserts at the head, so iteration runs from newest to oldest. Get the successor
// before deleting a device.
lv_indev_t *lv_indev_get_next(lv_indev_t *indev)
{
    if (indev == NULL)
        return (lv_indev_t *)_lv_ll_get_head(&indev_hal_state.indev_ll);
    return (lv_indev_t *)_lv_ll_get_next(&indev_hal_state.indev_ll, indev);
}

void _lv_indev_read(lv_indev_t *indev, lv_indev_data_t *data)
{
    // Zero means released, no encoder steps and nothing more to read; without a read_cb that state
    // stands.
    lv_memset_00(data, sizeof(lv_indev_data_t));
    /* A driver may leave the point alone on release: it then stays the last one. */
    if (indev->driver->type == LV_INDEV_TYPE_POINTER)
        data->point = indev->proc.types.pointer.last_raw_point;
    else if (indev->driver->type == LV_INDEV_TYPE_KEYPAD)
        data->key = indev->proc.types.keypad.last_key;
    else if (indev->driver->type == LV_INDEV_TYPE_ENCODER)
        data->key = 10; /* LV_KEY_ENTER: the encoder's push */
    if (indev->driver->read_cb)
        indev->driver->read_cb(indev->driver, data);
}
