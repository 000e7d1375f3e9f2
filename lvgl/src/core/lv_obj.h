/**
 * @file lv_obj.h
 * The base object: the record every widget starts with, its flags, states and parts.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "../misc/lv_types.h"
#include "../misc/lv_style.h"
#include "../misc/lv_area.h"
#include "../misc/lv_color.h"
#include "../misc/lv_assert.h"
#include "../misc/lv_mem.h"
#include "../misc/lv_ll.h"
#include "../misc/lv_timer.h"
#include "../misc/lv_anim.h"
#include "../hal/lv_hal.h"

struct _lv_obj_t;

/** States; an object can be in several at once (constants, so that part | state combines without casts). */
typedef uint16_t lv_state_t;

inline constexpr lv_state_t LV_STATE_DEFAULT = 0x0000;
inline constexpr lv_state_t LV_STATE_CHECKED = 0x0001;
inline constexpr lv_state_t LV_STATE_FOCUSED = 0x0002;
inline constexpr lv_state_t LV_STATE_FOCUS_KEY = 0x0004;
inline constexpr lv_state_t LV_STATE_EDITED = 0x0008;
inline constexpr lv_state_t LV_STATE_HOVERED = 0x0010;
inline constexpr lv_state_t LV_STATE_PRESSED = 0x0020;
inline constexpr lv_state_t LV_STATE_SCROLLED = 0x0040;
inline constexpr lv_state_t LV_STATE_DISABLED = 0x0080;

inline constexpr lv_state_t LV_STATE_USER_1 = 0x1000;
inline constexpr lv_state_t LV_STATE_USER_2 = 0x2000;
inline constexpr lv_state_t LV_STATE_USER_3 = 0x4000;
inline constexpr lv_state_t LV_STATE_USER_4 = 0x8000;

inline constexpr lv_state_t LV_STATE_ANY = 0xFFFF; /**< in a style selector: every state */

/** Parts of a widget that are styled separately. */
typedef uint32_t lv_part_t;

inline constexpr lv_part_t LV_PART_MAIN = 0x000000;
inline constexpr lv_part_t LV_PART_SCROLLBAR = 0x010000;
inline constexpr lv_part_t LV_PART_INDICATOR = 0x020000;
inline constexpr lv_part_t LV_PART_KNOB = 0x030000;
inline constexpr lv_part_t LV_PART_SELECTED = 0x040000;
inline constexpr lv_part_t LV_PART_ITEMS = 0x050000;
inline constexpr lv_part_t LV_PART_TICKS = 0x060000;
inline constexpr lv_part_t LV_PART_CURSOR = 0x070000;
inline constexpr lv_part_t LV_PART_CUSTOM_FIRST = 0x080000;
inline constexpr lv_part_t LV_PART_ANY = 0x0F0000; /**< in a style selector: every part */

enum {
    LV_OBJ_FLAG_HIDDEN = (1L << 0),
    LV_OBJ_FLAG_CLICKABLE = (1L << 1),
    LV_OBJ_FLAG_CLICK_FOCUSABLE = (1L << 2), /**< a click adds the FOCUSED state */
    LV_OBJ_FLAG_CHECKABLE = (1L << 3),       /**< a click toggles CHECKED */
    LV_OBJ_FLAG_SCROLLABLE = (1L << 4),
    LV_OBJ_FLAG_SCROLL_ELASTIC = (1L << 5),  /**< scrolling beyond the end is allowed, slowed down */
    LV_OBJ_FLAG_SCROLL_MOMENTUM = (1L << 6), /**< the scroll goes on after release (throw) */
    LV_OBJ_FLAG_SCROLL_ONE = (1L << 7),      /**< scroll by at most one snappable child */
    LV_OBJ_FLAG_SCROLL_CHAIN = (1L << 8),    /**< a scroll at the end passes to the parent */
    LV_OBJ_FLAG_SCROLL_ON_FOCUS = (1L << 9), /**< scroll into view when focused */
    LV_OBJ_FLAG_SNAPPABLE = (1L << 10),      /**< the parent's scroll snap may snap to it */
    LV_OBJ_FLAG_PRESS_LOCK = (1L << 11),     /**< stays pressed when the pointer slides off */
    LV_OBJ_FLAG_EVENT_BUBBLE = (1L << 12),   /**< events go on to the parent */
    LV_OBJ_FLAG_GESTURE_BUBBLE = (1L << 13),
    LV_OBJ_FLAG_ADV_HITTEST = (1L << 14), /**< hit-testing asks the object (LV_EVENT_HIT_TEST) */
    LV_OBJ_FLAG_IGNORE_LAYOUT = (1L << 15),
    LV_OBJ_FLAG_FLOATING = (1L << 16), /**< not scrolled with the parent, not in its content size */
    LV_OBJ_FLAG_OVERFLOW_VISIBLE = (1L << 17),

    LV_OBJ_FLAG_LAYOUT_1 = (1L << 23),
    LV_OBJ_FLAG_LAYOUT_2 = (1L << 24),
    LV_OBJ_FLAG_WIDGET_1 = (1L << 25),
    LV_OBJ_FLAG_WIDGET_2 = (1L << 26),
    LV_OBJ_FLAG_USER_1 = (1L << 27),
    LV_OBJ_FLAG_USER_2 = (1L << 28),
    LV_OBJ_FLAG_USER_3 = (1L << 29),
    LV_OBJ_FLAG_USER_4 = (1L << 30),
};
typedef uint32_t lv_obj_flag_t;

/** Part types of lv_obj_class in lv_obj_draw_part_dsc_t. */
typedef enum {
    LV_OBJ_DRAW_PART_RECTANGLE,   /**< the main rectangle */
    LV_OBJ_DRAW_PART_BORDER_POST, /**< the border drawn after the children */
    LV_OBJ_DRAW_PART_SCROLLBAR,   /**< a scrollbar */
} lv_obj_draw_part_type_t;

#include "lv_obj_tree.h"
#include "lv_obj_pos.h"
#include "lv_obj_scroll.h"
#include "lv_obj_style.h"
#include "lv_obj_draw.h"
#include "lv_obj_class.h"
#include "lv_event.h"
#include "lv_group.h"

/** The object class of lv_obj_create. */
extern const lv_obj_class_t lv_obj_class;

/** Attributes only some objects need, allocated on demand. */
typedef struct {
    struct _lv_obj_t **children;
    uint32_t child_cnt;
    struct _lv_group_t *group_p;
    struct _lv_event_dsc_t *event_dsc; /**< the callbacks, in the order added */
    lv_point_t scroll;                 /**< how far the content is scrolled (positive: content moved up/left) */
    lv_coord_t ext_click_pad;          /**< extra clickable margin */
    lv_coord_t ext_draw_size;          /**< how far the object draws outside its coordinates */
    uint8_t scrollbar_mode : 2;
    uint8_t scroll_snap_x : 2;
    uint8_t scroll_snap_y : 2;
    uint8_t scroll_dir : 4;
    uint8_t event_dsc_cnt;
} _lv_obj_spec_attr_t;

typedef struct _lv_obj_t {
    const lv_obj_class_t *class_p;
    struct _lv_obj_t *parent;
    _lv_obj_spec_attr_t *spec_attr;
    struct _lv_obj_style_t *styles;
    void *user_data;
    lv_area_t coords; /**< absolute coordinates on the display */
    lv_obj_flag_t flags;
    lv_state_t state;
    uint16_t layout_inv : 1;
    uint16_t scr_layout_inv : 1;
    uint16_t skip_trans : 1; /**< a state change applies styles without transitions */
    uint16_t style_cnt : 6;
    uint16_t h_layout : 1;
    uint16_t w_layout : 1;
    uint16_t is_deleting : 1;   /**< its deletion has started: a second delete does nothing */
    uint16_t is_deleted : 1;    /**< gone from the tree; the memory waits for the outermost deletion to end */
    struct _lv_obj_t *del_next; /**< the next deleted object whose memory waits */
} lv_obj_t;

/** Start the library; calling it again does nothing. */
void lv_init(void);
/** Stop the library and free what it holds. */
void lv_deinit(void);
bool lv_is_initialized(void);

/** A base object under parent; null parent creates a screen. */
lv_obj_t *lv_obj_create(lv_obj_t *parent);

void lv_obj_add_flag(lv_obj_t *obj, lv_obj_flag_t f);
void lv_obj_clear_flag(lv_obj_t *obj, lv_obj_flag_t f);
/** Add states, refreshing styles (with transitions unless skip_trans). */
void lv_obj_add_state(lv_obj_t *obj, lv_state_t state);
void lv_obj_clear_state(lv_obj_t *obj, lv_state_t state);

static inline void lv_obj_set_user_data(lv_obj_t *obj, void *user_data)
{
    obj->user_data = user_data;
}
static inline void *lv_obj_get_user_data(lv_obj_t *obj)
{
    return obj->user_data;
}

/** Whether all bits of f are set. */
bool lv_obj_has_flag(const lv_obj_t *obj, lv_obj_flag_t f);
/** Whether any bit of f is set. */
bool lv_obj_has_flag_any(const lv_obj_t *obj, lv_obj_flag_t f);
lv_state_t lv_obj_get_state(const lv_obj_t *obj);
/** Whether all the given states are set. */
bool lv_obj_has_state(const lv_obj_t *obj, lv_state_t state);
struct _lv_group_t *lv_obj_get_group(const lv_obj_t *obj);

/** Allocate spec_attr if not yet done. */
void lv_obj_allocate_spec_attr(lv_obj_t *obj);
/** Whether the object is exactly of the class. */
bool lv_obj_check_type(const lv_obj_t *obj, const lv_obj_class_t *class_p);
/** Whether the object is of the class or derives from it. */
bool lv_obj_has_class(const lv_obj_t *obj, const lv_obj_class_t *class_p);
const lv_obj_class_t *lv_obj_get_class(const lv_obj_t *obj);
/** Whether obj is a living object on some display (searches every tree). */
bool lv_obj_is_valid(const lv_obj_t *obj);
/** n scaled to the object's display DPI. */
lv_coord_t lv_obj_dpx(const lv_obj_t *obj, lv_coord_t n);

#define LV_ASSERT_OBJ(obj_p, obj_class) LV_ASSERT_NULL(obj_p)
