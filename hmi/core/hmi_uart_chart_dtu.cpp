// The chart data transfer: no transfer starts yet, so there is never a buffer or a timer to hold.
#include "hmi/core/hmi_uart_chart_dtu.h"

i32 hmi_uart_chart_dtu_start(u32 len)
{
    (void)len;
    return -1;
}

void hmi_uart_chart_dtu_byte(u8 byte)
{
    (void)byte;
}

void hmi_uart_chart_dtu_flush(void) {}

void hmi_uart_chart_dtu_end(void) {}

void hmi_uart_chart_dtu_free(void) {}
