/**
 * @file drv_beep.h
 * The beeper device record.
 */
#pragma once

#include "components/utilities/qel_def.h"

/* Callers drive a beeper through its ops table and pass the record itself to each operation. */
typedef struct drv_beep drv_beep_t;

typedef struct {
    void (*on)(drv_beep_t *b);
    void (*off)(drv_beep_t *b);
    void (*set)(drv_beep_t *b, u32 freq);
} drv_beep_ops_t;

struct drv_beep {
    const drv_beep_ops_t *ops;
};
