/**
 * @file hmi_mem.h
 * The memory interface of the runtime. Without a registered record, allocation returns null and free
 * does nothing.
 */
#pragma once

#include "components/utilities/qel_def.h"

typedef struct {
    void *(*malloc)(u32 size);
    void *(*realloc)(void *p, u32 size);
    void (*free)(void *p, const char *file, u16 line);
} hmi_mem_ops_t;

/** Register the binding; null is refused with -1. */
int hmi_mem_register(const hmi_mem_ops_t *ops);

void *hmi_malloc(u32 size);
void *hmi_realloc(void *p, u32 size);
/** Free a block; callers pass their source file and line (__FILE__, __LINE__). */
void hmi_free(void *p, const char *file, u16 line);
/** Zero-filled block of count x size bytes; null when the product overflows or sets bit 31. */
void *hmi_calloc(u32 count, u32 size);
/** Block aligned to `align`: 0 or 1 plain, 2 or not a power of two null. The raw block is kept in the
 * 4 bytes before the result. */
void *hmi_malloc_align(u32 size, u32 align);
/** Free a block of hmi_malloc_align; null is ignored. */
void hmi_free_align(void *p, const char *file, u16 line);
