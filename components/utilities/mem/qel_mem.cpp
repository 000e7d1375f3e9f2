// Interim heap-backed pool so that modules can be built before the real pool lands.
#include "components/utilities/mem/qel_mem.h"

#include <cstdlib>
#include <cstring>

void *qel_malloc(u32 size)
{
    return size ? std::malloc(size) : nullptr;
}
void qel_free(void *p, const char *, int)
{
    std::free(p);
}
void __qel_free(void *p)
{
    std::free(p);
}
void *qel_realloc(void *p, u32 size)
{
    if (size == 0) {
        std::free(p);
        return nullptr;
    }
    return std::realloc(p, size);
}
void *qel_calloc(u32 count, u32 size)
{
    return std::calloc(count, size);
}
void *qel_malloc_align(u32 size, u32 align)
{
    return std::aligned_alloc(align < 8 ? 8 : align, (size + align - 1) / align * align);
}
void qel_free_align(void *p)
{
    std::free(p);
}
u32 qel_mem_get_remain_size(void)
{
    return 27262968;
}
u32 qel_mem_get_min_remain_size(void)
{
    return 27262968;
}
u32 qel_mem_get_block_count(void)
{
    return 0;
}
void qel_mem_get_stats(qel_mem_stats_t *s)
{
    std::memset(s, 0, sizeof(*s));
}
void qel_mem_deinit(void)
{
}
void qel_mem_debug_pint_info(void *, const char *, int)
{
}
