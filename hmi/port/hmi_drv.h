/**
 * @file hmi_drv.h
 * The driver start-up: registers this board's bindings in a fixed order. Also the three further
 * registries of the driver interface that no binding of this board fills.
 */
#pragma once

#include "components/utilities/qel_def.h"

/** One start-up step: 0 or an error code. */
typedef int (*hmi_drv_init_fn_t)(void);

/** Step indexes of the driver start-up. */
enum {
    HMI_DRV_STEP_OS = 0,
    HMI_DRV_STEP_MEM,
    HMI_DRV_STEP_FS,
    HMI_DRV_STEP_FLASH,
    HMI_DRV_STEP_PIC,
    HMI_DRV_STEP_PLAYER,
    HMI_DRV_STEP_AUDIO,
    HMI_DRV_STEP_VIDEO,
    HMI_DRV_STEP_LCD,
    HMI_DRV_STEP_BEEP,
    HMI_DRV_STEP_COUNT
};

/** Run the board's steps in order; the first failure is logged ("hmi_drv_init error : i = %d, res = %d")
 * and returned, except that video and LCD failures are ignored when the board has no frame buffer. */
int hmi_drv_init(void);
/** Stop the services the start-up began (media player, beep). Registrations stay. */
void hmi_drv_deinit(void);
/** The step runner of hmi_drv_init over any table of `count` steps (indexes as above). */
int hmi_drv_init_steps(const hmi_drv_init_fn_t *steps, u32 count);

/** Further registries: a single operation without argument, six operations, a single operation with
 * one argument. */
typedef struct {
    int (*run)(void);
} hmi_ext_a_ops_t;

typedef struct {
    int (*op[6])(void *arg);
} hmi_ext_b_ops_t;

typedef struct {
    int (*run)(void *arg);
} hmi_ext_c_ops_t;

int hmi_ext_a_register(const hmi_ext_a_ops_t *ops);
int hmi_ext_b_register(const hmi_ext_b_ops_t *ops);
int hmi_ext_c_register(const hmi_ext_c_ops_t *ops);
/** -1 while nothing is registered. */
int hmi_ext_a_run(void);
int hmi_ext_b_call(u32 index, void *arg);
int hmi_ext_c_run(void *arg);
