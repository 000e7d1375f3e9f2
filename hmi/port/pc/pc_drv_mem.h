/**
 * @file pc_drv_mem.h
 * The memory binding: the pool allocator.
 */
#pragma once

/** Register qel_malloc, qel_realloc and qel_free; 0. */
int pc_drv_mem_init(void);
