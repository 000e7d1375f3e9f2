// The beep service: queued tone requests played in order on the service's task.
#include "hmi/port/hmi_beep.h"

#include <atomic>
#include <mutex>

#include "board/board_dev.h"
#include "hmi/port/hmi_os.h"

// Plays tones one at a time: callers put a length and a frequency on a queue, and one task takes
// each request out, sounds it and waits until it is over. Both sides share a single static record.
// The queue must exist before the task starts, because the task reads the handle just once, and
// the task must be gone before the queue is deleted.
#define HMI_BEEP_STACK 1024
#define HMI_BEEP_PRIORITY 6

typedef struct {
    std::mutex lock; // keeps the queue alive while a request is being queued
    std::atomic<hmi_os_queue_t> queue;
    hmi_os_task_t task;
} hmi_beep_t;

static hmi_beep_t s_beep;

static void _hmi_task_beep(void *arg);

int hmi_beep_init(void)
{
    // Starting again first stops a running service, so its task and queue are not lost when the
    // handles are overwritten.
    hmi_beep_deinit();
    hmi_os_queue_t queue = hmi_os_queue_create(HMI_BEEP_QUEUE_LEN, sizeof(hmi_beep_msg_t));
    s_beep.queue.store(queue);
    if (queue != nullptr) {
        s_beep.task = hmi_os_task_create(_hmi_task_beep, &s_beep, HMI_BEEP_STACK, HMI_BEEP_PRIORITY);
    }
    if (queue == nullptr || s_beep.task == nullptr) {
        hmi_beep_deinit();
        return -1;
    }
    return 0;
}

void hmi_beep_deinit(void)
{
    if (s_beep.task != nullptr) {
        hmi_os_task_delete(s_beep.task);
        s_beep.task = nullptr;
    }
    // Waits for a request that is just being queued, so the queue is not deleted under its sender.
    // The exchange leaves null behind, which makes later requests return -1 and a second stop
    // harmless.
    std::lock_guard<std::mutex> guard(s_beep.lock);
    hmi_os_queue_t queue = s_beep.queue.exchange(nullptr);
    if (queue != nullptr) {
        hmi_os_queue_delete(queue);
    }
}

int hmi_beep(u32 time_ms, u32 freq)
{
    std::lock_guard<std::mutex> guard(s_beep.lock);
    hmi_os_queue_t queue = s_beep.queue.load();
    if (queue == nullptr) {
        return -1;
    }
    hmi_beep_msg_t msg = {time_ms, freq};
    return hmi_os_queue_send(queue, &msg, HMI_OS_WAIT_FOREVER) == 0 ? 0 : -1;
}

static void beep_play(drv_beep_t *beeper, const hmi_beep_msg_t *msg)
{
    // Without a beeper (no board) the request still takes its time.
    if (beeper != nullptr && beeper->ops != nullptr) {
        if (beeper->ops->set != nullptr) {
            beeper->ops->set(beeper, msg->freq);
        }
        if (beeper->ops->on != nullptr) {
            beeper->ops->on(beeper);
        }
    }
    // The wait runs on the service's task, not the caller's, and keeps tones apart: requests of
    // 200 ms and 100 ms take about 300 ms together.
    hmi_os_delay(msg->time_ms);
    if (beeper != nullptr && beeper->ops != nullptr && beeper->ops->off != nullptr) {
        beeper->ops->off(beeper);
    }
}

static void _hmi_task_beep(void *arg)
{
    hmi_beep_t *beep = (hmi_beep_t *)arg;
    hmi_os_queue_t queue = beep->queue.load();
    drv_beep_t *beeper = board_dev_get()->beep;
    while (!hmi_os_task_should_stop()) {
        hmi_beep_msg_t msg;
        int res = hmi_os_queue_recv(queue, &msg, HMI_OS_WAIT_FOREVER);
        if (res == HMI_OS_QUEUE_STOPPED) {
            break;
        }
        // Other failures play nothing, and the loop goes back to the stop check.
        if (res == 0) {
            beep_play(beeper, &msg);
        }
    }
}
