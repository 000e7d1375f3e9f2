// Fixed-size FIFO of equal-sized items over byte offsets.
#include "components/utilities/fifo/qel_fifo.h"

#include <cstring>

#include "components/utilities/mem/qel_mem.h"

// Offsets are 16 bits, so the storage may not exceed 65535 bytes.
static bool fifo_size_ok(u16 count, u32 item_size)
{
    // The product is taken in 64 bits because 32 could wrap: 2 items of 0x80000000 bytes would
    // give 0 and pass.
    return count != 0 && item_size != 0 && (u64)count * item_size <= 0xFFFFu;
}

static void fifo_setup(qel_fifo_t *fifo, void *buf, u16 count, u32 item_size)
{
    fifo->buf = (u8 *)buf;
    fifo->size = (u32)count * item_size;
    fifo->item_size = item_size;
    fifo->rd = 0;
    fifo->wr = 0;
    fifo->used = 0;
}

qel_fifo_t *qel_fifo_create(u16 count, u32 item_size)
{
    if (!fifo_size_ok(count, item_size)) {
        return nullptr;
    }
    // Record and items share one block, items right behind the record, so qel_fifo_delete releases
    // both with a single free.
    u8 *block = (u8 *)qel_malloc((u32)(sizeof(qel_fifo_t) + (u32)count * item_size));
    if (block == nullptr) {
        return nullptr;
    }
    qel_fifo_t *fifo = (qel_fifo_t *)block;
    fifo_setup(fifo, block + sizeof(qel_fifo_t), count, item_size);
    return fifo;
}

qel_fifo_t *qel_fifo_init(qel_fifo_t *fifo, void *buf, u16 count, u32 item_size)
{
    if (fifo == nullptr || buf == nullptr || !fifo_size_ok(count, item_size)) {
        return nullptr;
    }
    fifo_setup(fifo, buf, count, item_size);
    return fifo;
}

void qel_fifo_delete(qel_fifo_t *fifo)
{
    if (fifo != nullptr) {
        qel_free(fifo, __FILE__, __LINE__);
    }
}

bool qel_fifo_put(qel_fifo_t *fifo, const void *item)
{
    // The null test has to be here, since qel_fifo_is_full answers false for null.
    if (fifo == nullptr || item == nullptr || qel_fifo_is_full(fifo)) {
        return false;
    }
    std::memcpy(fifo->buf + fifo->wr, item, fifo->item_size);
    u32 wr = fifo->wr + fifo->item_size;
    // Offsets move in whole items, so the sum lands exactly on size at the wrap: with three 4-byte
    // items, 8 + 4 = 12 becomes 0.
    fifo->wr = (u16)(wr >= fifo->size ? 0 : wr);
    // rd equals wr both when empty and when full; only used tells the two apart.
    fifo->used += fifo->item_size;
    return true;
}

bool qel_fifo_put_front(qel_fifo_t *fifo, const void *item)
{
    if (fifo == nullptr || item == nullptr || qel_fifo_is_full(fifo)) {
        return false;
    }
    // Steps rd back before the copy, wrapping from 0 to the last slot (12 - 4 = 8); wr stays put,
    // so items already queued keep their order behind this one.
    fifo->rd = (u16)(fifo->rd == 0 ? fifo->size - fifo->item_size : fifo->rd - fifo->item_size);
    std::memcpy(fifo->buf + fifo->rd, item, fifo->item_size);
    fifo->used += fifo->item_size;
    return true;
}

bool qel_fifo_get(qel_fifo_t *fifo, void *item)
{
    if (fifo == nullptr || item == nullptr || fifo->used == 0) {
        return false;
    }
    std::memcpy(item, fifo->buf + fifo->rd, fifo->item_size);
    u32 rd = fifo->rd + fifo->item_size;
    fifo->rd = (u16)(rd >= fifo->size ? 0 : rd);
    fifo->used -= fifo->item_size;
    return true;
}

bool qel_fifo_is_full(const qel_fifo_t *fifo)
{
    return fifo != nullptr && fifo->used >= fifo->size;
}

bool qel_fifo_is_empty(const qel_fifo_t *fifo)
{
    return fifo != nullptr && fifo->used == 0;
}

u32 qel_fifo_free_count(const qel_fifo_t *fifo)
{
    // The division relies on create and init refusing a zero item_size.
    return fifo != nullptr ? (fifo->size - fifo->used) / fifo->item_size : 0;
}

bool qel_fifo_reset(qel_fifo_t *fifo)
{
    if (fifo == nullptr) {
        return false;
    }
    // Only the positions are cleared; the storage, its dimensions and the old bytes stay, and
    // later puts overwrite them.
    fifo->rd = 0;
    fifo->wr = 0;
    fifo->used = 0;
    return true;
}
