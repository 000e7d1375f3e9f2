/**
 * @file lv_obj_tree.h
 * The object tree: deleting, re-parenting and walking objects.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"

struct _lv_obj_t;
typedef struct _lv_obj_t lv_obj_t;
struct _lv_obj_class_t;
struct _lv_disp_t;
struct _lv_anim_t;

typedef enum {
    LV_OBJ_TREE_WALK_NEXT,
    LV_OBJ_TREE_WALK_SKIP_CHILDREN,
    LV_OBJ_TREE_WALK_END,
} lv_obj_tree_walk_res_t;

typedef lv_obj_tree_walk_res_t (*lv_obj_tree_walk_cb_t)(lv_obj_t *, void *);

/**
 * Delete an object and its children: LV_EVENT_DELETE goes to an object before its children are deleted,
 * then the destructors run and the memory is freed.
 */
void lv_obj_del(lv_obj_t *obj);
/** Delete every child of obj, in order. */
void lv_obj_clean(lv_obj_t *obj);
/** Delete the object after delay_ms (with a timer). */
void lv_obj_del_delayed(lv_obj_t *obj, uint32_t delay_ms);
/** A ready callback for animations that deletes the animated object. */
void lv_obj_del_anim_ready_cb(struct _lv_anim_t *a);
/** Delete the object at the next timer handler. */
void lv_obj_del_async(lv_obj_t *obj);
/** Move the object to a new parent, keeping its relative position. */
void lv_obj_set_parent(lv_obj_t *obj, lv_obj_t *parent);
/** Swap the positions of two objects in their parents' child lists. */
void lv_obj_swap(lv_obj_t *obj1, lv_obj_t *obj2);
/** Move the object to index among its siblings (negative: from the end; -1 the last). */
void lv_obj_move_to_index(lv_obj_t *obj, int32_t index);
static inline void lv_obj_move_foreground(lv_obj_t *obj);
static inline void lv_obj_move_background(lv_obj_t *obj);
/** The screen the object is on. */
lv_obj_t *lv_obj_get_screen(const lv_obj_t *obj);
/** The display the object is on. */
struct _lv_disp_t *lv_obj_get_disp(const lv_obj_t *obj);
lv_obj_t *lv_obj_get_parent(const lv_obj_t *obj);
/** The child at id (0 the first; negative from the end); null when out of range. */
lv_obj_t *lv_obj_get_child(const lv_obj_t *obj, int32_t id);
uint32_t lv_obj_get_child_cnt(const lv_obj_t *obj);
/** Index among the siblings, or 0xFFFFFFFF without a parent. */
uint32_t lv_obj_get_index(const lv_obj_t *obj);
/** The number of objects deleted so far: a change tells a walk over the tree that it must start over. */
uint32_t _lv_obj_get_del_count(void);
/** Visit start_obj and its descendants, parents before children. */
void lv_obj_tree_walk(lv_obj_t *start_obj, lv_obj_tree_walk_cb_t cb, void *user_data);

static inline void lv_obj_move_foreground(lv_obj_t *obj)
{
    lv_obj_move_to_index(obj, -1);
}
static inline void lv_obj_move_background(lv_obj_t *obj)
{
    lv_obj_move_to_index(obj, 0);
}
