// The operating-system interface: registry and checked wrappers.
#include "hmi/port/hmi_os.h"

#include <atomic>

// Puts tasks, mutexes, queues, delays and the global lock behind one registered table, so the
// runtime does not depend on a particular system. Each wrapper loads the table pointer once, then
// calls the slot or falls back to a default chosen to look like an idle, single-threaded system or
// a failed creation. Register before creating anything: handles are passed to whichever table is
// current at the time of the call, and that must be the one that made them.
static std::atomic<const hmi_os_ops_t *> s_os_ops{nullptr};

int hmi_os_register(const hmi_os_ops_t *ops)
{
    if (ops == nullptr) {
        return -1;
    }
    s_os_ops.store(ops, std::memory_order_release);
    return 0;
}

static const hmi_os_ops_t *os_ops(void)
{
    return s_os_ops.load(std::memory_order_acquire);
}

int hmi_os_thread_lock(void)
{
    const hmi_os_ops_t *ops = os_ops();
    // The fallback is 0 because -1 means a stop request, on which a task loop would leave. Nothing
    // is really locked in that case, and the matching unlock does nothing either.
    return (ops != nullptr && ops->thread_lock != nullptr) ? ops->thread_lock() : 0;
}

void hmi_os_thread_unlock(void)
{
    const hmi_os_ops_t *ops = os_ops();
    if (ops != nullptr && ops->thread_unlock != nullptr) {
        ops->thread_unlock();
    }
}

hmi_os_task_t hmi_os_task_create(hmi_os_task_entry_t entry, void *arg, u32 stack_size, u32 priority)
{
    const hmi_os_ops_t *ops = os_ops();
    // Null covers both a missing binding and a failed start, so callers need only one check.
    return (ops != nullptr && ops->task_create != nullptr) ? ops->task_create(entry, arg, stack_size, priority)
                                                           : nullptr;
}

void hmi_os_task_delete(hmi_os_task_t task)
{
    const hmi_os_ops_t *ops = os_ops();
    if (ops != nullptr && ops->task_delete != nullptr) {
        ops->task_delete(task);
    }
}

bool hmi_os_task_should_stop(void)
{
    const hmi_os_ops_t *ops = os_ops();
    // Answers false without a binding, so a loop that polls this does not end for lack of one.
    return ops != nullptr && ops->task_should_stop != nullptr && ops->task_should_stop();
}

hmi_os_mutex_t hmi_os_mutex_create(void)
{
    const hmi_os_ops_t *ops = os_ops();
    return (ops != nullptr && ops->mutex_create != nullptr) ? ops->mutex_create() : nullptr;
}

void hmi_os_mutex_lock(hmi_os_mutex_t mutex)
{
    const hmi_os_ops_t *ops = os_ops();
    // With no binding this returns without taking a lock, and the caller is not told; exclusion
    // exists only once a binding is registered.
    if (ops != nullptr && ops->mutex_lock != nullptr) {
        ops->mutex_lock(mutex);
    }
}

void hmi_os_mutex_unlock(hmi_os_mutex_t mutex)
{
    const hmi_os_ops_t *ops = os_ops();
    if (ops != nullptr && ops->mutex_unlock != nullptr) {
        ops->mutex_unlock(mutex);
    }
}

void hmi_os_mutex_delete(hmi_os_mutex_t mutex)
{
    const hmi_os_ops_t *ops = os_ops();
    if (ops != nullptr && ops->mutex_delete != nullptr) {
        ops->mutex_delete(mutex);
    }
}

hmi_os_queue_t hmi_os_queue_create(u32 count, u32 item_size)
{
    const hmi_os_ops_t *ops = os_ops();
    return (ops != nullptr && ops->queue_create != nullptr) ? ops->queue_create(count, item_size) : nullptr;
}

void hmi_os_queue_delete(hmi_os_queue_t queue)
{
    const hmi_os_ops_t *ops = os_ops();
    if (ops != nullptr && ops->queue_delete != nullptr) {
        ops->queue_delete(queue);
    }
}

int hmi_os_queue_send(hmi_os_queue_t queue, const void *item, int timeout_ms)
{
    const hmi_os_ops_t *ops = os_ops();
    // A missing binding looks the same as a full queue: in both cases the item was not queued and
    // still belongs to the caller.
    return (ops != nullptr && ops->queue_send != nullptr) ? ops->queue_send(queue, item, timeout_ms) : -1;
}

int hmi_os_queue_send_front(hmi_os_queue_t queue, const void *item, int timeout_ms)
{
    const hmi_os_ops_t *ops = os_ops();
    return (ops != nullptr && ops->queue_send_front != nullptr) ? ops->queue_send_front(queue, item, timeout_ms) : -1;
}

int hmi_os_queue_recv(hmi_os_queue_t queue, void *item, int timeout_ms)
{
    const hmi_os_ops_t *ops = os_ops();
    // The fallback equals HMI_OS_QUEUE_TIMEOUT, not HMI_OS_QUEUE_STOPPED, so a receiving loop does
    // not mistake it for a stop request.
    return (ops != nullptr && ops->queue_recv != nullptr) ? ops->queue_recv(queue, item, timeout_ms) : -1;
}

void hmi_os_delay(u32 ms)
{
    const hmi_os_ops_t *ops = os_ops();
    if (ops != nullptr && ops->delay != nullptr) {
        ops->delay(ms);
    }
}

u32 hmi_os_get_tick(void)
{
    const hmi_os_ops_t *ops = os_ops();
    // Subtract ticks as u32 to measure time across the wrap: from 0xFFFFFFFB to 5 the difference
    // is 10 ms.
    return (ops != nullptr && ops->get_tick != nullptr) ? ops->get_tick() : 0;
}
