/**
 * @file lv_hal_tick.cpp
 * The tick: a steady clock, replaceable by tests, plus what lv_tick_inc added.
 */
#include "lv_hal_tick.h"

#include <atomic>
#include <chrono>

static struct {
    std::atomic<lv_tick_source_t> source;
    std::atomic<uint32_t> inc;
} tick_state;

/* ms of the steady clock since its first reading. */
static uint32_t steady_ms(void)
{
    static const auto start = std::chrono::steady_clock::now();
    auto d = std::chrono::steady_clock::now() - start;
    return (uint32_t)std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

void lv_tick_inc(uint32_t tick_period)
{
    tick_state.inc += tick_period;
}

uint32_t lv_tick_get(void)
{
    lv_tick_source_t src = tick_state.source.load();
    uint32_t base = src ? src() : steady_ms();
    return base + tick_state.inc.load();
}

uint32_t lv_tick_elaps(uint32_t prev_tick)
{
    return lv_tick_get() - prev_tick;
}

void lv_tick_set_source(lv_tick_source_t source)
{
    tick_state.source = source;
}
