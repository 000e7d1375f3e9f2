/**
 * @file board.h
 * The board bring-up of the PC: creates the SDL-backed devices, enters them in the board device table
 * and starts the players on them. A failing step returns its code at once; the devices created before it
 * stay as they are (board_deinit releases them).
 */
#pragma once

#include "board/board_dev.h"
#include "components/utilities/aplayer/qel_aplayer.h"
#include "components/utilities/qel_fs.h"
#include "components/utilities/vplayer/qel_vplayer.h"

/** Result codes of the bring-up; there is no -4. */
#define BOARD_ERR_FB (-1)
#define BOARD_ERR_TOUCH (-2)
#define BOARD_ERR_FS (-3)
#define BOARD_ERR_AUDIO (-5)
#define BOARD_ERR_VIDEO (-6)
#define BOARD_ERR_RTC (-7)

/** The bytes of one frame buffer are aligned to this. */
#define BOARD_FB_ALIGN 1024

/** The constructors and parameters the bring-up uses, in its order. The board's own are the PC devices
 * and the package's board parameters; tests put fakes here. */
typedef struct {
    u16 (*get_width)(void);
    u16 (*get_height)(void);
    u8 (*get_dir)(void);
    drv_fb_t *(*fb_init)(drv_fb_t *fb, const drv_fb_param_t *p, u16 w, u16 h, void *buf0, void *buf1, int hwnd);
    void (*fb_deinit)(drv_fb_t *fb);
    drv_touch_t *(*touch_init)(drv_touch_t *t);
    int (*fs_init)(qel_fs_drv_t *drv);
    drv_audio_t *(*audio_init)(drv_audio_t *d);
    int (*aplayer_init)(drv_audio_t *dev, const drv_codec_ops_t *codec);
    drv_video_t *(*video_init)(drv_fb_t *fb, drv_video_t *v, u8 dir);
    int (*vplayer_init)(drv_video_t *video, drv_audio_t *audio, const drv_codec_ops_t *codec,
                        const qel_vplayer_jpeg_ops_t *jpeg, qel_vplayer_disp_cb_t disp);
    drv_rtc_t *(*rtc_init)(drv_rtc_t *r);
    drv_beep_t *(*beep_init)(drv_beep_t *b);
} board_devs_t;

/** Replace the constructors; null restores the board's own. Every field of a record must be set. */
void board_set_devs(const board_devs_t *devs);

/** The logger set-up of both entries: every field on asserts, level, tag and line on errors to debug
 * messages, level and tag on verbose ones, in colour; then started. */
void board_log_init(void);

/**
 * The steps before the bring-up that both entries take: the board parameters read from the working copy
 * of the package, LVGL started, SDL told to show the window without OpenGL, and the frame buffer's
 * refresh registered as an LVGL timer.
 */
void board_prepare(const char *package);

/**
 * The library's bring-up on the host's window (an X11 window id; 0: no window, so no frame buffer and
 * no video output). The frame buffer and the window get the rotated screen's size at rotations 1 and 3.
 * 0, or BOARD_ERR_FB, _TOUCH, _FS, _AUDIO, _VIDEO, _RTC.
 */
int board_init(int hwnd);

/** The stand-alone entry's bring-up: SDL audio instead of video, no size swap, always a window of its own
 * and a video output. The same codes. */
int board_init_standalone(void);

/** Stop the video output and close the audio output, free the frame buffers and the window, then the
 * pool's tear-down hook. The table keeps its pointers until the next bring-up clears it. Safe on a partial bring-up and
 * twice. */
void board_deinit(void);

/** The board's reset request: the library initialises the runtime anew from its refresh thread. */
void board_reset(void);
