// Tasks of the PC binding: cooperative delete out of every wait, stack floor, signal stack, the
// global lock, recursive mutexes, delay, tick and the random seed.
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "hmi/port/hmi_os.h"
#include "hmi/port/pc/pc_drv_os.h"
#include "os/wait_util.h"

namespace {

// Runs tasks of the PC binding and checks how they stop, wait and share locks. A test hands its
// entry function a record on the test's own stack, waits for the task to reach a known point, then
// calls hmi_os_task_delete. That call asks the task to stop, cuts its wait short and returns after
// the entry has ended, so the record may be read and go out of scope afterwards. Further tests use
// plain threads for the mutexes and signal stacks, and a fixed clock for the random seed.
class Task : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_EQ(pc_drv_os_init(), 0);
    }
};

enum class Block { recv, delay, lock };

// Shared by the test and blocked_entry. The kind and queue are set before the task is created; the
// atomics report back. The result starts at 1 to mark that nothing has been stored yet.
struct Blocked {
    Block kind;
    hmi_os_queue_t queue = nullptr;
    std::atomic<bool> entered{false};
    std::atomic<bool> returned{false};
    std::atomic<int> result{1};
    std::atomic<bool> locked_section_ran{false};
    std::atomic<bool> saw_stop{false};
};

void blocked_entry(void *arg)
{
    Blocked *b = (Blocked *)arg;
    // Says that the task is running, not that it waits yet, so the test also asks
    // pc_drv_os_task_waiting.
    b->entered = true;
    switch (b->kind) {
        case Block::recv: {
            u32 item;
            b->result = hmi_os_queue_recv(b->queue, &item, HMI_OS_WAIT_FOREVER);
            break;
        }
        case Block::delay:
            // A full day, far beyond the 30-second limit of the test's polling, so reaching the
            // next line means that the delay was cut short.
            hmi_os_delay(24u * 3600u * 1000u);
            b->result = 0;
            break;
        // The test holds the global lock throughout, so this call has to wait and should come back
        // with -1. The section below would run only if the lock were wrongly granted.
        case Block::lock:
            b->result = hmi_os_thread_lock();
            if (b->result == 0) {
                b->locked_section_ran = true;
                hmi_os_thread_unlock();
            }
            break;
    }
    b->saw_stop = hmi_os_task_should_stop();
    // Stored last, so a true value means that the result and the stop flag are already in place.
    b->returned = true;
}

TEST_F(Task, DeleteEndsATaskBlockedInAnyWait)
{
    struct Case {
        Block kind;
        int want;
    };
    for (Case c : {Case{Block::recv, HMI_OS_QUEUE_STOPPED}, Case{Block::delay, 0}, Case{Block::lock, -1}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Blocked b;
        b.kind = c.kind;
        b.queue = hmi_os_queue_create(2, 4);
        ASSERT_NE(b.queue, nullptr);
        // The tear-down holds the global lock while it deletes, as the runtime's does.
        ASSERT_EQ(hmi_os_thread_lock(), 0);
        hmi_os_task_t t = hmi_os_task_create(blocked_entry, &b, 1024, 5);
        ASSERT_NE(t, nullptr);
        // Without this wait the delete could arrive before the task blocks, and the wake-up out of
        // the wait would go untested.
        ASSERT_TRUE(test_wait::until([&] { return b.entered.load() && pc_drv_os_task_waiting(t); }));
        hmi_os_task_delete(t);
        hmi_os_thread_unlock();
        EXPECT_TRUE(b.returned.load()) << "delete returned before the task ended";
        EXPECT_EQ(b.result.load(), c.want);
        EXPECT_TRUE(b.saw_stop.load());
        EXPECT_FALSE(b.locked_section_ran.load()) << "a task cancelled in the lock wait ran its locked section";
        // Deleted after the task has ended, since the receiving task uses the queue until then.
        hmi_os_queue_delete(b.queue);
    }
}

TEST_F(Task, AStoppingTaskGetsMinusOneFromTheLockEvenWhenItIsFree)
{
    struct Ctx {
        std::atomic<bool> go{false};
        std::atomic<int> res{1};
    } ctx;
    hmi_os_task_t t = hmi_os_task_create(
        [](void *arg) {
            Ctx *c = (Ctx *)arg;
            // Leaves the loop only once the stop request is visible, so the lock call below is
            // made by a task that is already stopping.
            while (!hmi_os_task_should_stop()) {
                hmi_os_delay(60000);
            }
            c->res = hmi_os_thread_lock();
        },
        &ctx, 0, 0);
    ASSERT_NE(t, nullptr);
    // The delete may come before the task's first check. The entry still has to run through, as
    // res must become -1 and not stay 1.
    hmi_os_task_delete(t);
    EXPECT_EQ(ctx.res.load(), -1);
    // The lock was not taken: this thread, not a task, can take it and give it back.
    ASSERT_EQ(hmi_os_thread_lock(), 0);
    hmi_os_thread_unlock();
}

TEST_F(Task, ATaskWaitingForTheLockGetsItWhenReleased)
{
    std::atomic<int> res{1};
    ASSERT_EQ(hmi_os_thread_lock(), 0);
    ASSERT_EQ(hmi_os_thread_lock(), 0) << "the global lock is recursive";
    hmi_os_task_t t = hmi_os_task_create(
        [](void *arg) {
            auto *r = (std::atomic<int> *)arg;
            // The result stays in a local until the locks are given back, because storing it in
            // res lets the test go on to delete the task.
            int got = hmi_os_thread_lock();
            if (got == 0) {
                hmi_os_thread_lock();
                hmi_os_thread_unlock();
                hmi_os_thread_unlock();
            }
            *r = got;
        },
        &res, 0, 0);
    ASSERT_NE(t, nullptr);
    // Two unlocks match the two locks above; after the first one this thread still holds the lock.
    hmi_os_thread_unlock();
    hmi_os_thread_unlock();
    ASSERT_TRUE(test_wait::until([&] { return res.load() != 1; }));
    EXPECT_EQ(res.load(), 0);
    hmi_os_task_delete(t);
}

TEST_F(Task, UnlockByAThreadThatDoesNotHoldTheLockIsIgnored)
{
    std::atomic<bool> held{false}, release{false};
    std::thread owner([&] {
        hmi_os_thread_lock();
        held = true;
        // Keeps the lock held by a live thread while the test tries to free it from outside.
        test_wait::until([&] { return release.load(); });
        hmi_os_thread_unlock();
    });
    ASSERT_TRUE(test_wait::until([&] { return held.load(); }));
    hmi_os_thread_unlock(); // not ours: must not free the owner's lock
    std::atomic<int> res{1};
    hmi_os_task_t t = hmi_os_task_create(
        [](void *arg) {
            auto *r = (std::atomic<int> *)arg;
            *r = hmi_os_thread_lock();
            if (*r == 0) {
                hmi_os_thread_unlock();
            }
        },
        &res, 0, 0);
    ASSERT_NE(t, nullptr);
    // The task can only be found waiting if the stray unlock changed nothing; otherwise it would
    // have taken the lock and set res to 0.
    ASSERT_TRUE(test_wait::until([&] { return pc_drv_os_task_waiting(t); }));
    hmi_os_task_delete(t); // still waiting, as the owner holds the lock
    EXPECT_EQ(res.load(), -1);
    // Comes after the check of res, so the lock stays taken for the whole life of the task.
    release = true;
    owner.join();
}

TEST_F(Task, StackHasTheFloorAndTheTaskHasItsOwnSignalStack)
{
    // Plain fields are enough here, as they are read after the delete has returned. They start at
    // values that fail the checks, so a failed query in the task is noticed.
    struct Ctx {
        size_t stack = 0;
        bool alt_on = false;
        size_t alt_size = 0;
    };
    for (u32 request : {0u, 1024u, 512u * 1024u}) {
        Ctx ctx;
        hmi_os_task_t t = hmi_os_task_create(
            [](void *arg) {
                Ctx *c = (Ctx *)arg;
                pthread_attr_t attr;
                // Reads the attributes of the running thread, which give the stack size really in
                // use and not the requested one.
                if (pthread_getattr_np(pthread_self(), &attr) == 0) {
                    pthread_attr_getstacksize(&attr, &c->stack);
                    pthread_attr_destroy(&attr);
                }
                stack_t ss;
                // A null first argument changes nothing and only queries the signal stack;
                // SS_DISABLE in the flags means that there is none.
                if (sigaltstack(nullptr, &ss) == 0) {
                    c->alt_on = (ss.ss_flags & SS_DISABLE) == 0;
                    c->alt_size = ss.ss_size;
                }
            },
            &ctx, request, 0);
        ASSERT_NE(t, nullptr);
        hmi_os_task_delete(t);
        // Requests of 0 and 1024 bytes test the minimum, while a larger request must not be cut
        // down to it.
        EXPECT_GE(ctx.stack, std::max<size_t>(request, PC_DRV_OS_STACK_MIN)) << request;
        EXPECT_TRUE(ctx.alt_on);
        EXPECT_GE(ctx.alt_size, 64u * 1024u);
    }
}

TEST_F(Task, ShouldStopIsFalseOutsideTasksAndBeforeDelete)
{
    EXPECT_FALSE(hmi_os_task_should_stop());
    std::atomic<int> seen{-1};
    hmi_os_task_t t = hmi_os_task_create(
        [](void *arg) { *(std::atomic<int> *)arg = hmi_os_task_should_stop() ? 1 : 0; }, &seen, 0, 0);
    ASSERT_NE(t, nullptr);
    // The flag must be sampled before the delete below, which would turn the answer to true.
    ASSERT_TRUE(test_wait::until([&] { return seen.load() != -1; }));
    EXPECT_EQ(seen.load(), 0);
    hmi_os_task_delete(t);
    hmi_os_task_delete(nullptr);
    EXPECT_EQ(hmi_os_task_create(nullptr, nullptr, 0, 0), nullptr);
}

// Each increment reads the counter under a double hold and writes it back after the inner release: only
// a mutex that excludes, and stays held until its last release, keeps the count exact.
TEST_F(Task, MutexesAreRecursiveAndExclusive)
{
    hmi_os_mutex_t m = hmi_os_mutex_create();
    ASSERT_NE(m, nullptr);
    constexpr int kRounds = 20000;
    // volatile makes each read and write really happen, but it gives no exclusion; that has to
    // come from the mutex.
    volatile int counter = 0;
    auto work = [&] {
        for (int i = 0; i < kRounds; i++) {
            hmi_os_mutex_lock(m);
            hmi_os_mutex_lock(m);
            const int v = counter;
            hmi_os_mutex_unlock(m);
            // Yields between the read and the write-back, where a lost lock does harm: if both
            // threads read 7, both write 8 and one increment is gone.
            if (i % 16 == 0) {
                std::this_thread::yield();
            }
            counter = v + 1;
            hmi_os_mutex_unlock(m);
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 2 * kRounds);
    hmi_os_mutex_delete(m);
    hmi_os_mutex_delete(nullptr);
}

TEST_F(Task, DelayOutsideATaskSleepsAndTickIsMonotonic)
{
    u32 t0 = hmi_os_get_tick();
    hmi_os_delay(5);
    u32 t1 = hmi_os_get_tick();
    // Unsigned subtraction stays right when the tick wraps: from 0xFFFFFFFE to 3 is 5. A tick that
    // went back by one would give 0xFFFFFFFF, which the next check rejects.
    EXPECT_GE(t1 - t0, 5u);
    EXPECT_LT(t1 - t0, 0x80000000u);
}

u32 fixed_clock(void)
{
    return 4242;
}

TEST_F(Task, InitSeedsTheRandomGeneratorFromTheTick)
{
    // The clock has to be in place before the init, which takes the seed from the tick. SetUp has
    // already run one init, so this second one must seed again.
    pc_drv_os_set_clock(fixed_clock);
    ASSERT_EQ(pc_drv_os_init(), 0);
    EXPECT_EQ(hmi_os_get_tick(), 4242u);
    // Drawn straight after the init, as any draw in between would shift the sequence compared with
    // the one from srand(4242).
    int first = std::rand();
    std::srand(4242);
    int expected = std::rand();
    pc_drv_os_set_clock(nullptr);
    EXPECT_EQ(first, expected);
}

// The thread's own signal stack comes back after the task's one is removed, and so does having none.
TEST_F(Task, AltStackOfAPlainThreadIsInstalledAndRemoved)
{
    for (bool own : {false, true}) {
        SCOPED_TRACE(own ? "a stack of its own" : "no stack");
        // A signal stack belongs to one thread, so a separate thread keeps the changes away from
        // the test's own. A failed ASSERT leaves just the lambda, and the join still runs.
        std::thread th([own] {
            // The runtime's stack (a sanitizer's) is put back before the thread ends.
            stack_t orig;
            ASSERT_EQ(sigaltstack(nullptr, &orig), 0);
            std::vector<char> mine(64 * 1024);
            stack_t before = {};
            before.ss_flags = own ? 0 : SS_DISABLE;
            before.ss_sp = own ? mine.data() : nullptr;
            before.ss_size = own ? mine.size() : 0;
            ASSERT_EQ(sigaltstack(&before, nullptr), 0);
            EXPECT_EQ(pc_drv_os_altstack_install(), 0);
            stack_t during;
            sigaltstack(nullptr, &during);
            EXPECT_EQ(during.ss_flags & SS_DISABLE, 0);
            // The install must bring in a stack of its own even when the thread already has one.
            EXPECT_NE(during.ss_sp, (void *)mine.data());
            pc_drv_os_altstack_remove();
            stack_t after;
            sigaltstack(nullptr, &after);
            if (own) {
                EXPECT_EQ(after.ss_flags & SS_DISABLE, 0);
                EXPECT_EQ(after.ss_sp, (void *)mine.data());
            } else {
                EXPECT_NE(after.ss_flags & SS_DISABLE, 0);
            }
            // Keeps just the disable bit, since a query can also report state such as SS_ONSTACK
            // that is not a setting to hand back. The restore happens before mine is freed, so the
            // thread is not left pointing at released memory.
            orig.ss_flags &= SS_DISABLE;
            sigaltstack(&orig, nullptr);
        });
        th.join();
    }
}

} // namespace
