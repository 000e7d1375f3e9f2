/**
 * @file board_dev.h
 * The board device table: 19 device slots, filled by the board bring-up. Every device record begins
 * with a pointer to its operation table. The table starts empty.
 */
#pragma once

#include <cstddef>

#include "components/utilities/qel_def.h"
#include "soc/pc/driver/inc/drv_audio.h"
#include "soc/pc/driver/inc/drv_beep.h"
#include "soc/pc/driver/inc/drv_fb.h"
#include "soc/pc/driver/inc/drv_rtc.h"
#include "soc/pc/driver/inc/drv_touch.h"
#include "soc/pc/driver/inc/drv_video.h"

#define BOARD_DEV_SLOTS 19

typedef struct {
    void *unused0[9];
    drv_fb_t *fb; /**< slot 9: frame buffer (LCD) */
    void *unused10[2];
    drv_touch_t *touch; /**< slot 12 */
    void *unused13;
    drv_audio_t *audio; /**< slot 14: audio output */
    drv_video_t *video; /**< slot 15: video output */
    void *unused16;
    drv_rtc_t *rtc;   /**< slot 17 */
    drv_beep_t *beep; /**< slot 18: beeper */
} board_dev_t;
static_assert(sizeof(board_dev_t) == BOARD_DEV_SLOTS * sizeof(void *), "19 device slots");
static_assert(offsetof(board_dev_t, fb) == 9 * sizeof(void *) && offsetof(board_dev_t, touch) == 12 * sizeof(void *) &&
                  offsetof(board_dev_t, audio) == 14 * sizeof(void *) &&
                  offsetof(board_dev_t, video) == 15 * sizeof(void *) &&
                  offsetof(board_dev_t, rtc) == 17 * sizeof(void *) &&
                  offsetof(board_dev_t, beep) == 18 * sizeof(void *),
              "device slot positions");

/** The board device table of the process. */
board_dev_t *board_dev_get(void);
/** Empty every slot. */
void board_dev_clear(void);
