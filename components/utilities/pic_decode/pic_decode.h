/**
 * @file pic_decode.h
 * The picture-decoder registry: each decoder is entered under a picture type, and callers ask for a
 * picture's size or its pixels by type and output format without knowing the decoder.
 */
#pragma once

#include "components/utilities/qel_def.h"

/** Picture types. Type 3 is accepted by the registry and not used; 4 and above are refused. */
#define PIC_DECODE_TYPE_BMP 0
#define PIC_DECODE_TYPE_PNG 1
#define PIC_DECODE_TYPE_JPEG 2
#define PIC_DECODE_TYPE_MAX 4

/** Output formats: one 16-bit RGB565 word per pixel, or one 32-bit pixel (BMP: a word; PNG: R, G, B, A). */
#define PIC_DECODE_FMT_RGB565 1
#define PIC_DECODE_FMT_32BIT 3

/** Width and height of a picture in pixels. */
typedef struct {
    u32 w;
    u32 h;
} pic_decode_info_t;

/** The operations of one decoder; one constant record per decoder. */
typedef struct {
    /** Fill `info` with the picture's size; 0 or the decoder's negative code. */
    int (*get_info)(const void *data, u32 len, pic_decode_info_t *info);
    /**
     * Decode into `out` (out_size bytes) in format `fmt`, rows top first without gaps; a picture that
     * does not fit is refused before anything is written. 0 or the decoder's negative code.
     */
    int (*decode)(u8 fmt, const void *data, u32 len, void *out, u32 out_size);
} pic_decode_ops_t;

/** A registry entry; each decoder owns one static entry and the registry only links them. */
typedef struct pic_decode_node {
    const pic_decode_ops_t *ops;
    u8 type;
    struct pic_decode_node *next;
} pic_decode_node_t;

/** Enter a decoder; -1 for a null node, a type of 4 or more, or a type already registered. */
int pic_decode_register(pic_decode_node_t *node);

/** The size of a picture of `type`; -1 for a bad type, null data or info, or no decoder of that type. */
int pic_decode_get_info(u8 type, const void *data, u32 len, pic_decode_info_t *info);

/**
 * Decode a picture of `type` into `out` of `out_size` bytes in format `fmt`; -1 for a bad type, null
 * data or output, or no decoder of that type; otherwise the decoder's result.
 */
int pic_decode_image(u8 type, u8 fmt, const void *data, u32 len, void *out, u32 out_size);
