/**
 * @file lv_obj_style.h
 * Styles on objects: shared and local styles by part|state selector, the cascade and transitions.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "../misc/lv_style.h"
#include "../misc/lv_anim.h"

struct _lv_obj_t;
typedef struct _lv_obj_t lv_obj_t;

/** part | state */
typedef uint32_t lv_style_selector_t;

typedef enum {
    _LV_STYLE_STATE_CMP_SAME, /**< the styles are the same */
    _LV_STYLE_STATE_CMP_DIFF_REDRAW,
    _LV_STYLE_STATE_CMP_DIFF_DRAW_PAD,
    _LV_STYLE_STATE_CMP_DIFF_LAYOUT,
} _lv_style_state_cmp_t;

/** One style in an object's list. */
typedef struct _lv_obj_style_t {
    lv_style_t *style;
    uint32_t selector : 24;
    uint32_t is_local : 1; /**< owned by the object */
    uint32_t is_trans : 1; /**< the temporary style of a running transition */
} _lv_obj_style_t;

/** A running transition of one property. */
typedef struct {
    uint16_t time;
    uint16_t delay;
    lv_style_selector_t selector;
    lv_style_prop_t prop;
    lv_anim_path_cb_t path_cb;
    void *user_data;
} _lv_obj_style_transition_dsc_t;

/** Initialise the style system (the transition list). */
void _lv_obj_style_init(void);
/** Stop every transition. */
void _lv_obj_style_deinit(void);
/** Add a shared style for the selector; styles added later take precedence. */
void lv_obj_add_style(lv_obj_t *obj, lv_style_t *style, lv_style_selector_t selector);
/** Remove style (null: any) whose selector matches (LV_PART_ANY / LV_STATE_ANY match all). */
void lv_obj_remove_style(lv_obj_t *obj, lv_style_t *style, lv_style_selector_t selector);
/** Remove every style, local ones included. */
static inline void lv_obj_remove_style_all(lv_obj_t *obj)
{
    lv_obj_remove_style(obj, NULL, 0x0F0000 | 0xFFFF /* LV_PART_ANY | LV_STATE_ANY */);
}
/** Tell every object that uses style that it changed (null: every style). */
void lv_obj_report_style_change(lv_style_t *style);
/** Apply a changed property of part (LV_PART_ANY, LV_STYLE_PROP_ANY: everything) to obj and its children. */
void lv_obj_refresh_style(lv_obj_t *obj, lv_style_selector_t part, lv_style_prop_t prop);
/** Stop or restart style refreshing (to change many styles at once). */
void lv_obj_enable_style_refresh(bool en);
/** The value of a property of a part in the current state: transitions, local, shared, inherited, default. */
lv_style_value_t lv_obj_get_style_prop(const lv_obj_t *obj, lv_part_t part, lv_style_prop_t prop);
/** Set a local property for the selector. */
void lv_obj_set_local_style_prop(lv_obj_t *obj, lv_style_prop_t prop, lv_style_value_t value,
                                 lv_style_selector_t selector);
/** Read a local property: LV_RES_OK when set. */
lv_res_t lv_obj_get_local_style_prop(lv_obj_t *obj, lv_style_prop_t prop, lv_style_value_t *value,
                                     lv_style_selector_t selector);
/** Remove a local property; true when it was set. */
bool lv_obj_remove_local_style_prop(lv_obj_t *obj, lv_style_prop_t prop, lv_style_selector_t selector);
/** Start the transition of one property between two states. */
void _lv_obj_style_create_transition(lv_obj_t *obj, lv_part_t part, lv_state_t prev_state, lv_state_t new_state,
                                     const _lv_obj_style_transition_dsc_t *tr);
/** How much the part's styles differ between two states. */
_lv_style_state_cmp_t _lv_obj_style_state_compare(lv_obj_t *obj, lv_state_t state1, lv_state_t state2);
/** Fade in/out with an animation of the opa style. */
void lv_obj_fade_in(lv_obj_t *obj, uint32_t time, uint32_t delay);
void lv_obj_fade_out(lv_obj_t *obj, uint32_t time, uint32_t delay);

static inline lv_state_t lv_obj_style_get_selector_state(lv_style_selector_t selector)
{
    return (lv_state_t)(selector & 0xFFFF);
}
static inline lv_part_t lv_obj_style_get_selector_part(lv_style_selector_t selector)
{
    return selector & 0xFF0000;
}

#include "lv_obj_style_gen.h"

/* The main part's padding before and after the content on one axis: left and right when hor, else top and
 * bottom. */
static inline lv_coord_t _lv_obj_get_pad_start(const lv_obj_t *obj, bool hor)
{
    return hor ? lv_obj_get_style_pad_left(obj, LV_PART_MAIN) : lv_obj_get_style_pad_top(obj, LV_PART_MAIN);
}

static inline lv_coord_t _lv_obj_get_pad_end(const lv_obj_t *obj, bool hor)
{
    return hor ? lv_obj_get_style_pad_right(obj, LV_PART_MAIN) : lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN);
}

static inline void lv_obj_set_style_pad_all(lv_obj_t *obj, lv_coord_t value, lv_style_selector_t selector)
{
    lv_obj_set_style_pad_left(obj, value, selector);
    lv_obj_set_style_pad_right(obj, value, selector);
    lv_obj_set_style_pad_top(obj, value, selector);
    lv_obj_set_style_pad_bottom(obj, value, selector);
}
static inline void lv_obj_set_style_pad_hor(lv_obj_t *obj, lv_coord_t value, lv_style_selector_t selector)
{
    lv_obj_set_style_pad_left(obj, value, selector);
    lv_obj_set_style_pad_right(obj, value, selector);
}
static inline void lv_obj_set_style_pad_ver(lv_obj_t *obj, lv_coord_t value, lv_style_selector_t selector)
{
    lv_obj_set_style_pad_top(obj, value, selector);
    lv_obj_set_style_pad_bottom(obj, value, selector);
}
static inline void lv_obj_set_style_pad_gap(lv_obj_t *obj, lv_coord_t value, lv_style_selector_t selector)
{
    lv_obj_set_style_pad_row(obj, value, selector);
    lv_obj_set_style_pad_column(obj, value, selector);
}
static inline void lv_obj_set_style_size(lv_obj_t *obj, lv_coord_t value, lv_style_selector_t selector)
{
    lv_obj_set_style_width(obj, value, selector);
    lv_obj_set_style_height(obj, value, selector);
}

/** The part's text alignment with AUTO resolved by the base direction: bidi is off, so LEFT, or RIGHT for
 *  an RTL base direction. txt is the text to be aligned (unused without bidi). */
static inline lv_text_align_t lv_obj_calculate_style_text_align(const lv_obj_t *obj, lv_part_t part, const char *txt)
{
    (void)txt;
    lv_text_align_t align = lv_obj_get_style_text_align(obj, part);
    if (align == LV_TEXT_ALIGN_AUTO)
        align = lv_obj_get_style_base_dir(obj, part) == LV_BASE_DIR_RTL ? LV_TEXT_ALIGN_RIGHT : LV_TEXT_ALIGN_LEFT;
    return align;
}
