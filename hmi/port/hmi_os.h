/**
 * @file hmi_os.h
 * The operating-system interface of the runtime: tasks, recursive mutexes, message queues, delays, a
 * monotonic tick and the global HMI lock. A binding registers one hmi_os_ops_t; every wrapper returns
 * a default while none is registered.
 *
 * Tasks stop cooperatively: hmi_os_task_delete requests the stop, wakes the task's waits and joins it.
 * A task loop runs `while (!hmi_os_task_should_stop())` and leaves on a receive result of -3 or a
 * thread-lock result of -1.
 */
#pragma once

#include "components/utilities/qel_def.h"

typedef struct hmi_os_task_rec *hmi_os_task_t;   /**< a task (opaque) */
typedef struct hmi_os_mutex_rec *hmi_os_mutex_t; /**< a recursive mutex (opaque) */
typedef struct hmi_os_queue_rec *hmi_os_queue_t; /**< a message queue of fixed-size items (opaque) */
typedef void (*hmi_os_task_entry_t)(void *arg);

#define HMI_OS_WAIT_FOREVER (-1)

/** Queue receive results. */
#define HMI_OS_QUEUE_OK 0
#define HMI_OS_QUEUE_TIMEOUT (-1)
#define HMI_OS_QUEUE_EMPTY (-2)
#define HMI_OS_QUEUE_STOPPED (-3)

typedef struct {
    int (*thread_lock)(void);
    void (*thread_unlock)(void);
    hmi_os_task_t (*task_create)(hmi_os_task_entry_t entry, void *arg, u32 stack_size, u32 priority);
    void (*task_delete)(hmi_os_task_t task);
    hmi_os_mutex_t (*mutex_create)(void);
    void (*mutex_lock)(hmi_os_mutex_t mutex);
    void (*mutex_unlock)(hmi_os_mutex_t mutex);
    void (*mutex_delete)(hmi_os_mutex_t mutex);
    hmi_os_queue_t (*queue_create)(u32 count, u32 item_size);
    void (*queue_delete)(hmi_os_queue_t queue);
    int (*queue_send)(hmi_os_queue_t queue, const void *item, int timeout_ms);
    int (*queue_send_front)(hmi_os_queue_t queue, const void *item, int timeout_ms);
    int (*queue_recv)(hmi_os_queue_t queue, void *item, int timeout_ms);
    void (*delay)(u32 ms);
    bool (*task_should_stop)(void);
    u32 (*get_tick)(void);
} hmi_os_ops_t;

/** Register the binding; null is refused with -1 and the earlier record stays. */
int hmi_os_register(const hmi_os_ops_t *ops);

/** Take the global HMI lock (recursive). 0: held; -1: the calling task's stop was requested and the lock
 * is NOT held. Always 0 on threads that are not tasks, and without a binding. */
int hmi_os_thread_lock(void);
/** Release the global HMI lock once. */
void hmi_os_thread_unlock(void);

/** Start a task running entry(arg); the stack is at least 256 KiB, the priority is ignored. Null on
 * failure. */
hmi_os_task_t hmi_os_task_create(hmi_os_task_entry_t entry, void *arg, u32 stack_size, u32 priority);
/** Request the task's stop, wake its waits and wait until it has returned; frees the task. Null is
 * ignored. A task never deletes itself. */
void hmi_os_task_delete(hmi_os_task_t task);
/** True in a task whose delete was requested; false elsewhere. */
bool hmi_os_task_should_stop(void);

/** A recursive mutex, or null. */
hmi_os_mutex_t hmi_os_mutex_create(void);
/** Wait without limit for the mutex. */
void hmi_os_mutex_lock(hmi_os_mutex_t mutex);
void hmi_os_mutex_unlock(hmi_os_mutex_t mutex);
/** Null is ignored. */
void hmi_os_mutex_delete(hmi_os_mutex_t mutex);

/** A queue of `count` items of `item_size` bytes, or null (nothing is left behind). */
hmi_os_queue_t hmi_os_queue_create(u32 count, u32 item_size);
/** Null is ignored. */
void hmi_os_queue_delete(hmi_os_queue_t queue);
/** Copy the item in at the back. Never waits: a full queue refuses with -1 at once. 0 when queued. */
int hmi_os_queue_send(hmi_os_queue_t queue, const void *item, int timeout_ms);
/** As hmi_os_queue_send, but the item becomes the next one received. */
int hmi_os_queue_send_front(hmi_os_queue_t queue, const void *item, int timeout_ms);
/** Wait up to timeout_ms (-1 without limit, 0 poll) for an item and copy it out.
 * 0, -1 time-out, -2 empty, -3 the calling task's stop was requested. -1 without a binding. */
int hmi_os_queue_recv(hmi_os_queue_t queue, void *item, int timeout_ms);

/** Sleep ms milliseconds; returns at once when the calling task's stop is requested. */
void hmi_os_delay(u32 ms);
/** Milliseconds of a monotonic clock (wraps at 32 bits); 0 without a binding. */
u32 hmi_os_get_tick(void);
