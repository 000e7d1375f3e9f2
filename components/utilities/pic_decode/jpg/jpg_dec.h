/**
 * @file jpg_dec.h
 * A small-memory baseline JPEG decoder: three components (luma sampled 1x1, 2x1 or 2x2, chroma 1x1),
 * a fixed pool handed in by the caller, input through a callback and output one MCU at a time as
 * RGB565 words with an 8x8 ordered dither, at 1/1, 1/2, 1/4 or 1/8 of the full size.
 */
#pragma once

#include "components/utilities/qel_def.h"

/** Result codes of jpg_prepare and jpg_decomp (7 is not used). */
enum {
    JPG_OK = 0,          /**< success */
    JPG_STOPPED = 1,     /**< the output function asked to stop */
    JPG_INPUT = 2,       /**< input ended or failed */
    JPG_POOL = 3,        /**< the pool is too small */
    JPG_SEGMENT = 4,     /**< a marker segment is longer than the input buffer */
    JPG_PARAM = 5,       /**< bad parameter */
    JPG_CORRUPT = 6,     /**< corrupt or inconsistent data */
    JPG_UNSUPPORTED = 8, /**< a stream outside the supported subset */
};

/** The pool size the glue gives each decoding, and the input buffer taken from it. */
#define JPG_POOL_SIZE 4096
#define JPG_INBUF_SIZE 512

/** An output rectangle in output pixels, bounds inclusive. */
typedef struct {
    u16 left;
    u16 right;
    u16 top;
    u16 bottom;
} jpg_rect_t;

typedef struct jpg_dec jpg_dec_t;

/** Supply n bytes into buf (skip n bytes when buf is null); the number of bytes supplied or skipped. */
typedef u32 (*jpg_input_t)(jpg_dec_t *jd, u8 *buf, u32 n);
/** Take one rectangle of RGB565 words, rows without gaps; non-zero to go on, 0 to stop. */
typedef int (*jpg_output_t)(jpg_dec_t *jd, void *pixels, const jpg_rect_t *rect);

/** Bits of the Huffman look-ahead: codes up to this long are found by one table lookup. */
#define JPG_LOOK_BITS 9

/** Decoder state, one per decoding, on the caller's stack; every buffer lies in the caller's pool. */
struct jpg_dec {
    u32 in_left;          /* bytes left in the input buffer */
    u8 *in_pos;           /* read position in the input buffer */
    u8 *inbuf;            /* the input buffer, JPG_INBUF_SIZE bytes */
    u8 scale;             /* 0..3: 1/1, 1/2, 1/4, 1/8 */
    u8 msx, msy;          /* luma sampling factors, 1 or 2 */
    u8 qtid[3];           /* quantisation table of each component */
    i16 dcv[3];           /* DC predictor of each component */
    u16 rst_interval;     /* restart interval in MCUs, 0 = none */
    u16 width, height;    /* image size in pixels */
    u8 *huff_bits[2][2];  /* [table][class]: 16 code counts by length */
    u16 *huff_code[2][2]; /* [table][class]: canonical codes in increasing order */
    u8 *huff_data[2][2];  /* [table][class]: decoded values */
    i32 *qt[4];           /* dequantisation tables in raster order */
    u8 *work;             /* the MCU's RGB565 words handed to the output function */
    u8 *mcu;              /* the MCU's blocks of 64 samples: luma blocks, then Cb, then Cr */
    u8 *pool;             /* next free byte of the pool */
    u32 pool_left;        /* bytes left in the pool */
    jpg_input_t input;    /* the caller's input function */
    void *device;         /* the caller's own pointer */
    /* Direct output: when the caller sets rows (after jpg_prepare), each rectangle's words are written
     * into rows at (y * row_pixels + x) and the output function is called with null pixels. */
    u16 *rows;
    u32 row_pixels;
    /* Entropy bit reader: the next bits of the scan, most significant first, with the stuffed zero
     * bytes already removed; bit_err is the code the input ended with beyond them (0 = not yet). */
    u64 bit_acc;
    u32 bit_cnt;
    u8 bit_err;
    u8 bit_tail[2]; /* raw bytes taken from the input behind the bits (a marker), bit_tail_n of them */
    u8 bit_tail_n;
    /* [table][class]: (code length << 8 | value) of each JPG_LOOK_BITS-bit prefix, 0 = longer code */
    u16 look[2][2][1u << JPG_LOOK_BITS];
};

/** Read the stream's header up to the start of scan and set the state up; a result code. */
int jpg_prepare(jpg_dec_t *jd, jpg_input_t input, void *pool, u32 pool_size, void *device);

/** Decode every MCU to `output` at the given scale (0..3); a result code. */
int jpg_decomp(jpg_dec_t *jd, jpg_output_t output, u8 scale);
