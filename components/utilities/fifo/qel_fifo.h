/**
 * @file qel_fifo.h
 * Fixed-size FIFO of equal-sized items. Byte offsets are 16 bits, so the storage of one FIFO holds at
 * most 65535 bytes. The FIFO has no lock of its own: callers serialise it.
 */
#pragma once

#include "components/utilities/qel_def.h"

typedef struct {
    u8 *buf;       /**< item storage */
    u32 size;      /**< storage bytes = item count x item size */
    u32 item_size; /**< bytes per item */
    u16 rd;        /**< byte offset of the next item to get */
    u16 wr;        /**< byte offset where the next item is put */
    u32 used;      /**< bytes in use, a multiple of item_size */
} qel_fifo_t;

/** A FIFO whose record and storage lie in one pool block; null for zero arguments, storage above
 * 65535 bytes or when the pool has no room. */
qel_fifo_t *qel_fifo_create(u16 count, u32 item_size);
/** A FIFO over caller memory `buf` of count x item_size bytes; null when any argument is null or zero
 * or the storage exceeds 65535 bytes. */
qel_fifo_t *qel_fifo_init(qel_fifo_t *fifo, void *buf, u16 count, u32 item_size);
/** Free a FIFO made by qel_fifo_create; null is ignored. */
void qel_fifo_delete(qel_fifo_t *fifo);
/** Copy one item in at the back; false when the FIFO or the item is null or the FIFO is full. */
bool qel_fifo_put(qel_fifo_t *fifo, const void *item);
/** Copy one item in so that it is the next one to get; false as for qel_fifo_put. */
bool qel_fifo_put_front(qel_fifo_t *fifo, const void *item);
/** Copy the next item out; false when the FIFO or the output is null or the FIFO is empty. */
bool qel_fifo_get(qel_fifo_t *fifo, void *item);
/** used >= size; false for null. */
bool qel_fifo_is_full(const qel_fifo_t *fifo);
/** used == 0; false for null. */
bool qel_fifo_is_empty(const qel_fifo_t *fifo);
/** Free room in items; 0 for null. */
u32 qel_fifo_free_count(const qel_fifo_t *fifo);
/** Empty the FIFO; false for null. */
bool qel_fifo_reset(qel_fifo_t *fifo);
