/**
 * @file lv_ll.h
 * Doubly linked lists whose nodes hold the data followed by the two links.
 */
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

typedef uint8_t lv_ll_node_t;

typedef struct {
    uint32_t n_size; /**< size of the data part of a node */
    lv_ll_node_t *head;
    lv_ll_node_t *tail;
} lv_ll_t;

/** Initialise a list whose nodes hold node_size bytes of data. */
void _lv_ll_init(lv_ll_t *ll_p, uint32_t node_size);
/** New node at the head; null when out of memory. */
void *_lv_ll_ins_head(lv_ll_t *ll_p);
/** New node before n_act; null when out of memory. */
void *_lv_ll_ins_prev(lv_ll_t *ll_p, void *n_act);
/** New node at the tail; null when out of memory. */
void *_lv_ll_ins_tail(lv_ll_t *ll_p);
/** Unlink a node (it is not freed). */
void _lv_ll_remove(lv_ll_t *ll_p, void *node_p);
/** Unlink and free every node. */
void _lv_ll_clear(lv_ll_t *ll_p);
/** Move a node to another list (to its head, or its tail when head is false). */
void _lv_ll_chg_list(lv_ll_t *ll_ori_p, lv_ll_t *ll_new_p, void *node, bool head);
void *_lv_ll_get_head(const lv_ll_t *ll_p);
void *_lv_ll_get_tail(const lv_ll_t *ll_p);
void *_lv_ll_get_next(const lv_ll_t *ll_p, const void *n_act);
void *_lv_ll_get_prev(const lv_ll_t *ll_p, const void *n_act);
uint32_t _lv_ll_get_len(const lv_ll_t *ll_p);
/** Move n_act before n_after (null: to the tail). */
void _lv_ll_move_before(lv_ll_t *ll_p, void *n_act, void *n_after);
bool _lv_ll_is_empty(lv_ll_t *ll_p);

#define _LV_LL_READ(list, i)                                                                                           \
    for (i = static_cast<decltype(i)>(_lv_ll_get_head(list)); i != NULL;                                               \
         i = static_cast<decltype(i)>(_lv_ll_get_next(list, i)))
#define _LV_LL_READ_BACK(list, i)                                                                                      \
    for (i = static_cast<decltype(i)>(_lv_ll_get_tail(list)); i != NULL;                                               \
         i = static_cast<decltype(i)>(_lv_ll_get_prev(list, i)))
