/**
 * @file drv_video.h
 * The video output device record: decodes JPEG frames into layer 1 of the frame buffer and paces them
 * at the file's frame period. Also the video parameter record shared with the video player.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "soc/pc/driver/inc/drv_fb.h"

/** Video parameters, handed over with ioctl DRV_VIDEO_CMD_SET. */
typedef struct {
    u32 us_per_frame;
    u32 total_frames;
    u32 width;
    u32 height;
    u32 audio_rate;
    u16 audio_channels;
    u32 audio_chunk_size; /**< bytes of the second sound chunk: the sound output's buffer size */
    u16 audio_format;
    u16 cur_chunk_type;
    u32 cur_chunk_size;
    const char *video_tag;
    const char *audio_tag;
    u32 movi_offset;
} qel_avi_info_t;

/** The video window on the screen. */
typedef struct {
    i32 x;
    i32 y;
    u16 w;
    u16 h;
} drv_video_area_t;
static_assert(sizeof(drv_video_area_t) == 12, "video area is 12 bytes");

#define DRV_VIDEO_CMD_SET 1  /**< ioctl: copy a qel_avi_info_t in */
#define DRV_VIDEO_CMD_GET 2  /**< ioctl: copy it out */
#define DRV_VIDEO_CMD_AREA 3 /**< ioctl: set the window (drv_video_area_t) */
#define DRV_VIDEO_CMD_GET2 4 /**< ioctl: copy it out */

typedef struct drv_video drv_video_t;

typedef struct {
    int (*open)(drv_video_t *v);
    int (*ioctl)(drv_video_t *v, u8 cmd, void *arg);
    int (*start)(drv_video_t *v);
    int (*stop)(drv_video_t *v);
    int (*write)(drv_video_t *v, const void *jpeg, u32 len);
    int (*reserved6)(drv_video_t *v);
    int (*reserved7)(drv_video_t *v);
    void (*reserved8)(drv_video_t *v);
} drv_video_ops_t;

struct drv_video {
    const drv_video_ops_t *ops;
    qel_avi_info_t param;
    drv_video_area_t area;
    drv_fb_t *fb;
    void *pacer; /**< the device's frame pacing (event and periodic timer); null while stopped */
    u8 dir;      /**< screen rotation 0..3 */
};
