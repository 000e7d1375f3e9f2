// The operating-system binding of the PC: threads that stop cooperatively, in-process recursive
// mutexes, queues over a FIFO and a condition variable, and the global HMI lock.
#define LOG_TAG "pc_drv_os"

#include "hmi/port/pc/pc_drv_os.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

#include "components/utilities/fifo/qel_fifo.h"
#include "components/utilities/mem/qel_mem.h"
#include "log/elog.h"

// Implements the HMI's threads, mutexes, queues, delay and tick on POSIX threads and the C++
// library, and hands them over as one operations table. Each task's record is reachable through a
// thread-local pointer. Before a task blocks in a receive, a delay or the global lock, it notes in
// its record the mutex and condition variable it will wait on. A delete sets the stop flag, wakes
// that wait, joins the thread and only then frees the record. Init must run before the global lock
// has any effect.
#define PC_OS_ALTSTACK_SIZE (64u * 1024u)

// A task: its thread, its stop flag and the wait it is blocked in, so that a delete can wake it.
struct hmi_os_task_rec {
    pthread_t thread;
    hmi_os_task_entry_t entry;
    void *arg;
    // Once set it is never cleared: every later cancellable wait of the task ends at once.
    std::atomic<bool> stop{false};
    std::mutex guard; // guards wait_mx and wait_cv
    // Both pointers are null while the task is outside a cancellable wait, and they are set and
    // cleared together.
    std::mutex *wait_mx = nullptr;
    std::condition_variable *wait_cv = nullptr;
    // A delay waits on this pair of the task's own, so waking it disturbs no other thread.
    std::mutex sleep_mx;
    std::condition_variable sleep_cv;
};

// The owning thread may lock again, and must unlock as many times as it locked.
struct hmi_os_mutex_rec {
    std::recursive_mutex mx;
};

// mx guards the FIFO; cv is signalled by a put and by a task delete, not by a get.
struct hmi_os_queue_rec {
    qel_fifo_t *fifo;
    std::mutex mx;
    std::condition_variable cv;
};

// The global HMI lock: recursive for its owner, and a task waiting for it can be stopped.
typedef struct {
    std::mutex mx;
    std::condition_variable cv;
    std::thread::id owner;
    // 0 means free; owner counts only while this is above 0.
    u32 depth;
} pc_os_global_lock_t;

// mem is null while this thread has no stack installed from here; old keeps what sigaltstack
// reported before the install.
typedef struct {
    void *mem;
    stack_t old;
} pc_os_altstack_t;

// Null in threads that _pc_os_task_create did not start; their waits cannot be stopped.
static thread_local hmi_os_task_rec *t_self;
static thread_local pc_os_altstack_t t_altstack;

static std::once_flag s_global_once;
// Null until init; the global lock and unlock then do nothing.
static std::atomic<pc_os_global_lock_t *> s_global{nullptr};
static std::atomic<u32 (*)(void)> s_clock{nullptr};

static int _pc_os_thread_lock(void);
static void _pc_os_thread_unlock(void);
static hmi_os_task_t _pc_os_task_create(hmi_os_task_entry_t entry, void *arg, u32 stack_size, u32 priority);
static void _pc_os_task_delete(hmi_os_task_t task);
static hmi_os_mutex_t _pc_os_mutex_create(void);
static void _pc_os_mutex_lock(hmi_os_mutex_t mutex);
static void _pc_os_mutex_unlock(hmi_os_mutex_t mutex);
static void _pc_os_mutex_delete(hmi_os_mutex_t mutex);
static hmi_os_queue_t _pc_os_queue_create(u32 count, u32 item_size);
static void _pc_os_queue_delete(hmi_os_queue_t queue);
static int _pc_os_queue_send(hmi_os_queue_t queue, const void *item, int timeout_ms);
static int _pc_os_queue_send_front(hmi_os_queue_t queue, const void *item, int timeout_ms);
static int _pc_os_queue_recv(hmi_os_queue_t queue, void *item, int timeout_ms);
static void _pc_os_delay(u32 ms);
static bool _pc_os_task_should_stop(void);
static u32 _pc_os_get_tick(void);

static constexpr hmi_os_ops_t s_pc_os_ops = {
    _pc_os_thread_lock,  _pc_os_thread_unlock, _pc_os_task_create,      _pc_os_task_delete,
    _pc_os_mutex_create, _pc_os_mutex_lock,    _pc_os_mutex_unlock,     _pc_os_mutex_delete,
    _pc_os_queue_create, _pc_os_queue_delete,  _pc_os_queue_send,       _pc_os_queue_send_front,
    _pc_os_queue_recv,   _pc_os_delay,         _pc_os_task_should_stop, _pc_os_get_tick,
};

// The global lock lives for the process: it is never destroyed, not even at exit.
static void global_lock_create(void)
{
    // Placement into static storage registers no destructor, so threads still running at exit can
    // go on using the lock.
    alignas(pc_os_global_lock_t) static unsigned char storage[sizeof(pc_os_global_lock_t)];
    pc_os_global_lock_t *g = new (storage) pc_os_global_lock_t();
    g->depth = 0;
    s_global.store(g);
}

int pc_drv_os_init(void)
{
    std::srand(_pc_os_get_tick());
    // A repeated init keeps the existing lock, with its owner and depth, and only registers again.
    std::call_once(s_global_once, global_lock_create);
    return hmi_os_register(&s_pc_os_ops);
}

const hmi_os_ops_t *pc_drv_os_ops(void)
{
    return &s_pc_os_ops;
}

void pc_drv_os_set_clock(u32 (*now_ms)(void))
{
    s_clock.store(now_ms);
}

int pc_drv_os_altstack_install(void)
{
    // A second install on the same thread keeps the first stack, so the saved old one is not
    // overwritten.
    if (t_altstack.mem != nullptr) {
        return 0;
    }
    void *mem = mmap(nullptr, PC_OS_ALTSTACK_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED) {
        return -1;
    }
    stack_t ss = {};
    ss.ss_sp = mem;
    ss.ss_size = PC_OS_ALTSTACK_SIZE;
    // mem is recorded only after this succeeds; on failure the mapping is released and remove has
    // nothing to undo.
    if (sigaltstack(&ss, &t_altstack.old) != 0) {
        munmap(mem, PC_OS_ALTSTACK_SIZE);
        return -1;
    }
    t_altstack.mem = mem;
    return 0;
}

void pc_drv_os_altstack_remove(void)
{
    if (t_altstack.mem == nullptr) {
        return;
    }
    // Whatever stack the thread had before (a runtime's own, or none) is put back.
    stack_t old = t_altstack.old;
    if ((old.ss_flags & SS_DISABLE) != 0 || old.ss_sp == nullptr) {
        old = {};
        old.ss_flags = SS_DISABLE;
    } else {
        old.ss_flags = 0;
    }
    // The kernel must stop using the block before it is unmapped, or a signal could be handled on
    // memory that is gone.
    sigaltstack(&old, nullptr);
    munmap(t_altstack.mem, PC_OS_ALTSTACK_SIZE);
    t_altstack.mem = nullptr;
}

// While alive, the calling task is known to be waiting on (mx, cv); a delete wakes that wait. It must
// be entered before mx is taken and left after mx is released, so that no lock order is inverted.
class task_wait_scope {
  public:
    task_wait_scope(hmi_os_task_rec *task, std::mutex *mx, std::condition_variable *cv) : task_(task)
    {
        if (task_ != nullptr) {
            std::lock_guard<std::mutex> g(task_->guard);
            task_->wait_mx = mx;
            task_->wait_cv = cv;
        }
    }
    ~task_wait_scope()
    {
        // Clearing needs the guard, so a task_wake in progress finishes with the mutex and
        // condition variable before the waiter can leave and its queue can go away.
        if (task_ != nullptr) {
            std::lock_guard<std::mutex> g(task_->guard);
            task_->wait_mx = nullptr;
            task_->wait_cv = nullptr;
        }
    }
    task_wait_scope(const task_wait_scope &) = delete;
    task_wait_scope &operator=(const task_wait_scope &) = delete;

  private:
    hmi_os_task_rec *task_;
};

static bool task_stopping(const hmi_os_task_rec *task)
{
    // The acquire pairs with the release stores in _pc_os_task_delete. A null task, meaning a
    // foreign thread, never stops.
    return task != nullptr && task->stop.load(std::memory_order_acquire);
}

static void task_wake(hmi_os_task_rec *task)
{
    std::lock_guard<std::mutex> g(task->guard);
    if (task->wait_mx != nullptr) {
        // Holding the waiter's mutex closes the gap between its stop test and its wait: it either
        // sees the flag or is already waiting and gets the notify. All waiters are notified
        // because others may share the variable, and notify_one could pick the wrong one.
        std::lock_guard<std::mutex> w(*task->wait_mx);
        task->wait_cv->notify_all();
    }
}

static int _pc_os_thread_lock(void)
{
    pc_os_global_lock_t *g = s_global.load();
    if (g == nullptr) {
        // Reports success without a lock before init; the matching unlock is then a no-op too.
        return 0;
    }
    hmi_os_task_rec *self = t_self;
    std::thread::id me = std::this_thread::get_id();
    // Declared before lk, so it is destroyed after lk has released the mutex.
    task_wait_scope scope(self, &g->mx, &g->cv);
    std::unique_lock<std::mutex> lk(g->mx);
    for (;;) {
        // Tested before ownership, so a stopping task is refused even when it already holds the
        // lock. After -1 the caller has gained no level and must not unlock for this call.
        if (task_stopping(self)) {
            return -1;
        }
        if (g->depth == 0) {
            g->owner = me;
            g->depth = 1;
            return 0;
        }
        // Nested locking by the owner: two locks give depth 2, and the first unlock leaves 1,
        // still held.
        if (g->owner == me) {
            g->depth++;
            return 0;
        }
        g->cv.wait(lk);
    }
}

static void _pc_os_thread_unlock(void)
{
    pc_os_global_lock_t *g = s_global.load();
    if (g == nullptr) {
        return;
    }
    bool released = false;
    {
        std::lock_guard<std::mutex> lk(g->mx);
        // An unlock of a free lock, or by a thread that is not the owner, changes nothing.
        if (g->depth == 0 || g->owner != std::this_thread::get_id()) {
            return;
        }
        if (--g->depth == 0) {
            g->owner = std::thread::id();
            released = true;
        }
    }
    // Notified after the mutex is released, so a woken thread does not block on it straight away.
    if (released) {
        g->cv.notify_all();
    }
}

static void *task_main(void *arg)
{
    hmi_os_task_rec *task = (hmi_os_task_rec *)arg;
    // Set before the entry runs, so that its waits and stop tests find this record.
    t_self = task;
    pc_drv_os_altstack_install();
    task->entry(task->arg);
    pc_drv_os_altstack_remove();
    t_self = nullptr;
    return nullptr;
}

// The record was built by placement new in a pool block, so its destructor is called by hand
// before the block goes back.
static void task_free(hmi_os_task_rec *task)
{
    task->~hmi_os_task_rec();
    qel_free(task, __FILE__, __LINE__);
}

static hmi_os_task_t _pc_os_task_create(hmi_os_task_entry_t entry, void *arg, u32 stack_size, u32)
{
    if (entry == nullptr) {
        return nullptr;
    }
    void *block = qel_malloc(sizeof(hmi_os_task_rec));
    if (block == nullptr) {
        return nullptr;
    }
    hmi_os_task_rec *task = new (block) hmi_os_task_rec();
    task->entry = entry;
    task->arg = arg;

    size_t page = (size_t)sysconf(_SC_PAGESIZE);
    size_t stack = std::max<size_t>(stack_size, PC_DRV_OS_STACK_MIN);
    // Rounds up to whole pages: with 4096-byte pages, 300000 becomes 74 pages, 303104 bytes. A
    // request of 5120 is first raised to the 256 KiB minimum.
    stack = (stack + page - 1) / page * page;
    pthread_attr_t attr;
    int res = pthread_attr_init(&attr);
    if (res == 0) {
        res = pthread_attr_setstacksize(&attr, stack);
        if (res == 0) {
            // entry and arg are already set, because the new thread may run before this call
            // returns.
            res = pthread_create(&task->thread, &attr, task_main, task);
        }
        pthread_attr_destroy(&attr);
    }
    if (res != 0) {
        log_e("task create failed: %d", res);
        // No thread was started, so the record can be freed without a join.
        task_free(task);
        return nullptr;
    }
    return task;
}

static void _pc_os_task_delete(hmi_os_task_t task)
{
    if (task == nullptr) {
        return;
    }
    if (task == t_self) {
        // A task cannot join itself; it is asked to end and its owner deletes it from outside.
        log_e("a task cannot delete itself");
        task->stop.store(true, std::memory_order_release);
        return;
    }
    // The order matters: the flag before the wake, so the woken task sees it, and the join before
    // the free, since the task uses its record until it ends. The join lasts until the entry
    // returns, so an entry that computes without waiting must poll should_stop.
    task->stop.store(true, std::memory_order_release);
    task_wake(task);
    pthread_join(task->thread, nullptr);
    task_free(task);
}

bool pc_drv_os_task_waiting(hmi_os_task_t task)
{
    if (task == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> g(task->guard);
    // True from just before the task takes the wait's mutex, so it may not be blocked yet.
    return task->wait_mx != nullptr;
}

static bool _pc_os_task_should_stop(void)
{
    return task_stopping(t_self);
}

static hmi_os_mutex_t _pc_os_mutex_create(void)
{
    void *block = qel_malloc(sizeof(hmi_os_mutex_rec));
    return block != nullptr ? new (block) hmi_os_mutex_rec() : nullptr;
}

static void _pc_os_mutex_lock(hmi_os_mutex_t mutex)
{
    if (mutex != nullptr) {
        mutex->mx.lock();
    }
}

static void _pc_os_mutex_unlock(hmi_os_mutex_t mutex)
{
    if (mutex != nullptr) {
        mutex->mx.unlock();
    }
}

static void _pc_os_mutex_delete(hmi_os_mutex_t mutex)
{
    if (mutex != nullptr) {
        mutex->~hmi_os_mutex_rec();
        qel_free(mutex, __FILE__, __LINE__);
    }
}

static hmi_os_queue_t _pc_os_queue_create(u32 count, u32 item_size)
{
    // The FIFO takes a 16-bit count: 65535 is accepted, while 65536 would be cut to 0 and is
    // refused.
    if (count == 0 || count > 0xFFFFu || item_size == 0) {
        return nullptr;
    }
    void *block = qel_malloc(sizeof(hmi_os_queue_rec));
    if (block == nullptr) {
        return nullptr;
    }
    hmi_os_queue_rec *queue = new (block) hmi_os_queue_rec();
    queue->fifo = qel_fifo_create((u16)count, item_size);
    if (queue->fifo == nullptr) {
        queue->~hmi_os_queue_rec();
        qel_free(queue, __FILE__, __LINE__);
        return nullptr;
    }
    return queue;
}

static void _pc_os_queue_delete(hmi_os_queue_t queue)
{
    if (queue == nullptr) {
        return;
    }
    // No thread may still be using or waiting on the queue here; the lock is not taken and goes
    // away with the record.
    qel_fifo_delete(queue->fifo);
    queue->~hmi_os_queue_rec();
    qel_free(queue, __FILE__, __LINE__);
}

// A send never waits: the time-out is not used and a full queue refuses at once.
static int queue_put(hmi_os_queue_t queue, const void *item, bool front)
{
    if (queue == nullptr || item == nullptr) {
        return -1;
    }
    bool ok;
    {
        std::lock_guard<std::mutex> lk(queue->mx);
        ok = front ? qel_fifo_put_front(queue->fifo, item) : qel_fifo_put(queue->fifo, item);
    }
    if (!ok) {
        return -1;
    }
    // One item may wake several receivers; the first takes it and the others find the FIFO empty
    // and wait on.
    queue->cv.notify_all();
    return 0;
}

static int _pc_os_queue_send(hmi_os_queue_t queue, const void *item, int)
{
    return queue_put(queue, item, false);
}

static int _pc_os_queue_send_front(hmi_os_queue_t queue, const void *item, int)
{
    return queue_put(queue, item, true);
}

static int _pc_os_queue_recv(hmi_os_queue_t queue, void *item, int timeout_ms)
{
    if (queue == nullptr || item == nullptr) {
        return HMI_OS_QUEUE_TIMEOUT;
    }
    hmi_os_task_rec *self = t_self;
    // Fixed once, so wake-ups that bring no item do not lengthen the wait. For a negative time-out
    // it is computed but not used.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms > 0 ? timeout_ms : 0);
    task_wait_scope scope(self, &queue->mx, &queue->cv);
    std::unique_lock<std::mutex> lk(queue->mx);
    for (;;) {
        // A stop wins over queued items, which stay in the FIFO.
        if (task_stopping(self)) {
            return HMI_OS_QUEUE_STOPPED;
        }
        if (qel_fifo_get(queue->fifo, item)) {
            return HMI_OS_QUEUE_OK;
        }
        // Zero polls: one look at the FIFO, no wait.
        if (timeout_ms == 0) {
            return HMI_OS_QUEUE_TIMEOUT;
        }
        if (timeout_ms < 0) {
            queue->cv.wait(lk);
        } else if (queue->cv.wait_until(lk, deadline) == std::cv_status::timeout) {
            // A stop or an item may have arrived between the time-out and retaking the mutex, so
            // both are checked once more.
            if (task_stopping(self)) {
                return HMI_OS_QUEUE_STOPPED;
            }
            return qel_fifo_get(queue->fifo, item) ? HMI_OS_QUEUE_OK : HMI_OS_QUEUE_TIMEOUT;
        }
    }
}

static void _pc_os_delay(u32 ms)
{
    hmi_os_task_rec *self = t_self;
    auto span = std::chrono::milliseconds(ms);
    // A thread without a record sleeps the full span; no delete can cut it short.
    if (self == nullptr) {
        std::this_thread::sleep_for(span);
        return;
    }
    auto deadline = std::chrono::steady_clock::now() + span;
    task_wait_scope scope(self, &self->sleep_mx, &self->sleep_cv);
    std::unique_lock<std::mutex> lk(self->sleep_mx);
    // The predicate is tested before the first wait too, so a task already stopping returns at
    // once, and a spurious wake does not end the delay early.
    self->sleep_cv.wait_until(lk, deadline, [self] { return task_stopping(self); });
}

static u32 _pc_os_get_tick(void)
{
    u32 (*clock)(void) = s_clock.load();
    if (clock != nullptr) {
        return clock();
    }
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // 64-bit arithmetic, then cut to 32 bits: 5 s and 250000000 ns give 5250. The value wraps
    // after about 49.7 days, so intervals should be taken as unsigned differences.
    return (u32)((u64)ts.tv_sec * 1000u + (u64)ts.tv_nsec / 1000000u);
}
