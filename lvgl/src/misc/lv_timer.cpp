/**
 * @file lv_timer.cpp
 * Timers in a list, newest first. A callback may create and delete timers, its own included: the handler then
 * starts over from the head, and timers that already ran this round are not due again.
 */
#include "lv_timer.h"

#include "lv_ll.h"
#include "lv_mem.h"
#include "../hal/lv_hal_tick.h"

#define LV_TIMER_DEF_PERIOD 500

static struct {
    lv_ll_t timer_ll;
    bool initialized;
    bool enabled;
    bool running;           /* inside lv_timer_handler */
    bool list_changed;      /* a timer was created or deleted during a callback */
    lv_timer_t *exec_timer; /* the timer whose callback runs */
    bool exec_deleted;      /* exec_timer was deleted by its callback */
} timer_state;

static uint32_t time_remaining(const lv_timer_t *t)
{
    uint32_t elp = lv_tick_elaps(t->last_run);
    return elp >= t->period ? 0 : t->period - elp;
}

/* Run the timer when due; true when it ran. */
static bool timer_exec(lv_timer_t *t)
{
    if (t->paused || time_remaining(t) != 0)
        return false;
    int32_t repeats = t->repeat_count;
    if (t->repeat_count > 0)
        t->repeat_count--;
    t->last_run = lv_tick_get();
    timer_state.exec_timer = t;
    timer_state.exec_deleted = false;
    if (t->timer_cb && repeats != 0)
        t->timer_cb(t);
    timer_state.exec_timer = NULL;
    if (!timer_state.exec_deleted && t->repeat_count == 0)
        lv_timer_del(t);
    return true;
}

void _lv_timer_core_init(void)
{
    if (!timer_state.initialized) {
        _lv_ll_init(&timer_state.timer_ll, sizeof(lv_timer_t));
        timer_state.initialized = true;
    }
    timer_state.enabled = true;
}

uint32_t lv_timer_handler(void)
{
    if (!timer_state.initialized || !timer_state.enabled || timer_state.running)
        return 1;
    timer_state.running = true;
    lv_timer_t *t = (lv_timer_t *)_lv_ll_get_head(&timer_state.timer_ll);
    while (t != NULL) {
        timer_state.list_changed = false;
        lv_timer_t *next = (lv_timer_t *)_lv_ll_get_next(&timer_state.timer_ll, t);
        bool ran = timer_exec(t);
        if (ran && timer_state.list_changed)
            t = (lv_timer_t *)_lv_ll_get_head(&timer_state.timer_ll);
        else
            t = next;
    }
    uint32_t next_due = LV_NO_TIMER_READY;
    lv_timer_t *i;
    _LV_LL_READ(&timer_state.timer_ll, i)
    {
        if (i->paused)
            continue;
        uint32_t r = time_remaining(i);
        if (r < next_due)
            next_due = r;
    }
    timer_state.running = false;
    return next_due;
}

lv_timer_t *lv_timer_create_basic(void)
{
    /* Paused: it runs only once its owner has set it up and resumed it. */
    lv_timer_t *t = lv_timer_create(NULL, LV_TIMER_DEF_PERIOD, NULL);
    if (t)
        t->paused = 1;
    return t;
}

lv_timer_t *lv_timer_create(lv_timer_cb_t timer_xcb, uint32_t period, void *user_data)
{
    if (!timer_state.initialized)
        _lv_timer_core_init();
    lv_timer_t *t = (lv_timer_t *)_lv_ll_ins_head(&timer_state.timer_ll);
    if (t == NULL)
        return NULL;
    t->period = period;
    t->timer_cb = timer_xcb;
    t->repeat_count = -1;
    t->paused = 0;
    t->last_run = lv_tick_get();
    t->user_data = user_data;
    timer_state.list_changed = true;
    return t;
}

void lv_timer_del(lv_timer_t *timer)
{
    if (timer == NULL)
        return;
    _lv_ll_remove(&timer_state.timer_ll, timer);
    timer_state.list_changed = true;
    if (timer == timer_state.exec_timer)
        timer_state.exec_deleted = true;
    lv_mem_free(timer);
}

void lv_timer_pause(lv_timer_t *timer)
{
    timer->paused = 1;
}

void lv_timer_resume(lv_timer_t *timer)
{
    timer->paused = 0;
}

void lv_timer_set_cb(lv_timer_t *timer, lv_timer_cb_t timer_cb)
{
    timer->timer_cb = timer_cb;
}

void lv_timer_set_period(lv_timer_t *timer, uint32_t period)
{
    timer->period = period;
}

void lv_timer_ready(lv_timer_t *timer)
{
    timer->last_run = lv_tick_get() - timer->period - 1;
}

void lv_timer_set_repeat_count(lv_timer_t *timer, int32_t repeat_count)
{
    timer->repeat_count = repeat_count;
}

void lv_timer_reset(lv_timer_t *timer)
{
    timer->last_run = lv_tick_get();
}

void lv_timer_enable(bool en)
{
    timer_state.enabled = en;
}

uint8_t lv_timer_get_idle(void)
{
    return 0;
}

lv_timer_t *lv_timer_get_next(lv_timer_t *timer)
{
    if (timer == NULL)
        return (lv_timer_t *)_lv_ll_get_head(&timer_state.timer_ll);
    return (lv_timer_t *)_lv_ll_get_next(&timer_state.timer_ll, timer);
}

/* Free every timer (lv_deinit). */
void _lv_timer_core_deinit(void)
{
    if (timer_state.initialized)
        _lv_ll_clear(&timer_state.timer_ll);
    timer_state.initialized = false;
}
