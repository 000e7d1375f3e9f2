// The memory interface: registry and checked wrappers.
#include "hmi/port/hmi_mem.h"

#include <atomic>
#include <cstdint>
#include <cstring>

// Gives the runtime its heap through a registered allocator and builds zeroed and aligned blocks
// on top of it. Both go through hmi_malloc and thus share its null result on failure. An aligned
// block is not the address the allocator returned, so it must be released with hmi_free_align, not
// hmi_free.
static std::atomic<const hmi_mem_ops_t *> s_mem_ops{nullptr};

int hmi_mem_register(const hmi_mem_ops_t *ops)
{
    if (ops == nullptr) {
        return -1;
    }
    s_mem_ops.store(ops, std::memory_order_release);
    return 0;
}

static const hmi_mem_ops_t *mem_ops(void)
{
    return s_mem_ops.load(std::memory_order_acquire);
}

void *hmi_malloc(u32 size)
{
    const hmi_mem_ops_t *ops = mem_ops();
    return (ops != nullptr && ops->malloc != nullptr) ? ops->malloc(size) : nullptr;
}

void *hmi_realloc(void *p, u32 size)
{
    const hmi_mem_ops_t *ops = mem_ops();
    return (ops != nullptr && ops->realloc != nullptr) ? ops->realloc(p, size) : nullptr;
}

void hmi_free(void *p, const char *file, u16 line)
{
    const hmi_mem_ops_t *ops = mem_ops();
    if (ops != nullptr && ops->free != nullptr) {
        ops->free(p, file, line);
    }
}

// Products and sums that wrap 32 bits or set bit 31 are refused, as the pool does.
static bool size_ok(u64 n)
{
    return n < 0x80000000ull;
}

void *hmi_calloc(u32 count, u32 size)
{
    // Multiplied in 64 bits so that the check sees the true size: 0x10000 x 0x10000 would wrap to
    // 0 in 32 bits and yield a block far too small.
    u64 n = (u64)count * size;
    if (!size_ok(n)) {
        return nullptr;
    }
    void *p = hmi_malloc((u32)n);
    if (p != nullptr) {
        std::memset(p, 0, (size_t)n);
    }
    return p;
}

void *hmi_malloc_align(u32 size, u32 align)
{
    if (align <= 1) {
        return hmi_malloc(size);
    }
    // An alignment of 2 cannot guarantee room for the 4-byte raw address before the result. The
    // sum is also taken in 64 bits: 0xFFFFFFF0 + 32 would wrap to 16.
    if (align == 2 || (align & (align - 1)) != 0 || !size_ok((u64)size + align)) {
        return nullptr;
    }
    u8 *raw = (u8 *)hmi_malloc(size + align);
    if (raw == nullptr) {
        return nullptr;
    }
    uintptr_t addr = (uintptr_t)raw;
    // The raw pointer is kept in 32 bits: the pool lies below 4 GiB.
    if (addr > UINT32_MAX) {
        hmi_free(raw, __FILE__, __LINE__);
        return nullptr;
    }
    // Adding the full align leaves a gap even when raw is already aligned: with align 16, 0x1000
    // gives 0x1010, and 0x1008 gives 0x1010 with a gap of 8. The gap holds the 4-byte address only
    // if raw is a multiple of 4.
    uintptr_t res = (addr + align) & ~(uintptr_t)(align - 1);
    u32 keep = (u32)addr;
    std::memcpy((void *)(res - sizeof(keep)), &keep, sizeof(keep));
    return (void *)res;
}

void hmi_free_align(void *p, const char *file, u16 line)
{
    if (p == nullptr) {
        return;
    }
    u32 keep;
    // Reads back the address stored by hmi_malloc_align, so p must be its exact result for an
    // align of 4 or more; plain blocks have no such address in front.
    std::memcpy(&keep, (u8 *)p - sizeof(keep), sizeof(keep));
    hmi_free((void *)(uintptr_t)keep, file, line);
}
