/**
 * @file qel_avi.h
 * The AVI header parse and chunk heads of the video player, over the bytes one read gave. Every field is
 * read by offset, little-endian, and only when it lies inside those bytes.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "soc/pc/driver/inc/drv_video.h"

/** Chunk kinds: bytes 2 and 3 of a chunk identifier. */
#define AVI_CHUNK_VIDEO 0x6463 /**< 'd' 'c' */
#define AVI_CHUNK_SOUND 0x7762 /**< 'w' 'b' */

/**
 * Fill `info` from the headers at the start of the AVI data and find the movie list and, with sound, the
 * size of the second sound chunk. 0, or the first failing check: 1 RIFF, 2 AVI, 3 LIST (header list, or
 * the second list after a sound-first stream), 4 hdrl, 5 avih, 6 the first stream list (or the second's
 * strl), 7 strl (or the second's strh), 8 strh (or a sound strf), 9 handler not MJPG or no movi, 10 video
 * strf, second stream of the wrong type or its compression not MJPG, 11 the chunk walk.
 */
int _avi_parse(qel_avi_info_t *info, const u8 *buf, u32 len);

/** Offset of the first occurrence of the 4-byte tag in buf, or len when absent. */
u32 _avi_find_tag(const u8 *buf, u32 len, const char *tag);

/**
 * Take an 8-byte chunk head into `info` (kind, size made even) and return the even size in 64 bits
 * through `size` (may be null). 0 for a video or sound chunk, else 11 (kind and size are stored either way).
 */
int _avi_chunk_head(qel_avi_info_t *info, const u8 *head, u64 *size);
