// The pool allocator over one mapping below 4 GiB, so that a block address fits the 32-bit next field.
#define LOG_TAG "qel_mem"

#include "components/utilities/mem/qel_mem.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "log/elog.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#define MEM_POISON(addr, size) ASAN_POISON_MEMORY_REGION((addr), (size))
#define MEM_UNPOISON(addr, size) ASAN_UNPOISON_MEMORY_REGION((addr), (size))
#else
#define MEM_POISON(addr, size) ((void)(addr), (void)(size))
#define MEM_UNPOISON(addr, size) ((void)(addr), (void)(size))
#endif

#define MEM_POOL_SIZE 0x1A00000u
#define MEM_HDR_SIZE 8u
#define MEM_ALIGN 8u
#define MEM_USED 0x80000000u
#define MEM_SPLIT_MIN (2u * MEM_HDR_SIZE)

namespace {

// In front of every block. next: the following free block (free) or 0 (in use); size: bytes with
// the header, bit 31 set while in use.
struct mem_block_t {
    u32 next;
    u32 size;
};
static_assert(sizeof(mem_block_t) == MEM_HDR_SIZE);

// The free list is addressed by 32-bit block addresses; address 0 stands for the list head, which
// lives outside the pool.
struct qel_mem_t {
    u8 *region;
    u32 start;
    u32 end; // the end marker
    mem_block_t head;
    u32 free_size;
    u32 min_free_size;
    u32 alloc_count;
    u32 free_count;
    u32 block_count;
    bool created;
    bool failed;
};

} // namespace

static qel_mem_t s_mem;
// Statically initialised and never destroyed: the pool is guarded for the whole process.
static std::recursive_mutex s_mem_lock;

using mem_guard_t = std::lock_guard<std::recursive_mutex>;

static inline u32 align_up(u32 v)
{
    return (v + MEM_ALIGN - 1) & ~(MEM_ALIGN - 1);
}

static inline u8 *addr_ptr(u32 a)
{
    return reinterpret_cast<u8 *>(static_cast<uintptr_t>(a));
}

static inline u32 ptr_addr(const void *p)
{
    return static_cast<u32>(reinterpret_cast<uintptr_t>(p));
}

// Headers stay poisoned except while they are read or written.
static mem_block_t hdr_read(u32 a)
{
    if (a == 0) {
        return s_mem.head;
    }
    mem_block_t h;
    MEM_UNPOISON(addr_ptr(a), MEM_HDR_SIZE);
    std::memcpy(&h, addr_ptr(a), sizeof(h));
    MEM_POISON(addr_ptr(a), MEM_HDR_SIZE);
    return h;
}

static void hdr_write(u32 a, mem_block_t h)
{
    if (a == 0) {
        s_mem.head = h;
        return;
    }
    MEM_UNPOISON(addr_ptr(a), MEM_HDR_SIZE);
    std::memcpy(addr_ptr(a), &h, sizeof(h));
    MEM_POISON(addr_ptr(a), MEM_HDR_SIZE);
}

static void hdr_set_next(u32 a, u32 next)
{
    mem_block_t h = hdr_read(a);
    h.next = next;
    hdr_write(a, h);
}

static void mem_report_corruption(const char *func)
{
    elog_output(ELOG_LVL_ERROR, LOG_TAG, __FILE__, func, __LINE__, "qel mem error!");
    elog_halt();
}

// Whether `a` may start a block of the pool (the end marker excluded).
static bool addr_in_pool(u32 a)
{
    return s_mem.created && a >= s_mem.start && a < s_mem.end && (a % MEM_ALIGN) == 0;
}

// A free-list link must move forward to a block of the pool or to the end marker.
static bool link_ok(u32 from, u32 to)
{
    return to > from && (to == s_mem.end || addr_in_pool(to));
}

static bool mem_create(void)
{
    if (s_mem.created || s_mem.failed) {
        return s_mem.created;
    }
    void *m = mmap(nullptr, MEM_POOL_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    if (m == MAP_FAILED || reinterpret_cast<uintptr_t>(m) + MEM_POOL_SIZE > 0xFFFFFFFFull) {
        if (m != MAP_FAILED) {
            munmap(m, MEM_POOL_SIZE);
        }
        s_mem.failed = true;
        std::fprintf(stderr, "qel_mem: cannot map the %u-byte pool below 4 GiB; every allocation fails\n",
                     MEM_POOL_SIZE);
        log_e("cannot map the %u-byte pool below 4 GiB", MEM_POOL_SIZE);
        return false;
    }
    s_mem.region = static_cast<u8 *>(m);
    MEM_POISON(s_mem.region, MEM_POOL_SIZE);
#ifdef __SANITIZE_ADDRESS__
    // Blocks may hold the only pointer to memory of the C library (an open FILE, say): let the leak
    // checker look inside the pool.
    __lsan_register_root_region(s_mem.region, MEM_POOL_SIZE);
#endif
    // A mapping is page-aligned, so the whole region is usable.
    s_mem.start = ptr_addr(s_mem.region);
    s_mem.end = (s_mem.start + MEM_POOL_SIZE - MEM_HDR_SIZE) & ~(MEM_ALIGN - 1);
    const u32 first_size = s_mem.end - s_mem.start;
    s_mem.head = mem_block_t{s_mem.start, 0};
    s_mem.created = true;
    hdr_write(s_mem.start, mem_block_t{s_mem.end, first_size});
    hdr_write(s_mem.end, mem_block_t{0, 0});
    s_mem.free_size = first_size;
    s_mem.min_free_size = first_size;
    return true;
}

static void mem_note_low_water(void)
{
    if (s_mem.free_size < s_mem.min_free_size) {
        s_mem.min_free_size = s_mem.free_size;
    }
}

// Puts the free block at `a` (header written, data poisoned) into the list in address order,
// merging it with a free neighbour on either side. Returns false on a broken list.
static bool mem_insert_free(u32 a)
{
    u32 prev = 0;
    mem_block_t prev_h = s_mem.head;
    while (prev_h.next < a) {
        if (!link_ok(prev, prev_h.next)) {
            return false;
        }
        prev = prev_h.next;
        prev_h = hdr_read(prev);
    }
    if (!link_ok(prev, prev_h.next)) {
        return false;
    }
    u32 blk = a;
    mem_block_t h = hdr_read(a);
    bool merged_prev = false;
    if (prev != 0 && prev + prev_h.size == a) {
        prev_h.size += h.size;
        blk = prev;
        h = prev_h;
        merged_prev = true;
    }
    const u32 following = prev_h.next;
    if (following != s_mem.end && blk + h.size == following) {
        const mem_block_t f = hdr_read(following);
        h.size += f.size;
        h.next = f.next;
    } else {
        h.next = following;
    }
    hdr_write(blk, h);
    if (!merged_prev) {
        hdr_set_next(prev, blk);
    }
    return true;
}

// The block in use that starts at user pointer `p`, or 0 (with `hdr` unset) when it is not one.
static u32 mem_used_block(const void *p, mem_block_t *hdr)
{
    const uintptr_t up = reinterpret_cast<uintptr_t>(p);
    if (up < MEM_HDR_SIZE || up > 0xFFFFFFFFull) {
        return 0;
    }
    const u32 a = static_cast<u32>(up) - MEM_HDR_SIZE;
    if (!addr_in_pool(a)) {
        return 0;
    }
    const mem_block_t h = hdr_read(a);
    const u32 size = h.size & ~MEM_USED;
    if ((h.size & MEM_USED) == 0 || h.next != 0 || size < 2 * MEM_HDR_SIZE || size % MEM_ALIGN != 0 ||
        size > s_mem.end - a) {
        return 0;
    }
    *hdr = h;
    return a;
}

static void *mem_malloc_locked(u32 size)
{
    if (!mem_create() || (size & MEM_USED) != 0 || size == 0) {
        return nullptr;
    }
    const u32 wanted = align_up(size + MEM_HDR_SIZE);
    if (wanted > s_mem.free_size) {
        return nullptr;
    }
    u32 prev = 0;
    u32 cur = s_mem.head.next;
    mem_block_t h{};
    for (;;) {
        if (!link_ok(prev, cur)) {
            mem_report_corruption(__func__);
            return nullptr;
        }
        if (cur == s_mem.end) {
            return nullptr;
        }
        h = hdr_read(cur);
        if (h.size >= wanted) {
            break;
        }
        prev = cur;
        cur = h.next;
    }
    hdr_set_next(prev, h.next);
    if (h.size - wanted > MEM_SPLIT_MIN) {
        const u32 rest = cur + wanted;
        hdr_write(rest, mem_block_t{0, h.size - wanted});
        h.size = wanted;
        if (!mem_insert_free(rest)) {
            mem_report_corruption(__func__);
            return nullptr;
        }
    }
    s_mem.free_size -= h.size;
    mem_note_low_water();
    hdr_write(cur, mem_block_t{0, h.size | MEM_USED});
    s_mem.alloc_count++;
    s_mem.block_count++;
    u8 *p = addr_ptr(cur + MEM_HDR_SIZE);
    MEM_UNPOISON(p, size);
    return p;
}

void *qel_malloc(u32 size)
{
    mem_guard_t guard(s_mem_lock);
    return mem_malloc_locked(size);
}

void __qel_free(void *p)
{
    if (p == nullptr) {
        return;
    }
    {
        mem_guard_t guard(s_mem_lock);
        mem_block_t h;
        const u32 a = mem_used_block(p, &h);
        if (a != 0) {
            const u32 size = h.size & ~MEM_USED;
            MEM_POISON(addr_ptr(a + MEM_HDR_SIZE), size - MEM_HDR_SIZE);
            hdr_write(a, mem_block_t{0, size});
            if (mem_insert_free(a)) {
                s_mem.block_count--;
                s_mem.free_size += size;
                s_mem.free_count++;
                return;
            }
        }
    }
    // Reported outside the lock: the default halt ends the process, a recording hook returns here.
    mem_report_corruption(__func__);
}

static const char *file_base_name(const char *file)
{
    const char *base = file;
    for (const char *c = file; *c != '\0'; c++) {
        if (*c == '/' || *c == '\\') {
            base = c + 1;
        }
    }
    return base;
}

void qel_mem_debug_pint_info(void *p, const char *file, int line)
{
    if (p == nullptr) {
        log_e("ptr==NULL");
        return;
    }
    mem_block_t h{};
    {
        mem_guard_t guard(s_mem_lock);
        const u32 a = ptr_addr(p) - MEM_HDR_SIZE;
        if (reinterpret_cast<uintptr_t>(p) > 0xFFFFFFFFull || !addr_in_pool(a)) {
            // Not a pool address at all: the free that follows reports it.
            return;
        }
        h = hdr_read(a);
    }
    if (h.next != 0) {
        log_e("[%s #%d] ptr=%p nextBlock=%p cursize=%u", file_base_name(file != nullptr ? file : ""), line, p,
              static_cast<void *>(addr_ptr(h.next)), h.size & ~MEM_USED);
    }
}

void qel_free(void *p, const char *file, int line)
{
    qel_mem_debug_pint_info(p, file, line);
    __qel_free(p);
}

// Bytes of `p` that the caller may read, at most `n` (the sanitizer build hands out exact sizes).
static u32 mem_readable(const void *p, u32 n)
{
#ifdef __SANITIZE_ADDRESS__
    const void *bad = __asan_region_is_poisoned(const_cast<void *>(p), n);
    if (bad != nullptr) {
        return static_cast<u32>(static_cast<const u8 *>(bad) - static_cast<const u8 *>(p));
    }
#else
    (void)p;
#endif
    return n;
}

// Grows the block at `a` (size `cur`) in place into the free block right behind it; false when none fits.
static bool mem_grow_in_place(u32 a, u32 cur, u32 wanted)
{
    u32 prev = 0;
    u32 n = s_mem.head.next;
    while (n != s_mem.end && n < a) {
        if (!link_ok(prev, n)) {
            return false;
        }
        prev = n;
        n = hdr_read(n).next;
    }
    if (n == s_mem.end || n != a + cur) {
        return false;
    }
    const mem_block_t f = hdr_read(n);
    if (cur + f.size < wanted) {
        return false;
    }
    u32 new_size = 0;
    const u32 rest = f.size + cur - wanted;
    hdr_set_next(prev, f.next);
    if (rest <= MEM_SPLIT_MIN) {
        s_mem.free_size -= f.size;
        new_size = cur + f.size;
    } else {
        hdr_write(a + wanted, mem_block_t{0, rest});
        s_mem.free_size -= wanted - cur;
        new_size = wanted;
        mem_insert_free(a + wanted);
    }
    hdr_write(a, mem_block_t{0, new_size | MEM_USED});
    mem_note_low_water();
    return true;
}

void *qel_realloc(void *p, u32 size)
{
    if (p == nullptr) {
        return qel_malloc(size);
    }
    if (size == 0) {
        qel_free(p, __FILE__, __LINE__);
        return nullptr;
    }
    mem_guard_t guard(s_mem_lock);
    if (!mem_create() || (size & MEM_USED) != 0) {
        return nullptr;
    }
    mem_block_t h;
    const u32 a = mem_used_block(p, &h);
    if (a == 0) {
        mem_report_corruption(__func__);
        return nullptr;
    }
    const u32 cur = h.size & ~MEM_USED;
    const u32 wanted = align_up(size + MEM_HDR_SIZE);
    if (cur >= wanted) {
        // A block never shrinks; the bytes past the new size become slack again.
        MEM_POISON(p, cur - MEM_HDR_SIZE);
        MEM_UNPOISON(p, size);
        return p;
    }
    if (mem_grow_in_place(a, cur, wanted)) {
        MEM_UNPOISON(p, size);
        return p;
    }
    void *n = mem_malloc_locked(size);
    if (n != nullptr) {
        std::memcpy(n, p, mem_readable(p, cur - MEM_HDR_SIZE));
        qel_free(p, __FILE__, __LINE__);
    }
    return n;
}

void *qel_calloc(u32 count, u32 size)
{
    const u64 total = static_cast<u64>(count) * size;
    if (total >= MEM_USED) {
        return nullptr;
    }
    void *p = qel_malloc(static_cast<u32>(total));
    if (p != nullptr) {
        std::memset(p, 0, static_cast<size_t>(total));
    }
    return p;
}

void *qel_malloc_align(u32 size, u32 align)
{
    if (align == 0 || align == 1) {
        return qel_malloc(size);
    }
    if (align == 2 || (align & (align - 1)) != 0) {
        return nullptr;
    }
    const u64 total = static_cast<u64>(size) + align;
    if (total >= MEM_USED) {
        return nullptr;
    }
    u8 *raw = static_cast<u8 *>(qel_malloc(static_cast<u32>(total)));
    if (raw == nullptr) {
        return nullptr;
    }
    const u32 raw_addr = ptr_addr(raw);
    const u32 result = (raw_addr + align) & ~(align - 1);
    // Only the kept raw pointer and the caller's bytes stay open; the rest of the block is slack.
    const u32 open_from = (result - 4) & ~(MEM_ALIGN - 1);
    MEM_POISON(raw, qel_mem_block_size(raw) - MEM_HDR_SIZE);
    MEM_UNPOISON(addr_ptr(open_from), result + size - open_from);
    std::memcpy(addr_ptr(result - 4), &raw_addr, sizeof(raw_addr));
    return addr_ptr(result);
}

void qel_free_align(void *p)
{
    if (p == nullptr) {
        return;
    }
    u32 raw_addr = 0;
    std::memcpy(&raw_addr, static_cast<u8 *>(p) - 4, sizeof(raw_addr));
    qel_free(addr_ptr(raw_addr), __FILE__, __LINE__);
}

u32 qel_mem_get_remain_size(void)
{
    mem_guard_t guard(s_mem_lock);
    mem_create();
    return s_mem.free_size;
}

u32 qel_mem_get_min_remain_size(void)
{
    mem_guard_t guard(s_mem_lock);
    mem_create();
    return s_mem.min_free_size;
}

u32 qel_mem_get_block_count(void)
{
    mem_guard_t guard(s_mem_lock);
    return s_mem.block_count;
}

void qel_mem_get_stats(qel_mem_stats_t *s)
{
    if (s == nullptr) {
        return;
    }
    mem_guard_t guard(s_mem_lock);
    std::memset(s, 0, sizeof(*s));
    if (!mem_create()) {
        return;
    }
    u32 prev = 0;
    u32 b = s_mem.head.next;
    while (b != s_mem.end && link_ok(prev, b)) {
        const mem_block_t h = hdr_read(b);
        if (s->free_blocks == 0 || h.size < s->min_free_block) {
            s->min_free_block = h.size;
        }
        if (h.size > s->max_free_block) {
            s->max_free_block = h.size;
        }
        s->free_blocks++;
        prev = b;
        b = h.next;
    }
    s->free_size = s_mem.free_size;
    s->min_remain = s_mem.min_free_size;
    s->alloc_count = s_mem.alloc_count;
    s->free_count = s_mem.free_count;
}

void qel_mem_deinit(void) {}

u32 qel_mem_block_size(const void *p)
{
    mem_guard_t guard(s_mem_lock);
    mem_block_t h;
    return mem_used_block(p, &h) != 0 ? (h.size & ~MEM_USED) : 0;
}

int qel_mem_check(void)
{
    mem_guard_t guard(s_mem_lock);
    if (!mem_create()) {
        return -1;
    }
    u32 next_free = s_mem.head.next;
    u32 free_sum = 0;
    u32 used = 0;
    bool prev_free = false;
    u32 a = s_mem.start;
    while (a < s_mem.end) {
        const mem_block_t h = hdr_read(a);
        const u32 size = h.size & ~MEM_USED;
        if (size < 2 * MEM_HDR_SIZE || size % MEM_ALIGN != 0 || size > s_mem.end - a) {
            return -2; // blocks do not tile the pool
        }
        if (h.size & MEM_USED) {
            if (h.next != 0) {
                return -3; // a block in use with a link
            }
            used++;
            prev_free = false;
        } else {
            if (a != next_free) {
                return -4; // a free block missing from the list, or the list out of order
            }
            if (prev_free) {
                return -5; // two free blocks touch
            }
            next_free = h.next;
            free_sum += size;
            prev_free = true;
        }
        a += size;
    }
    if (a != s_mem.end || next_free != s_mem.end) {
        return -6; // the last block passes the end marker, or the list goes on past the blocks
    }
    const mem_block_t marker = hdr_read(s_mem.end);
    if (marker.next != 0 || marker.size != 0) {
        return -7;
    }
    if (free_sum != s_mem.free_size || used != s_mem.block_count) {
        return -8; // counters disagree with the blocks
    }
    return 0;
}
