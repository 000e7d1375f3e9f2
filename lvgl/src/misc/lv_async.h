/**
 * @file lv_async.h
 * Calling a function once at the next timer handler.
 */
#pragma once

#include "lv_types.h"

typedef void (*lv_async_cb_t)(void *);

/** Call async_xcb(user_data) at the next lv_timer_handler; LV_RES_INV when out of memory. */
lv_res_t lv_async_call(lv_async_cb_t async_xcb, void *user_data);
