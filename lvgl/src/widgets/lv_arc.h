/**
 * @file lv_arc.h
 * The arc's instance layout and class identity. The arc widget itself is built on these by its own class,
 * which the theme styles as an arc.
 */
#pragma once

#include <stdint.h>
#include "lv_conf.h"
#include "../core/lv_obj.h"

enum {
    LV_ARC_MODE_NORMAL,
    LV_ARC_MODE_SYMMETRICAL,
    LV_ARC_MODE_REVERSE,
};
typedef uint8_t lv_arc_mode_t;

/** The type of the DRAW_PART_BEGIN/END descriptors of an arc. */
typedef enum {
    LV_ARC_DRAW_PART_BACKGROUND, /**< the background arc */
    LV_ARC_DRAW_PART_FOREGROUND, /**< the indicator arc */
    LV_ARC_DRAW_PART_KNOB,       /**< the knob */
} lv_arc_draw_part_type_t;

typedef struct {
    lv_obj_t obj;
    uint16_t rotation; /**< degrees added to every angle */
    uint16_t indic_angle_start;
    uint16_t indic_angle_end;
    uint16_t bg_angle_start;
    uint16_t bg_angle_end;
    int16_t value;
    int16_t min_value;
    int16_t max_value;
    uint16_t dragging : 1;
    uint16_t type : 2;      /**< an lv_arc_mode_t */
    uint16_t min_close : 1; /**< the last drag was nearer the minimum */
    uint16_t chg_rate;      /**< most degrees per second a drag moves the value */
    uint32_t last_tick;
    int16_t last_angle;
} lv_arc_t;

/** The arc class: base lv_obj_class, editable, no default size. */
extern const lv_obj_class_t lv_arc_class;
