/**
 * @file pc_drv_os.h
 * The operating-system binding of the PC: tasks are threads (stack at least 256 KiB) that stop
 * cooperatively, mutexes are in-process and recursive, queues are a FIFO with a condition variable, the
 * global HMI lock is one recursive lock of the process whose wait is a cancellation point.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "hmi/port/hmi_os.h"

#define PC_DRV_OS_STACK_MIN (256u * 1024u)

/** Seed the C random generator from the tick, create the global lock once per process, register the
 * binding; the registration's result. */
int pc_drv_os_init(void);
/** The binding's record (registered by pc_drv_os_init). */
const hmi_os_ops_t *pc_drv_os_ops(void);

/** Give the calling thread its own alternate signal stack (every task gets one at its start); 0 or -1. */
int pc_drv_os_altstack_install(void);
/** Remove and free the calling thread's alternate signal stack. */
void pc_drv_os_altstack_remove(void);

/** True while the task is inside one of its cancellable waits (receive, delay, global-lock wait). */
bool pc_drv_os_task_waiting(hmi_os_task_t task);

/** Replace the tick clock (milliseconds) for tests; null restores the monotonic clock. */
void pc_drv_os_set_clock(u32 (*now_ms)(void));
