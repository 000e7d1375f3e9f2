/**
 * @file qel_mem.h
 * The pool allocator: every dynamic allocation of the system comes from one 26 MiB pool, mapped below
 * 4 GiB so that a block address fits 32 bits. First fit over an address-ordered free list with 8-byte
 * block headers; neighbours merge on free; reallocation grows in place when it can. The pool and its
 * lock live for the whole process.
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
/** Free bytes (headers of free blocks included). */
u32 qel_mem_get_remain_size(void);
/** Lowest free bytes ever seen. */
u32 qel_mem_get_min_remain_size(void);
/** Blocks in use. */
u32 qel_mem_get_block_count(void);
/** Walk the free list and fill `s`. */
void qel_mem_get_stats(qel_mem_stats_t *s);
/** Board tear-down hook: the pool, its blocks and its lock live on for the process. */
void qel_mem_deinit(void);
/** The debug check of qel_free alone: logs a null pointer or a block that is not in use. */
void qel_mem_debug_pint_info(void *p, const char *file, int line);
/** Size of the block in use that starts at `p`, its header included; 0 when `p` is not such a block. */
u32 qel_mem_block_size(const void *p);
/**
 * Walk every block of the pool and check its structure: blocks tile the pool up to the end marker,
 * the free list is exactly the free blocks in address order with no two touching, and the counters
 * of free bytes and live blocks agree with the blocks.
 * @return 0 when sound, else a negative code naming the first fault
 */
int qel_mem_check(void);
