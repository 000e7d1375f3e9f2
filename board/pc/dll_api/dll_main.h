/**
 * @file dll_main.h
 * The library's exported interface: the host loads the shared library, registers its log sink and its
 * serial receivers, initialises the library on a root folder and a window, starts the display and tears
 * everything down at the end. Also the start-up, the refresh thread, the restart and the tear-down behind
 * these calls.
 *
 * The root folder holds the designer's package "Debug/pack.zq"; the library works on the copy
 * "Debug/pack_sim.zq" beside it and keeps the simulated storage in "SD".
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/pc/dll_api/c_compile.h"

/** Longest root folder the library accepts. */
#define DLL_ROOT_MAX 1024

/** Receivers the host registers. */
typedef void (*dll_log_out_t)(const char *line, int len);
typedef void (*dll_uart_send_t)(const char *data, int len);
typedef void (*dll_uart2_send_t)(const void *data, int len);

extern "C" {
/** Tear an earlier initialisation down and bring the library up: with a root or a window the package is
 * copied and the board devices come up (hwnd: an X11 window id, 0 none), then the runtime opens the
 * project. 0; -1 the refresh thread or the platform start-up failed; -2 the runtime failed. */
int dll_main_init(const char *root, int hwnd);
/** Tear everything down, the board devices included. 0 when nothing was up, else 1. */
int dll_main_destroy(void);
/** Start the display (orientation, sleep screen, clock, start page) and switch the refresh on. Ignored
 * while the library is not initialised. Always 0. */
int dll_page_dis_start(int unused);
/** Switch the refresh on (ignored while the library is not initialised). Playback is not resumed. */
void dll_start_ref(void);
/** Stop whatever plays and switch the refresh off. */
void dll_stop_ref(void);
/** Free bytes of the pool. */
uint32_t dll_get_mem_remain_size(void);
/** The project's text encoding. */
int dll_get_code(void);
/** Hand bytes to the serial line, in order; a null buffer is ignored. */
void dll_uart_recv(const uint8_t *data, uint32_t len);
/** The host's receiver of serial channel 1 (replies). */
void dll_uart_send_register(dll_uart_send_t send);
/** The host's receiver of serial channel 2 (page notices). */
void dll_uart2_send_register(dll_uart2_send_t send);
/** These do nothing. */
void dll_uart2_recv(void);
void dll_msg_download(void);
void dll_msg_recive_cb_register(void);
/** Register the log sink held in *sink at the time of the call (null inside: none). A null pointer is
 * ignored. */
void dll_debug_log_out_register(dll_log_out_t *sink);
/** QR encoding, forwarded unchanged. */
bool dll_qrcodegen_encodeBinary(uint8_t dataAndTemp[], size_t dataLen, uint8_t qrcode[], int ecl, int minVersion,
                                int maxVersion, int mask, bool boostEcl);
int dll_qrcodegen_getSize(const uint8_t qrcode[]);
bool dll_qrcodegen_getModule(const uint8_t qrcode[], int x, int y);
}

/** Ask for a restart: the refresh thread initialises the runtime anew on the working copy and starts the
 * display again. */
void dll_main_request_restart(void);
