/**
 * @file hmi_uart.h
 * The serial link: bytes the host sends to the screen come in through hmi_uart_recv, the screen's output
 * goes to the host's callbacks of channel 1 (replies) and channel 2 (page notices). For now the link only
 * keeps the callbacks: received bytes are accepted and dropped.
 */
#pragma once

#include "components/utilities/qel_def.h"

/** The host's receiver of channel 1. */
typedef void (*hmi_uart_send_cb_t)(const char *data, i32 len);
/** The host's receiver of channel 2. */
typedef void (*hmi_uart2_send_cb_t)(const void *data, i32 len);

/** Set the link up (after hmi_uart_deinit); 0, or -1 with nothing left behind. */
i32 hmi_uart_init(void);
/** Tear the link down; the callbacks stay. Safe twice and without an init. */
void hmi_uart_deinit(void);
/** One byte from the host. Any thread. */
void hmi_uart_recv(u8 byte);
/** Install the receiver of channel 1 (null removes it); kept across re-initialisation. */
void hmi_uart_set_send_cb(hmi_uart_send_cb_t cb);
/** Install the receiver of channel 2 (null removes it); kept across re-initialisation. */
void hmi_uart2_set_send_cb(hmi_uart2_send_cb_t cb);
/** Send on channel 1 at once; nothing for a null or empty buffer or without a receiver. */
void hmi_uart_send_direct(const char *buf, i32 len);
/** Send on channel 2 at once; nothing for a null or empty buffer or without a receiver. */
void hmi_uart2_send(const void *buf, i32 len);
