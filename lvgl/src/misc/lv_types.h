/**
 * @file lv_types.h
 * Basic types shared by every module.
 */
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

/** Result of a function that may delete the object it works on. */
enum {
    LV_RES_INV = 0, /**< the object was deleted or the action failed */
    LV_RES_OK,      /**< the object is still valid */
};
typedef uint8_t lv_res_t;

typedef uintptr_t lv_uintptr_t;

#define LV_UNUSED(x) ((void)x)
#define _LV_CONCAT(x, y) x##y
#define _LV_CONCAT3(x, y, z) x##y##z
