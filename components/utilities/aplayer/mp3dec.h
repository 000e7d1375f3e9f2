/**
 * @file mp3dec.h
 * The MP3 frame decoder of the audio player: an adapter over libmpg123 (LGPL-2.1, linked shared).
 * Frames are found by a strict scanner of our own; each frame found is fed alone to one libmpg123 handle
 * in feed mode, which decodes it to signed 16-bit PCM at the stream's rate and channels.
 *
 * The scanner takes a frame header (MPEG 1, 2 or 2.5; layer I, II or III; bit-rate index 1-14, so free
 * format is refused) only when the header one frame later matches it in version, layer and rate, for up to
 * 10 frames in a row or to the window's end after one match, or when the frame starts at offset 0 and
 * reaches the window's end.
 */
#pragma once

#include "components/utilities/qel_def.h"

/** Samples per channel of the longest frame. */
#define MP3DEC_MAX_SAMPLES_PER_FRAME 1152

/** The decoder state; the libmpg123 handle behind it is made once per process. */
typedef struct {
    void *handle;
} mp3dec_t;

typedef struct {
    int frame_bytes;  /**< bytes skipped before the frame plus the frame; with no frame, the bytes skipped */
    int frame_offset; /**< where the frame starts in the window */
    int channels;
    int hz;
    int layer;
    int bitrate_kbps;
} mp3dec_frame_info_t;

/** Reset the decoder (a new stream begins). */
void mp3dec_init(mp3dec_t *dec);

/**
 * Find the first frame in mp3[0, mp3_bytes) and describe it in info. With pcm null only the header is
 * read and no state changes. With pcm (room for the frame's samples x channels) the frame is decoded
 * into it. Returns the frame's samples per channel; 0 when no frame was found or the frame did not
 * decode (then frame_bytes > 0 still tells how far to move on).
 */
int mp3dec_decode_frame(mp3dec_t *dec, const u8 *mp3, int mp3_bytes, i16 *pcm, mp3dec_frame_info_t *info);
