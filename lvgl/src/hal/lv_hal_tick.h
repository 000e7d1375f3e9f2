/**
 * @file lv_hal_tick.h
 * The millisecond tick, read from a steady clock that can be replaced.
 */
#pragma once

#include <stdint.h>
#include "lv_conf.h"

/** A clock in ms. */
typedef uint32_t (*lv_tick_source_t)(void);

/** Advance the tick by tick_period ms (added to the clock's reading). */
void lv_tick_inc(uint32_t tick_period);
/** ms since start. */
uint32_t lv_tick_get(void);
/** ms elapsed since prev_tick (wrap-around safe). */
uint32_t lv_tick_elaps(uint32_t prev_tick);
/** Read the tick from source (null: the steady clock again); tests drive time this way. */
void lv_tick_set_source(lv_tick_source_t source);
