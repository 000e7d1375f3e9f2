// The memory binding: the pool allocator.
#include "hmi/port/pc/pc_drv_mem.h"

#include "components/utilities/mem/qel_mem.h"
#include "hmi/port/hmi_mem.h"

// Serves the HMI's allocations from the pool allocator, passing the caller's file and line on with
// each free.
static void _pc_mem_free(void *p, const char *file, u16 line)
{
    qel_free(p, file, line);
}

static constexpr hmi_mem_ops_t s_pc_mem_ops = {qel_malloc, qel_realloc, _pc_mem_free};

int pc_drv_mem_init(void)
{
    return hmi_mem_register(&s_pc_mem_ops);
}
