/**
 * @file lv_assert.h
 * Argument checks at the top of public functions.
 */
#pragma once

#include "lv_conf.h"
#include "lv_log.h"

/** Called when a check fails: the program cannot go on safely. */
void lv_assert_handler(const char *expr, const char *file, int line);

#define LV_ASSERT(expr)                                                                                                \
    do {                                                                                                               \
        if (!(expr))                                                                                                   \
            lv_assert_handler(#expr, __FILE__, __LINE__);                                                              \
    } while (0)
#define LV_ASSERT_MSG(expr, msg) LV_ASSERT(expr)
#define LV_ASSERT_NULL(p) LV_ASSERT((p) != NULL)
#define LV_ASSERT_MALLOC(p) LV_ASSERT((p) != NULL)
#define LV_ASSERT_MEM_INTEGRITY() ((void)0)
