/**
 * @file drv_pc_video.h
 * The video output of the PC: each write decodes one JPEG frame into layer 1 of the frame buffer,
 * turned to the screen's rotation, and returns when the frame's time has come. Pacing follows a periodic
 * tick at the file's frame period (at least 1 ms) with one pending tick at most, as an auto-reset event
 * would hold it: the first write after start returns at once, a late writer catches up once.
 */
#pragma once

#include "soc/pc/driver/inc/drv_video.h"

/** The picture type and output format handed to the picture decoder. */
#define PC_VIDEO_PIC_JPEG 2
#define PC_VIDEO_FMT_RGB565 1

/** Set the ops, bind the frame buffer, end any pacing left over, store dir. Null when fb or v is null. */
drv_video_t *drv_pc_video_init(drv_fb_t *fb, drv_video_t *v, u8 dir);

/** Release a write waiting for its frame's tick and let the further writes of this start go without
 * waiting, so that a stop request reaches the player at once. Any thread; null and a stopped device are
 * ignored. */
void drv_pc_video_cut(drv_video_t *v);

/** Pacing state: ticks at start + k x period; `taken` is the last tick a write has used (-1: none). */
typedef struct {
    i64 start_us;
    i64 period_us;
    i64 taken;
} drv_pc_video_pace_t;

/** Begin pacing at now_us with a frame period of us_per_frame microseconds, taken in whole milliseconds
 * and at least 1 ms. */
void drv_pc_video_pace_begin(drv_pc_video_pace_t *p, i64 now_us, u32 us_per_frame);

/** Take the next tick for a write at now_us: returns the time until which that write waits (now_us
 * itself when a tick is pending; ticks missed meanwhile count as one). */
i64 drv_pc_video_pace_take(drv_pc_video_pace_t *p, i64 now_us);

/** Width and height from a JPEG's frame header; 0, or -1 when the data holds none within len bytes. */
int drv_pc_video_jpeg_size(const void *data, u32 len, u16 *w, u16 *h);

/** Turn a w x h RGB565 picture by 90 degrees clockwise into out (h wide, w high, rows without gaps). */
void drv_pc_video_turn_cw(const u16 *src, u16 w, u16 h, u16 *out);

/** Turn a w x h RGB565 picture by 90 degrees counter-clockwise into out (h wide, w high). */
void drv_pc_video_turn_ccw(const u16 *src, u16 w, u16 h, u16 *out);
