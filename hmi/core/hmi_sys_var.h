/**
 * @file hmi_sys_var.h
 * The system variables `sys.*`: finder 2 of the interpreter. Most are the fields of the system
 * configuration, the rest values of their own that a getter refreshes at every read (touch point,
 * random number, player state, clock). Setters apply what a script assigned (backlight, input, volume,
 * page, playback). Under the global HMI lock.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "hmi/c_parser/c_parser.h"

/** The finder's id with the interpreter. */
#define HMI_SYS_VAR_FIND_ID 2
/** Rows of the table. */
#define HMI_SYS_VAR_NUM 21

/** One system variable. */
typedef struct {
    u8 ro;            /**< 1: scripts may not assign it */
    u8 type;          /**< value type 0..5 of c_parser_val_t */
    const char *name; /**< without the "sys." prefix */
    void *var;        /**< the storage, an atomic of the type's width */
    i32 min, max;     /**< a range applies when either is not 0 */
    void (*on_set)(void);
    void (*on_get)(void);
} hmi_sys_var_t;

/** Register finder 2 (a second registration is refused by the interpreter and not looked at). */
void hmi_sys_var_init(void);
/** Resolve "sys.<name>": 0 and out filled (getter run first), or -1. `index` is not used. */
i32 hmi_sys_var_find(const char *name, i32 index, c_parser_val_t *out);
/** Store through a cookie of hmi_sys_var_find, within the range; the setter runs. 0, or -1 when the
 * value was brought into range. */
i32 hmi_sys_var_set(i32 value, void *cookie);
/** The range of `sys.rand` ("randset"): the smaller and the larger of a and b. */
void hmi_sys_var_rand_range(i32 a, i32 b);
