/**
 * @file lv_switch.h
 * The switch's instance layout. The switch widget itself is built on it by its own class.
 */
#pragma once

#include <stdint.h>
#include "lv_conf.h"
#include "../core/lv_obj.h"

/** Extra pixels around the knob that the switch redraws, for the knob's anti-aliased edge. */
#define _LV_SWITCH_KNOB_EXT_AREA_CORRECTION 2

typedef struct {
    lv_obj_t obj;
    int32_t anim_state; /**< the knob animation's state 0..256, -1 when no animation runs */
} lv_switch_t;
