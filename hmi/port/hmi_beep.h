/**
 * @file hmi_beep.h
 * The beep service: requests are queued and played one after another through the board's beeper on the
 * service's own task.
 */
#pragma once

#include "components/utilities/qel_def.h"

/** Queue item. */
typedef struct {
    u32 time_ms; /**< length of the tone */
    u32 freq;    /**< frequency in Hz */
} hmi_beep_msg_t;
static_assert(sizeof(hmi_beep_msg_t) == 8, "beep request is 8 bytes");

#define HMI_BEEP_QUEUE_LEN 10

/** Start the service; 0, or -1 with nothing left behind. */
int hmi_beep_init(void);
/** Stop the task (also in the middle of a tone) and drop queued requests. */
void hmi_beep_deinit(void);
/** Queue one request; 0, or -1 when the service is not running or 10 requests are waiting. */
int hmi_beep(u32 time_ms, u32 freq);
