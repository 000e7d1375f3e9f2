// The chart data transfer: the buffer of announced bytes, its hand-overs to the chart and the idle timer.
#define LOG_TAG "hmi_uart_chart_dtu"

#include "hmi/core/hmi_uart_chart_dtu.h"

#include "hmi/core/hmi_uart.h"
#include "hmi/port/hmi_mem.h"
#include "hmi/port/hmi_os.h"
#include "hmi/wid/hmi_wid/wid_chart.h"
#include "log/elog.h"
#include "lvgl.h"

// The transfer in progress; all zero when there is none.
typedef struct {
    lv_timer_t *timer; // idle timer, runs once
    u32 remain;        // bytes still expected
    u8 *buf;           // room for the announced bytes
    u32 count;         // bytes collected since the last hand-over
} hmi_uart_chart_dtu_t;

static hmi_uart_chart_dtu_t s_dtu;

static void _dtu_idle_cb(lv_timer_t *timer);

// Drop the state; the idle timer is deleted here, once, unless LVGL deletes it after its last run.
static void _dtu_clear(void)
{
    if (s_dtu.timer != nullptr) {
        lv_timer_del(s_dtu.timer);
    }
    if (s_dtu.buf != nullptr) {
        hmi_free(s_dtu.buf, __FILE__, __LINE__);
    }
    s_dtu = {};
}

// The transfer is over: command mode, no target, no state, and the notice to the host.
static void _dtu_end_locked(void)
{
    hmi_uart_mode_reset();
    wid_chart_dtu_set(nullptr, 0);
    _dtu_clear();
    static const char end_msg[] = "-caddt:end;\r\n";
    hmi_uart_send(end_msg, sizeof(end_msg) - 1);
}

i32 hmi_uart_chart_dtu_start(u32 len)
{
    if (hmi_os_thread_lock() != 0) {
        return -1;
    }
    _dtu_clear();
    i32 res = -1;
    if (len == 0) {
        // No byte could complete it: it ends as soon as it begins.
        wid_chart_dtu_set(nullptr, 0);
    } else {
        s_dtu.timer = lv_timer_create(_dtu_idle_cb, HMI_UART_CHART_IDLE_MS, nullptr);
        s_dtu.buf = (u8 *)hmi_malloc(len);
        if (s_dtu.timer == nullptr || s_dtu.buf == nullptr) {
            log_e("no room for a chart transfer of %u bytes", (unsigned)len);
            _dtu_clear();
            wid_chart_dtu_set(nullptr, 0);
        } else {
            lv_timer_set_repeat_count(s_dtu.timer, 1);
            lv_timer_reset(s_dtu.timer);
            s_dtu.remain = len;
            res = 0;
        }
    }
    hmi_os_thread_unlock();
    return res;
}

// Hand the collected bytes over; the last ones end the transfer.
static void _dtu_flush_locked(void)
{
    if (s_dtu.remain == 0 || s_dtu.count == 0) {
        return;
    }
    const u32 n = s_dtu.count < s_dtu.remain ? s_dtu.count : s_dtu.remain;
    s_dtu.remain -= n;
    s_dtu.count = 0;
    wid_chart_dtu_write(s_dtu.buf, n);
    if (s_dtu.remain == 0) {
        _dtu_end_locked();
    }
}

void hmi_uart_chart_dtu_byte(u8 byte)
{
    if (hmi_os_thread_lock() != 0) {
        return;
    }
    // A byte without a buffer (the idle end came first) or beyond the count has nowhere to go.
    if (s_dtu.buf != nullptr && s_dtu.count < s_dtu.remain) {
        s_dtu.buf[s_dtu.count++] = byte;
        if (s_dtu.timer != nullptr) {
            lv_timer_reset(s_dtu.timer);
        }
        if (s_dtu.count == s_dtu.remain) {
            _dtu_flush_locked();
        }
    }
    hmi_os_thread_unlock();
}

void hmi_uart_chart_dtu_flush(void)
{
    if (hmi_os_thread_lock() != 0) {
        return;
    }
    _dtu_flush_locked();
    hmi_os_thread_unlock();
}

void hmi_uart_chart_dtu_end(void)
{
    if (hmi_os_thread_lock() != 0) {
        return;
    }
    _dtu_end_locked();
    hmi_os_thread_unlock();
}

void hmi_uart_chart_dtu_free(void)
{
    // The tear-down frees the state even on a task whose stop was asked for (the lock is then refused).
    const bool locked = hmi_os_thread_lock() == 0;
    _dtu_clear();
    if (locked) {
        hmi_os_thread_unlock();
    }
}

// 5000 ms without a byte, on the refresh thread: this was the timer's last run, and LVGL deletes it.
static void _dtu_idle_cb(lv_timer_t *timer)
{
    if (timer != s_dtu.timer) {
        return;
    }
    s_dtu.timer = nullptr;
    if (hmi_os_thread_lock() != 0) {
        return; // a stopping runtime: its tear-down frees the rest
    }
    _dtu_end_locked();
    hmi_os_thread_unlock();
}
