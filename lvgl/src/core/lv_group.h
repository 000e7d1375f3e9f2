/**
 * @file lv_group.h
 * Groups: objects that keypad and encoder input moves the focus between.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "../misc/lv_ll.h"
#include "../misc/lv_types.h"

struct _lv_obj_t;
typedef struct _lv_obj_t lv_obj_t;

/** Keys of keypad and encoder input. */
enum {
    LV_KEY_UP = 17,
    LV_KEY_DOWN = 18,
    LV_KEY_RIGHT = 19,
    LV_KEY_LEFT = 20,
    LV_KEY_ESC = 27,
    LV_KEY_DEL = 127,
    LV_KEY_BACKSPACE = 8,
    LV_KEY_ENTER = 10,
    LV_KEY_NEXT = 9,
    LV_KEY_PREV = 11,
    LV_KEY_HOME = 2,
    LV_KEY_END = 3,
};
typedef uint8_t lv_key_t;

struct _lv_group_t;
typedef void (*lv_group_focus_cb_t)(struct _lv_group_t *);

typedef struct _lv_group_t {
    lv_ll_t obj_ll;       /**< lv_obj_t * entries */
    lv_obj_t **obj_focus; /**< the focused entry */
    lv_group_focus_cb_t focus_cb;
    void *user_data;
    uint8_t frozen : 1;
    uint8_t editing : 1;
    uint8_t refocus_policy : 1;
    uint8_t wrap : 1;
} lv_group_t;

typedef enum {
    LV_GROUP_REFOCUS_POLICY_NEXT = 0,
    LV_GROUP_REFOCUS_POLICY_PREV = 1,
} lv_group_refocus_policy_t;

void _lv_group_init(void);
/** Delete every group. */
void _lv_group_deinit(void);
lv_group_t *lv_group_create(void);
void lv_group_del(lv_group_t *group);
/** The group that new objects with group_def join. */
void lv_group_set_default(lv_group_t *group);
lv_group_t *lv_group_get_default(void);
void lv_group_add_obj(lv_group_t *group, lv_obj_t *obj);
void lv_group_remove_obj(lv_obj_t *obj);
void lv_group_remove_all_objs(lv_group_t *group);
void lv_group_focus_obj(lv_obj_t *obj);
void lv_group_focus_next(lv_group_t *group);
void lv_group_focus_prev(lv_group_t *group);
void lv_group_focus_freeze(lv_group_t *group, bool en);
/** Send a key to the focused object (LV_EVENT_KEY). */
lv_res_t lv_group_send_data(lv_group_t *group, uint32_t c);
void lv_group_set_focus_cb(lv_group_t *group, lv_group_focus_cb_t focus_cb);
void lv_group_set_refocus_policy(lv_group_t *group, lv_group_refocus_policy_t policy);
void lv_group_set_editing(lv_group_t *group, bool edit);
void lv_group_set_wrap(lv_group_t *group, bool en);
lv_obj_t *lv_group_get_focused(const lv_group_t *group);
lv_group_focus_cb_t lv_group_get_focus_cb(const lv_group_t *group);
bool lv_group_get_editing(const lv_group_t *group);
bool lv_group_get_wrap(lv_group_t *group);
uint32_t lv_group_get_obj_count(lv_group_t *group);
