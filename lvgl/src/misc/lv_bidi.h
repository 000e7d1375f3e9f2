/**
 * @file lv_bidi.h
 * Base direction of text and layout (bidirectional processing itself is off).
 */
#pragma once

#include <stdint.h>

enum {
    LV_BASE_DIR_LTR = 0x00,
    LV_BASE_DIR_RTL = 0x01,
    LV_BASE_DIR_AUTO = 0x02,
    LV_BASE_DIR_NEUTRAL = 0x20,
    LV_BASE_DIR_WEAK = 0x21,
};
typedef uint8_t lv_base_dir_t;
