/**
 * @file lv_hal_indev.h
 * Input device drivers.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "../misc/lv_area.h"
#include "../misc/lv_timer.h"

struct _lv_obj_t;
struct _lv_disp_t;
struct _lv_group_t;
struct _lv_indev_t;
struct _lv_indev_drv_t;

#define LV_INDEV_DEF_SCROLL_LIMIT 10
#define LV_INDEV_DEF_SCROLL_THROW 10
#define LV_INDEV_DEF_LONG_PRESS_TIME 400
#define LV_INDEV_DEF_LONG_PRESS_REP_TIME 100
#define LV_INDEV_DEF_GESTURE_LIMIT 50
#define LV_INDEV_DEF_GESTURE_MIN_VELOCITY 3

typedef enum {
    LV_INDEV_TYPE_NONE,
    LV_INDEV_TYPE_POINTER,
    LV_INDEV_TYPE_KEYPAD,
    LV_INDEV_TYPE_BUTTON,
    LV_INDEV_TYPE_ENCODER,
} lv_indev_type_t;

typedef enum {
    LV_INDEV_STATE_RELEASED = 0,
    LV_INDEV_STATE_PRESSED,
} lv_indev_state_t;

/** What a read returns. */
typedef struct {
    lv_point_t point; /**< pointer position (pre-filled with the last one) */
    uint32_t key;
    uint32_t btn_id;
    int16_t enc_diff;
    lv_indev_state_t state;
    bool continue_reading; /**< more data is buffered: read again */
} lv_indev_data_t;

typedef struct _lv_indev_drv_t {
    lv_indev_type_t type;
    /** Fill data with the device's state; data is zeroed and pre-filled with the last point. */
    void (*read_cb)(struct _lv_indev_drv_t *indev_drv, lv_indev_data_t *data);
    /** Called with the code of every event sent while this device is being processed. */
    void (*feedback_cb)(struct _lv_indev_drv_t *, uint8_t);
    void *user_data;
    struct _lv_disp_t *disp;
    lv_timer_t *read_timer;
    uint8_t scroll_limit; /**< pixels of movement before scrolling starts */
    uint8_t scroll_throw; /**< percentage the throw slows per read */
    uint8_t gesture_min_velocity;
    uint8_t gesture_limit;
    uint16_t long_press_time;        /**< ms of pressing before LONG_PRESSED */
    uint16_t long_press_repeat_time; /**< ms between LONG_PRESSED_REPEATs */
} lv_indev_drv_t;

/** The processing state of a device. */
typedef struct _lv_indev_proc_t {
    lv_indev_state_t state;
    uint8_t long_pr_sent : 1;
    uint8_t reset_query : 1;
    uint8_t disabled : 1;
    uint8_t wait_until_release : 1;
    union {
        struct {
            lv_point_t act_point;
            lv_point_t last_point;
            lv_point_t last_raw_point;
            lv_point_t vect;       /**< movement since the last read */
            lv_point_t scroll_sum; /**< movement summed until the scroll object is found */
            lv_point_t scroll_throw_vect;
            lv_point_t scroll_throw_vect_ori;
            struct _lv_obj_t *act_obj;
            struct _lv_obj_t *last_obj;
            struct _lv_obj_t *scroll_obj;
            struct _lv_obj_t *last_pressed;
            lv_area_t scroll_area;
            lv_point_t gesture_sum;
            uint8_t scroll_dir : 4;
            uint8_t gesture_dir : 4;
            uint8_t gesture_sent : 1;
        } pointer;
        struct {
            lv_indev_state_t last_state;
            uint32_t last_key;
        } keypad;
    } types;
    uint32_t pr_timestamp;         /**< tick of the press */
    uint32_t longpr_rep_timestamp; /**< tick of the last long-press repeat */
} _lv_indev_proc_t;

typedef struct _lv_indev_t {
    struct _lv_indev_drv_t *driver;
    _lv_indev_proc_t proc;
    struct _lv_obj_t *cursor;
    struct _lv_group_t *group;
    const lv_point_t *btn_points;
} lv_indev_t;

/** Default driver values. */
void lv_indev_drv_init(lv_indev_drv_t *driver);
/** Register a device (the driver record must stay alive); null on failure. */
lv_indev_t *lv_indev_drv_register(lv_indev_drv_t *driver);
void lv_indev_drv_update(lv_indev_t *indev, lv_indev_drv_t *new_drv);
/** Remove a device and its read timer. */
void lv_indev_delete(lv_indev_t *indev);
/** Iterate the devices (null: the first). */
lv_indev_t *lv_indev_get_next(lv_indev_t *indev);
/** Read the device once. */
void _lv_indev_read(lv_indev_t *indev, lv_indev_data_t *data);
