/**
 * @file lv_style.h
 * Styles: sets of property values, and the property ids.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "lv_types.h"
#include "lv_area.h"
#include "lv_color.h"
#include "lv_anim.h"
#include "lv_txt.h"
#include "lv_bidi.h"
#include "../font/lv_font.h"

/* Flags in the high bits of a property id. */
#define LV_STYLE_PROP_INHERIT (1 << 10)            /**< inherited from the parent when not set */
#define LV_STYLE_PROP_EXT_DRAW (1 << 11)           /**< changes the extra draw size */
#define LV_STYLE_PROP_LAYOUT_REFR (1 << 12)        /**< changes the layout of the object */
#define LV_STYLE_PROP_PARENT_LAYOUT_REFR (1 << 13) /**< changes the layout of the parent */
#define LV_STYLE_PROP_FILTER (1 << 14)             /**< goes through the colour filter */
#define LV_STYLE_PROP_ID_MASK (0x3FF)

#define LV_IMG_ZOOM_NONE 256

enum {
    LV_BLEND_MODE_NORMAL,
    LV_BLEND_MODE_ADDITIVE,
    LV_BLEND_MODE_SUBTRACTIVE,
    LV_BLEND_MODE_MULTIPLY,
};
typedef uint8_t lv_blend_mode_t;

enum {
    LV_TEXT_DECOR_NONE = 0x00,
    LV_TEXT_DECOR_UNDERLINE = 0x01,
    LV_TEXT_DECOR_STRIKETHROUGH = 0x02,
};
typedef uint8_t lv_text_decor_t;

enum {
    LV_BORDER_SIDE_NONE = 0x00,
    LV_BORDER_SIDE_BOTTOM = 0x01,
    LV_BORDER_SIDE_TOP = 0x02,
    LV_BORDER_SIDE_LEFT = 0x04,
    LV_BORDER_SIDE_RIGHT = 0x08,
    LV_BORDER_SIDE_FULL = 0x0F,
    LV_BORDER_SIDE_INTERNAL = 0x10, /**< only for the internal lines of tables and matrices */
};
typedef uint8_t lv_border_side_t;

enum {
    LV_GRAD_DIR_NONE,
    LV_GRAD_DIR_VER,
    LV_GRAD_DIR_HOR,
};
typedef uint8_t lv_grad_dir_t;

/** One property value. */
typedef union {
    int32_t num;
    const void *ptr;
    lv_color_t color;
} lv_style_value_t;

enum {
    LV_STYLE_PROP_INV = 0,

    LV_STYLE_WIDTH = 1 | LV_STYLE_PROP_LAYOUT_REFR,
    LV_STYLE_MIN_WIDTH = 2 | LV_STYLE_PROP_LAYOUT_REFR,
    LV_STYLE_MAX_WIDTH = 3 | LV_STYLE_PROP_LAYOUT_REFR,
    LV_STYLE_HEIGHT = 4 | LV_STYLE_PROP_LAYOUT_REFR,
    LV_STYLE_MIN_HEIGHT = 5 | LV_STYLE_PROP_LAYOUT_REFR,
    LV_STYLE_MAX_HEIGHT = 6 | LV_STYLE_PROP_LAYOUT_REFR,
    LV_STYLE_X = 7 | LV_STYLE_PROP_LAYOUT_REFR,
    LV_STYLE_Y = 8 | LV_STYLE_PROP_LAYOUT_REFR,
    LV_STYLE_ALIGN = 9 | LV_STYLE_PROP_LAYOUT_REFR,
    LV_STYLE_TRANSFORM_WIDTH = 10 | LV_STYLE_PROP_EXT_DRAW,
    LV_STYLE_TRANSFORM_HEIGHT = 11 | LV_STYLE_PROP_EXT_DRAW,
    LV_STYLE_TRANSLATE_X = 12 | LV_STYLE_PROP_LAYOUT_REFR | LV_STYLE_PROP_PARENT_LAYOUT_REFR,
    LV_STYLE_TRANSLATE_Y = 13 | LV_STYLE_PROP_LAYOUT_REFR | LV_STYLE_PROP_PARENT_LAYOUT_REFR,
    LV_STYLE_TRANSFORM_ZOOM = 14 | LV_STYLE_PROP_EXT_DRAW | LV_STYLE_PROP_LAYOUT_REFR,
    LV_STYLE_TRANSFORM_ANGLE = 15 | LV_STYLE_PROP_EXT_DRAW | LV_STYLE_PROP_LAYOUT_REFR,

    LV_STYLE_PAD_TOP = 16 | LV_STYLE_PROP_LAYOUT_REFR,
    LV_STYLE_PAD_BOTTOM = 17 | LV_STYLE_PROP_LAYOUT_REFR,
    LV_STYLE_PAD_LEFT = 18 | LV_STYLE_PROP_LAYOUT_REFR,
    LV_STYLE_PAD_RIGHT = 19 | LV_STYLE_PROP_LAYOUT_REFR,
    LV_STYLE_PAD_ROW = 20 | LV_STYLE_PROP_LAYOUT_REFR,
    LV_STYLE_PAD_COLUMN = 21 | LV_STYLE_PROP_LAYOUT_REFR,

    LV_STYLE_BG_COLOR = 32,
    LV_STYLE_BG_COLOR_FILTERED = 32 | LV_STYLE_PROP_FILTER,
    LV_STYLE_BG_OPA = 33,
    LV_STYLE_BG_GRAD_COLOR = 34,
    LV_STYLE_BG_GRAD_COLOR_FILTERED = 34 | LV_STYLE_PROP_FILTER,
    LV_STYLE_BG_GRAD_DIR = 35,
    LV_STYLE_BG_MAIN_STOP = 36,
    LV_STYLE_BG_GRAD_STOP = 37,
    LV_STYLE_BG_IMG_SRC = 38 | LV_STYLE_PROP_EXT_DRAW,
    LV_STYLE_BG_IMG_OPA = 39,
    LV_STYLE_BG_IMG_RECOLOR = 40,
    LV_STYLE_BG_IMG_RECOLOR_FILTERED = 40 | LV_STYLE_PROP_FILTER,
    LV_STYLE_BG_IMG_RECOLOR_OPA = 41,
    LV_STYLE_BG_IMG_TILED = 42,

    LV_STYLE_BORDER_COLOR = 48,
    LV_STYLE_BORDER_COLOR_FILTERED = 48 | LV_STYLE_PROP_FILTER,
    LV_STYLE_BORDER_OPA = 49,
    LV_STYLE_BORDER_WIDTH = 50 | LV_STYLE_PROP_LAYOUT_REFR,
    LV_STYLE_BORDER_SIDE = 51,
    LV_STYLE_BORDER_POST = 52,

    LV_STYLE_OUTLINE_WIDTH = 53 | LV_STYLE_PROP_EXT_DRAW,
    LV_STYLE_OUTLINE_COLOR = 54,
    LV_STYLE_OUTLINE_COLOR_FILTERED = 54 | LV_STYLE_PROP_FILTER,
    LV_STYLE_OUTLINE_OPA = 55 | LV_STYLE_PROP_EXT_DRAW,
    LV_STYLE_OUTLINE_PAD = 56 | LV_STYLE_PROP_EXT_DRAW,

    LV_STYLE_SHADOW_WIDTH = 64 | LV_STYLE_PROP_EXT_DRAW,
    LV_STYLE_SHADOW_OFS_X = 65 | LV_STYLE_PROP_EXT_DRAW,
    LV_STYLE_SHADOW_OFS_Y = 66 | LV_STYLE_PROP_EXT_DRAW,
    LV_STYLE_SHADOW_SPREAD = 67 | LV_STYLE_PROP_EXT_DRAW,
    LV_STYLE_SHADOW_COLOR = 68,
    LV_STYLE_SHADOW_COLOR_FILTERED = 68 | LV_STYLE_PROP_FILTER,
    LV_STYLE_SHADOW_OPA = 69 | LV_STYLE_PROP_EXT_DRAW,

    LV_STYLE_IMG_OPA = 70,
    LV_STYLE_IMG_RECOLOR = 71,
    LV_STYLE_IMG_RECOLOR_FILTERED = 71 | LV_STYLE_PROP_FILTER,
    LV_STYLE_IMG_RECOLOR_OPA = 72,

    LV_STYLE_LINE_WIDTH = 73 | LV_STYLE_PROP_EXT_DRAW,
    LV_STYLE_LINE_DASH_WIDTH = 74,
    LV_STYLE_LINE_DASH_GAP = 75,
    LV_STYLE_LINE_ROUNDED = 76,
    LV_STYLE_LINE_COLOR = 77,
    LV_STYLE_LINE_COLOR_FILTERED = 77 | LV_STYLE_PROP_FILTER,
    LV_STYLE_LINE_OPA = 78,

    LV_STYLE_ARC_WIDTH = 80 | LV_STYLE_PROP_EXT_DRAW,
    LV_STYLE_ARC_ROUNDED = 81,
    LV_STYLE_ARC_COLOR = 82,
    LV_STYLE_ARC_COLOR_FILTERED = 82 | LV_STYLE_PROP_FILTER,
    LV_STYLE_ARC_OPA = 83,
    LV_STYLE_ARC_IMG_SRC = 84,

    LV_STYLE_TEXT_COLOR = 87 | LV_STYLE_PROP_INHERIT,
    LV_STYLE_TEXT_COLOR_FILTERED = 87 | LV_STYLE_PROP_INHERIT | LV_STYLE_PROP_FILTER,
    LV_STYLE_TEXT_OPA = 88 | LV_STYLE_PROP_INHERIT,
    LV_STYLE_TEXT_FONT = 89 | LV_STYLE_PROP_INHERIT | LV_STYLE_PROP_LAYOUT_REFR,
    LV_STYLE_TEXT_LETTER_SPACE = 90 | LV_STYLE_PROP_INHERIT | LV_STYLE_PROP_LAYOUT_REFR,
    LV_STYLE_TEXT_LINE_SPACE = 91 | LV_STYLE_PROP_INHERIT | LV_STYLE_PROP_LAYOUT_REFR,
    LV_STYLE_TEXT_DECOR = 92 | LV_STYLE_PROP_INHERIT,
    LV_STYLE_TEXT_ALIGN = 93 | LV_STYLE_PROP_INHERIT | LV_STYLE_PROP_LAYOUT_REFR,

    LV_STYLE_RADIUS = 96,
    LV_STYLE_CLIP_CORNER = 97,
    LV_STYLE_OPA = 98 | LV_STYLE_PROP_INHERIT,
    LV_STYLE_COLOR_FILTER_DSC = 99,
    LV_STYLE_COLOR_FILTER_OPA = 100,
    LV_STYLE_ANIM_TIME = 101,
    LV_STYLE_ANIM_SPEED = 102,
    LV_STYLE_TRANSITION = 103,
    LV_STYLE_BLEND_MODE = 104,
    LV_STYLE_LAYOUT = 105 | LV_STYLE_PROP_LAYOUT_REFR,
    LV_STYLE_BASE_DIR = 106 | LV_STYLE_PROP_INHERIT | LV_STYLE_PROP_LAYOUT_REFR,

    _LV_STYLE_LAST_BUILT_IN_PROP = 111,

    LV_STYLE_PROP_ANY = 0xFFFF,
};
typedef uint16_t lv_style_prop_t;

/** How a state change animates the listed properties. */
typedef struct _lv_style_transition_dsc_t {
    const lv_style_prop_t *props; /**< zero-terminated list of the animated properties */
    void *user_data;
    lv_anim_path_cb_t path_xcb;
    uint32_t time;
    uint32_t delay;
} lv_style_transition_dsc_t;

typedef struct {
    lv_style_prop_t prop;
    lv_style_value_t value;
} lv_style_const_prop_t;

/** A style: a list of (property, value) pairs, stored in one pool block. */
typedef struct {
    lv_style_const_prop_t *props; /**< the pairs; null when empty */
    uint16_t prop_cnt;
    uint8_t is_const : 1; /**< props is a constant, zero-terminated table */
} lv_style_t;

/** Initialise an empty style (also on a style with garbage content). */
void lv_style_init(lv_style_t *style);
/** Free the values of a style and make it empty. */
void lv_style_reset(lv_style_t *style);
/** Id for a new property. */
lv_style_prop_t lv_style_register_prop(void);
/** Remove a property; true when it was there. */
bool lv_style_remove_prop(lv_style_t *style, lv_style_prop_t prop);
/** Set (add or replace) a property. */
void lv_style_set_prop(lv_style_t *style, lv_style_prop_t prop, lv_style_value_t value);
/** Read a property: LV_RES_OK with the value, LV_RES_INV when the style does not set it. */
lv_res_t lv_style_get_prop(const lv_style_t *style, lv_style_prop_t prop, lv_style_value_t *value);
static inline lv_res_t lv_style_get_prop_inlined(const lv_style_t *style, lv_style_prop_t prop, lv_style_value_t *value)
{
    return lv_style_get_prop(style, prop, value);
}
/** Fill a transition descriptor. */
void lv_style_transition_dsc_init(lv_style_transition_dsc_t *tr, const lv_style_prop_t props[],
                                  lv_anim_path_cb_t path_cb, uint32_t time, uint32_t delay, void *user_data);
/** The value a property has when nothing sets it. */
lv_style_value_t lv_style_prop_get_default(lv_style_prop_t prop);
/** Whether the style sets nothing. */
bool lv_style_is_empty(const lv_style_t *style);

#include "lv_style_gen.h"

static inline void lv_style_set_size(lv_style_t *style, lv_coord_t value)
{
    lv_style_set_width(style, value);
    lv_style_set_height(style, value);
}

static inline void lv_style_set_pad_all(lv_style_t *style, lv_coord_t value)
{
    lv_style_set_pad_left(style, value);
    lv_style_set_pad_right(style, value);
    lv_style_set_pad_top(style, value);
    lv_style_set_pad_bottom(style, value);
}

static inline void lv_style_set_pad_hor(lv_style_t *style, lv_coord_t value)
{
    lv_style_set_pad_left(style, value);
    lv_style_set_pad_right(style, value);
}

static inline void lv_style_set_pad_ver(lv_style_t *style, lv_coord_t value)
{
    lv_style_set_pad_top(style, value);
    lv_style_set_pad_bottom(style, value);
}

static inline void lv_style_set_pad_gap(lv_style_t *style, lv_coord_t value)
{
    lv_style_set_pad_row(style, value);
    lv_style_set_pad_column(style, value);
}
