/**
 * @file hmi_core.h
 * The runtime's life cycle: size the display for the project, bring the runtime's modules up in their
 * fixed order, start the display, step LVGL for the refresh thread, stop and tear down.
 *
 * rotated: 1 when the library turns the picture (the display is created with width and height exchanged
 * at 90 and 270 degrees and LVGL draws unrotated); 0 when LVGL's rotation turns it (stand-alone entry).
 */
#pragma once

#include "components/utilities/qel_def.h"

/** Result codes of hmi_init, one per step. */
#define HMI_INIT_ERR_DRV (-1)
#define HMI_INIT_ERR_FILE (-2)
#define HMI_INIT_ERR_FONT (-3)
#define HMI_INIT_ERR_CONFIG (-4)
#define HMI_INIT_ERR_PARSER (-5)
#define HMI_INIT_ERR_API (-6)
#define HMI_INIT_ERR_PAGE_DIS (-8)
#define HMI_INIT_ERR_UART (-10)

/** Longest sleep the refresh thread takes between two steps. */
#define HMI_TASK_MAX_SLEEP_MS 100u

/** Size and set up the LVGL display, input and picture decoder for the project's screen. 0, or -1 when
 * one of them cannot be set up (a display that exists keeps its earlier buffers). */
int hmi_disp_init(u8 rotated);
/** Bring the runtime up on the package at path. 0 or the failing step's code; on a failure the steps
 * done before it are undone in reverse order. */
int hmi_init(const char *path);
/** Start the display: orientation and touch, sleep screen, clock tick, start page. The caller holds the
 * global HMI lock. 0. */
int hmi_start(u8 rotated);
/** One LVGL step under the global HMI lock; the milliseconds until the next step is due. */
u32 hmi_task_handler(void);
/** Stop what hmi_start started and release the current page. Safe without a start. */
void hmi_stop(void);
/** Delete the screens' objects and tear the LVGL ports down. Safe twice. */
void hmi_disp_deinit(void);
/** Tear the runtime's modules down. Safe twice and after a partial init. */
void hmi_deinit(void);
