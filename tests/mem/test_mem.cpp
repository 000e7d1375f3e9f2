// The pool: block sizes, splitting, merging, reallocation, aligned blocks, refusals, corruption
// reports and a randomised run checked against the pool's own structure.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "components/utilities/mem/qel_mem.h"
#include "log/dll_debug_log.h"
#include "log/elog.h"

namespace {

// Drives the pool through its public calls and compares addresses, block sizes and free totals
// with figures worked out by hand. Log lines and halts land in the shared g_lines and g_halts,
// which the Pool fixture resets before each test, so a test can provoke an error and then look at
// what was reported. The fixture also demands the full POOL_FREE figure before and after each
// test, so a leaked block shows up as a failure. Parameter tables hold the edge sizes. POOL_FREE
// counts block headers too: the largest request that fits is POOL_FREE - 8.
constexpr u32 POOL_FREE = 27262968;

// Guards g_lines, because the sink runs on whichever thread logs and one test uses the pool from
// four threads at once.
std::mutex g_lines_lock;
std::vector<std::string> g_lines;
int g_halts = 0;

// Copies exactly len bytes, so the stored line does not depend on a terminator or on the caller's
// buffer staying alive.
void capture_sink(const char *line, int len)
{
    std::lock_guard<std::mutex> guard(g_lines_lock);
    g_lines.emplace_back(line, (size_t)len);
}

// Returns to the caller instead of stopping, so the failing pool call runs to its end and the test
// can check both its result and the number of halts.
void record_halt(void)
{
    g_halts++;
}

// Substring search over the lines captured since the last clear. Clear g_lines before the step
// under test, or an older line can satisfy the check.
bool logged(const std::string &text)
{
    std::lock_guard<std::mutex> guard(g_lines_lock);
    return std::any_of(g_lines.begin(), g_lines.end(),
                       [&](const std::string &l) { return l.find(text) != std::string::npos; });
}

// Expected block size: 8 header bytes plus the request, rounded up to a multiple of 8. For 13
// bytes, 13 + 15 = 28, and clearing the low three bits gives 24. The sum wraps for sizes near the
// 32-bit limit, so use it for ordinary sizes only.
u32 block_for(u32 size)
{
    return (size + 8 + 7) & ~7u;
}

void pool_free(void *p)
{
    qel_free(p, __FILE__, __LINE__);
}

qel_mem_stats_t stats(void)
{
    qel_mem_stats_t s;
    qel_mem_get_stats(&s);
    return s;
}

// Every test starts and ends with the whole pool free and sound.
class Pool : public ::testing::Test {
  protected:
    void SetUp() override
    {
        elog_init();
        elog_set_fmt(ELOG_LVL_ERROR, ELOG_FMT_LVL | ELOG_FMT_TAG | ELOG_FMT_LINE);
        elog_set_output_enabled(true);
        dll_debug_log_out_set(capture_sink);
        elog_set_halt_hook(record_halt);
        // Cleared after the sink and hook are in place, so output from the set-up calls above does
        // not count towards the test.
        g_lines.clear();
        g_halts = 0;
        // A failure here usually points at an earlier test that left the pool damaged or a block
        // allocated, since the pool outlives the fixture.
        ASSERT_EQ(qel_mem_check(), 0);
        ASSERT_EQ(qel_mem_get_remain_size(), POOL_FREE);
    }
    void TearDown() override
    {
        EXPECT_EQ(qel_mem_check(), 0);
        EXPECT_EQ(qel_mem_get_remain_size(), POOL_FREE);
        EXPECT_EQ(qel_mem_get_block_count(), 0u);
        // The sink and hook are removed last, so reports made by the checks above still reach
        // them.
        dll_debug_log_out_set(nullptr);
        elog_set_halt_hook(nullptr);
    }
};

struct size_case_t {
    u32 request;
    u32 block;
};

class PoolBlockSize : public Pool, public ::testing::WithParamInterface<size_case_t> {};

TEST_P(PoolBlockSize, HeaderIncludedRoundedToEight)
{
    const size_case_t c = GetParam();
    void *p = qel_malloc(c.request);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ((uintptr_t)p % 8, 0u);
    // Pool addresses must fit in 32 bits; the broken-link test stores one in a u32.
    EXPECT_LT((uintptr_t)p, 0x100000000ull);
    EXPECT_EQ(qel_mem_block_size(p), c.block);
    EXPECT_EQ(qel_mem_get_remain_size(), POOL_FREE - c.block);
    EXPECT_EQ(qel_mem_get_block_count(), 1u);
    // Writes every requested byte; if the block were too small this would damage what follows, and
    // the check in TearDown would have a chance to see it.
    std::memset(p, 0x5A, c.request);
    pool_free(p);
}

// Sizes sit on both sides of each rounding step: 8 + 8 = 16 fits exactly, while 9 + 8 = 17 goes up
// to 24. The last case takes the entire pool as one block.
INSTANTIATE_TEST_SUITE_P(Sizes, PoolBlockSize,
                         ::testing::Values(size_case_t{1, 16}, size_case_t{8, 16}, size_case_t{9, 24},
                                           size_case_t{16, 24}, size_case_t{17, 32}, size_case_t{1000, 1008},
                                           size_case_t{POOL_FREE - 8, POOL_FREE}));

TEST_F(Pool, RefusesZeroAndWhatDoesNotFit)
{
    EXPECT_EQ(qel_malloc(0), nullptr);
    // One byte too many: POOL_FREE - 7 plus the header rounds up to POOL_FREE + 8.
    EXPECT_EQ(qel_malloc(POOL_FREE - 7), nullptr);
    EXPECT_EQ(qel_malloc(0x80000000u), nullptr);
    // With the header and rounding added, this size wraps to 14 and then rounds down to 8, so an
    // unchecked sum would look like a tiny request that fits.
    EXPECT_EQ(qel_malloc(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(qel_mem_get_block_count(), 0u);
}

struct split_case_t {
    u32 hole;      // size of the free block in front of the rest of the pool
    u32 request;   // bytes asked for
    u32 taken;     // size of the block handed out
    u32 remainder; // free block left in the hole, 0 for none
};

class PoolSplit : public Pool, public ::testing::WithParamInterface<split_case_t> {};

// Builds a hole of known size at the front of the pool, allocates from it and sees whether the
// leftover becomes its own free block or stays with the allocation.
TEST_P(PoolSplit, SplitsOnlyAboveSixteenBytesOfRemainder)
{
    const split_case_t c = GetParam();
    void *hole = qel_malloc(c.hole - 8);
    // Keeps the freed hole from merging with the rest of the pool, which would destroy its exact
    // size.
    void *guard = qel_malloc(8);
    ASSERT_EQ(qel_mem_block_size(hole), c.hole);
    pool_free(hole);
    const u32 before = qel_mem_get_remain_size();

    void *p = qel_malloc(c.request);
    EXPECT_EQ(p, hole) << "first fit takes the lowest free block";
    EXPECT_EQ(qel_mem_block_size(p), c.taken);
    EXPECT_EQ(qel_mem_get_remain_size(), before - c.taken);
    const qel_mem_stats_t s = stats();
    // The rest of the pool behind the guard is one free block; a split leaves a second one in the
    // hole.
    EXPECT_EQ(s.free_blocks, c.remainder ? 2u : 1u);
    if (c.remainder) {
        EXPECT_EQ(s.min_free_block, c.remainder);
        // Asks for exactly the remainder less its header, so the block fills it completely and its
        // address shows where the remainder begins.
        void *q = qel_malloc(c.remainder - 8);
        EXPECT_EQ((u8 *)q, (u8 *)p + c.taken) << "the remainder follows the block";
        pool_free(q);
    }
    pool_free(p);
    pool_free(guard);
}

// A leftover of 24 is split off, one of 16 is not. Hole 40 with request 8 needs 16 and leaves 24
// free; hole 32 with the same request would leave 16, so all 32 are handed out.
INSTANTIATE_TEST_SUITE_P(Holes, PoolSplit,
                         ::testing::Values(split_case_t{40, 8, 16, 24}, split_case_t{32, 8, 32, 0},
                                           split_case_t{40, 16, 40, 0}, split_case_t{48, 16, 24, 24},
                                           split_case_t{1024, 1000, 1024, 0}));

// Three neighbours freed in every order end as one free block; with `guard` a block in use follows
// them, without it they merge into the rest of the pool too.
class PoolMerge : public Pool, public ::testing::WithParamInterface<bool> {};

TEST_P(PoolMerge, EveryFreeOrderLeavesOneBlock)
{
    const bool guarded = GetParam();
    // Must start sorted, because next_permutation stops after the last ordering; from 0, 1, 2 it
    // visits all six.
    std::array<int, 3> order = {0, 1, 2};
    do {
        std::array<void *, 3> blocks = {qel_malloc(16), qel_malloc(32), qel_malloc(48)};
        void *guard = guarded ? qel_malloc(8) : nullptr;
        for (int i : order) {
            pool_free(blocks[i]);
            // Checked after each single free, so a failure names the merge that broke the list and
            // not just the final state.
            ASSERT_EQ(qel_mem_check(), 0);
        }
        const qel_mem_stats_t s = stats();
        SCOPED_TRACE(testing::Message() << "order " << order[0] << order[1] << order[2]);
        if (guarded) {
            EXPECT_EQ(s.free_blocks, 2u);
            EXPECT_EQ(s.min_free_block, 24u + 40u + 56u);
            // The three blocks take 24 + 40 + 56 = 120 bytes. A request of 112 needs all of them,
            // so it lands on the first block's address only if they became one.
            void *whole = qel_malloc(24 + 40 + 56 - 8);
            EXPECT_EQ(whole, blocks[0]);
            pool_free(whole);
            // The guard goes back too, so the next ordering starts again from one whole free
            // block.
            pool_free(guard);
        } else {
            EXPECT_EQ(s.free_blocks, 1u);
            EXPECT_EQ(s.max_free_block, POOL_FREE);
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

INSTANTIATE_TEST_SUITE_P(Neighbours, PoolMerge, ::testing::Bool());

// Writes a counting pattern that wraps at 256. Different seeds make neighbouring blocks differ, so
// stray copies or overwrites show up in holds().
void fill(void *p, u32 n, u8 seed)
{
    for (u32 i = 0; i < n; i++) {
        ((u8 *)p)[i] = (u8)(seed + i);
    }
}

bool holds(const void *p, u32 n, u8 seed)
{
    for (u32 i = 0; i < n; i++) {
        if (((const u8 *)p)[i] != (u8)(seed + i)) {
            return false;
        }
    }
    return true;
}

TEST_F(Pool, ReallocSmallerKeepsTheBlock)
{
    void *p = qel_malloc(100);
    fill(p, 100, 3);
    // Taken while p is in use; the same figure after the realloc proves that the tail was not
    // given back.
    const u32 before = qel_mem_get_remain_size();
    EXPECT_EQ(qel_realloc(p, 10), p);
    EXPECT_EQ(qel_mem_block_size(p), 112u) << "a block never shrinks";
    EXPECT_EQ(qel_mem_get_remain_size(), before);
    EXPECT_TRUE(holds(p, 10, 3));
    pool_free(p);
}

struct grow_case_t {
    u32 first;      // bytes of the block that grows
    u32 neighbour;  // bytes of the free block right behind it
    u32 grow_to;    // new size asked for
    u32 block;      // size of the grown block
    u32 free_after; // free blocks afterwards (the rest of the pool included)
};

class PoolGrow : public Pool, public ::testing::WithParamInterface<grow_case_t> {};

// The free neighbour's bytes are added to the block without moving it, and any surplus follows the
// same split rule as a fresh allocation.
TEST_P(PoolGrow, GrowsInPlaceIntoTheFreeNeighbour)
{
    const grow_case_t c = GetParam();
    void *p = qel_malloc(c.first);
    void *n = qel_malloc(c.neighbour);
    void *guard = qel_malloc(8);
    fill(p, c.first, 7);
    pool_free(n);
    // Read after the neighbour is freed, so its bytes are already counted as free and only the
    // growth is subtracted below.
    const u32 before = qel_mem_get_remain_size();
    const u32 old_block = qel_mem_block_size(p);

    EXPECT_EQ(qel_realloc(p, c.grow_to), p);
    EXPECT_EQ(qel_mem_block_size(p), c.block);
    EXPECT_EQ(qel_mem_get_remain_size(), before - (c.block - old_block));
    EXPECT_EQ(stats().free_blocks, c.free_after);
    EXPECT_TRUE(holds(p, c.first, 7));
    // Writes the full new size, and the check that follows would notice a header overwritten
    // because the block was grown too little.
    fill(p, c.grow_to, 9);
    EXPECT_EQ(qel_mem_check(), 0);
    pool_free(p);
    pool_free(guard);
}

// First case: 32 + 112 = 144 bytes are joined, 60 needs 72, and the other 72 stay free. Second
// case: 32 + 32 = 64, 40 needs 48, and the leftover 16 is too small to split.
INSTANTIATE_TEST_SUITE_P(Neighbours, PoolGrow,
                         ::testing::Values(grow_case_t{24, 104, 60, 72, 2},  // remainder 72 split off
                                           grow_case_t{24, 24, 40, 64, 1},   // remainder 16 absorbed
                                           grow_case_t{24, 24, 56, 64, 1})); // exactly fits

TEST_F(Pool, ReallocWithoutNeighbourMovesAndFreesTheOldBlock)
{
    void *p = qel_malloc(24);
    // A block in use right behind p rules out growing in place and forces the move.
    void *guard = qel_malloc(8);
    fill(p, 24, 11);
    const u32 before = qel_mem_get_remain_size();
    void *q = qel_realloc(p, 200);
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q, p);
    EXPECT_TRUE(holds(q, 24, 11));
    EXPECT_EQ(qel_mem_block_size(p), 0u) << "the old block is free";
    // The new block costs 208 (200 + 15, rounded down to a multiple of 8) and the old one returns
    // 32.
    EXPECT_EQ(qel_mem_get_remain_size(), before - 208 + 32);
    pool_free(q);
    pool_free(guard);
}

TEST_F(Pool, ReallocOfNullAllocatesAndToZeroFrees)
{
    void *p = qel_realloc(nullptr, 20);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(qel_mem_block_size(p), 32u);
    EXPECT_EQ(qel_realloc(p, 0), nullptr);
    EXPECT_EQ(qel_mem_get_block_count(), 0u);
}

TEST_F(Pool, RefusedReallocLeavesTheBlockValid)
{
    void *p = qel_malloc(40);
    void *guard = qel_malloc(8);
    fill(p, 40, 5);
    // POOL_FREE can never fit, since the header comes on top. A refusal must leave the old block
    // allocated with its bytes intact, as the caller still owns it.
    for (u32 size : {0x80000000u, 0xFFFFFFF0u, POOL_FREE}) {
        EXPECT_EQ(qel_realloc(p, size), nullptr) << size;
        EXPECT_EQ(qel_mem_block_size(p), 48u);
        EXPECT_TRUE(holds(p, 40, 5));
    }
    pool_free(p);
    pool_free(guard);
}

class PoolAlign : public Pool, public ::testing::WithParamInterface<u32> {};

// The request is enlarged by the alignment to leave room for shifting the address: 100 bytes at 64
// cost block_for(164) = 176. Because the returned address may lie inside the block, it goes back
// through qel_free_align, which must return all of it.
TEST_P(PoolAlign, AlignedBlockAndItsWholeReturn)
{
    const u32 align = GetParam();
    void *p = qel_malloc_align(100, align);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ((uintptr_t)p % align, 0u);
    EXPECT_EQ(qel_mem_get_remain_size(), POOL_FREE - block_for(100 + align));
    std::memset(p, 0xA5, 100);
    qel_free_align(p);
    EXPECT_EQ(qel_mem_get_block_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Powers, PoolAlign, ::testing::Values(4u, 8u, 16u, 64u, 1024u, 4096u));

TEST_F(Pool, AlignZeroOrOneIsPlainAndOthersMustBePowersOfTwo)
{
    // These two give an ordinary block, so the plain free accepts the pointer and 100 bytes cost
    // 112.
    for (u32 align : {0u, 1u}) {
        void *p = qel_malloc_align(100, align);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(qel_mem_block_size(p), 112u);
        pool_free(p);
    }
    // 2 is refused as well, although it is a power of two; 4 is the smallest alignment the table
    // above accepts.
    for (u32 align : {2u, 3u, 6u, 1000u, 0x80000001u}) {
        EXPECT_EQ(qel_malloc_align(100, align), nullptr) << align;
    }
    qel_free_align(nullptr);
}

struct overflow_case_t {
    const char *what;
    u32 a;
    u32 b;
};

class PoolOverflow : public Pool, public ::testing::WithParamInterface<overflow_case_t> {};

// The product must be judged before it is cut to 32 bits. 0x80000001 * 16 keeps only 16 in the low
// bits, which would hand out a tiny block for a huge request.
TEST_P(PoolOverflow, CallocRefusesWrappingProducts)
{
    const overflow_case_t c = GetParam();
    EXPECT_EQ(qel_calloc(c.a, c.b), nullptr) << c.what;
    EXPECT_EQ(qel_mem_get_block_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Products, PoolOverflow,
                         ::testing::Values(overflow_case_t{"wraps to 0", 0x10000u, 0x10000u},
                                           overflow_case_t{"wraps to 16", 0x80000001u, 16u},
                                           overflow_case_t{"sets bit 31", 0x8000u, 0x10000u},
                                           overflow_case_t{"largest", 0xFFFFFFFFu, 0xFFFFFFFFu}));

TEST_F(Pool, AlignRefusesWrappingSums)
{
    // 0xFFFFFFF0 + 64 wraps to 48, so an unchecked sum would succeed with far too little room.
    EXPECT_EQ(qel_malloc_align(0xFFFFFFF0u, 64), nullptr);      // wraps 32 bits
    EXPECT_EQ(qel_malloc_align(0x7FFFFF00u, 1024), nullptr);    // sets bit 31
    EXPECT_EQ(qel_malloc_align(0x80000000u - 64, 64), nullptr); // exactly bit 31
    EXPECT_EQ(qel_mem_get_block_count(), 0u);
}

TEST_F(Pool, CallocZeroFillsReusedMemory)
{
    void *dirty = qel_malloc(96);
    std::memset(dirty, 0xEE, 96);
    pool_free(dirty);
    u8 *p = (u8 *)qel_calloc(12, 8);
    // Same address as the dirtied block, so the zeros below come from calloc and not from memory
    // that was never written.
    ASSERT_EQ((void *)p, dirty);
    EXPECT_TRUE(std::all_of(p, p + 96, [](u8 b) { return b == 0; }));
    pool_free(p);
}

TEST_F(Pool, CountersFollowAllocationsAndFrees)
{
    // The counters run on across tests, so only differences from this snapshot are compared.
    const qel_mem_stats_t s0 = stats();
    void *a = qel_malloc(1000);
    void *b = qel_malloc(1000);
    pool_free(a);
    const qel_mem_stats_t s1 = stats();
    EXPECT_EQ(s1.alloc_count - s0.alloc_count, 2u);
    EXPECT_EQ(s1.free_count - s0.free_count, 1u);
    EXPECT_EQ(s1.free_size, POOL_FREE - 1008);
    // A low-water mark can already be lower from earlier tests, hence at most and not equal. Both
    // blocks together held 2016 bytes.
    EXPECT_LE(s1.min_remain, POOL_FREE - 2016);
    EXPECT_EQ(qel_mem_get_min_remain_size(), s1.min_remain);
    EXPECT_EQ(s1.free_blocks, 2u);
    EXPECT_EQ(s1.min_free_block, 1008u);
    EXPECT_EQ(s1.max_free_block, POOL_FREE - 2016);
    pool_free(b);
}

// Bad frees are reported and halt; with a recording halt the pool is left as it was.
TEST_F(Pool, BadFreesAreReportedAndChangeNothing)
{
    u8 *p = (u8 *)qel_malloc(64);
    u8 *guard = (u8 *)qel_malloc(8);
    int on_stack = 0;
    pool_free(p);
    const u32 remain = qel_mem_get_remain_size();
    // In order: a double free, an address inside the freed block, a misaligned one, one outside
    // the pool, one whose header would start at address 0, and one above 32 bits whose low half is
    // that same 8.
    void *bad[] = {p, p + 8, p + 4, &on_stack, (void *)(uintptr_t)8, (void *)(uintptr_t)0x100000008ull};
    for (void *b : bad) {
        g_halts = 0;
        g_lines.clear();
        // Calls the inner free directly, without the file and line that qel_free takes.
        __qel_free(b);
        EXPECT_EQ(g_halts, 1) << b;
        EXPECT_TRUE(logged("qel mem error!")) << b;
        EXPECT_EQ(qel_mem_get_remain_size(), remain);
        EXPECT_EQ(qel_mem_check(), 0);
    }
    g_halts = 0;
    // realloc has to reject a pointer that is not the start of a block in use, with one halt and
    // no new block.
    EXPECT_EQ(qel_realloc(p + 8, 100), nullptr);
    EXPECT_EQ(g_halts, 1);
    pool_free(guard);
}

#ifndef __SANITIZE_ADDRESS__
// A block written past its end can break the link of the free block behind it: the walk reports
// the corruption and gives up instead of following the link. (The sanitizer build reports the write.)
TEST_F(Pool, BrokenFreeListLinkIsReportedNotFollowed)
{
    u8 *a = (u8 *)qel_malloc(24);
    u8 *b = (u8 *)qel_malloc(24);
    void *guard = qel_malloc(8);
    pool_free(b);
    // The free block's header starts 8 bytes before its data, and its first word is the link that
    // the walk follows.
    u32 *link = (u32 *)(b - 8);
    const u32 saved = *link;
    // Covers zero, misaligned values, a link holding its own address, which would loop forever if
    // followed, and one near the top of the 32-bit range.
    const u32 bad_links[] = {0, 1, (u32)(uintptr_t)link, saved + 4, 0xFFFFFFF0u};
    for (u32 bad : bad_links) {
        *link = bad;
        EXPECT_NE(qel_mem_check(), 0) << bad;
        g_halts = 0;
        g_lines.clear();
        // Too big for the 32-byte free block, so the search has to go on through the damaged link
        // to find room.
        EXPECT_EQ(qel_malloc(4096), nullptr) << bad;
        EXPECT_EQ(g_halts, 1) << bad;
        EXPECT_TRUE(logged("qel mem error!")) << bad;
    }
    *link = saved;
    EXPECT_EQ(qel_mem_check(), 0);
    pool_free(a);
    pool_free(guard);
}
#endif

TEST_F(Pool, DebugCheckNamesFreedBlocksAndNull)
{
    qel_free(nullptr, "a.c", 1);
    // Freeing null is logged but does not count as an error that halts.
    EXPECT_TRUE(logged("ptr==NULL"));
    EXPECT_EQ(g_halts, 0);

    void *a = qel_malloc(8);
    void *guard = qel_malloc(8);
    pool_free(a);
    struct file_case_t {
        const char *file;
        // Only the part after the last slash or backslash is shown, also when a path mixes both.
        const char *shown;
    } files[] = {{"C:\\work\\src\\wid_btn.c", "wid_btn.c"},
                 {"hmi/core/hmi_api.cpp", "hmi_api.cpp"},
                 {"mixed/dir\\x.c", "x.c"},
                 {"plain.c", "plain.c"}};
    for (const file_case_t &f : files) {
        g_lines.clear();
        qel_mem_debug_pint_info(a, f.file, 77);
        char want[160];
        // The expected next block is the header of the free rest of the pool: the guard's block
        // starts at guard - 8 and is 16 long, so it ends at guard + 8.
        std::snprintf(want, sizeof(want), "[%s #77] ptr=%p nextBlock=%p cursize=16", f.shown, a,
                      (void *)((u8 *)guard + 8));
        EXPECT_TRUE(logged(want)) << want;
    }
    g_lines.clear();
    qel_mem_debug_pint_info(guard, "b.c", 2);
    EXPECT_TRUE(g_lines.empty()) << "a block in use passes the check";
    pool_free(guard);
}

TEST_F(Pool, DeinitKeepsPoolAndLockForLaterUse)
{
    void *kept = qel_malloc(300);
    fill(kept, 300, 1);
    qel_mem_deinit();
    EXPECT_TRUE(holds(kept, 300, 1)) << "blocks survive the tear-down";
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) {
        // Each thread keeps its own list of blocks and its own fixed seed, so the pool is the only
        // thing they share and its lock is what gets tested. Sizes start at 1, because a realloc
        // to 0 would free the block while its pointer stayed in the list.
        threads.emplace_back([t] {
            std::mt19937 rng(t);
            std::vector<void *> live;
            for (int i = 0; i < 3000; i++) {
                if (live.size() < 50 && rng() % 3 != 0) {
                    live.push_back(qel_malloc(1 + rng() % 500));
                } else if (!live.empty()) {
                    size_t k = rng() % live.size();
                    live[k] = qel_realloc(live[k], 1 + rng() % 900);
                    if (rng() % 2) {
                        pool_free(live[k]);
                        live.erase(live.begin() + (long)k);
                    }
                }
            }
            for (void *p : live) {
                pool_free(p);
            }
        });
    }
    for (std::thread &t : threads) {
        t.join();
    }
    EXPECT_EQ(qel_mem_check(), 0);
    // Only the block kept across the tear-down is left, so none of the threads' blocks was lost.
    EXPECT_EQ(qel_mem_get_block_count(), 1u);
    pool_free(kept);
}

// Random allocations, frees and reallocations of LVGL-like sizes; after every step the pool's
// structure is sound, every block keeps its bytes and the free bytes plus the blocks in use make
// up the whole pool.
TEST_F(Pool, RandomOperationsKeepTheFreeListAndTheRemainFigure)
{
    struct live_t {
        u8 *p;
        u32 size;
        u8 seed;
    };
    // The fixed seed makes a failing step repeatable.
    std::mt19937 rng(20251127);
    std::vector<live_t> live;
    // About 70% small, 25% medium and 5% large sizes, averaging near 5.4 KB. With at most 400 live
    // blocks that is roughly 2 MB requested on average, so a null result below is treated as a
    // failure.
    auto pick_size = [&]() -> u32 {
        const u32 r = rng() % 100;
        if (r < 70) {
            return 1 + rng() % 64;
        }
        if (r < 95) {
            return 65 + rng() % 2000;
        }
        return 2048 + rng() % 200000;
    };
    for (int step = 0; step < 6000; step++) {
        const u32 op = rng() % 10;
        // Half of the steps allocate, three in ten free and two in ten reallocate. At 400 blocks
        // the allocating steps fall through to the free branch.
        if (live.empty() || (op < 5 && live.size() < 400)) {
            const u32 size = pick_size();
            u8 *p = (u8 *)qel_malloc(size);
            ASSERT_NE(p, nullptr);
            ASSERT_EQ((uintptr_t)p % 8, 0u);
            const u32 block = qel_mem_block_size(p);
            ASSERT_GE(block, block_for(size));
            // A leftover of up to 16 bytes stays with the block, so it may exceed the rounded size
            // by that much.
            ASSERT_LE(block, block_for(size) + 16);
            live.push_back({p, size, (u8)rng()});
            fill(p, size, live.back().seed);
        } else if (op < 8) {
            const size_t k = rng() % live.size();
            ASSERT_TRUE(holds(live[k].p, live[k].size, live[k].seed)) << "step " << step;
            pool_free(live[k].p);
            live.erase(live.begin() + (long)k);
        } else {
            live_t &b = live[rng() % live.size()];
            const u32 size = pick_size();
            u8 *q = (u8 *)qel_realloc(b.p, size);
            ASSERT_NE(q, nullptr);
            // Only the bytes common to the old and new size are promised to survive.
            ASSERT_TRUE(holds(q, std::min(size, b.size), b.seed)) << "step " << step;
            // No upper limit here: a block that was reallocated smaller keeps its full size.
            ASSERT_GE(qel_mem_block_size(q), block_for(size));
            b = {q, size, (u8)rng()};
            fill(q, size, b.seed);
        }
        ASSERT_EQ(qel_mem_check(), 0) << "step " << step;
        u64 in_use = 0;
        for (const live_t &b : live) {
            in_use += qel_mem_block_size(b.p);
        }
        // Block sizes include headers, so free bytes and blocks in use must add up exactly; a lost
        // remainder or a double count breaks the sum at the step that caused it.
        ASSERT_EQ(qel_mem_get_remain_size() + in_use, POOL_FREE) << "step " << step;
        ASSERT_EQ(qel_mem_get_block_count(), live.size());
    }
    for (const live_t &b : live) {
        EXPECT_TRUE(holds(b.p, b.size, b.seed));
        pool_free(b.p);
    }
}

#ifdef __SANITIZE_ADDRESS__
using PoolSanitizerDeathTest = Pool;

TEST_F(PoolSanitizerDeathTest, WriteOnePastAThirteenByteBlockIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // volatile keeps the compiler from dropping accesses whose results are unused. The block is 24
    // bytes with 16 behind the header, so p[13] is still inside it and only marking at byte level
    // can catch the write.
    volatile u8 *p = (volatile u8 *)qel_malloc(13);
    p[12] = 1; // the last requested byte is writable
    EXPECT_DEATH(p[13] = 1, "AddressSanitizer");
    pool_free((void *)p);
}

TEST_F(PoolSanitizerDeathTest, ReadOfAFreedBlockIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    void *guard = qel_malloc(8);
    volatile u8 *p = (volatile u8 *)qel_malloc(64);
    p[0] = 1;
    pool_free((void *)p);
    // Both the start and the middle are read, so marking only the first bytes of a freed block
    // would not pass.
    EXPECT_DEATH((void)p[0], "AddressSanitizer");
    EXPECT_DEATH((void)p[40], "AddressSanitizer");
    pool_free(guard);
}

TEST_F(PoolSanitizerDeathTest, SlackThatReallocKeepsIsClosedAgain)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    volatile u8 *p = (volatile u8 *)qel_malloc(64);
    // The block stays 72 bytes long, but bytes 20 to 63, writable before, must be closed to access
    // again.
    ASSERT_EQ(qel_realloc((void *)p, 20), (void *)p);
    p[19] = 1;
    EXPECT_DEATH(p[20] = 1, "AddressSanitizer");
    volatile u8 *a = (volatile u8 *)qel_malloc_align(100, 64);
    a[99] = 1;
    // An aligned block holds spare room for the shift, yet access must end right after the 100
    // requested bytes.
    EXPECT_DEATH(a[100] = 1, "AddressSanitizer");
    qel_free_align((void *)a);
    pool_free((void *)p);
}
#endif

} // namespace
