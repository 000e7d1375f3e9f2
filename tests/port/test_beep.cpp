// The beep service with a fake beeper, and task loops deleted while blocked.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "board/board_dev.h"
#include "hmi/port/hmi_beep.h"
#include "hmi/port/hmi_os.h"
#include "hmi/port/pc/pc_drv_mem.h"
#include "hmi/port/pc/pc_drv_os.h"
#include "os/wait_util.h"

namespace {

// Runs the beep service against a fake beeper that logs its calls, and checks order, tone length,
// queue limit, failed starts and deletion of blocked tasks. The fixture registers the PC bindings
// and puts the fake on the board before a test starts the service; the service's task then drives
// the fake while the test thread polls the atomic counters. The mutex guards the two vectors,
// which both threads touch. The later tests use a hand-written loop to check that deleting a task
// ends it in whichever wait it sits.
struct FakeBeeper {
    drv_beep_t dev{};
    std::mutex mx;
    std::vector<std::string> events;
    std::atomic<int> ons{0};
    std::atomic<int> offs{0};
    std::vector<u32> on_ticks;
};
// The driver callbacks ignore their device argument and find the fake here, so it must be set
// before the service starts and stay valid until its task has ended.
FakeBeeper *g_beeper;

void beeper_add(const std::string &e)
{
    std::lock_guard<std::mutex> g(g_beeper->mx);
    g_beeper->events.push_back(e);
}
void beeper_on(drv_beep_t *)
{
    {
        // The inner block releases the mutex before beeper_add locks it again; std::mutex isn't
        // recursive, so holding it across that call would deadlock.
        std::lock_guard<std::mutex> g(g_beeper->mx);
        g_beeper->on_ticks.push_back(hmi_os_get_tick());
    }
    beeper_add("on");
    g_beeper->ons++;
}
void beeper_off(drv_beep_t *)
{
    beeper_add("off");
    // Raised after the event is stored, so a test that sees offs reach 3 also finds the whole log
    // up to that third "off".
    g_beeper->offs++;
}
void beeper_set(drv_beep_t *, u32 freq)
{
    beeper_add("set " + std::to_string(freq));
}

constexpr drv_beep_ops_t kBeeperOps = {beeper_on, beeper_off, beeper_set};

class Beep : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_EQ(pc_drv_os_init(), 0);
        ASSERT_EQ(pc_drv_mem_init(), 0);
        beeper_ = std::make_unique<FakeBeeper>();
        beeper_->dev.ops = &kBeeperOps;
        g_beeper = beeper_.get();
        board_dev_clear();
        board_dev_get()->beep = &beeper_->dev;
    }
    void TearDown() override
    {
        // Stops the service first, since its task calls into the fake that g_beeper points to.
        hmi_beep_deinit();
        board_dev_clear();
        g_beeper = nullptr;
    }
    // Returns a copy made under the lock, so a test can compare it while the task goes on logging.
    std::vector<std::string> events()
    {
        std::lock_guard<std::mutex> g(beeper_->mx);
        return beeper_->events;
    }
    std::unique_ptr<FakeBeeper> beeper_;
};

TEST_F(Beep, RequestsPlayOneAfterAnotherInOrder)
{
    ASSERT_EQ(hmi_beep_init(), 0);
    ASSERT_EQ(hmi_beep(3, 1000), 0);
    ASSERT_EQ(hmi_beep(0, 2000), 0) << "a zero-length tone is on and off at once";
    ASSERT_EQ(hmi_beep(2, 3000), 0);
    // The last "off" is the end of the third request; with three events for each request the log
    // then holds nine.
    ASSERT_TRUE(test_wait::until([&] { return beeper_->offs.load() == 3; }));
    std::vector<std::string> want = {"set 1000", "on", "off", "set 2000", "on", "off", "set 3000", "on", "off"};
    EXPECT_EQ(events(), want);
}

TEST_F(Beep, EachRequestWaitsForTheFullTimeOfTheOneBefore)
{
    ASSERT_EQ(hmi_beep_init(), 0);
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(hmi_beep(20, 1000), 0);
    }
    ASSERT_TRUE(test_wait::until([&] { return beeper_->offs.load() == 3; }));
    std::lock_guard<std::mutex> g(beeper_->mx);
    ASSERT_EQ(beeper_->on_ticks.size(), 3u);
    // Only lower bounds are checked, since a loaded machine may start a tone late but no tone may
    // start early. With 20 ms tones the third begins at least 40 ms after the first.
    EXPECT_GE(beeper_->on_ticks[1] - beeper_->on_ticks[0], 20u);
    EXPECT_GE(beeper_->on_ticks[2] - beeper_->on_ticks[0], 40u);
}

TEST_F(Beep, TheEleventhWaitingRequestIsRefusedAndDeinitCutsALongTone)
{
    ASSERT_EQ(hmi_beep_init(), 0);
    // One day is 86,400,000 ms, which fits in u32 and outlasts the test, so the tone can end only
    // by being cut.
    ASSERT_EQ(hmi_beep(24u * 3600u * 1000u, 440), 0);
    // Once the long tone plays, the queue is empty again.
    ASSERT_TRUE(test_wait::until([&] { return beeper_->ons.load() == 1; }));
    for (int i = 0; i < HMI_BEEP_QUEUE_LEN; i++) {
        ASSERT_EQ(hmi_beep(10, 1000 + i), 0) << i;
    }
    // The playing tone has left the queue, so HMI_BEEP_QUEUE_LEN further requests fit and the next
    // one is refused.
    EXPECT_EQ(hmi_beep(10, 9999), -1);
    hmi_beep_deinit(); // returns although the tone has a day to go
    EXPECT_EQ(beeper_->offs.load(), 1) << "the cut tone is switched off";
    EXPECT_EQ(beeper_->ons.load(), 1) << "queued requests are dropped";
    EXPECT_EQ(hmi_beep(10, 1000), -1) << "not running";
}

TEST_F(Beep, WithoutABeeperRequestsAreTakenAndNothingIsCalled)
{
    board_dev_clear();
    ASSERT_EQ(hmi_beep_init(), 0);
    // A request that never ends keeps the task busy; the rest then fill the queue, so the service
    // demonstrably consumed the first one without a device.
    ASSERT_EQ(hmi_beep(24u * 3600u * 1000u, 440), 0);
    int accepted = 0;
    ASSERT_TRUE(test_wait::until([&] {
        // Until the task takes the long request, that one fills a slot and one request fewer is
        // accepted. The count is kept between polls, so the last slot is filled on a later poll
        // once the task has freed it.
        while (hmi_beep(1, 1) == 0) {
            accepted++;
        }
        return accepted == HMI_BEEP_QUEUE_LEN;
    }));
    hmi_beep_deinit();
    EXPECT_TRUE(events().empty());
}

TEST_F(Beep, InitAgainAfterDeinitAndDeinitTwice)
{
    ASSERT_EQ(hmi_beep_init(), 0);
    hmi_beep_deinit();
    // A second deinit in a row must do nothing, and must not spoil the init that follows.
    hmi_beep_deinit();
    ASSERT_EQ(hmi_beep_init(), 0);
    ASSERT_EQ(hmi_beep(0, 500), 0);
    ASSERT_TRUE(test_wait::until([&] { return beeper_->offs.load() == 1; }));
}

// Start-up faults: the OS binding refuses the task or the queue.
hmi_os_ops_t g_faulty_os;
std::atomic<int> g_queues_deleted{0};

hmi_os_task_t no_task(hmi_os_task_entry_t, void *, u32, u32)
{
    return nullptr;
}
hmi_os_queue_t no_queue(u32, u32)
{
    return nullptr;
}
// Counts the deletion and passes it on to the real binding, so the queue is still freed.
void counting_queue_delete(hmi_os_queue_t q)
{
    g_queues_deleted++;
    pc_drv_os_ops()->queue_delete(q);
}

TEST_F(Beep, AFailedStartLeavesNothingBehind)
{
    struct Case {
        bool task_fails;
        bool queue_fails;
        int deleted;
    };
    // When the task fails, the queue already exists and must be deleted once; when the queue
    // itself fails, there is nothing to delete.
    for (Case c : {Case{true, false, 1}, Case{false, true, 0}}) {
        // Starts from a fresh copy of the working table, so the fault of the earlier round doesn't
        // carry over.
        g_faulty_os = *pc_drv_os_ops();
        g_faulty_os.queue_delete = counting_queue_delete;
        if (c.task_fails) {
            g_faulty_os.task_create = no_task;
        }
        if (c.queue_fails) {
            g_faulty_os.queue_create = no_queue;
        }
        g_queues_deleted = 0;
        ASSERT_EQ(hmi_os_register(&g_faulty_os), 0);
        EXPECT_EQ(hmi_beep_init(), -1);
        EXPECT_EQ(g_queues_deleted.load(), c.deleted) << "the queue of a failed start is deleted";
        EXPECT_EQ(hmi_beep(10, 1000), -1);
        // Puts the working binding back before the next round and before TearDown.
        ASSERT_EQ(pc_drv_os_init(), 0);
    }
    EXPECT_TRUE(events().empty());
}

using TaskLoop = Beep;

// A loop shaped like the serial receive task's: wait for a byte with a gap time-out, then handle it
// under the global lock, then pause.
struct SerialLike {
    hmi_os_queue_t rx = nullptr;
    std::atomic<int> handled{0};
    std::atomic<int> gaps{0};
    std::atomic<bool> in_lock_wait{false};
    std::atomic<bool> ran_after_cancel{false};
    std::atomic<bool> done{false};
    u32 pause_ms = 0;
};

// Leaves the loop by three ways: the stop check at the top, a receive that reports
// HMI_OS_QUEUE_STOPPED, or a lock call that fails. Each ends at the line that sets done, which
// shows that the function ran to its end.
void serial_like_task(void *arg)
{
    SerialLike *s = (SerialLike *)arg;
    while (!hmi_os_task_should_stop()) {
        u8 byte;
        int res = hmi_os_queue_recv(s->rx, &byte, 100);
        if (res == HMI_OS_QUEUE_STOPPED) {
            break;
        }
        // Any other non-zero result counts as a gap with no byte, so the loop goes round and
        // checks for a stop.
        if (res != 0) {
            s->gaps++;
            continue;
        }
        // Set before the call that may block, so the test can tell this wait from the receive
        // wait.
        s->in_lock_wait = true;
        if (hmi_os_thread_lock() != 0) {
            // The lock was not obtained here, so this path must not reach the unlock below.
            break;
        }
        // Records a byte handled after the task was told to stop; the test expects this never to
        // happen.
        if (hmi_os_task_should_stop()) {
            s->ran_after_cancel = true;
        }
        s->handled++;
        hmi_os_thread_unlock();
        hmi_os_delay(s->pause_ms);
    }
    s->done = true;
}

TEST_F(TaskLoop, ASerialLikeLoopEndsWhenDeletedInAnyWait)
{
    enum Where { recv, delay, lock };
    for (Where where : {recv, delay, lock}) {
        SCOPED_TRACE(where);
        SerialLike s;
        s.rx = hmi_os_queue_create(16, 1);
        ASSERT_NE(s.rx, nullptr);
        // A day-long pause keeps the task in hmi_os_delay unless the delete wakes it.
        s.pause_ms = where == delay ? 24u * 3600u * 1000u : 0;
        bool hold = where == lock;
        if (hold) {
            ASSERT_EQ(hmi_os_thread_lock(), 0);
        }
        hmi_os_task_t t = hmi_os_task_create(serial_like_task, &s, 4096, 7);
        ASSERT_NE(t, nullptr);
        if (where == recv) {
            // One gap shows that the loop has run, and the waiting flag that it is blocked again;
            // with no byte sent, that is the receive.
            ASSERT_TRUE(test_wait::until([&] { return s.gaps.load() > 0 && pc_drv_os_task_waiting(t); }));
        } else {
            u8 b = 'x';
            ASSERT_EQ(hmi_os_queue_send(s.rx, &b, 0), 0);
            if (where == delay) {
                ASSERT_TRUE(test_wait::until([&] { return s.handled.load() == 1 && pc_drv_os_task_waiting(t); }));
            } else {
                ASSERT_TRUE(test_wait::until([&] { return s.in_lock_wait.load() && pc_drv_os_task_waiting(t); }));
            }
        }
        hmi_os_task_delete(t); // with the lock held in the lock case, as a tear-down does
        if (hold) {
            hmi_os_thread_unlock();
        }
        // Checked with no further wait, so the delete must return only after the task has
        // finished. That also matters because s is a local the task still points to.
        EXPECT_TRUE(s.done.load());
        EXPECT_FALSE(s.ran_after_cancel.load());
        // In the delay case the byte was handled before the pause; in the others no byte got that
        // far.
        EXPECT_EQ(s.handled.load(), where == delay ? 1 : 0);
        hmi_os_queue_delete(s.rx);
    }
}

// The beep task, deleted in its receive wait, in its tone delay, and while the tear-down thread
// holds the global lock.
TEST_F(Beep, TheBeepTaskEndsWhenDeletedIdleOrMidTone)
{
    for (bool mid_tone : {false, true}) {
        for (bool hold_lock : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mid tone " << mid_tone << " lock " << hold_lock);
            // The fake outlives the rounds, so its counters start again for each of the four
            // combinations.
            beeper_->ons = 0;
            beeper_->offs = 0;
            ASSERT_EQ(hmi_beep_init(), 0);
            if (mid_tone) {
                ASSERT_EQ(hmi_beep(24u * 3600u * 1000u, 440), 0);
                ASSERT_TRUE(test_wait::until([&] { return beeper_->ons.load() == 1; }));
            }
            if (hold_lock) {
                ASSERT_EQ(hmi_os_thread_lock(), 0);
            }
            // Must return even while this thread holds the global lock, or the test would hang
            // here.
            hmi_beep_deinit();
            if (hold_lock) {
                hmi_os_thread_unlock();
            }
            // A tone cut midway gets its "off"; an idle task must not switch the beeper at all.
            EXPECT_EQ(beeper_->offs.load(), mid_tone ? 1 : 0);
        }
    }
}

} // namespace
