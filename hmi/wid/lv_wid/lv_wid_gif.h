/**
 * @file lv_wid_gif.h
 * The animation class: an LVGL image whose picture is a frame buffer that a 10 ms timer refills from a
 * package animation, frame by frame at each frame's delay scaled by a speed in percent. The end of the
 * sequence sends LV_EVENT_VALUE_CHANGED and either starts over (loop) or stops on the first frame.
 *
 * Frames, the frame buffer and the class are touched only under the global HMI lock (the timer on the
 * refresh thread, scripts of end events on the player task).
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "hmi/wid/lv_wid/lv_hmi_gif_decode.h"
#include "lvgl.h"

/** Period of the frame timer. */
#define LV_WID_GIF_TIMER_MS 10
/** Speed bounds in percent; the default. */
#define LV_WID_GIF_SPEED_MIN 10
#define LV_WID_GIF_SPEED_MAX 1000
#define LV_WID_GIF_SPEED_DEF 100
/** First word of an animation source record. */
#define LV_WID_GIF_SRC_MARK 128

/** Commands of lv_wid_gif_ctrl. */
enum { LV_WID_GIF_STOP = 0, LV_WID_GIF_PLAY = 1, LV_WID_GIF_PAUSE = 2 };

/** An animation source: the mark, then the animation id (only the id is read). */
typedef struct {
    u16 mark;
    u16 id;
} lv_wid_gif_src_t;

typedef struct {
    lv_img_t img;
    lv_hmi_gif_decode_t dec;
    lv_timer_t *timer;
    lv_img_dsc_t dsc; /**< data: the frame buffer (lv_mem_alloc), null when none */
    u32 frame_start;  /**< tick at which the current frame's time started */
    u8 loop;
    u16 speed;
} lv_wid_gif_t;

extern const lv_obj_class_t lv_wid_gif_class;

/** An animation object on parent, without animation, its timer paused; null without memory. */
lv_obj_t *lv_wid_gif_create(lv_obj_t *parent);
/** Open the animation and show its first frame, paused; on failure nothing is shown. */
void lv_wid_gif_set_src(lv_obj_t *obj, const lv_wid_gif_src_t *src);
/** LV_WID_GIF_STOP (back to the first frame), _PLAY, _PAUSE; other values nothing. */
void lv_wid_gif_ctrl(lv_obj_t *obj, u8 cmd);
void lv_wid_gif_set_loop(lv_obj_t *obj, u8 on);
/** Taken only within 10..1000. */
void lv_wid_gif_set_speed(lv_obj_t *obj, u16 percent);
