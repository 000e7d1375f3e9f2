// Timers and animations on the fake clock.
#include "lv_test_env.h"

namespace {

using lvtest::fake_ms;
using lvtest::LvEnv;

// Runs LVGL timers and animations against a clock that moves only when a test moves it, so due
// times can be checked to the millisecond. Timer tests either add to fake_ms and call
// lv_timer_handler themselves or let run do the stepping. Callbacks are plain functions or lambdas
// without captures, so they report through user_data, statics or the file-level g_value and
// g_alog. These outlive a single test, so tests that count in them reset them first. Path
// functions and the speed conversion are called directly, without starting an animation.
class LvTimer : public LvEnv {
  protected:
    // user_data must point to an int that outlives the timer. The tests pass a local counter, so
    // their timers have to be gone before the function returns.
    static void count_cb(lv_timer_t *t)
    {
        ++*(int *)t->user_data;
    }
};

TEST_F(LvTimer, PeriodAndTimeToNext)
{
    int runs = 0;
    lv_timer_t *t = lv_timer_create(count_cb, 100, &runs);
    // 99 of 100 ms is not yet due; the next millisecond makes the elapsed time equal to the
    // period, which is enough.
    fake_ms += 99;
    lv_timer_handler();
    EXPECT_EQ(runs, 0);
    fake_ms += 1;
    lv_timer_handler();
    EXPECT_EQ(runs, 1);
    fake_ms += 40;
    /* Another timer with a shorter period decides the time to the next run. */
    lv_timer_handler();
    lv_timer_t *u = lv_timer_create(count_cb, 10, &runs);
    // t has 60 ms left after the 40 that passed, so it cannot bring the result down to 10; the new
    // timer does.
    EXPECT_LE(lv_timer_handler(), 10u);
    lv_timer_del(u);
    lv_timer_del(t);
}

TEST_F(LvTimer, NoTimerReadyWhenAllArePaused)
{
    // Walks the whole list, because timers created by the environment would also give a finite
    // waiting time.
    for (lv_timer_t *i = lv_timer_get_next(nullptr); i; i = lv_timer_get_next(i))
        lv_timer_pause(i);
    EXPECT_EQ(lv_timer_handler(), LV_NO_TIMER_READY);
}

TEST_F(LvTimer, RepeatCountDeletesAfterTheLastRun)
{
    int runs = 0;
    lv_timer_t *t = lv_timer_create(count_cb, 10, &runs);
    // Each run uses up one count and the timer is deleted when none are left. After that t
    // dangles, so the loop below only compares the pointer and never follows it.
    lv_timer_set_repeat_count(t, 3);
    run(200);
    EXPECT_EQ(runs, 3);
    for (lv_timer_t *i = lv_timer_get_next(nullptr); i; i = lv_timer_get_next(i))
        EXPECT_NE(i, t);
}

TEST_F(LvTimer, PauseResumeResetReady)
{
    int runs = 0;
    lv_timer_t *t = lv_timer_create(count_cb, 100, &runs);
    // Pausing does not stop the elapsed time from growing. After 300 ms the 100 ms timer is
    // overdue, so it runs in the first pass after the resume.
    lv_timer_pause(t);
    run(300);
    EXPECT_EQ(runs, 0);
    lv_timer_resume(t);
    lv_timer_handler();
    EXPECT_EQ(runs, 1); /* overdue: runs at once */
    fake_ms += 60;
    // Since the last run 120 ms will have passed, but only 60 since this reset, so the timer is
    // not due.
    lv_timer_reset(t);
    fake_ms += 60;
    lv_timer_handler();
    EXPECT_EQ(runs, 1); /* the reset restarted the period */
    // Makes the timer due without moving the clock.
    lv_timer_ready(t);
    lv_timer_handler();
    EXPECT_EQ(runs, 2);
    // The new period counts from the last run, so 20 ms later the timer is due again.
    lv_timer_set_period(t, 20);
    fake_ms += 20;
    lv_timer_handler();
    EXPECT_EQ(runs, 3);
    lv_timer_del(t);
}

// runs tells the callbacks apart: the first adds 1 and the timer it creates adds 100, so 101 means
// that each ran once.
struct Juggle {
    int runs = 0;
    lv_timer_t *other = nullptr;
    lv_timer_t *created = nullptr;
};

TEST_F(LvTimer, CallbacksCreateAndDeleteTimersTheirOwnIncluded)
{
    static Juggle j;
    j = Juggle{};
    // Due at the same moment as self. The test relies on self, created later, running first and
    // deleting this one before its turn.
    j.other = lv_timer_create([](lv_timer_t *) { ADD_FAILURE() << "deleted timer ran"; }, 10, nullptr);
    lv_timer_t *self = lv_timer_create(
        [](lv_timer_t *t) {
            j.runs++;
            lv_timer_del(j.other);
            j.created = lv_timer_create([](lv_timer_t *) { j.runs += 100; }, 10, nullptr);
            lv_timer_set_repeat_count(j.created, 1);
            // Last in the callback, because t must not be used once it is deleted. The handler has
            // to continue although the current timer, another one and the list itself have changed
            // under it.
            lv_timer_del(t);
        },
        10, nullptr);
    ASSERT_NE(self, nullptr);
    fake_ms += 10;
    lv_timer_handler();
    // The timer created in that pass has just begun its 10 ms, so it adds its 100 only in the next
    // pass.
    EXPECT_EQ(j.runs, 1);
    fake_ms += 10;
    lv_timer_handler();
    EXPECT_EQ(j.runs, 101);
}

TEST_F(LvTimer, BasicTimerAndAsyncCall)
{
    lv_timer_t *t = lv_timer_create_basic();
    // -1 stands for endless repeats. The timer starts paused and without a callback, so it does
    // nothing until both are changed.
    EXPECT_EQ(t->repeat_count, -1);
    EXPECT_EQ(t->timer_cb, nullptr);
    EXPECT_EQ(t->paused, 1u);
    static int basic_runs;
    basic_runs = 0;
    lv_timer_set_cb(t, [](lv_timer_t *) { basic_runs++; });
    run(600);
    EXPECT_EQ(basic_runs, 0);
    lv_timer_resume(t);
    run(500);
    EXPECT_EQ(basic_runs, 1);
    static int calls = 0;
    calls = 0;
    lv_async_call([](void *) { calls++; }, nullptr);
    // The clock stands still, so the call has to run without waiting, and the second pass shows
    // that it does not repeat.
    lv_timer_handler();
    lv_timer_handler();
    EXPECT_EQ(calls, 1);
    lv_timer_del(t);
}

class LvAnim : public LvEnv {};

int32_t g_value;
// Ignores the variable, so animations of different variables all write g_value. Its address also
// matters: together with the variable it identifies an animation for lv_anim_get and lv_anim_del.
void set_value(void *, int32_t v)
{
    g_value = v;
}

struct PathCase {
    const char *name;
    lv_anim_path_cb_t path;
};

TEST_F(LvAnim, PathsRunFromStartToEnd)
{
    const PathCase cases[] = {{"linear", lv_anim_path_linear},       {"ease_in", lv_anim_path_ease_in},
                              {"ease_out", lv_anim_path_ease_out},   {"ease_in_out", lv_anim_path_ease_in_out},
                              {"overshoot", lv_anim_path_overshoot}, {"bounce", lv_anim_path_bounce}};
    for (const auto &c : cases) {
        lv_anim_t a;
        lv_anim_init(&a);
        // Start, end, duration and elapsed time are filled in by hand, and the path is then called
        // as a pure function of them.
        a.start_value = 0;
        a.end_value = 1000;
        a.time = 1000;
        std::vector<int32_t> v;
        // Samples 21 points, both ends included. The end points must be exact, since an animation
        // finishes on the last value the path returns.
        for (int32_t t = 0; t <= 1000; t += 50) {
            a.act_time = t;
            v.push_back(c.path(&a));
        }
        EXPECT_EQ(v.front(), 0) << c.name;
        EXPECT_EQ(v.back(), 1000) << c.name;
        int32_t mx = *std::max_element(v.begin(), v.end());
        if (std::string(c.name) == "overshoot")
            EXPECT_GT(mx, 1000) << c.name;
        else
            EXPECT_LE(mx, 1000) << c.name;
        /* Quarter-way values tell the curves apart. */
        a.act_time = 250;
        // Linear gives 1000 * 250 / 1000 = 250. A slow start must still be below 150 and a fast
        // one already above 400.
        int32_t q = c.path(&a);
        if (std::string(c.name) == "linear") {
            EXPECT_EQ(q, 250);
        }
        if (std::string(c.name) == "ease_in") {
            EXPECT_LT(q, 150);
        }
        if (std::string(c.name) == "ease_out") {
            EXPECT_GT(q, 400);
        }
        if (std::string(c.name) == "bounce") {
            /* After the first fall it rises again, then returns. */
            a.act_time = 400;
            // The comparison with before + 1 accepts equality: at 510 the value may be no further
            // along than it was at 400.
            int32_t before = c.path(&a);
            a.act_time = 510;
            int32_t bounce = c.path(&a);
            EXPECT_LT(bounce, before + 1) << "bounce must come back up from the end value";
        }
    }
    /* The easing curves never step back, whichever way the values run. */
    for (const auto &c : cases) {
        // These two move backwards by design: one passes the end value and returns, the other
        // bounces off it.
        if (std::string(c.name) == "overshoot" || std::string(c.name) == "bounce")
            continue;
        // One falling range and one that crosses zero, to catch rounding that differs by direction
        // or sign.
        for (const auto &range : {std::pair{480, 0}, std::pair{-80, 100}}) {
            lv_anim_t a;
            lv_anim_init(&a);
            a.start_value = range.first;
            a.end_value = range.second;
            a.time = 600;
            int32_t last = range.first;
            for (int32_t t = 0; t <= 600; t++) {
                a.act_time = t;
                const int32_t v = c.path(&a);
                // Equal neighbours are allowed, as -80 to 100 has 180 steps spread over 600 ms.
                EXPECT_TRUE(range.second < range.first ? v <= last : v >= last) << c.name << " at " << t;
                last = v;
            }
        }
    }
    lv_anim_t s;
    lv_anim_init(&s);
    s.start_value = 1;
    s.end_value = 9;
    s.time = 100;
    // The step path holds the start value up to the last millisecond and jumps when the full time
    // is reached.
    s.act_time = 99;
    EXPECT_EQ(lv_anim_path_step(&s), 1);
    s.act_time = 100;
    EXPECT_EQ(lv_anim_path_step(&s), 9);
}

struct AnimLog {
    int starts = 0;
    int readies = 0;
    int32_t value_at_start = -1;
};
AnimLog g_alog;

TEST_F(LvAnim, StartValueEarlyStartCbAtFirstStepReadyAtEnd)
{
    g_alog = AnimLog{};
    // -1 lies outside 10 to 110, so a start value that was never applied would be noticed.
    g_value = -1;
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, &g_value);
    lv_anim_set_exec_cb(&a, set_value);
    lv_anim_set_values(&a, 10, 110);
    lv_anim_set_time(&a, 100);
    lv_anim_set_delay(&a, 50);
    lv_anim_set_start_cb(&a, [](lv_anim_t *) {
        g_alog.starts++;
        g_alog.value_at_start = g_value;
    });
    lv_anim_set_ready_cb(&a, [](lv_anim_t *) { g_alog.readies++; });
    lv_anim_start(&a);
    EXPECT_EQ(g_value, 10); /* applied at once */
    EXPECT_EQ(g_alog.starts, 0);
    EXPECT_EQ(lv_anim_count_running(), 1);
    run(30);
    EXPECT_EQ(g_alog.starts, 0); /* still in the delay */
    // 90 ms in total is past the 50 ms delay. The start callback sees 10, which shows that it runs
    // before the first step moves the value.
    run(60);
    EXPECT_EQ(g_alog.starts, 1);
    EXPECT_EQ(g_alog.value_at_start, 10);
    // Delay and duration add up to 150 ms, well within the 290 that have passed, so the animation
    // has ended and left the list.
    run(200);
    EXPECT_EQ(g_value, 110);
    EXPECT_EQ(g_alog.readies, 1);
    EXPECT_EQ(lv_anim_count_running(), 0);
}

TEST_F(LvAnim, SameVarAndExecCbReplacesTheRunningOne)
{
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, &g_value);
    lv_anim_set_exec_cb(&a, set_value);
    lv_anim_set_values(&a, 0, 100);
    lv_anim_start(&a);
    // lv_anim_start copies the descriptor, so the same local can be changed and started again.
    // Variable and setter match the running animation, which is therefore replaced rather than
    // joined.
    lv_anim_set_values(&a, 500, 600);
    lv_anim_start(&a);
    EXPECT_EQ(lv_anim_count_running(), 1);
    EXPECT_EQ(lv_anim_get(&g_value, set_value)->start_value, 500);
    // Only its address is used, as a second identity; set_value never touches the variable.
    int other;
    lv_anim_set_var(&a, &other);
    lv_anim_start(&a);
    EXPECT_EQ(lv_anim_count_running(), 2);
    // A null setter matches any animation of the variable.
    EXPECT_TRUE(lv_anim_del(&g_value, nullptr));
    EXPECT_EQ(lv_anim_count_running(), 1);
    lv_anim_del_all();
    EXPECT_EQ(lv_anim_count_running(), 0);
}

TEST_F(LvAnim, ZeroTimeEndsOneStepLater)
{
    g_alog = AnimLog{};
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, &g_value);
    lv_anim_set_exec_cb(&a, set_value);
    lv_anim_set_values(&a, 1, 2);
    lv_anim_set_time(&a, 0);
    lv_anim_set_ready_cb(&a, [](lv_anim_t *) { g_alog.readies++; });
    lv_anim_start(&a);
    // The start value is applied inside lv_anim_start, but the end value and the ready callback
    // wait for the next step, so the caller is never called back before the start returns.
    EXPECT_EQ(g_value, 1);
    EXPECT_EQ(g_alog.readies, 0);
    run(LV_DISP_DEF_REFR_PERIOD);
    EXPECT_EQ(g_value, 2);
    EXPECT_EQ(g_alog.readies, 1);
}

TEST_F(LvAnim, DeleteInsideTheAnimationTimerIsSafe)
{
    static int other_var;
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, &g_value);
    lv_anim_set_values(&a, 0, 100);
    lv_anim_set_time(&a, 100);
    // Deletes another animation and then its own while the animation timer is walking the list, so
    // the walk must not rely on either entry afterwards.
    lv_anim_set_exec_cb(&a, [](void *var, int32_t) {
        lv_anim_del(&other_var, nullptr);
        lv_anim_del(var, nullptr);
    });
    // With early apply on, lv_anim_start would call this setter straight away and the deletion
    // would happen outside the timer.
    lv_anim_set_early_apply(&a, false);
    lv_anim_start(&a);
    lv_anim_set_var(&a, &other_var);
    lv_anim_set_exec_cb(&a, set_value);
    lv_anim_start(&a);
    EXPECT_EQ(lv_anim_count_running(), 2);
    run(60);
    EXPECT_EQ(lv_anim_count_running(), 0);
}

// A ready callback deleting every animation of its variable (no exec callback): the one that ends and a
// longer one of another setter go, another variable's stays.
TEST_F(LvAnim, DeleteAllOfAVariableFromAReadyCallback)
{
    // Used for its address: it gives the third animation a variable of its own.
    static int other_var;
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, &g_value);
    lv_anim_set_exec_cb(&a, set_value);
    lv_anim_set_values(&a, 0, 10);
    lv_anim_set_time(&a, 60);
    // By now the longer animation of the same variable is still running, so the deletion has
    // something to find and returns true.
    lv_anim_set_ready_cb(&a, [](lv_anim_t *r) { EXPECT_TRUE(lv_anim_del(r->var, nullptr)); });
    lv_anim_start(&a);
    // A different setter keeps this animation from replacing the first one, although the variable
    // is the same.
    lv_anim_set_exec_cb(&a, [](void *, int32_t) {});
    lv_anim_set_time(&a, 300);
    lv_anim_set_ready_cb(&a, nullptr);
    lv_anim_start(&a);
    lv_anim_set_var(&a, &other_var);
    lv_anim_start(&a);
    EXPECT_EQ(lv_anim_count_running(), 3);
    run(90);
    EXPECT_EQ(g_value, 10);
    EXPECT_EQ(lv_anim_get(&g_value, nullptr), nullptr);
    EXPECT_NE(lv_anim_get(&other_var, nullptr), nullptr);
    EXPECT_EQ(lv_anim_count_running(), 1);
    lv_anim_del(&other_var, nullptr);
}

TEST_F(LvAnim, RepeatAndPlayback)
{
    static std::vector<int32_t> ends;
    ends.clear();
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, &g_value);
    lv_anim_set_exec_cb(&a, set_value);
    lv_anim_set_values(&a, 0, 10);
    lv_anim_set_time(&a, 60);
    lv_anim_set_playback_time(&a, 60);
    lv_anim_set_repeat_count(&a, 2);
    lv_anim_set_ready_cb(&a, [](lv_anim_t *) { ends.push_back(g_value); });
    lv_anim_start(&a);
    // Two rounds of 60 ms forward and 60 ms back take 240 ms. The ready callback comes once, after
    // the last way back, so the only recorded value is 0.
    run(1000);
    EXPECT_EQ(ends, (std::vector<int32_t>{0}));
    lv_anim_set_repeat_count(&a, LV_ANIM_REPEAT_INFINITE);
    lv_anim_start(&a);
    run(1000);
    EXPECT_EQ(lv_anim_count_running(), 1);
    // An endless animation never leaves the list by itself, so it is removed here.
    lv_anim_del(&g_value, set_value);
}

TEST(LvAnimSpeed, SpeedToTimeIsTheDistanceInMsAtLeastOne)
{
    struct row {
        uint32_t speed;
        int32_t start, end;
        uint32_t ms;
    };
    // The time is distance * 1000 / speed, rounded down: 300 * 1000 / 7 gives 42857 in both
    // directions. Results below 1 become 1, as for equal ends, and speed 0 counts as 1. The last
    // row has a distance of 4294967295, whose product exceeds 32 bits, so the result is capped at
    // UINT32_MAX.
    const row rows[] = {
        {100, 0, 100, 1000},       {1000, 5, 5, 1},          {100000, 0, 1, 1}, {7, 0, 300, 42857},
        {7, 300, 0, 42857},        {3, -1, 1, 666},          {0, 0, 10, 10000}, {50, 200, -100, 6000},
        {1, INT32_MIN, INT32_MAX, UINT32_MAX},
    };
    for (const row &r : rows) {
        EXPECT_EQ(lv_anim_speed_to_time(r.speed, r.start, r.end), r.ms) << r.speed << " " << r.start << " " << r.end;
    }
}

} // namespace
