// The FIFO: order, wrap at the end of the storage, put_front, full and empty, argument checks.
#include <gtest/gtest.h>

#include <cstring>

#include "components/utilities/fifo/qel_fifo.h"

namespace {

// Drives a ring of fixed-size items whose rd and wr are byte offsets into one block of storage.
// The tests put and get items through pointers, then read the offsets directly to see that they
// wrap and stay on item boundaries. Storage comes either from qel_fifo_create, paired with
// qel_fifo_delete, or from the caller through qel_fifo_init. Item carries a number and its
// complement, so a partly copied item shows up as a mismatch.
struct Item {
    u32 a;
    u32 b;
};

TEST(Fifo, ItemsComeOutInOrderAcrossTheEndOfTheStorage)
{
    qel_fifo_t *f = qel_fifo_create(3, sizeof(Item));
    ASSERT_NE(f, nullptr);
    Item out{};
    // Walk the offsets round the storage twice so both rd and wr wrap.
    u32 next_in = 0, next_out = 0;
    // Odd rounds put two items and even rounds one, so ten items pass through three slots.
    for (int round = 0; round < 7; round++) {
        Item in{next_in, ~next_in};
        ASSERT_TRUE(qel_fifo_put(f, &in));
        next_in++;
        if (round % 2 == 1) {
            Item in2{next_in, ~next_in};
            ASSERT_TRUE(qel_fifo_put(f, &in2));
            next_in++;
        }
        // The free count is tested first, so the loop stops with one item still stored. Round 1,
        // for example, fills all three slots, takes two items and leaves one for round 2.
        while (qel_fifo_free_count(f) < 2 && qel_fifo_get(f, &out)) {
            EXPECT_EQ(out.a, next_out);
            EXPECT_EQ(out.b, ~next_out);
            next_out++;
        }
        EXPECT_LT(f->rd, f->size);
        EXPECT_LT(f->wr, f->size);
        EXPECT_EQ(f->rd % sizeof(Item), 0u);
    }
    while (qel_fifo_get(f, &out)) {
        EXPECT_EQ(out.a, next_out++);
    }
    EXPECT_EQ(next_out, next_in);
    EXPECT_TRUE(qel_fifo_is_empty(f));
    qel_fifo_delete(f);
}

TEST(Fifo, WriteOffsetWrapsToZeroAfterTheLastSlot)
{
    qel_fifo_t *f = qel_fifo_create(2, 4);
    ASSERT_NE(f, nullptr);
    u32 v = 1, out = 0;
    ASSERT_TRUE(qel_fifo_put(f, &v));
    EXPECT_EQ(f->wr, 4);
    ASSERT_TRUE(qel_fifo_put(f, &v));
    // Two items of 4 bytes fill the 8-byte storage, so wr is back at 0 and equals rd. Equal
    // offsets therefore mean full here and empty after the two gets below; the offsets alone
    // cannot tell the two states apart.
    EXPECT_EQ(f->wr, 0);
    EXPECT_TRUE(qel_fifo_is_full(f));
    EXPECT_FALSE(qel_fifo_put(f, &v));
    EXPECT_FALSE(qel_fifo_put_front(f, &v));
    ASSERT_TRUE(qel_fifo_get(f, &out));
    ASSERT_TRUE(qel_fifo_get(f, &out));
    EXPECT_EQ(f->rd, 0);
    EXPECT_FALSE(qel_fifo_get(f, &out));
    qel_fifo_delete(f);
}

TEST(Fifo, PutFrontMakesTheItemTheNextOneAndWrapsBackwards)
{
    qel_fifo_t *f = qel_fifo_create(4, 4);
    ASSERT_NE(f, nullptr);
    u32 a = 'A', b = 'B', n = 'N', out = 0;
    ASSERT_TRUE(qel_fifo_put(f, &a));
    ASSERT_TRUE(qel_fifo_put(f, &b));
    ASSERT_TRUE(qel_fifo_put_front(f, &n)); // rd was 0: it moves to the last slot
    // 16 bytes of storage less one 4-byte item gives 12. Reading N from there wraps rd to 0, where
    // A waits.
    EXPECT_EQ(f->rd, 12);
    for (u32 want : {n, a, b}) {
        ASSERT_TRUE(qel_fifo_get(f, &out));
        EXPECT_EQ(out, want);
    }
    EXPECT_TRUE(qel_fifo_is_empty(f));
    qel_fifo_delete(f);
}

TEST(Fifo, CallerMemoryAndResetAndFreeCount)
{
    qel_fifo_t rec;
    u8 buf[5 * 2];
    ASSERT_EQ(qel_fifo_init(&rec, buf, 5, 2), &rec);
    // The free count is in items, not bytes: 5, although the buffer has 10 bytes.
    EXPECT_EQ(qel_fifo_free_count(&rec), 5u);
    u16 v = 0x1234;
    ASSERT_TRUE(qel_fifo_put(&rec, &v));
    ASSERT_TRUE(qel_fifo_put(&rec, &v));
    EXPECT_EQ(qel_fifo_free_count(&rec), 3u);
    EXPECT_EQ(std::memcmp(buf, &v, 2), 0);
    EXPECT_TRUE(qel_fifo_reset(&rec));
    EXPECT_TRUE(qel_fifo_is_empty(&rec));
    EXPECT_EQ(rec.rd, 0);
    EXPECT_EQ(rec.wr, 0);
    EXPECT_EQ(qel_fifo_free_count(&rec), 5u);
}

TEST(Fifo, RefusesBadArguments)
{
    struct Case {
        u16 count;
        u32 item_size;
    };
    // Zero count or size, and storage beyond the 16-bit offsets.
    for (Case c : {Case{0, 4}, Case{4, 0}, Case{0x8000, 2}, Case{2, 0x10000}}) {
        SCOPED_TRACE(testing::Message() << c.count << " x " << c.item_size);
        EXPECT_EQ(qel_fifo_create(c.count, c.item_size), nullptr);
    }
    qel_fifo_t rec;
    u8 buf[8];
    EXPECT_EQ(qel_fifo_init(nullptr, buf, 2, 4), nullptr);
    EXPECT_EQ(qel_fifo_init(&rec, nullptr, 2, 4), nullptr);
    EXPECT_EQ(qel_fifo_init(&rec, buf, 0, 4), nullptr);
    EXPECT_EQ(qel_fifo_init(&rec, buf, 2, 0), nullptr);
    qel_fifo_t *largest = qel_fifo_create(0xFFFF, 1);
    EXPECT_NE(largest, nullptr) << "65535 bytes is the largest storage";
    qel_fifo_delete(largest);

    // A valid set-up, so that the refusals below come from the null argument and not from the
    // record.
    ASSERT_EQ(qel_fifo_init(&rec, buf, 2, 4), &rec);
    u32 v = 0;
    EXPECT_FALSE(qel_fifo_put(nullptr, &v));
    EXPECT_FALSE(qel_fifo_put(&rec, nullptr));
    EXPECT_FALSE(qel_fifo_put_front(nullptr, &v));
    EXPECT_FALSE(qel_fifo_get(nullptr, &v));
    // With an item stored, the next get can fail for its null destination but not for being empty.
    ASSERT_TRUE(qel_fifo_put(&rec, &v));
    EXPECT_FALSE(qel_fifo_get(&rec, nullptr));
    EXPECT_FALSE(qel_fifo_is_full(nullptr));
    EXPECT_FALSE(qel_fifo_is_empty(nullptr));
    EXPECT_EQ(qel_fifo_free_count(nullptr), 0u);
    EXPECT_FALSE(qel_fifo_reset(nullptr));
    qel_fifo_delete(nullptr);
}

} // namespace
