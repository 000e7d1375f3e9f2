/**
 * @file lv_event.h
 * Events: codes, the event record and the calls that send and read them.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "../misc/lv_types.h"
#include "../misc/lv_area.h"
#include "lv_obj_draw.h"

struct _lv_obj_t;
struct _lv_obj_class_t;
struct _lv_event_dsc_t;
struct _lv_indev_t;
struct _lv_anim_t;

typedef enum {
    LV_EVENT_ALL = 0,

    /* Input */
    LV_EVENT_PRESSED,             /**< 1 */
    LV_EVENT_PRESSING,            /**< 2: every read while pressed */
    LV_EVENT_PRESS_LOST,          /**< 3: the pointer slid off the object */
    LV_EVENT_SHORT_CLICKED,       /**< 4: released before the long-press time, unless scrolled */
    LV_EVENT_LONG_PRESSED,        /**< 5 */
    LV_EVENT_LONG_PRESSED_REPEAT, /**< 6 */
    LV_EVENT_CLICKED,             /**< 7: released, unless scrolled */
    LV_EVENT_RELEASED,            /**< 8 */
    LV_EVENT_SCROLL_BEGIN,
    LV_EVENT_SCROLL_END,
    LV_EVENT_SCROLL,
    LV_EVENT_GESTURE,
    LV_EVENT_KEY,
    LV_EVENT_FOCUSED,
    LV_EVENT_DEFOCUSED,
    LV_EVENT_LEAVE,
    LV_EVENT_HIT_TEST, /**< param: lv_hit_test_info_t */

    /* Drawing */
    LV_EVENT_COVER_CHECK,        /**< param: lv_cover_check_info_t */
    LV_EVENT_REFR_EXT_DRAW_SIZE, /**< param: lv_coord_t * to raise */
    LV_EVENT_DRAW_MAIN_BEGIN,    /**< param: the clip area */
    LV_EVENT_DRAW_MAIN,
    LV_EVENT_DRAW_MAIN_END,
    LV_EVENT_DRAW_POST_BEGIN,
    LV_EVENT_DRAW_POST,
    LV_EVENT_DRAW_POST_END,
    LV_EVENT_DRAW_PART_BEGIN, /**< param: lv_obj_draw_part_dsc_t */
    LV_EVENT_DRAW_PART_END,

    /* Other */
    LV_EVENT_VALUE_CHANGED,
    LV_EVENT_INSERT,
    LV_EVENT_REFRESH,
    LV_EVENT_READY,
    LV_EVENT_CANCEL,
    LV_EVENT_DELETE,
    LV_EVENT_CHILD_CHANGED, /**< param: the child */
    LV_EVENT_SCREEN_UNLOAD_START,
    LV_EVENT_SCREEN_LOAD_START,
    LV_EVENT_SCREEN_LOADED,
    LV_EVENT_SCREEN_UNLOADED,
    LV_EVENT_SIZE_CHANGED, /**< param: the old coordinates (lv_area_t *) */
    LV_EVENT_STYLE_CHANGED,
    LV_EVENT_LAYOUT_CHANGED,
    LV_EVENT_GET_SELF_SIZE, /**< param: lv_point_t * to raise */

    _LV_EVENT_LAST,
} lv_event_code_t;

typedef struct _lv_event_t {
    struct _lv_obj_t *target;
    struct _lv_obj_t *current_target;
    lv_event_code_t code;
    void *user_data;
    void *param;
    struct _lv_event_t *prev; /**< the event being processed when this one was sent */
    uint8_t deleted : 1;      /**< the target was deleted while the event ran */
} lv_event_t;

typedef void (*lv_event_cb_t)(lv_event_t *e);

/** A registered callback. */
typedef struct _lv_event_dsc_t {
    lv_event_cb_t cb;
    void *user_data;
    lv_event_code_t filter : 8;
} lv_event_dsc_t;

/** Parameter of LV_EVENT_HIT_TEST: set res to false when the point does not hit. */
typedef struct {
    const lv_point_t *point;
    bool res;
} lv_hit_test_info_t;

/** Parameter of LV_EVENT_COVER_CHECK. */
typedef struct {
    lv_cover_res_t res;
    const lv_area_t *area;
} lv_cover_check_info_t;

/**
 * Send an event: the class handlers (through lv_obj_event_base), then the object's callbacks in order, then to the
 * parent when EVENT_BUBBLE is set. Returns LV_RES_INV when the object was deleted meanwhile.
 */
lv_res_t lv_event_send(struct _lv_obj_t *obj, lv_event_code_t event_code, void *param);
/** Run the base class's handler of class_p; LV_RES_INV when the object was deleted. */
lv_res_t lv_obj_event_base(const struct _lv_obj_class_t *class_p, lv_event_t *e);

struct _lv_obj_t *lv_event_get_target(lv_event_t *e);
struct _lv_obj_t *lv_event_get_current_target(lv_event_t *e);
lv_event_code_t lv_event_get_code(lv_event_t *e);
void *lv_event_get_param(lv_event_t *e);
void *lv_event_get_user_data(lv_event_t *e);
/** A new event code after the built-in ones. */
uint32_t lv_event_register_id(void);
/** Mark the running events of obj as deleted (called by the delete). */
void _lv_event_mark_deleted(struct _lv_obj_t *obj);

/** Add a callback for filter (LV_EVENT_ALL: every code); returns its descriptor, null when out of memory. */
struct _lv_event_dsc_t *lv_obj_add_event_cb(struct _lv_obj_t *obj, lv_event_cb_t event_cb, lv_event_code_t filter,
                                            void *user_data);
/** Remove the first callback equal to event_cb (null: the first one); true when removed. */
bool lv_obj_remove_event_cb(struct _lv_obj_t *obj, lv_event_cb_t event_cb);
bool lv_obj_remove_event_cb_with_user_data(struct _lv_obj_t *obj, lv_event_cb_t event_cb, const void *event_user_data);
bool lv_obj_remove_event_dsc(struct _lv_obj_t *obj, struct _lv_event_dsc_t *event_dsc);

/* Event parameters by code. */
struct _lv_indev_t *lv_event_get_indev(lv_event_t *e);
/** The part descriptor of DRAW_PART_BEGIN/END. */
lv_obj_draw_part_dsc_t *lv_event_get_draw_part_dsc(lv_event_t *e);
/** The clip area of DRAW_MAIN(_BEGIN/_END) and DRAW_POST(_BEGIN/_END). */
const lv_area_t *lv_event_get_clip_area(lv_event_t *e);
/** The old coordinates of SIZE_CHANGED. */
const lv_area_t *lv_event_get_old_size(lv_event_t *e);
/** The key of KEY. */
uint32_t lv_event_get_key(lv_event_t *e);
/** The scroll animation of SCROLL_BEGIN (it may be changed). */
struct _lv_anim_t *lv_event_get_scroll_anim(lv_event_t *e);
/** In REFR_EXT_DRAW_SIZE: raise the extra draw size to at least size. */
void lv_event_set_ext_draw_size(lv_event_t *e, lv_coord_t size);
/** In GET_SELF_SIZE: the point to raise. */
lv_point_t *lv_event_get_self_size_info(lv_event_t *e);
lv_hit_test_info_t *lv_event_get_hit_test_info(lv_event_t *e);
/** In COVER_CHECK: the area to cover. */
const lv_area_t *lv_event_get_cover_area(lv_event_t *e);
/** In COVER_CHECK: set the result (MASKED and NOT_COVER are never overridden by COVER). */
void lv_event_set_cover_res(lv_event_t *e, lv_cover_res_t res);
