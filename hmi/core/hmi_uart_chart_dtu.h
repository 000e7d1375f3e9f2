/**
 * @file hmi_uart_chart_dtu.h
 * The chart data transfer of the serial link: after "caddt" and the quiet gap that follows it, the
 * received bytes become points of the chart series that "caddt" named. The bytes are collected and
 * handed to the chart after each 100 ms gap and when the announced count is reached; 5000 ms without a
 * byte end the transfer (bytes not yet handed over are dropped). The end returns the link to command
 * mode, forgets the chart target and queues "-caddt:end;\r\n".
 *
 * Every function takes the global HMI lock (recursive) itself; the idle timer is an LVGL timer run by the
 * refresh thread inside its locked step.
 */
#pragma once

#include "components/utilities/qel_def.h"

/** How long the line may stay silent during a transfer. */
#define HMI_UART_CHART_IDLE_MS 5000

/** Begin a transfer of `len` bytes, ending any earlier transfer's state first. 0; -1 for a count of 0
 * (nothing stored, no error line) and when the idle timer or the buffer cannot be had (an error line;
 * nothing left behind). A refused start also forgets the chart target. */
i32 hmi_uart_chart_dtu_start(u32 len);
/** Store one received byte (receive task, chart mode); the idle timer starts again. The byte that
 * completes the count is handed over at once. Dropped without a transfer or beyond its count. */
void hmi_uart_chart_dtu_byte(u8 byte);
/** Hand the bytes collected so far to the chart (receive task, after a quiet gap); the last of the
 * announced bytes ends the transfer. Nothing without collected bytes. */
void hmi_uart_chart_dtu_flush(void);
/** End the transfer: command mode, the chart target forgotten, the state freed, "-caddt:end;\r\n"
 * queued. */
void hmi_uart_chart_dtu_end(void);
/** Free the transfer's state and its idle timer without a notice (link tear-down). Safe without a
 * transfer and twice. */
void hmi_uart_chart_dtu_free(void);
