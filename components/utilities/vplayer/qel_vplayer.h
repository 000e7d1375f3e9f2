/**
 * @file qel_vplayer.h
 * The video player: feeds the frames of an AVI file to the board's video output and its sound to the
 * audio output.
 */
#pragma once

#include "components/utilities/aplayer/qel_aplayer.h"
#include "components/utilities/qel_def.h"
#include "soc/pc/driver/inc/drv_audio.h"
#include "soc/pc/driver/inc/drv_video.h"

/** A software JPEG decoder for boards whose video output takes pixels; this board's output decodes. */
typedef struct qel_vplayer_jpeg_ops qel_vplayer_jpeg_ops_t;
/** Shows decoded pixels on boards without a video output that decodes. */
typedef void (*qel_vplayer_disp_cb_t)(void *cb, i32 x, i32 y, u16 w, u16 h, const void *pixels);

/** What the JPEG decoder's prepare reports of a frame: its width and height in pixels. */
typedef struct {
    u32 w;
    u32 h;
} qel_vplayer_jpeg_info_t;

/** The JPEG decoder of such a board; each operation gets `dec` back. 0 for success. */
struct qel_vplayer_jpeg_ops {
    int (*prepare)(void *dec, const void *data, u32 len, qel_vplayer_jpeg_info_t *info);
    /** Decode into `out` (info->w x info->h pixels) in output format `fmt` (1: RGB565). */
    int (*decompress)(void *dec, u8 fmt, const void *data, u32 len, void *out, const qel_vplayer_jpeg_info_t *info);
    void *dec;
};

/** The buffer that holds the header parse, each chunk with the next chunk's head, and the seek search. */
#define QEL_VPLAYER_BUF_SIZE 524288u
/** The head before the AVI data of every video source. */
#define QEL_VPLAYER_HEAD_SIZE 32u

/** Asked between the retries of a sound write while the output is busy: true ends the retries (a stop
 * request is pending). Null: retry while the output stays busy. */
typedef bool (*qel_vplayer_stop_check_t)(void);
void qel_vplayer_set_stop_check(qel_vplayer_stop_check_t check);
/** Volume 0..100 through the codec, else the sound output. */
void qel_vplayer_set_volume(u8 volume);

/** Bind the player to its devices; each of codec, jpeg and disp may be null. 0. */
int qel_vplayer_init(drv_video_t *video, drv_audio_t *audio, const drv_codec_ops_t *codec,
                     const qel_vplayer_jpeg_ops_t *jpeg, qel_vplayer_disp_cb_t disp);

/** Open an AVI source (32-byte head first) through port `type` and start the devices for the window.
 * 0, or -1 to -9. */
int qel_vplayer_start(u8 type, i32 x, i32 y, u16 w, u16 h, const char *path);
/** Release everything a start acquired; safe at any time. */
int qel_vplayer_stop(void);
/** One chunk: 0 continue, 1 the movie has ended, -1 error or not started. */
int qel_vplayer_task(void);
/** Move to `seconds` while started. */
void qel_vplayer_seek(u32 seconds);
/** Hand the window to the video device. */
void qel_vplayer_set_area(i32 x, i32 y, u16 w, u16 h);
/** Seconds; 0 when not started. */
u32 qel_vplayer_get_total_time(void);
u32 qel_vplayer_get_cur_time(void);
