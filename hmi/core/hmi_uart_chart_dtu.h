/**
 * @file hmi_uart_chart_dtu.h
 * The chart data transfer of the serial link: after "caddt" the received bytes become points of a chart
 * series. For now no transfer can be started: the link stays in command mode.
 */
#pragma once

#include "components/utilities/qel_def.h"

/** Begin a transfer of `len` bytes. 0, or -1 when it cannot be had (always, for now). */
i32 hmi_uart_chart_dtu_start(u32 len);
/** Store one received byte of the transfer (receive task, chart mode). */
void hmi_uart_chart_dtu_byte(u8 byte);
/** Hand the bytes collected so far to the chart (receive task, after a quiet gap). */
void hmi_uart_chart_dtu_flush(void);
/** End the transfer: command mode again, "-caddt:end;\r\n" queued. */
void hmi_uart_chart_dtu_end(void);
/** Free the transfer's state (link tear-down). Safe without a transfer. */
void hmi_uart_chart_dtu_free(void);
