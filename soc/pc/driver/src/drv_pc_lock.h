/**
 * @file drv_pc_lock.h
 * The global HMI lock held for a scope, for the PC devices whose state the refresh thread reads while
 * it steps LVGL under that lock.
 */
#pragma once

#include "hmi/port/hmi_os.h"

class drv_pc_hmi_lock {
  public:
    drv_pc_hmi_lock() : held_(hmi_os_thread_lock() == 0) {}
    ~drv_pc_hmi_lock()
    {
        if (held_) {
            hmi_os_thread_unlock();
        }
    }
    /** False when the calling task's stop was requested: the lock is not held then. */
    bool held() const
    {
        return held_;
    }
    drv_pc_hmi_lock(const drv_pc_hmi_lock &) = delete;
    drv_pc_hmi_lock &operator=(const drv_pc_hmi_lock &) = delete;

  private:
    bool held_;
};
