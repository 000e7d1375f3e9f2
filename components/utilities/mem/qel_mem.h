/**
 * @file qel_mem.h
 * The pool allocator: every dynamic allocation of the system comes from one 26 MiB pool.
 */
#pragma once

#include "components/utilities/qel_def.h"

/** Usage figures of the pool, as filled by qel_mem_get_stats. */
typedef struct {
    u32 free_size;      /**< free bytes */
    u32 max_free_block; /**< size of the largest free block */
    u32 min_free_block; /**< size of the smallest free block */
    u32 free_blocks;    /**< number of free blocks */
    u32 min_remain;     /**< lowest free bytes ever seen */
    u32 alloc_count;    /**< successful allocations */
    u32 free_count;     /**< successful frees */
} qel_mem_stats_t;

/** Allocate `size` bytes, 8-byte aligned; null for 0 or when nothing fits. */
void *qel_malloc(u32 size);
/** Check the block (logging the caller's file and line on a fault), then free it. */
void qel_free(void *p, const char *file, int line);
/** Return a block to the pool; null does nothing. */
void __qel_free(void *p);
/** Grow a block in place when possible, else move it; a block never shrinks. */
void *qel_realloc(void *p, u32 size);
/** Zero-filled block of count x size bytes, null on overflow. */
void *qel_calloc(u32 count, u32 size);
/** Block aligned to `align` (a power of two); the raw block pointer is kept just before it. */
void *qel_malloc_align(u32 size, u32 align);
/** Free a block from qel_malloc_align; null does nothing. */
void qel_free_align(void *p);
u32 qel_mem_get_remain_size(void);
u32 qel_mem_get_min_remain_size(void);
u32 qel_mem_get_block_count(void);
void qel_mem_get_stats(qel_mem_stats_t *s);
void qel_mem_deinit(void);
/** The debug check of qel_free alone. */
void qel_mem_debug_pint_info(void *p, const char *file, int line);
