/**
 * @file lv_timer.h
 * Timers: callbacks called periodically from lv_timer_handler.
 */
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include "lv_conf.h"

#define LV_NO_TIMER_READY 0xFFFFFFFF

struct _lv_timer_t;
typedef void (*lv_timer_cb_t)(struct _lv_timer_t *);

typedef struct _lv_timer_t {
    uint32_t period;   /**< ms between runs */
    uint32_t last_run; /**< tick of the last run */
    lv_timer_cb_t timer_cb;
    void *user_data;
    int32_t repeat_count; /**< runs left; -1: endless. The timer is deleted after its last run */
    uint32_t paused : 1;
} lv_timer_t;

void _lv_timer_core_init(void);
/** Free every timer. */
void _lv_timer_core_deinit(void);
/** Run the timers that are due; returns ms until the next one is due, or LV_NO_TIMER_READY. */
uint32_t lv_timer_handler(void);
/** A paused timer with period 500 and no callback, repeating forever. */
lv_timer_t *lv_timer_create_basic(void);
/** A timer calling timer_xcb every period ms; null when out of memory. */
lv_timer_t *lv_timer_create(lv_timer_cb_t timer_xcb, uint32_t period, void *user_data);
/** Delete a timer (also from its own callback). */
void lv_timer_del(lv_timer_t *timer);
void lv_timer_pause(lv_timer_t *timer);
void lv_timer_resume(lv_timer_t *timer);
void lv_timer_set_cb(lv_timer_t *timer, lv_timer_cb_t timer_cb);
void lv_timer_set_period(lv_timer_t *timer, uint32_t period);
/** Make the timer run at the next lv_timer_handler. */
void lv_timer_ready(lv_timer_t *timer);
/** Runs left before the timer deletes itself; -1: endless. */
void lv_timer_set_repeat_count(lv_timer_t *timer, int32_t repeat_count);
/** Restart the period from now. */
void lv_timer_reset(lv_timer_t *timer);
/** Enable or disable the whole timer handling. */
void lv_timer_enable(bool en);
/** Idle percentage of the timer handler (always 0: not measured). */
uint8_t lv_timer_get_idle(void);
/** Iterate the timers (null: the first). */
lv_timer_t *lv_timer_get_next(lv_timer_t *timer);
