/**
 * @file lv_anim.h
 * Animations: a value moved from start to end over time along a path, applied through a callback.
 */
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include "lv_conf.h"

typedef enum {
    LV_ANIM_OFF,
    LV_ANIM_ON,
} lv_anim_enable_t;

#define LV_ANIM_REPEAT_INFINITE 0xFFFF
#define LV_ANIM_RESOLUTION 1024
#define LV_ANIM_RES_SHIFT 10

struct _lv_anim_t;

typedef int32_t (*lv_anim_path_cb_t)(const struct _lv_anim_t *);
typedef void (*lv_anim_exec_xcb_t)(void *, int32_t);
typedef void (*lv_anim_custom_exec_cb_t)(struct _lv_anim_t *, int32_t);
typedef void (*lv_anim_ready_cb_t)(struct _lv_anim_t *);
typedef void (*lv_anim_start_cb_t)(struct _lv_anim_t *);
typedef int32_t (*lv_anim_get_value_cb_t)(struct _lv_anim_t *);

typedef struct _lv_anim_t {
    void *var;                           /**< the animated variable */
    lv_anim_exec_xcb_t exec_cb;          /**< applies a value to var */
    lv_anim_start_cb_t start_cb;         /**< called when the animation starts (after the delay) */
    lv_anim_ready_cb_t ready_cb;         /**< called when the animation is ready */
    lv_anim_get_value_cb_t get_value_cb; /**< gives the start value at the start */
    void *user_data;
    lv_anim_path_cb_t path_cb; /**< the value at the current time */
    int32_t start_value;
    int32_t current_value;
    int32_t end_value;
    int32_t time;     /**< duration in ms */
    int32_t act_time; /**< ms since the start; negative during the delay */
    uint32_t playback_delay;
    uint32_t playback_time;
    uint32_t repeat_delay;
    uint16_t repeat_cnt;     /**< repeats left (LV_ANIM_REPEAT_INFINITE: endless) */
    uint8_t early_apply : 1; /**< apply the start value when started, before the delay */
    uint32_t last_timer_run;
    int32_t time_orig; /**< the forward duration, kept while playing back */
    uint8_t playback_now : 1;
    uint8_t run_round : 1;
    uint8_t start_cb_called : 1;
} lv_anim_t;

void _lv_anim_core_init(void);
/** Free every animation and the animation timer. */
void _lv_anim_core_deinit(void);
/** Default values: 500 ms, linear, early apply, from 0 to 100. */
void lv_anim_init(lv_anim_t *a);

static inline void lv_anim_set_var(lv_anim_t *a, void *var)
{
    a->var = var;
}
static inline void lv_anim_set_exec_cb(lv_anim_t *a, lv_anim_exec_xcb_t exec_cb)
{
    a->exec_cb = exec_cb;
}
static inline void lv_anim_set_time(lv_anim_t *a, uint32_t duration)
{
    a->time = (int32_t)duration;
}
static inline void lv_anim_set_delay(lv_anim_t *a, uint32_t delay)
{
    a->act_time = -(int32_t)(delay);
}
static inline void lv_anim_set_values(lv_anim_t *a, int32_t start, int32_t end)
{
    a->start_value = start;
    a->current_value = start;
    a->end_value = end;
}
/** An exec callback that receives the animation itself (var is then the animation's). */
static inline void lv_anim_set_custom_exec_cb(lv_anim_t *a, lv_anim_custom_exec_cb_t exec_cb)
{
    a->var = a;
    a->exec_cb = (lv_anim_exec_xcb_t)exec_cb;
}
static inline void lv_anim_set_path_cb(lv_anim_t *a, lv_anim_path_cb_t path_cb)
{
    a->path_cb = path_cb;
}
static inline void lv_anim_set_start_cb(lv_anim_t *a, lv_anim_start_cb_t start_cb)
{
    a->start_cb = start_cb;
}
static inline void lv_anim_set_get_value_cb(lv_anim_t *a, lv_anim_get_value_cb_t get_value_cb)
{
    a->get_value_cb = get_value_cb;
}
static inline void lv_anim_set_ready_cb(lv_anim_t *a, lv_anim_ready_cb_t ready_cb)
{
    a->ready_cb = ready_cb;
}
static inline void lv_anim_set_playback_time(lv_anim_t *a, uint32_t time)
{
    a->playback_time = time;
}
static inline void lv_anim_set_playback_delay(lv_anim_t *a, uint32_t delay)
{
    a->playback_delay = delay;
}
static inline void lv_anim_set_repeat_count(lv_anim_t *a, uint16_t cnt)
{
    a->repeat_cnt = cnt;
}
static inline void lv_anim_set_repeat_delay(lv_anim_t *a, uint32_t delay)
{
    a->repeat_delay = delay;
}
static inline void lv_anim_set_early_apply(lv_anim_t *a, bool en)
{
    a->early_apply = en;
}
static inline void lv_anim_set_user_data(lv_anim_t *a, void *user_data)
{
    a->user_data = user_data;
}

/**
 * Start an animation: a copy of `a` is kept and returned. An animation already running with the same var and
 * exec_cb is deleted first. With early apply the start value is applied at once.
 */
lv_anim_t *lv_anim_start(const lv_anim_t *a);

static inline uint32_t lv_anim_get_delay(lv_anim_t *a)
{
    return (uint32_t)(-a->act_time);
}
static inline void *lv_anim_get_user_data(lv_anim_t *a)
{
    return a->user_data;
}

/** Delete the animations of var with exec_cb (null: any callback); true when one was deleted. */
bool lv_anim_del(void *var, lv_anim_exec_xcb_t exec_cb);
/** Delete every animation. */
void lv_anim_del_all(void);
/** The running animation of var with exec_cb, or null. */
lv_anim_t *lv_anim_get(void *var, lv_anim_exec_xcb_t exec_cb);

/** Same as lv_anim_del with a custom exec callback. */
static inline bool lv_anim_custom_del(lv_anim_t *a, lv_anim_custom_exec_cb_t exec_cb)
{
    return lv_anim_del(a ? a->var : NULL, (lv_anim_exec_xcb_t)exec_cb);
}

/** Number of running animations. */
uint16_t lv_anim_count_running(void);
/** Time in ms to move from start to end at speed units per second (at least 1). */
uint32_t lv_anim_speed_to_time(uint32_t speed, int32_t start, int32_t end);
/** Run the animation step now, without waiting for the timer. */
void lv_anim_refr_now(void);

int32_t lv_anim_path_linear(const lv_anim_t *a);
int32_t lv_anim_path_ease_in(const lv_anim_t *a);
int32_t lv_anim_path_ease_out(const lv_anim_t *a);
int32_t lv_anim_path_ease_in_out(const lv_anim_t *a);
int32_t lv_anim_path_overshoot(const lv_anim_t *a);
int32_t lv_anim_path_bounce(const lv_anim_t *a);
int32_t lv_anim_path_step(const lv_anim_t *a);
