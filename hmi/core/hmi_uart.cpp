// The serial link: the host's callbacks; received bytes are accepted and dropped.
#include "hmi/core/hmi_uart.h"

#include <atomic>

static struct {
    std::atomic<hmi_uart_send_cb_t> send_cb{nullptr};
    std::atomic<hmi_uart2_send_cb_t> send2_cb{nullptr};
} s_uart;

i32 hmi_uart_init(void)
{
    hmi_uart_deinit();
    return 0;
}

void hmi_uart_deinit(void) {}

void hmi_uart_recv(u8 byte)
{
    (void)byte;
}

void hmi_uart_set_send_cb(hmi_uart_send_cb_t cb)
{
    s_uart.send_cb.store(cb);
}

void hmi_uart2_set_send_cb(hmi_uart2_send_cb_t cb)
{
    s_uart.send2_cb.store(cb);
}

void hmi_uart_send_direct(const char *buf, i32 len)
{
    hmi_uart_send_cb_t cb = s_uart.send_cb.load();
    if (buf != nullptr && len > 0 && cb != nullptr) {
        cb(buf, len);
    }
}

void hmi_uart2_send(const void *buf, i32 len)
{
    hmi_uart2_send_cb_t cb = s_uart.send2_cb.load();
    if (buf != nullptr && len > 0 && cb != nullptr) {
        cb(buf, len);
    }
}
