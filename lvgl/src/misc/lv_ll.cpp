/**
 * @file lv_ll.cpp
 * Linked lists: each node is one pool block holding the data, then the previous and next links.
 */
#include "lv_ll.h"
#include "lv_mem.h"

/* The data part is rounded up so that the links are aligned. */
static uint32_t data_size(const lv_ll_t *ll_p)
{
    // With 4-byte pointers and n_size 10 this gives (10 + 3) & ~3 = 12, so the previous link sits
    // at offset 12 and the next link at 16.
    return (ll_p->n_size + (uint32_t)sizeof(void *) - 1) & ~((uint32_t)sizeof(void *) - 1);
}

static lv_ll_node_t **prev_link(const lv_ll_t *ll_p, const void *n)
{
    return (lv_ll_node_t **)((uint8_t *)n + data_size(ll_p));
}

static lv_ll_node_t **next_link(const lv_ll_t *ll_p, const void *n)
{
    return (lv_ll_node_t **)((uint8_t *)n + data_size(ll_p) + sizeof(void *));
}

// Nothing is cleared here: the callers write both links, and the data part is left to the user of
// the list.
static void *node_alloc(const lv_ll_t *ll_p)
{
    return lv_mem_alloc(data_size(ll_p) + 2 * sizeof(void *));
}

void _lv_ll_init(lv_ll_t *ll_p, uint32_t node_size)
{
    ll_p->head = NULL;
    ll_p->tail = NULL;
    ll_p->n_size = node_size;
}

void *_lv_ll_ins_head(lv_ll_t *ll_p)
{
    lv_ll_node_t *n = (lv_ll_node_t *)node_alloc(ll_p);
    if (n == NULL)
        return NULL;
    *prev_link(ll_p, n) = NULL;
    *next_link(ll_p, n) = ll_p->head;
    if (ll_p->head)
        *prev_link(ll_p, ll_p->head) = n;
    ll_p->head = n;
    // A null tail means the list was empty, so the one node becomes both ends. Head and tail are
    // either both null or both set.
    if (ll_p->tail == NULL)
        ll_p->tail = n;
    return n;
}

void *_lv_ll_ins_prev(lv_ll_t *ll_p, void *n_act)
{
    if (n_act == NULL)
        return NULL;
    // The head has no predecessor, so it goes through head insertion. Past this point prev is
    // non-null and can be written through without a test.
    if (_lv_ll_get_head(ll_p) == n_act)
        return _lv_ll_ins_head(ll_p);
    lv_ll_node_t *n = (lv_ll_node_t *)node_alloc(ll_p);
    if (n == NULL)
        return NULL;
    lv_ll_node_t *prev = *prev_link(ll_p, n_act);
    *prev_link(ll_p, n) = prev;
    *next_link(ll_p, n) = (lv_ll_node_t *)n_act;
    *next_link(ll_p, prev) = n;
    *prev_link(ll_p, n_act) = n;
    return n;
}

void *_lv_ll_ins_tail(lv_ll_t *ll_p)
{
    lv_ll_node_t *n = (lv_ll_node_t *)node_alloc(ll_p);
    if (n == NULL)
        return NULL;
    *next_link(ll_p, n) = NULL;
    *prev_link(ll_p, n) = ll_p->tail;
    if (ll_p->tail)
        *next_link(ll_p, ll_p->tail) = n;
    ll_p->tail = n;
    if (ll_p->head == NULL)
        ll_p->head = n;
    return n;
}

// The node's own links keep their old values. Removing the only node finds both neighbours null,
// which sets head and tail to null.
void _lv_ll_remove(lv_ll_t *ll_p, void *node_p)
{
    if (ll_p == NULL || node_p == NULL)
        return;
    lv_ll_node_t *prev = *prev_link(ll_p, node_p);
    lv_ll_node_t *next = *next_link(ll_p, node_p);
    if (prev)
        *next_link(ll_p, prev) = next;
    else
        ll_p->head = next;
    if (next)
        *prev_link(ll_p, next) = prev;
    else
        ll_p->tail = prev;
}

void _lv_ll_clear(lv_ll_t *ll_p)
{
    void *i = _lv_ll_get_head(ll_p);
    while (i != NULL) {
        // The successor must be read before the free, because the links live inside the block
        // being released.
        void *next = _lv_ll_get_next(ll_p, i);
        _lv_ll_remove(ll_p, i);
        lv_mem_free(i);
        i = next;
    }
}

// The same block is relinked without a copy, so pointers to the node stay valid. Both lists must
// round to the same data size, since the links are now found through the size held in ll_new_p.
void _lv_ll_chg_list(lv_ll_t *ll_ori_p, lv_ll_t *ll_new_p, void *node, bool head)
{
    _lv_ll_remove(ll_ori_p, node);
    lv_ll_node_t *n = (lv_ll_node_t *)node;
    if (head) {
        *prev_link(ll_new_p, n) = NULL;
        *next_link(ll_new_p, n) = ll_new_p->head;
        if (ll_new_p->head)
            *prev_link(ll_new_p, ll_new_p->head) = n;
        ll_new_p->head = n;
        if (ll_new_p->tail == NULL)
            ll_new_p->tail = n;
    } else {
        *next_link(ll_new_p, n) = NULL;
        *prev_link(ll_new_p, n) = ll_new_p->tail;
        if (ll_new_p->tail)
            *next_link(ll_new_p, ll_new_p->tail) = n;
        ll_new_p->tail = n;
        if (ll_new_p->head == NULL)
            ll_new_p->head = n;
    }
}

void *_lv_ll_get_head(const lv_ll_t *ll_p)
{
    return ll_p ? ll_p->head : NULL;
}

void *_lv_ll_get_tail(const lv_ll_t *ll_p)
{
    return ll_p ? ll_p->tail : NULL;
}

void *_lv_ll_get_next(const lv_ll_t *ll_p, const void *n_act)
{
    return (ll_p && n_act) ? *next_link(ll_p, n_act) : NULL;
}

void *_lv_ll_get_prev(const lv_ll_t *ll_p, const void *n_act)
{
    return (ll_p && n_act) ? *prev_link(ll_p, n_act) : NULL;
}

// The length is not stored, so every call walks the whole list. A null list counts as 0.
uint32_t _lv_ll_get_len(const lv_ll_t *ll_p)
{
    uint32_t len = 0;
    for (void *n = _lv_ll_get_head(ll_p); n; n = _lv_ll_get_next(ll_p, n))
        len++;
    return len;
}

void _lv_ll_move_before(lv_ll_t *ll_p, void *n_act, void *n_after)
{
    if (n_act == n_after)
        return;
    if (n_after == NULL) {
        _lv_ll_remove(ll_p, n_act);
        lv_ll_node_t *n = (lv_ll_node_t *)n_act;
        *next_link(ll_p, n) = NULL;
        *prev_link(ll_p, n) = ll_p->tail;
        if (ll_p->tail)
            *next_link(ll_p, ll_p->tail) = n;
        ll_p->tail = n;
        if (ll_p->head == NULL)
            ll_p->head = n;
        return;
    }
    // Already in place. This test also ensures that the predecessor of n_after read below is not
    // n_act itself.
    if (_lv_ll_get_next(ll_p, n_act) == n_after)
        return;
    // Unlinking comes first because it needs the old links of n_act, which are overwritten next.
    // In A B C, moving C before A leaves A B, finds no predecessor for A and makes C the head: C A
    // B.
    _lv_ll_remove(ll_p, n_act);
    lv_ll_node_t *prev = *prev_link(ll_p, n_after);
    *prev_link(ll_p, n_act) = prev;
    *next_link(ll_p, n_act) = (lv_ll_node_t *)n_after;
    *prev_link(ll_p, n_after) = (lv_ll_node_t *)n_act;
    if (prev)
        *next_link(ll_p, prev) = (lv_ll_node_t *)n_act;
    else
        ll_p->head = (lv_ll_node_t *)n_act;
}

bool _lv_ll_is_empty(lv_ll_t *ll_p)
{
    return ll_p == NULL || ll_p->head == NULL;
}
