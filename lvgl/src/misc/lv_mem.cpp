/**
 * @file lv_mem.cpp
 * Memory hooks to the system pool.
 */
#include "lv_mem.h"

#include "components/utilities/mem/qel_mem.h"

lv_mem_buf_arr_t _lv_mem_buf;

/* What lv_mem_alloc(0) returns: never handed to the pool. */
static uint32_t zero_mem = 0xa1b2c3d4;

void lv_mem_init(void) {}

void lv_mem_deinit(void)
{
    _lv_mem_buf_free_all();
}

void *lv_mem_alloc(size_t size)
{
    if (size == 0)
        return &zero_mem;
    // The pool takes a 32-bit size, so a larger request is refused rather than cut short by the
    // cast.
    if (size > UINT32_MAX)
        return NULL;
    return qel_malloc((u32)size);
}

void lv_mem_free(void *data)
{
    if (data == NULL || data == &zero_mem)
        return;
    // The file and line passed on are those of this wrapper, not of the caller.
    qel_free(data, __FILE__, __LINE__);
}

void *lv_mem_realloc(void *data_p, size_t new_size)
{
    if (new_size == 0) {
        lv_mem_free(data_p);
        return &zero_mem;
    }
    // The pool does not know the marker, so growing from it has to be a fresh allocation.
    if (data_p == NULL || data_p == &zero_mem)
        return lv_mem_alloc(new_size);
    if (new_size > UINT32_MAX)
        return NULL;
    return qel_realloc(data_p, (u32)new_size);
}

// The marker is a real variable that callers could write through; a changed value shows that
// someone stored data in a zero-size block.
lv_res_t lv_mem_test(void)
{
    return zero_mem == 0xa1b2c3d4 ? LV_RES_OK : LV_RES_INV;
}

void lv_mem_monitor(lv_mem_monitor_t *mon_p)
{
    lv_memset_00(mon_p, sizeof(*mon_p));
    qel_mem_stats_t s;
    qel_mem_get_stats(&s);
    mon_p->free_size = s.free_size;
    mon_p->free_biggest_size = s.max_free_block;
    mon_p->free_cnt = s.free_blocks;
    mon_p->used_cnt = s.alloc_count - s.free_count;
}

// The caller may get more than it asked for. With free buffers of 100 and 300 bytes, a request for
// 200 takes the 300 one, while 400 regrows the first free slot. Null means size 0, no free slot or
// a failed allocation.
void *_lv_mem_buf_get(uint32_t size)
{
    if (size == 0)
        return NULL;
    /* The smallest free buffer that is big enough. */
    int best = -1;
    for (int i = 0; i < LV_MEM_BUF_MAX_NUM; i++) {
        if (_lv_mem_buf[i].used || _lv_mem_buf[i].p == NULL || _lv_mem_buf[i].size < size)
            continue;
        if (best < 0 || _lv_mem_buf[i].size < _lv_mem_buf[best].size)
            best = i;
    }
    if (best >= 0) {
        _lv_mem_buf[best].used = 1;
        return _lv_mem_buf[best].p;
    }
    /* Otherwise grow a free slot. */
    for (int i = 0; i < LV_MEM_BUF_MAX_NUM; i++) {
        if (_lv_mem_buf[i].used)
            continue;
        void *p = lv_mem_realloc(_lv_mem_buf[i].p, size);
        if (p == NULL || p == &zero_mem)
            return NULL;
        // The slot is updated only after success, and its recorded size is what later searches
        // compare against.
        _lv_mem_buf[i].p = p;
        _lv_mem_buf[i].size = size;
        _lv_mem_buf[i].used = 1;
        return p;
    }
    return NULL;
}

// The block stays in its slot for reuse. A pointer that matches no slot is ignored.
void _lv_mem_buf_release(void *p)
{
    for (int i = 0; i < LV_MEM_BUF_MAX_NUM; i++) {
        if (_lv_mem_buf[i].p == p) {
            _lv_mem_buf[i].used = 0;
            return;
        }
    }
}

// Buffers still in use are freed too, so pointers handed out earlier must not be used afterwards.
void _lv_mem_buf_free_all(void)
{
    for (int i = 0; i < LV_MEM_BUF_MAX_NUM; i++) {
        lv_mem_free(_lv_mem_buf[i].p);
        _lv_mem_buf[i].p = NULL;
        _lv_mem_buf[i].size = 0;
        _lv_mem_buf[i].used = 0;
    }
}
