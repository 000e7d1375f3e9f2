/**
 * @file hmi_api.h
 * The command table and its dispatch: the interpreter's lookup and invoke hooks, the argument checks
 * against each row's parameter masks, and the command-event queue that is drained after every run
 * (commands that must not act in the middle of a script queue an event instead).
 *
 * The 22 handlers validate their arguments themselves: a value out of range or a missing target raises a
 * warning and the script goes on ("page" with a good id and "prints" without memory excepted). Replies
 * go to the serial link's transmit queue, "ack" and "update" directly.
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
/** Warnings of the handlers. */
#define HMI_API_WAR_PAGE 129  /**< "page": no such page, or the sleep page */
#define HMI_API_WAR_WID 130   /**< no widget for the first argument, or one of the wrong type */
#define HMI_API_WAR_RANGE 131 /**< an argument out of its range */
#define HMI_API_WAR_PLAY 132  /**< "play": no such sound, or playback did not start */
#define HMI_API_WAR_COVX 133  /**< "covx": source and destination of the same value type */
#define HMI_API_WAR_SELF 134  /**< "click": the widget whose code is running */

/** Rows of the command table. */
#define HMI_API_CMD_NUM 22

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
/** The first n characters of a text (n 0 or above 49: 49) as a number: blanks, a sign, decimal digits
 *  (0 without any), clamped to 32 bits. */
i32 hmi_api_text_to_num(const char *text, u32 n);
/** The "page" handler: page id (number) or page reference. A bad id or the sleep page warns (129) and
 * the run goes on; otherwise the switch is queued and the run ends with the silent stop. */
void hmi_api_page(c_parser_val_t args[C_PARSER_ARGS]);
/** The "click" handler: widget, mode 0 (click) or 1 (press); queues a click event. */
void hmi_api_click(c_parser_val_t args[C_PARSER_ARGS]);
/** A widget argument's object: a number is a widget id on the finder's page, a widget or page
 * reference its object; null for anything else. */
struct _lv_obj_t *hmi_api_arg_wid(const c_parser_val_t *arg);
