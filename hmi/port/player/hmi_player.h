/**
 * @file hmi_player.h
 * The media-player service: the one owner of sound and video playback. Requests come from any thread,
 * are recorded under the player mutex and posted to one queue; one task starts, pumps, seeks and stops
 * the files through the audio and video players and reports the end of a file under the global HMI lock.
 * One file plays at a time: a play of either type ends whatever plays.
 *
 * Requests are asynchronous: the getters show a request once the task has taken it. After a play the
 * task waits for a seek (every producer posts one) before it pumps the file.
 *
 * Lock order: the player mutex may be taken under the global HMI lock, never the reverse.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "hmi/port/hmi_audio.h"

/** Player types. */
#define HMI_PLAYER_AUDIO 1
#define HMI_PLAYER_VIDEO 2

/** Commands of the queue. */
#define HMI_PLAYER_CMD_PLAY 1
#define HMI_PLAYER_CMD_STOP 2
#define HMI_PLAYER_CMD_PAUSE 3
#define HMI_PLAYER_CMD_RESUME 4
#define HMI_PLAYER_CMD_SEEK 5

/** Queue depth. */
#define HMI_PLAYER_QUEUE_LEN 20

/** One queue item: the source pointer for play and pause, the seconds for seek, else 0. */
typedef struct {
    i32 type;
    i32 cmd;
    uintptr_t arg;
} hmi_player_cmd_t;

/** Called on the player task (without a lock) when a sound cannot be started. */
typedef void (*hmi_player_err_cb_t)(void);

/** Once per process: the mutex, the queue, the stream port and the task. 0, -1 mutex, -2 queue, -3 port
 * registration, -4 task. Later calls return 0 at once; the task, queue and mutex stay for the process. */
int hmi_player_init(void);
/** Clear the error hook and post stops of both types. Only posts: see hmi_player_wait_idle. */
void hmi_player_deinit(void);
/** Wait until the task has executed every stop posted before the call and no player holds a file, a
 * device or a buffer. Returns at once before hmi_player_init and on the player task itself. Must not be
 * called under the global HMI lock. */
void hmi_player_wait_idle(void);

/** Request a play of `src`; the paused request's source resumes instead. 0, or -1 (no memory for the
 * request's copy, or the post failed). */
int hmi_player_play(int type, const hmi_media_src_t *src);
/** Stop whatever plays (src null) or the request's source: the post's result, 0 when nothing was posted. */
int hmi_player_stop(int type, const hmi_media_src_t *src);
int hmi_player_pause(int type, const hmi_media_src_t *src);
int hmi_player_seek(int type, const hmi_media_src_t *src, u32 seconds);
void hmi_player_set_loop(int type, const hmi_media_src_t *src, u8 on);
/** The end-of-file callback, run on the player task under the global HMI lock for files of `type`. */
void hmi_player_set_end_cb(int type, hmi_media_end_cb_t cb, void *arg);
/** The hook for failed sound starts (null removes it). */
void hmi_player_set_err_cb(hmi_player_err_cb_t cb);
/** 0..100 (above 100 is 100) for both types: they share one output. */
void hmi_player_set_volume(u8 volume);
u8 hmi_player_get_volume(void);
u8 hmi_player_get_loop(void);
/** The state while `type` plays (and src, when given, is the request's source), else 0. */
u8 hmi_player_get_state(int type, const hmi_media_src_t *src);
/** Seconds, as the task last published them; 0 for a source that is not the request's (total) or not the
 * playing one (current). */
u32 hmi_player_get_total_time(int type, const hmi_media_src_t *src);
u32 hmi_player_get_cur_time(int type, const hmi_media_src_t *src);
/** Store the video window and hand it to the video player. */
void hmi_player_set_area(i16 x, i16 y, u16 w, u16 h);
/** Stops posted and not yet executed by the task: a video waiting for a frame or a sound write gives
 * up its wait while this is true. */
bool hmi_player_stop_pending(void);
