// The serial link: receive task with line assembly and the command-line executor, transmit task, the
// host's callbacks and the mode switch to chart data and update.
#include "hmi/core/hmi_uart.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <shared_mutex>

#include "hmi/c_parser/c_parser.h"
#include "hmi/core/hmi_screen_sleep.h"
#include "hmi/core/hmi_system_config.h"
#include "hmi/core/hmi_uart_chart_dtu.h"
#include "hmi/core/hmi_var_find.h"
#include "hmi/port/hmi_os.h"
#include "hmi/port/player/hmi_player.h"

// Command lines run scripts, whose nesting goes deep: the receive task gets the interpreter's stack.
#define HMI_UART_RX_STACK (1024u * 1024u)
#define HMI_UART_RX_PRIORITY 7
#define HMI_UART_TX_STACK 1024u
#define HMI_UART_TX_PRIORITY 5
// Room of a formatted "err:" or "war:" line.
#define HMI_UART_CODE_MSG_MAX 16
// The player's warning: a sound that could not be started.
#define HMI_UART_WAR_PLAY 132
// How long a sender sleeps before it looks for room in the full transmit queue again.
#define HMI_UART_ROOM_POLL_MS 1

typedef struct hmi_uart {
    std::atomic<hmi_uart_send_cb_t> send_cb{nullptr};
    std::atomic<hmi_uart2_send_cb_t> send2_cb{nullptr};
    std::atomic<u8> mode{HMI_UART_MODE_CMD};
    std::atomic<u8> next_mode{HMI_UART_MODE_CMD};
    std::atomic<u32> update_len{0};
    std::atomic<u32> chart_len{0};
    // Serialises the calls of send_cb; its handle lives under handle_lock (shared by the senders).
    hmi_os_mutex_t mutex = nullptr;
    std::shared_mutex handle_lock;
    // The receive queue's handle, guarded by rx_lock against the tear-down (hosts feed bytes any time).
    hmi_os_queue_t rx_queue = nullptr;
    std::mutex rx_lock;
    // The transmit queue's handle; send_lock keeps each queued message whole and the handle alive.
    hmi_os_queue_t tx_queue = nullptr;
    std::mutex send_lock;
    // False from the start of a tear-down: a sender waiting for room gives up.
    std::atomic<bool> up{false};
    hmi_os_task_t rx_task = nullptr;
    hmi_os_task_t tx_task = nullptr;
} hmi_uart_t;

// The command-line state, used on the receive task only (the post hook is set under the global lock).
typedef struct {
    char line[HMI_UART_LINE_MAX + 1];
    u32 len;
    void (*post_cb)(i32);
    i32 post_arg;
} hmi_cmd_t;

static hmi_uart_t s_uart;
static hmi_cmd_t s_cmd;

static void _hmi_task_uart_rx(void *arg);
static void _hmi_task_uart_tx(void *arg);
static void _hmi_uart_war(i32 code);
static void _hmi_uart_play_err(void);

i32 hmi_uart_init(void)
{
    hmi_uart_deinit();
    s_uart.next_mode.store(HMI_UART_MODE_CMD);
    s_uart.mode.store(HMI_UART_MODE_CMD);
    hmi_cmd_init();
    s_uart.up.store(true);
    hmi_os_mutex_t mutex = hmi_os_mutex_create();
    {
        std::unique_lock<std::shared_mutex> guard(s_uart.handle_lock);
        s_uart.mutex = mutex;
    }
    hmi_os_queue_t rx = mutex != nullptr ? hmi_os_queue_create(HMI_UART_QUEUE_LEN, 1) : nullptr;
    // The transmit side comes up before the receive task: the first line may already reply.
    hmi_os_queue_t tx = rx != nullptr ? hmi_os_queue_create(HMI_UART_QUEUE_LEN, 1) : nullptr;
    {
        std::lock_guard<std::mutex> guard(s_uart.rx_lock);
        s_uart.rx_queue = rx;
    }
    {
        std::lock_guard<std::mutex> guard(s_uart.send_lock);
        s_uart.tx_queue = tx;
    }
    if (tx != nullptr) {
        s_uart.tx_task = hmi_os_task_create(_hmi_task_uart_tx, tx, HMI_UART_TX_STACK, HMI_UART_TX_PRIORITY);
    }
    if (s_uart.tx_task != nullptr) {
        s_uart.rx_task = hmi_os_task_create(_hmi_task_uart_rx, rx, HMI_UART_RX_STACK, HMI_UART_RX_PRIORITY);
    }
    if (s_uart.rx_task == nullptr) {
        hmi_uart_deinit();
        return -1;
    }
    return 0;
}

void hmi_uart_rx_task_stop(void)
{
    if (s_uart.rx_task != nullptr) {
        hmi_os_task_delete(s_uart.rx_task);
        s_uart.rx_task = nullptr;
    }
}

// The tasks go first, while what they use still exists; then the handles, each under its lock.
void hmi_uart_deinit(void)
{
    s_uart.up.store(false);
    hmi_uart_rx_task_stop();
    if (s_uart.tx_task != nullptr) {
        hmi_os_task_delete(s_uart.tx_task);
        s_uart.tx_task = nullptr;
    }
    {
        std::lock_guard<std::mutex> guard(s_uart.rx_lock);
        hmi_os_queue_delete(s_uart.rx_queue);
        s_uart.rx_queue = nullptr;
    }
    {
        std::lock_guard<std::mutex> guard(s_uart.send_lock);
        hmi_os_queue_delete(s_uart.tx_queue);
        s_uart.tx_queue = nullptr;
    }
    {
        std::unique_lock<std::shared_mutex> guard(s_uart.handle_lock);
        hmi_os_mutex_delete(s_uart.mutex);
        s_uart.mutex = nullptr;
    }
    hmi_uart_chart_dtu_free();
    s_cmd = {};
}

void hmi_uart_recv(u8 byte)
{
    std::lock_guard<std::mutex> guard(s_uart.rx_lock);
    if (s_uart.rx_queue != nullptr) {
        hmi_os_queue_send(s_uart.rx_queue, &byte, 0);
    }
}

void hmi_uart_set_send_cb(hmi_uart_send_cb_t cb)
{
    s_uart.send_cb.store(cb);
}

void hmi_uart2_set_send_cb(hmi_uart2_send_cb_t cb)
{
    s_uart.send2_cb.store(cb);
}

void hmi_uart_send(const void *buf, u32 len)
{
    if (buf == nullptr || len == 0) {
        return;
    }
    const u8 *bytes = (const u8 *)buf;
    std::lock_guard<std::mutex> guard(s_uart.send_lock);
    hmi_os_queue_t queue = s_uart.tx_queue;
    if (queue == nullptr) {
        return;
    }
    for (u32 i = 0; i < len; i++) {
        while (hmi_os_queue_send(queue, &bytes[i], HMI_OS_WAIT_FOREVER) != 0) {
            if (!s_uart.up.load() || hmi_os_task_should_stop()) {
                return;
            }
            hmi_os_delay(HMI_UART_ROOM_POLL_MS);
        }
    }
}

// Queue a NUL-terminated text.
static void _hmi_uart_send_str(const char *text)
{
    hmi_uart_send(text, (u32)strlen(text));
}

// Queue "<prefix>:<code>;\r\n".
static void _hmi_uart_send_code(const char *prefix, i32 code)
{
    char msg[HMI_UART_CODE_MSG_MAX];
    const int n = snprintf(msg, sizeof(msg), "%s:%d;\r\n", prefix, (int)code);
    if (n > 0) {
        hmi_uart_send(msg, (u32)(n < (int)sizeof(msg) ? n : (int)sizeof(msg) - 1));
    }
}

// Without the link's mutex (the link is down) no transmit task runs that the call could overlap.
void hmi_uart_send_direct(const char *buf, i32 len)
{
    hmi_uart_send_cb_t cb = s_uart.send_cb.load();
    if (buf == nullptr || len <= 0 || cb == nullptr) {
        return;
    }
    std::shared_lock<std::shared_mutex> guard(s_uart.handle_lock);
    if (s_uart.mutex != nullptr) {
        hmi_os_mutex_lock(s_uart.mutex);
    }
    cb(buf, len);
    if (s_uart.mutex != nullptr) {
        hmi_os_mutex_unlock(s_uart.mutex);
    }
}

void hmi_uart2_send(const void *buf, i32 len)
{
    hmi_uart2_send_cb_t cb = s_uart.send2_cb.load();
    if (buf != nullptr && len > 0 && cb != nullptr) {
        cb(buf, len);
    }
}

void hmi_uart_update_set(u32 len)
{
    s_uart.update_len.store(len);
    s_uart.next_mode.store(HMI_UART_MODE_UPDATE);
}

void hmi_uart_chart_set(u32 len)
{
    s_uart.chart_len.store(len);
    s_uart.next_mode.store(HMI_UART_MODE_CHART);
}

void hmi_uart_mode_reset(void)
{
    s_uart.next_mode.store(HMI_UART_MODE_CMD);
    s_uart.mode.store(HMI_UART_MODE_CMD);
}

u8 hmi_uart_get_mode(void)
{
    return s_uart.mode.load();
}

void hmi_cmd_init(void)
{
    s_cmd = {};
    hmi_player_set_err_cb(_hmi_uart_play_err);
    c_parser_set_war_cb(_hmi_uart_war);
}

void hmi_cmd_set_post_cb(void (*fn)(i32), i32 arg)
{
    if (fn != nullptr) {
        s_cmd.post_cb = fn;
        s_cmd.post_arg = arg;
    }
}

u8 hmi_uart_byte_time_ms(u32 baud)
{
    const u32 per_ms = baud / 10;
    const u8 t = per_ms != 0 ? (u8)(1000 / per_ms) : 0;
    return t != 0 ? t : 1;
}

u32 hmi_uart_rx_wait_ms(u8 byte_time_ms)
{
    return s_uart.next_mode.load() != s_uart.mode.load() ? byte_time_ms : HMI_UART_LINE_TIMEOUT_MS;
}

static void _hmi_uart_war(i32 code)
{
    if (code != 0) {
        _hmi_uart_send_code("war", code);
    }
}

// A sound the player could not start: warning 132 to the host.
static void _hmi_uart_play_err(void)
{
    _hmi_uart_war(HMI_UART_WAR_PLAY);
}

// Run one line under the global lock; a lock refused to a stopping task drops the line.
static void _hmi_cmd_exec(char *line)
{
    if (hmi_os_thread_lock() != 0) {
        return;
    }
    i32 res;
    {
        // While the sleep screen shows, names in the line are the sleep page's.
        hmi_var_find_sleep_scope scope(hmi_screen_sleep_check() == 0);
        res = c_parser_run_cmd(line);
    }
    if (res != 0) {
        _hmi_uart_send_code("err", res);
    }
    if (s_cmd.post_cb != nullptr) {
        s_cmd.post_cb(s_cmd.post_arg);
    }
    hmi_os_thread_unlock();
}

// Line assembly: a full buffer is cleared by the byte that finds it full; CR LF after at least one more
// byte ends a line.
static void _hmi_cmd_byte(u8 byte)
{
    if (s_cmd.len >= HMI_UART_LINE_MAX) {
        s_cmd.len = 0;
        return;
    }
    s_cmd.line[s_cmd.len++] = (char)byte;
    if (s_cmd.len >= 3 && s_cmd.line[s_cmd.len - 2] == '\r' && s_cmd.line[s_cmd.len - 1] == '\n') {
        s_cmd.line[s_cmd.len] = '\0';
        _hmi_cmd_exec(s_cmd.line);
        s_cmd.len = 0;
    }
}

// Chart mode begins with its notice; a transfer that cannot start ends at once, back in command mode.
static void _hmi_uart_chart_begin(void)
{
    _hmi_uart_send_str("-caddt:start;\r\n");
    if (hmi_os_thread_lock() != 0) {
        return;
    }
    const bool started = hmi_uart_chart_dtu_start(s_uart.chart_len.load()) == 0;
    if (started) {
        s_uart.mode.store(HMI_UART_MODE_CHART);
    }
    hmi_os_thread_unlock();
    if (!started) {
        hmi_uart_mode_reset();
        _hmi_uart_send_str("-caddt:end;\r\n");
    }
}

// The quiet gap after a command that asked for another mode: take that mode over.
static void _hmi_uart_mode_take(void)
{
    const u8 next = s_uart.next_mode.load();
    if (next == HMI_UART_MODE_CHART) {
        _hmi_uart_chart_begin();
    } else {
        s_uart.mode.store(next);
    }
}

// A chart byte or the gap after chart bytes, under the global lock like the transfer's idle timer.
static void _hmi_uart_chart_step(const u8 *byte)
{
    if (hmi_os_thread_lock() != 0) {
        return;
    }
    if (byte != nullptr) {
        hmi_uart_chart_dtu_byte(*byte);
    } else {
        hmi_uart_chart_dtu_flush();
    }
    hmi_os_thread_unlock();
}

void hmi_uart_rx_step(const u8 *byte)
{
    const u8 mode = s_uart.mode.load();
    if (byte == nullptr && s_uart.next_mode.load() != mode) {
        _hmi_uart_mode_take();
        return;
    }
    if (mode == HMI_UART_MODE_CMD) {
        if (byte != nullptr) {
            _hmi_cmd_byte(*byte);
        } else {
            s_cmd.len = 0;
        }
    } else if (mode == HMI_UART_MODE_CHART) {
        _hmi_uart_chart_step(byte);
    }
}

static void _hmi_task_uart_rx(void *arg)
{
    hmi_os_queue_t queue = (hmi_os_queue_t)arg;
    const u8 byte_time = hmi_uart_byte_time_ms(hmi_system_config_get_baud());
    while (!hmi_os_task_should_stop()) {
        u8 byte;
        const int res = hmi_os_queue_recv(queue, &byte, (int)hmi_uart_rx_wait_ms(byte_time));
        if (res == HMI_OS_QUEUE_STOPPED) {
            break;
        }
        hmi_uart_rx_step(res == HMI_OS_QUEUE_OK ? &byte : nullptr);
    }
}

// Each queued byte reaches the host alone, under the link's mutex.
static void _hmi_task_uart_tx(void *arg)
{
    hmi_os_queue_t queue = (hmi_os_queue_t)arg;
    while (!hmi_os_task_should_stop()) {
        u8 byte;
        const int res = hmi_os_queue_recv(queue, &byte, HMI_OS_WAIT_FOREVER);
        if (res == HMI_OS_QUEUE_STOPPED) {
            break;
        }
        if (res == HMI_OS_QUEUE_OK) {
            hmi_uart_send_direct((const char *)&byte, 1);
        }
    }
}
