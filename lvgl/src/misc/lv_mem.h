/**
 * @file lv_mem.h
 * Memory of the LVGL work-alike: every block comes from the system pool.
 */
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include "lv_conf.h"
#include "lv_types.h"

typedef struct {
    uint32_t total_size;
    uint32_t free_cnt;
    uint32_t free_size;
    uint32_t free_biggest_size;
    uint32_t used_cnt;
    uint32_t max_used;
    uint8_t used_pct;
    uint8_t frag_pct;
} lv_mem_monitor_t;

/** A temporary buffer handed out by _lv_mem_buf_get. */
typedef struct {
    void *p;
    uint32_t size;
    uint8_t used : 1;
} lv_mem_buf_t;

typedef lv_mem_buf_t lv_mem_buf_arr_t[LV_MEM_BUF_MAX_NUM];

void lv_mem_init(void);
void lv_mem_deinit(void);
/** Allocate size bytes from the pool; 0 bytes gives a static non-null marker; null when the pool is full. */
void *lv_mem_alloc(size_t size);
/** Free a block (null and the zero-size marker are ignored). */
void lv_mem_free(void *data);
/** Resize a block; size 0 frees it and gives the marker. */
void *lv_mem_realloc(void *data_p, size_t new_size);
/** Consistency check of the pool: LV_RES_OK. */
lv_res_t lv_mem_test(void);
/** Usage figures of the pool. */
void lv_mem_monitor(lv_mem_monitor_t *mon_p);
/** A temporary buffer of at least size bytes (reused between calls; release it soon). */
void *_lv_mem_buf_get(uint32_t size);
/** Give back a buffer from _lv_mem_buf_get. */
void _lv_mem_buf_release(void *p);
/** Free every temporary buffer. */
void _lv_mem_buf_free_all(void);
/** The temporary buffers (exposed for tests and the renderer). */
extern lv_mem_buf_arr_t _lv_mem_buf;

static inline void *lv_memcpy(void *dst, const void *src, size_t len)
{
    return len ? memcpy(dst, src, len) : dst;
}

static inline void *lv_memcpy_small(void *dst, const void *src, uint32_t len)
{
    return lv_memcpy(dst, src, len);
}

static inline void lv_memset(void *dst, uint8_t v, size_t len)
{
    if (len)
        memset(dst, v, len);
}

static inline void lv_memset_00(void *dst, size_t len)
{
    lv_memset(dst, 0x00, len);
}

static inline void lv_memset_ff(void *dst, size_t len)
{
    lv_memset(dst, 0xFF, len);
}
