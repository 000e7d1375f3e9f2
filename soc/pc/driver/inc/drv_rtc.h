/**
 * @file drv_rtc.h
 * The real-time clock device record.
 */
#pragma once

#include <ctime>

#include "components/utilities/qel_def.h"

typedef struct drv_rtc drv_rtc_t;

typedef struct {
    int (*set)(drv_rtc_t *r, const struct tm *time);
    int (*get)(drv_rtc_t *r, struct tm *out);
} drv_rtc_ops_t;

struct drv_rtc {
    const drv_rtc_ops_t *ops;
};
