/**
 * @file lv_anim.cpp
 * Animations, stepped by one timer at the refresh period. Each step runs every animation once (a round flag
 * marks the ones done), starting over from the head when a callback changed the list.
 */
#include "lv_anim.h"

#include "lv_ll.h"
#include "lv_math.h"
#include "lv_mem.h"
#include "lv_timer.h"
#include "../hal/lv_hal_tick.h"

#define LV_ANIM_TIMER_PERIOD LV_DISP_DEF_REFR_PERIOD

static struct {
    lv_ll_t anim_ll;
    lv_timer_t *timer;
    uint32_t last_timer_run;
    bool list_changed;
    bool run_round;
    lv_anim_t *exec_anim; /* the animation whose callbacks run */
    bool exec_deleted;    /* exec_anim was deleted meanwhile: freed when its step ends */
    bool initialized;
    bool running; /* a step is in progress: a nested step (lv_refr_now from a callback) does nothing */
} anim_state;

static void anim_timer(lv_timer_t *param);

/* Pause the timer when nothing is animated. */
static void mark_list_change(void)
{
    anim_state.list_changed = true;
    if (anim_state.timer == NULL)
        return;
    if (_lv_ll_get_head(&anim_state.anim_ll) == NULL)
        lv_timer_pause(anim_state.timer);
    else
        lv_timer_resume(anim_state.timer);
}

void _lv_anim_core_init(void)
{
    if (anim_state.initialized)
        return;
    _lv_ll_init(&anim_state.anim_ll, sizeof(lv_anim_t));
    anim_state.timer = lv_timer_create(anim_timer, LV_ANIM_TIMER_PERIOD, NULL);
    anim_state.initialized = true;
    mark_list_change();
}

void _lv_anim_core_deinit(void)
{
    if (!anim_state.initialized)
        return;
    _lv_ll_clear(&anim_state.anim_ll);
    anim_state.timer = NULL; /* freed with the timers */
    anim_state.initialized = false;
}

void lv_anim_init(lv_anim_t *a)
{
    lv_memset_00(a, sizeof(lv_anim_t));
    a->time = 500;
    a->start_value = 0;
    a->end_value = 100;
    a->repeat_cnt = 1;
    a->path_cb = lv_anim_path_linear;
    a->early_apply = 1;
}

lv_anim_t *lv_anim_start(const lv_anim_t *a)
{
    if (!anim_state.initialized)
        _lv_anim_core_init();
    if (a->exec_cb != NULL)
        lv_anim_del(a->var, a->exec_cb);
    /* The timer did not run while the list was empty: measure from now. */
    if (_lv_ll_is_empty(&anim_state.anim_ll))
        anim_state.last_timer_run = lv_tick_get();
    lv_anim_t *n = (lv_anim_t *)_lv_ll_ins_head(&anim_state.anim_ll);
    if (n == NULL)
        return NULL;
    *n = *a;
    if (a->var == a)
        n->var = n;
    n->run_round = anim_state.run_round;
    n->time_orig = a->time;
    n->start_cb_called = 0;
    n->playback_now = 0;
    if (n->path_cb == NULL)
        n->path_cb = lv_anim_path_linear;
    if (n->early_apply) {
        if (n->get_value_cb) {
            int32_t ofs = n->get_value_cb(n);
            n->start_value += ofs;
            n->end_value += ofs;
        }
        n->current_value = n->start_value;
        if (n->exec_cb && n->var)
            n->exec_cb(n->var, n->start_value);
    }
    mark_list_change();
    return n;
}

/* Unlink an animation; free it unless its step is still running. */
static void anim_remove(lv_anim_t *a)
{
    _lv_ll_remove(&anim_state.anim_ll, a);
    if (a == anim_state.exec_anim)
        anim_state.exec_deleted = true;
    else
        lv_mem_free(a);
    mark_list_change();
}

bool lv_anim_del(void *var, lv_anim_exec_xcb_t exec_cb)
{
    if (!anim_state.initialized)
        return false;
    bool deleted = false;
    lv_anim_t *a = (lv_anim_t *)_lv_ll_get_head(&anim_state.anim_ll);
    while (a != NULL) {
        lv_anim_t *next = (lv_anim_t *)_lv_ll_get_next(&anim_state.anim_ll, a);
        if ((a->var == var || var == NULL) && (a->exec_cb == exec_cb || exec_cb == NULL)) {
            anim_remove(a);
            deleted = true;
        }
        a = next;
    }
    return deleted;
}

void lv_anim_del_all(void)
{
    lv_anim_del(NULL, NULL);
}

lv_anim_t *lv_anim_get(void *var, lv_anim_exec_xcb_t exec_cb)
{
    if (!anim_state.initialized)
        return NULL;
    lv_anim_t *a;
    _LV_LL_READ(&anim_state.anim_ll, a)
    {
        if (a->var == var && (a->exec_cb == exec_cb || exec_cb == NULL))
            return a;
    }
    return NULL;
}

uint16_t lv_anim_count_running(void)
{
    if (!anim_state.initialized)
        return 0;
    return (uint16_t)_lv_ll_get_len(&anim_state.anim_ll);
}

uint32_t lv_anim_speed_to_time(uint32_t speed, int32_t start, int32_t end)
{
    /* 8.2 divides by the speed as it is; a speed of 0 counts as 1 here. */
    if (speed == 0)
        speed = 1;
    uint64_t d = (uint64_t)LV_ABS((int64_t)start - (int64_t)end);
    uint64_t time = (d * 1000) / speed;
    if (time == 0)
        time = 1;
    return time > UINT32_MAX ? UINT32_MAX : (uint32_t)time;
}

void lv_anim_refr_now(void)
{
    if (anim_state.initialized)
        anim_timer(NULL);
}

/* The animation reached its end: repeat, play back or finish. */
static void anim_ready_handler(lv_anim_t *a)
{
    if (a->playback_now == 0 && a->repeat_cnt > 0 && a->repeat_cnt != LV_ANIM_REPEAT_INFINITE)
        a->repeat_cnt--;
    if (a->repeat_cnt == 0 && (a->playback_time == 0 || a->playback_now == 1)) {
        _lv_ll_remove(&anim_state.anim_ll, a);
        mark_list_change();
        /* Deleting it again from the ready callback must not free it twice. */
        anim_state.exec_anim = a;
        anim_state.exec_deleted = true;
        if (a->ready_cb)
            a->ready_cb(a);
        return;
    }
    a->act_time = -(int32_t)a->repeat_delay;
    if (a->playback_time != 0) {
        if (a->playback_now == 0)
            a->act_time = -(int32_t)a->playback_delay;
        a->playback_now = a->playback_now == 0 ? 1 : 0;
        int32_t tmp = a->start_value;
        a->start_value = a->end_value;
        a->end_value = tmp;
        a->time = a->playback_now ? (int32_t)a->playback_time : a->time_orig;
    }
}

/* One step of one animation. */
static void anim_step(lv_anim_t *a, uint32_t elaps)
{
    int32_t new_act_time = a->act_time + (int32_t)elaps;
    if (!a->start_cb_called && a->act_time <= 0 && new_act_time >= 0) {
        if (a->early_apply == 0 && a->get_value_cb) {
            int32_t ofs = a->get_value_cb(a);
            a->start_value += ofs;
            a->end_value += ofs;
        }
        a->start_cb_called = 1;
        if (a->start_cb)
            a->start_cb(a);
        if (anim_state.exec_deleted)
            return;
    }
    a->act_time = new_act_time;
    if (a->act_time < 0)
        return;
    if (a->act_time > a->time)
        a->act_time = a->time;
    int32_t v = a->path_cb(a);
    if (v != a->current_value) {
        a->current_value = v;
        if (a->exec_cb)
            a->exec_cb(a->var, v);
        if (anim_state.exec_deleted)
            return;
    }
    if (a->act_time >= a->time)
        anim_ready_handler(a);
}

static void anim_timer(lv_timer_t *param)
{
    (void)param;
    if (anim_state.running)
        return;
    anim_state.running = true;
    uint32_t elaps = lv_tick_elaps(anim_state.last_timer_run);
    anim_state.run_round = !anim_state.run_round;
    lv_anim_t *a = (lv_anim_t *)_lv_ll_get_head(&anim_state.anim_ll);
    while (a != NULL) {
        anim_state.list_changed = false;
        if (a->run_round != anim_state.run_round) {
            a->run_round = anim_state.run_round;
            anim_state.exec_anim = a;
            anim_state.exec_deleted = false;
            anim_step(a, elaps);
            anim_state.exec_anim = NULL;
            if (anim_state.exec_deleted)
                lv_mem_free(a);
        }
        if (anim_state.list_changed)
            a = (lv_anim_t *)_lv_ll_get_head(&anim_state.anim_ll);
        else
            a = (lv_anim_t *)_lv_ll_get_next(&anim_state.anim_ll, a);
    }
    anim_state.last_timer_run = lv_tick_get();
    anim_state.running = false;
}

/* Paths: the value at the current time. t runs 0..LV_BEZIER_VAL_MAX over the duration. */

static int32_t path_t(const lv_anim_t *a)
{
    return lv_map(a->act_time, 0, a->time, 0, LV_BEZIER_VAL_MAX);
}

static int32_t path_value(const lv_anim_t *a, int32_t step)
{
    int64_t v = ((int64_t)step * ((int64_t)a->end_value - a->start_value)) >> LV_BEZIER_VAL_SHIFT;
    return (int32_t)(v + a->start_value);
}

int32_t lv_anim_path_linear(const lv_anim_t *a)
{
    int32_t step = lv_map(a->act_time, 0, a->time, 0, LV_ANIM_RESOLUTION);
    int64_t v = ((int64_t)step * ((int64_t)a->end_value - a->start_value)) >> LV_ANIM_RES_SHIFT;
    return (int32_t)(v + a->start_value);
}

int32_t lv_anim_path_ease_in(const lv_anim_t *a)
{
    return path_value(a, (int32_t)lv_bezier3((uint32_t)path_t(a), 0, 50, 100, LV_BEZIER_VAL_MAX));
}

int32_t lv_anim_path_ease_out(const lv_anim_t *a)
{
    return path_value(a, (int32_t)lv_bezier3((uint32_t)path_t(a), 0, 900, 950, LV_BEZIER_VAL_MAX));
}

int32_t lv_anim_path_ease_in_out(const lv_anim_t *a)
{
    return path_value(a, (int32_t)lv_bezier3((uint32_t)path_t(a), 0, 50, 952, LV_BEZIER_VAL_MAX));
}

int32_t lv_anim_path_overshoot(const lv_anim_t *a)
{
    return path_value(a, (int32_t)lv_bezier3((uint32_t)path_t(a), 0, 1000, 1300, LV_BEZIER_VAL_MAX));
}

/* A fall to the end value, then two bounces of 1/20 and 1/40 of the distance. */
int32_t lv_anim_path_bounce(const lv_anim_t *a)
{
    struct phase_t {
        int32_t from;  /* start of the phase in t */
        int32_t speed; /* t scale within the phase */
        int32_t div;   /* height of the bounce as a fraction of the distance */
        bool rising;
    };
    static constexpr phase_t phases[] = {
        {0, 0, 1, false}, {408, 5, 20, true}, {614, 5, 20, false}, {819, 10, 40, true}, {921, 10, 40, false}};
    int32_t t = path_t(a);
    int32_t diff = a->end_value - a->start_value;
    int p = 0;
    for (int i = 4; i > 0; i--) {
        if (t >= phases[i].from) {
            p = i;
            break;
        }
    }
    if (p == 0) {
        t = (t * 2500) >> LV_BEZIER_VAL_SHIFT;
    } else {
        t = (t - phases[p].from) * phases[p].speed;
        if (phases[p].rising)
            t = LV_BEZIER_VAL_MAX - t;
        diff /= phases[p].div;
    }
    t = LV_CLAMP(0, t, LV_BEZIER_VAL_MAX);
    int32_t step = (int32_t)lv_bezier3((uint32_t)t, LV_BEZIER_VAL_MAX, 800, 500, 0);
    int64_t v = ((int64_t)step * diff) >> LV_BEZIER_VAL_SHIFT;
    return (int32_t)(a->end_value - v);
}

int32_t lv_anim_path_step(const lv_anim_t *a)
{
    return a->act_time >= a->time ? a->end_value : a->start_value;
}
