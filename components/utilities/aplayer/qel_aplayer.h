/**
 * @file qel_aplayer.h
 * The audio player: plays one sound source at a time through the board's PCM output. It opens the source
 * through an input port, lets the decoder registry choose the decoder, configures the output with the
 * decoder's sample format and then, one call at a time, decodes a buffer and hands it to the output.
 * Also the input-port registry that the players share: port type 0 reads files, port type 1 package
 * resources.
 *
 * qel_aplayer_init runs during the board bring-up; every other player operation runs on the media-player
 * task, except the volume, which any thread may set and read.
 */
#pragma once

#include <cstdint>

#include "components/utilities/qel_def.h"
#include "soc/pc/driver/inc/drv_audio.h"

/** Input-port types. */
#define APLAYER_PORT_FS 0    /**< files of the storage, path as text */
#define APLAYER_PORT_FLASH 1 /**< package resources, the id carried in the path argument */
#define APLAYER_PORT_TYPES 2

/** Open modes: which section a package resource belongs to (the file port ignores it). */
#define APLAYER_PORT_MODE_AUDIO 0
#define APLAYER_PORT_MODE_VIDEO 1

/** The head every port's handle begins with: the registry finds the port by `type`. */
typedef struct {
    void *ctx;
    u8 type;
    u8 mode;
} aplayer_port_handle_t;

typedef struct {
    void *(*open)(u8 type, const char *path, u8 mode);
    int (*close)(void *handle);
    /** Bytes read (0 at the end). */
    int (*read)(void *handle, void *buf, u32 len);
    /** To an absolute position: 0 or -1. */
    int (*seek)(void *handle, u32 pos);
    u32 (*tell)(void *handle);
    u32 (*size)(void *handle);
} aplayer_port_ops_t;

/** A registry node. */
typedef struct aplayer_port {
    const aplayer_port_ops_t *ops;
    u8 type;
    struct aplayer_port *next;
} aplayer_port_t;

/** The path argument that carries a resource id for port type 1, and the id it carries. */
static inline const char *aplayer_port_id_path(u16 id)
{
    return (const char *)(uintptr_t)id;
}
static inline u16 aplayer_port_path_id(const char *path)
{
    return (u16)(uintptr_t)path;
}

/** What a decoder reports about a source. */
typedef struct {
    u16 format; /**< 1 for MP3, the format tag for WAV */
    u16 channels;
    u32 sample_rate; /**< Hz */
    u32 bit_rate;    /**< bits per second */
    u16 bits;        /**< bits per sample */
    u16 reserved;
    u32 data_size; /**< bytes of sample data */
    u32 duration;  /**< whole seconds */
    u32 data_offset;
    u32 buffer_size; /**< bytes of PCM per read */
} aplayer_info_t;
static_assert(sizeof(aplayer_info_t) == 32, "audio information record");

/** An optional hardware codec in front of the output; this board has none. */
typedef struct {
    u8 bits;   /**< 8, 10, 16, 20, 24 or 32 */
    u8 format; /**< always 2 */
} drv_codec_cfg_t;

typedef struct drv_codec_ops {
    int (*start)(void);
    int (*stop)(void);
    int (*set_volume)(u8 volume);
    int (*configure)(const drv_codec_cfg_t *cfg);
} drv_codec_ops_t;

/** Bind the player to its output and codec (null: none), register the file port and the decoders
 * (WAV, then MP3, so that MP3 is asked first). 0, -1 (no device, or the file port), -2 (WAV), -3 (MP3). */
int qel_aplayer_init(drv_audio_t *dev, const drv_codec_ops_t *codec);
/** Open the source through port `type` (a path, or an id for type 1), choose its decoder, open and start
 * the output. 0, or: -1 no port or the open failed; -2 no decoder; -3 the decoder's info failed; -4 a
 * sample width the codec cannot take; -5 no memory for the PCM buffer; -6 the output did not open; -7 the
 * output refused the parameters or did not start; -8 the decoder could not seek to the data. */
int qel_aplayer_start(u8 type, const char *path);
/** Release everything a start acquired; safe at any time. 0. */
int qel_aplayer_stop(void);
/** One decode-and-write step: 0 keep calling; 1 the data has ended and the output has drained; -1 not
 * started. A busy output is offered the same bytes again on the next call. */
int qel_aplayer_process(void);
/** Move to `seconds` into the data: 0, -1 (not started or past the duration), or the decoder's code. */
int qel_aplayer_seek(u32 seconds);
/** Volume 0..100 of the output (or the codec): the device's result. */
int qel_aplayer_set_volume(u8 volume);
int qel_aplayer_get_volume(void);
/** Seconds; 0 when not started. */
u32 qel_aplayer_get_total_time(void);
u32 qel_aplayer_get_cur_time(void);

/** Input-port registry. A second port of a type already registered is ignored (0); types of 2 and more
 * are refused (-1). */
int aplayer_port_register(aplayer_port_t *port);
/** Handle, or null when no port of that type exists or its open failed. */
void *aplayer_port_open(u8 type, const char *path, u8 mode);
/** The port's result; -1 for null or no port. */
int aplayer_port_close(void *handle);
/** Bytes read; -1 for a null handle or buffer, or no port. */
int aplayer_port_read(void *handle, void *buf, u32 len);
int aplayer_port_seek(void *handle, u32 pos);
/** 0 for null. */
u32 aplayer_port_tell(void *handle);
u32 aplayer_port_size(void *handle);
