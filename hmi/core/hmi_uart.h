/**
 * @file hmi_uart.h
 * The serial link: bytes the host sends to the screen come in through hmi_uart_recv and are collected
 * into command lines, which the receive task runs as scripts under the global HMI lock (while the sleep
 * screen shows, the names in a line are the sleep page's); the screen's
 * output goes to the host's callbacks of channel 1 (replies, errors, warnings) and channel 2 (page
 * notices). Queued output reaches channel 1 one byte per call from the transmit task; each queued
 * message stays whole.
 *
 * Modes: 0 command lines, 1 update (every byte is ignored until the next init), 2 chart data. A command
 * asks for a mode; the receive task takes it over at the next quiet gap of one byte time.
 */
#pragma once

#include "components/utilities/qel_def.h"

/** The host's receiver of channel 1. */
typedef void (*hmi_uart_send_cb_t)(const char *data, i32 len);
/** The host's receiver of channel 2. */
typedef void (*hmi_uart2_send_cb_t)(const void *data, i32 len);

/** Link modes. */
enum {
    HMI_UART_MODE_CMD = 0,
    HMI_UART_MODE_UPDATE = 1,
    HMI_UART_MODE_CHART = 2,
};

/** Longest command line, CR LF included. */
#define HMI_UART_LINE_MAX 1026
/** Quiet time that discards a partly received line. */
#define HMI_UART_LINE_TIMEOUT_MS 100
/** Items of the receive and of the transmit queue. */
#define HMI_UART_QUEUE_LEN 2048

/** Set the link up (after hmi_uart_deinit): command mode, the mutex, both queues and both tasks.
 * 0, or -1 with nothing left behind. */
i32 hmi_uart_init(void);
/** Stop and join both tasks (a line waiting for the global lock is dropped), then free the queues (bytes
 * still queued are lost), the mutex, a chart transfer's state and the command-line state. The callbacks
 * stay. Safe twice and without an init. */
void hmi_uart_deinit(void);
/** One byte from the host, any thread, never waits: dropped when the receive queue is full or the link
 * is down. */
void hmi_uart_recv(u8 byte);
/** Install the receiver of channel 1 (null removes it); kept across re-initialisation. */
void hmi_uart_set_send_cb(hmi_uart_send_cb_t cb);
/** Install the receiver of channel 2 (null removes it); kept across re-initialisation. */
void hmi_uart2_set_send_cb(hmi_uart2_send_cb_t cb);
/**
 * Queue `len` bytes for channel 1, whole: messages of several threads never interleave. Waits for room
 * while the queue is full; the wait ends, dropping the rest, when the link is torn down or the calling
 * task is asked to stop. Nothing for a null or empty buffer or while the link is down.
 */
void hmi_uart_send(const void *buf, u32 len);
/** Send on channel 1 at once under the link's mutex, past the queue; nothing for a null or empty buffer
 * or without a receiver. */
void hmi_uart_send_direct(const char *buf, i32 len);
/** Send on channel 2 at once, unlocked; nothing for a null or empty buffer or without a receiver. */
void hmi_uart2_send(const void *buf, i32 len);
/** Ask for update mode ("update"); `len` is kept and not used further. */
void hmi_uart_update_set(u32 len);
/** Ask for chart-data mode with a byte count ("caddt"). */
void hmi_uart_chart_set(u32 len);
/** Command mode at once (end of a chart transfer). */
void hmi_uart_mode_reset(void);
/** The mode in force (HMI_UART_MODE_). */
u8 hmi_uart_get_mode(void);

/** Clear the command-line state, install the warning sink ("war:%d;\r\n") and the media player's error
 * hook (warning 132). Part of hmi_uart_init. */
void hmi_cmd_init(void);
/** Install the hook called with `arg` after every executed command line, under the global lock; a null
 * fn is ignored. Cleared by hmi_cmd_init. */
void hmi_cmd_set_post_cb(void (*fn)(i32), i32 arg);

/** The byte time of a baud rate: 1000 / (baud / 10) whole milliseconds in 8 bits, at least 1. */
u8 hmi_uart_byte_time_ms(u32 baud);

/* The receive step, for tests and fuzzing: the receive task is stopped and the caller drives the
 * steps on its own thread (the transmit task keeps running). */

/** Stop and join the receive task; the rest of the link stays. */
void hmi_uart_rx_task_stop(void);
/** How long the next receive waits: one byte time (of `byte_time_ms`) while a mode change is pending,
 * else the line time-out. */
u32 hmi_uart_rx_wait_ms(u8 byte_time_ms);
/** One receive step: a byte, or (null) the end of a wait without one. */
void hmi_uart_rx_step(const u8 *byte);
