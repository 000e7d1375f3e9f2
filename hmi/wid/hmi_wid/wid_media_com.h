/**
 * @file wid_media_com.h
 * What the sound and the video widget types share: the file path's buffer, the refresh of `play` and
 * `time` from the service, and the resolution of a source (a package resource or a file of the kind's
 * folder) into its 12-byte media head.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "hmi/port/hmi_audio.h"
#include "hmi/wid/hmi_wid/wid_audio.h"

/** How a kind's sources are found and stopped. */
typedef struct {
    const char *folder; /**< "/QEL_HMI/AUDIO/" or "/QEL_HMI/VIDEO/" */
    const char *tag;    /**< log tag of the type */
    const char *file;   /**< source file of the type, for the log line */
    const char *func;   /**< function named by the open-error line */
    u32 line;           /**< line named by it */
    const char *msg;    /**< the open-error line */
    int (*stop)(const hmi_media_src_t *src);
    /** Length of resource `id`'s data; -1 for no such resource. */
    i64 (*res_size)(i16 id);
    int (*res_read)(i16 id, u32 ofs, u32 len, void *buf);
} wid_media_kind_t;

/** Results of wid_media_src_resolve. */
enum {
    WID_MEDIA_SRC_HEAD = 0,    /**< the head is read; *src is the source to set */
    WID_MEDIA_SRC_MISSING = 1, /**< no file of that name: the kind stopped, *src is the name to keep */
    WID_MEDIA_SRC_NONE = 2,    /**< a name that is no file: the kind stopped, no source */
    WID_MEDIA_SRC_KEEP = 3,    /**< nothing changes (unknown id: the kind stopped; short or failed read) */
};

/** The class operations of a type. */
typedef struct {
    u8 (*get_state)(lv_obj_t *obj);
    u32 (*get_cur_time)(lv_obj_t *obj);
    const hmi_media_src_t *(*get_src)(lv_obj_t *obj);
    void (*play)(lv_obj_t *obj, u8 mode);
    void (*seek)(lv_obj_t *obj, u32 seconds);
    void (*set_loop)(lv_obj_t *obj, u8 on);
} wid_media_obj_ops_t;

/** The private finder: `num` or `path` (by `from`) without a refresh, else a row of `tab`, with `play` and
 *  `time` refreshed from the object's source. 0, or -1. */
i32 wid_media_pri_find(const wid_attr_dsc_t *num_path_tab, const wid_attr_dsc_t *tab, u16 count,
                       const wid_media_obj_ops_t *ops, wid_media_pri_t *pri, lv_obj_t *obj, const char *name,
                       wid_var_ref_t *ref);
/** A field other than the source changed: `play` (a play of a source stopped before the request starts
 *  at 0, else at `time`), `time` or `loop`. */
void wid_media_field_apply(lv_obj_t *obj, const wid_media_obj_ops_t *ops, wid_media_pri_t *pri,
                           const void *changed_field);
/** The start's or a new source's play, seek and loop: at the start `play` from `time`; for a new source
 *  `play` (when `play_new`) and `time` 0. */
void wid_media_src_play(lv_obj_t *obj, const wid_media_obj_ops_t *ops, wid_media_pri_t *pri, bool start, bool play_new);

/** from 1: the capacity made at least the length, and the path's text read from the page section into a
 *  pool buffer (none when that fails). */
void wid_media_path_init(u8 from, wid_media_src_t *src);
/** from 1: the path's buffer freed. */
void wid_media_path_free(u8 from, wid_media_src_t *src);
/**
 * Resolve the record's source into its media head (12 bytes of the source itself). `rec` receives the
 * 4-byte resource record of from 0; *src points at it or at the path's text.
 */
int wid_media_src_resolve(const wid_media_kind_t *kind, u8 from, const wid_media_src_t *field,
                          u8 head[WID_MEDIA_HEAD_LEN], char rec[4], const hmi_media_src_t **src);
/** The length in seconds of a media head (bytes 10-11). */
u16 wid_media_head_seconds(const u8 head[WID_MEDIA_HEAD_LEN]);
