// The pool against the C library's allocator on the same alloc/free/realloc mix of LVGL-like sizes.
// One benchmark replays the mix through both and reports the time ratio pool / malloc as a counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "components/utilities/mem/qel_mem.h"

namespace {

// Builds one fixed list of allocator operations and replays it against a table of 512 block slots,
// once through the pool and once through the C library. Each operation picks a slot, and what it
// does depends on whether that slot holds a block at that moment, so the list needs no record of
// live blocks. Both allocators sit behind the same three function pointers and run the same replay
// loop. One benchmark compares their times, and two more run each allocator alone.
enum class op_kind_t { alloc_or_free, realloc };

struct op_t {
    op_kind_t kind;
    u32 slot;
    u32 size;
};

constexpr u32 SLOTS = 512;
constexpr u32 OPS = 20000;

// Mostly small records (objects, styles, texts), some medium buffers, a few large draw buffers.
u32 lvgl_like_size(std::mt19937 &rng)
{
    // The split is 45, 35, 17 and 3 percent. For example, r = 79 still gives 64 to 255 bytes,
    // while r = 80 gives 256 to 2047.
    const u32 r = rng() % 100;
    if (r < 45) {
        return 8 + rng() % 56;
    }
    if (r < 80) {
        return 64 + rng() % 192;
    }
    if (r < 97) {
        return 256 + rng() % 1792;
    }
    return 4096 + rng() % 28672;
}

const std::vector<op_t> &mix(void)
{
    static const std::vector<op_t> ops = [] {
        // The constant seed repeats the same list in every run. Braced initializers evaluate left
        // to right, so the slot is always drawn before the size.
        std::mt19937 rng(8);
        std::vector<op_t> v;
        for (u32 i = 0; i < OPS; i++) {
            const op_kind_t kind = (rng() % 10 == 0) ? op_kind_t::realloc : op_kind_t::alloc_or_free;
            v.push_back({kind, (u32)(rng() % SLOTS), lvgl_like_size(rng)});
        }
        return v;
    }();
    return ops;
}

struct allocator_t {
    void *(*alloc)(u32 size);
    void *(*resize)(void *p, u32 size);
    void (*release)(void *p);
};

void *pool_alloc(u32 size)
{
    return qel_malloc(size);
}
void *pool_resize(void *p, u32 size)
{
    return qel_realloc(p, size);
}
void pool_release(void *p)
{
    qel_free(p, __FILE__, __LINE__);
}
void *libc_alloc(u32 size)
{
    return std::malloc(size);
}
void *libc_resize(void *p, u32 size)
{
    return std::realloc(p, size);
}
void libc_release(void *p)
{
    std::free(p);
}

const allocator_t pool_allocator = {pool_alloc, pool_resize, pool_release};
const allocator_t libc_allocator = {libc_alloc, libc_resize, libc_release};

// Replays the mix once and frees what is left; returns the elapsed nanoseconds.
double replay(const allocator_t &a)
{
    void *slots[SLOTS] = {};
    const auto start = std::chrono::steady_clock::now();
    for (const op_t &op : mix()) {
        void *&s = slots[op.slot];
        // A realloc that hits an empty slot falls through to the plain allocation below.
        if (op.kind == op_kind_t::realloc && s != nullptr) {
            s = a.resize(s, op.size);
        } else if (s != nullptr) {
            a.release(s);
            s = nullptr;
        } else {
            s = a.alloc(op.size);
        }
        // Touches the new block through volatile so that the store is kept. A slot just released,
        // or a failed allocation, is null and skipped.
        if (s != nullptr) {
            static_cast<volatile char *>(s)[0] = 1;
        }
    }
    // These releases are inside the timed span, and they let the next replay start with no blocks
    // held.
    for (void *s : slots) {
        if (s != nullptr) {
            a.release(s);
        }
    }
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count();
}

void BM_PoolVersusMalloc(benchmark::State &state)
{
    double pool_ns = 0;
    double libc_ns = 0;
    for (auto _ : state) {
        // Both replays share an iteration, so a slow spell of the machine tends to affect both
        // sums.
        pool_ns += replay(pool_allocator);
        libc_ns += replay(libc_allocator);
    }
    const double ops = (double)state.iterations() * OPS;
    state.counters["pool_ns_per_op"] = pool_ns / ops;
    state.counters["malloc_ns_per_op"] = libc_ns / ops;
    state.counters["pool_over_malloc"] = libc_ns > 0 ? pool_ns / libc_ns : 0;
}
BENCHMARK(BM_PoolVersusMalloc)->Unit(benchmark::kMillisecond);

void BM_PoolMix(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(replay(pool_allocator));
    }
    state.SetItemsProcessed((int64_t)state.iterations() * OPS);
}
BENCHMARK(BM_PoolMix)->Unit(benchmark::kMillisecond);

void BM_MallocMix(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(replay(libc_allocator));
    }
    state.SetItemsProcessed((int64_t)state.iterations() * OPS);
}
BENCHMARK(BM_MallocMix)->Unit(benchmark::kMillisecond);

} // namespace
