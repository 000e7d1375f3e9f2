/**
 * @file hmi_api.h
 * The command table and its dispatch: the interpreter's lookup and invoke hooks, the argument checks
 * against each row's parameter masks, and the command-event queue that is drained after every run
 * (commands that must not act in the middle of a script queue an event instead).
 *
 * This build has the first row only, "page".
 */
#pragma once

#include <cstdint>

#include "components/utilities/qel_def.h"
#include "hmi/c_parser/c_parser.h"

/** Parameter-mask bits of a command row. */
#define HMI_API_ARG_NUM 0x02u   /**< value types 0..5 */
#define HMI_API_ARG_STR 0x04u   /**< type 6 */
#define HMI_API_ARG_WID 0x08u   /**< type 7 */
#define HMI_API_ARG_PAGE 0x10u  /**< type 8 */
#define HMI_API_ARG_BYTES 0x20u /**< type 10 */
#define HMI_API_ARG_ANY 0xFFu   /**< any further arguments, unchecked */
#define HMI_API_MASK_NUM 12

/** Entries of the command-event queue. */
#define HMI_API_EVT_NUM 10
/** Warning of "page": no such page, or the sleep page. */
#define HMI_API_WAR_PAGE 129

typedef void (*hmi_api_handler_t)(c_parser_val_t args[C_PARSER_ARGS]);

/** One row of the command table. */
typedef struct {
    const char *name;
    hmi_api_handler_t handler;
    u8 mask[HMI_API_MASK_NUM]; /**< one per parameter; 0 no further parameter */
} hmi_api_cmd_t;

/** A queued command event: the handler that queued it is its kind; words of pointer size (a page id,
 * or an object and an LVGL event code). */
typedef struct {
    hmi_api_handler_t handler;
    uintptr_t data[10];
} hmi_api_evt_t;

/** Register the hooks and the drain, create the event queue. 0, or -1 when the queue cannot be made. */
i32 hmi_api_init(void);
/** Delete the event queue. Safe twice. */
void hmi_api_deinit(void);
/** Queue an event without waiting; 0, or -1 when the queue is full or missing (the event is lost). */
i32 hmi_api_evt_put(const hmi_api_evt_t *evt);
/** The "page" handler: page id (number) or page reference. */
void hmi_api_page(c_parser_val_t args[C_PARSER_ARGS]);
