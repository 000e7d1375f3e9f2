// Test support: PC bindings, in-memory package file, fault injection.
#include "support/fakes.h"

#include <dirent.h>

#include <atomic>
#include <cstring>

#include "components/utilities/mem/qel_mem.h"
#include "hmi/port/hmi_flash.h"
#include "hmi/port/hmi_mem.h"
#include "hmi/port/hmi_os.h"
#include "hmi/port/pc/pc_drv_flash.h"
#include "hmi/port/pc/pc_drv_mem.h"
#include "hmi/port/pc/pc_drv_os.h"

namespace fakes {

namespace {

struct {
    std::vector<uint8_t> data;
    bool fail_open = false;
    bool open = false;
    int opens = 0;
    int closes = 0;
    int reads = 0;
} s_flash;

int flash_open(const char *path)
{
    if (path == nullptr || s_flash.fail_open) {
        return -1;
    }
    s_flash.open = true;
    s_flash.opens++;
    return 0;
}

int flash_read(void *buf, uint32_t len, uint32_t offset)
{
    s_flash.reads++;
    // The sum is formed in 64 bits so that it cannot wrap: offset 0xFFFFFFFF with len 2 would come
    // out as 1 in 32 bits and pass the check.
    if (!s_flash.open || buf == nullptr || (uint64_t)offset + len > s_flash.data.size()) {
        return -1;
    }
    // For an empty vector data() may be null, which memcpy does not accept even for zero bytes.
    if (len != 0) {
        std::memcpy(buf, s_flash.data.data() + offset, len);
    }
    return 0;
}

int flash_write(const void *data, uint32_t len, uint32_t offset)
{
    // A write replaces bytes inside the installed data and never makes it longer.
    if (!s_flash.open || data == nullptr || (uint64_t)offset + len > s_flash.data.size()) {
        return -1;
    }
    if (len != 0) {
        std::memcpy(s_flash.data.data() + offset, data, len);
    }
    return 0;
}

void flash_close()
{
    // Closing twice counts once, so closes can be compared with opens.
    if (s_flash.open) {
        s_flash.open = false;
        s_flash.closes++;
    }
}

const hmi_flash_ops_t s_flash_ops = {flash_open, flash_read, flash_write, flash_close};
const hmi_flash_t s_flash_rec = {&s_flash_ops};

// Allocations may come from the player's task while a test counts them.
struct {
    std::atomic<int> nth{0};
    std::atomic<int> count{0};
} s_alloc;

void *counting_malloc(uint32_t size)
{
    // The count is raised first and shared with realloc: with nth 3 the third request fails and
    // the fourth works again. With nth 0 nothing matches, as the first request already counts as
    // 1.
    return ++s_alloc.count == s_alloc.nth.load() ? nullptr : qel_malloc(size);
}

void *counting_realloc(void *p, uint32_t size)
{
    return ++s_alloc.count == s_alloc.nth.load() ? nullptr : qel_realloc(p, size);
}

void pool_free(void *p, const char *file, uint16_t line)
{
    // Serves both the counting and the bounded binding, since both take their blocks from the same
    // pool.
    qel_free(p, file, line);
}

const hmi_mem_ops_t s_counting_mem = {counting_malloc, counting_realloc, pool_free};

hmi_os_mutex_t failing_mutex_create()
{
    return nullptr;
}

hmi_os_ops_t s_failing_os;

} // namespace

void use_pc_bindings()
{
    pc_drv_os_init();
    pc_drv_mem_init();
    pc_drv_flash_init();
}

void mem_flash_install(std::vector<uint8_t> data)
{
    // A file still open is closed first, and the counters are zeroed after that, so this close is
    // not counted.
    flash_close();
    s_flash.data = std::move(data);
    s_flash.fail_open = false;
    s_flash.opens = 0;
    s_flash.closes = 0;
    s_flash.reads = 0;
    hmi_flash_register(&s_flash_rec);
}

void mem_flash_fail_open(bool fail)
{
    s_flash.fail_open = fail;
}

bool mem_flash_is_open()
{
    return s_flash.open;
}

int mem_flash_opens()
{
    return s_flash.opens;
}

int mem_flash_closes()
{
    return s_flash.closes;
}

int mem_flash_reads()
{
    return s_flash.reads;
}

alloc_failure::alloc_failure(int nth)
{
    // Both values are set before the binding is registered, so no request is measured against old
    // ones.
    s_alloc.nth = nth;
    s_alloc.count = 0;
    hmi_mem_register(&s_counting_mem);
}

alloc_failure::~alloc_failure()
{
    // Puts back the PC binding, not the one active before; a bound set by use_bounded_alloc() has
    // to be set again.
    pc_drv_mem_init();
}

int alloc_failure::count() const
{
    return s_alloc.count;
}

mutex_failure::mutex_failure()
{
    pc_drv_os_init();
    // A copy of the PC table with one entry replaced, so every other OS operation stays real. It
    // has static lifetime, so the registered pointer outlives this constructor.
    s_failing_os = *pc_drv_os_ops();
    s_failing_os.mutex_create = failing_mutex_create;
    hmi_os_register(&s_failing_os);
}

mutex_failure::~mutex_failure()
{
    pc_drv_os_init();
}

namespace {

uint32_t s_max_block = 0;

void *bounded_malloc(uint32_t size)
{
    return size <= s_max_block ? qel_malloc(size) : nullptr;
}

void *bounded_realloc(void *p, uint32_t size)
{
    return size <= s_max_block ? qel_realloc(p, size) : nullptr;
}

const hmi_mem_ops_t s_bounded_mem = {bounded_malloc, bounded_realloc, pool_free};

} // namespace

void use_bounded_alloc(uint32_t max_block)
{
    s_max_block = max_block;
    hmi_mem_register(&s_bounded_mem);
}

bool pool_is_real()
{
    uint32_t before = qel_mem_get_block_count();
    void *p = qel_malloc(64);
    bool real = qel_mem_get_block_count() != before;
    qel_free(p, __FILE__, __LINE__);
    return real;
}

pool_filler::pool_filler(uint32_t keep)
{
    // Requests start at 16 MiB and halve each time the pool refuses one, because the free space
    // may be split into smaller pieces. The loop gives up once a size of 8 has failed too.
    uint32_t size = 1u << 24;
    while (qel_mem_get_remain_size() > keep && size >= 8) {
        uint32_t want = qel_mem_get_remain_size() - keep;
        void *p = qel_malloc(want < size ? want : size);
        if (p == nullptr) {
            size /= 2;
            continue;
        }
        blocks_.push_back(p);
    }
}

pool_filler::~pool_filler()
{
    for (void *p : blocks_) {
        qel_free(p, __FILE__, __LINE__);
    }
}

int open_fd_count()
{
    int n = 0;
    DIR *d = opendir("/proc/self/fd");
    // The count includes the "." and ".." entries and the descriptor opendir() itself holds; this
    // surplus cancels when two calls are compared.
    while (d != nullptr && readdir(d) != nullptr) {
        n++;
    }
    if (d != nullptr) {
        closedir(d);
    }
    return n;
}

} // namespace fakes
