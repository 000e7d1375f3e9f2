// Queues of the PC binding: order, overflow, send_front, time-outs, receivers woken by senders.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "components/utilities/mem/qel_mem.h"
#include "hmi/port/hmi_os.h"
#include "hmi/port/pc/pc_drv_os.h"

namespace {

// Exercises the fixed-capacity queues that carry items between threads, first from one thread and
// then with several senders and receivers at once. SetUp starts the OS binding before each test,
// and a failure there skips the test body. Each test creates its own queue, passes items by
// address, and deletes the queue after joining the threads that use it. Results are read from the
// return codes, where 0 means the item went through.
class Queue : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_EQ(pc_drv_os_init(), 0);
    }
};

TEST_F(Queue, TenItemsFitTheEleventhIsRefusedAtOnceAndOrderIsKept)
{
    hmi_os_queue_t q = hmi_os_queue_create(10, 8);
    ASSERT_NE(q, nullptr);
    for (u64 i = 0; i < 10; i++) {
        // The address of the loop variable is sent, so the values read back below are right only
        // if the item is copied during the send.
        ASSERT_EQ(hmi_os_queue_send(q, &i, HMI_OS_WAIT_FOREVER), 0) << i;
    }
    u64 extra = 99;
    // A full queue refuses at once whatever the time-out; the item is lost.
    EXPECT_EQ(hmi_os_queue_send(q, &extra, HMI_OS_WAIT_FOREVER), -1);
    EXPECT_EQ(hmi_os_queue_send_front(q, &extra, 1000), -1);
    for (u64 i = 0; i < 10; i++) {
        u64 out = 0;
        // Ten receives giving exactly 0 to 9 also show that the refused 99 was stored at neither
        // end.
        ASSERT_EQ(hmi_os_queue_recv(q, &out, 0), 0);
        EXPECT_EQ(out, i);
    }
    u64 out = 0;
    EXPECT_EQ(hmi_os_queue_recv(q, &out, 0), HMI_OS_QUEUE_TIMEOUT);
    hmi_os_queue_delete(q);
}

TEST_F(Queue, SendFrontOvertakesTheWaitingItems)
{
    hmi_os_queue_t q = hmi_os_queue_create(4, 4);
    ASSERT_NE(q, nullptr);
    u32 a = 'A', b = 'B', n = 'N';
    ASSERT_EQ(hmi_os_queue_send(q, &a, 0), 0);
    ASSERT_EQ(hmi_os_queue_send(q, &b, 0), 0);
    ASSERT_EQ(hmi_os_queue_send_front(q, &n, 0), 0);
    for (u32 want : {n, a, b}) {
        u32 out = 0;
        ASSERT_EQ(hmi_os_queue_recv(q, &out, 0), 0);
        EXPECT_EQ(out, want);
    }
    hmi_os_queue_delete(q);
}

TEST_F(Queue, ReceiveTimesOutOnAnEmptyQueue)
{
    hmi_os_queue_t q = hmi_os_queue_create(2, 4);
    ASSERT_NE(q, nullptr);
    u32 out = 0;
    for (int timeout : {0, 1, 20}) {
        EXPECT_EQ(hmi_os_queue_recv(q, &out, timeout), HMI_OS_QUEUE_TIMEOUT) << timeout;
    }
    hmi_os_queue_delete(q);
}

TEST_F(Queue, AWaitingReceiverGetsWhatAnotherThreadSends)
{
    hmi_os_queue_t q = hmi_os_queue_create(2, 4);
    ASSERT_NE(q, nullptr);
    // Covers both the unlimited wait and a long finite one.
    for (int timeout : {HMI_OS_WAIT_FOREVER, 60000}) {
        // Starts at 1 so that a receive that never stored its result cannot pass for success,
        // which is 0.
        std::atomic<int> res{1};
        u32 got = 0;
        // The send may come before or after the receiver begins to wait; the item must arrive in
        // both cases. The plain variable got is read after the join, which orders it after the
        // receiver's write.
        std::thread rx([&] { res = hmi_os_queue_recv(q, &got, timeout); });
        u32 v = 0xC0FFEE;
        ASSERT_EQ(hmi_os_queue_send(q, &v, 0), 0);
        rx.join();
        EXPECT_EQ(res.load(), 0);
        EXPECT_EQ(got, v);
    }
    hmi_os_queue_delete(q);
}

// Every item arrives exactly once, and each receiver gets each sender's items in the order sent.
TEST_F(Queue, ManySendersAndReceiversLoseNothing)
{
    // Eight slots for 4000 items make the senders run into a full queue and the receivers into an
    // empty one.
    hmi_os_queue_t q = hmi_os_queue_create(8, 4);
    ASSERT_NE(q, nullptr);
    constexpr u32 per_sender = 2000;
    constexpr u32 n = 2 * per_sender;
    std::atomic<u32> received{0};
    std::vector<u32> got[2];
    std::vector<std::thread> threads;
    for (int r = 0; r < 2; r++) {
        threads.emplace_back([&, r] {
            u32 v;
            while (received.load() < n) {
                // The short time-out lets a receiver look at the shared total again. With an
                // unlimited wait, the one that did not get the last item would never return.
                if (hmi_os_queue_recv(q, &v, 5) == 0) {
                    got[r].push_back(v);
                    received++;
                }
            }
        });
    }
    for (int s = 0; s < 2; s++) {
        threads.emplace_back([&, s] {
            for (u32 i = 1; i <= per_sender; i++) {
                // The value also names its sender: 1 to 2000 come from the first, 2001 to 4000
                // from the second.
                u32 v = i + s * per_sender;
                // A full queue refuses instead of waiting, so the sender must offer the same item
                // again until it is taken.
                while (hmi_os_queue_send(q, &v, 0) != 0) {
                    std::this_thread::yield();
                }
            }
        });
    }
    for (auto &t : threads) {
        t.join();
    }
    std::vector<int> times(n + 1, 0);
    int out_of_order = 0;
    for (const std::vector<u32> &seq : got) {
        // Each entry starts one below its sender's first value, so 1 and 2001 both count as in
        // order. Receiving 1, 2001, 3, 2002 is fine, while 3 followed by 2 counts as one fault, as
        // does a repeated value.
        u32 last[2] = {0, per_sender};
        for (u32 v : seq) {
            // Stops before a stray value could index outside times.
            ASSERT_TRUE(v >= 1 && v <= n) << v;
            times[v]++;
            const int s = v > per_sender ? 1 : 0;
            out_of_order += v > last[s] ? 0 : 1;
            last[s] = v;
        }
    }
    EXPECT_EQ(out_of_order, 0);
    EXPECT_EQ(got[0].size() + got[1].size(), (size_t)n);
    for (u32 v = 1; v <= n; v++) {
        ASSERT_EQ(times[v], 1) << v;
    }
    hmi_os_queue_delete(q);
}

TEST_F(Queue, RefusesBadArguments)
{
    EXPECT_EQ(hmi_os_queue_create(0, 4), nullptr);
    EXPECT_EQ(hmi_os_queue_create(4, 0), nullptr);
    EXPECT_EQ(hmi_os_queue_create(0x10000, 1), nullptr) << "count beyond 16 bits";
    // The storage is refused after the queue's record was had: the record goes back to the pool.
    const u32 before = qel_mem_get_remain_size();
    EXPECT_EQ(hmi_os_queue_create(0x4000, 8), nullptr) << "storage beyond 65535 bytes";
    EXPECT_EQ(qel_mem_get_remain_size(), before);
    u32 v = 0;
    EXPECT_EQ(hmi_os_queue_send(nullptr, &v, 0), -1);
    EXPECT_EQ(hmi_os_queue_send_front(nullptr, &v, 0), -1);
    EXPECT_EQ(hmi_os_queue_recv(nullptr, &v, 0), -1);
    // One slot is enough to show that a refused null item takes no room: the valid send after it
    // still has to fit.
    hmi_os_queue_t q = hmi_os_queue_create(1, 4);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(hmi_os_queue_send(q, nullptr, 0), -1);
    EXPECT_EQ(hmi_os_queue_send(q, &v, 0), 0) << "a refused send must not use up room";
    hmi_os_queue_delete(q);
    hmi_os_queue_delete(nullptr);
}

} // namespace
