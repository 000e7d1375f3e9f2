// The JPEG decoder core as it was before its speed-up, kept unchanged as the reference that the
// differential tests and the fuzz target compare the decoder with: same result, same words, same pool use.
#pragma once

#include "components/utilities/pic_decode/jpg/jpg_dec.h"

namespace jpg_ref {

struct jpg_dec;
typedef jpg_ref::jpg_dec jpg_dec_t;

/** Supply n bytes into buf (skip n bytes when buf is null); the number of bytes supplied or skipped. */
typedef u32 (*jpg_input_t)(jpg_dec_t *jd, u8 *buf, u32 n);
/** Take one rectangle of RGB565 words, rows without gaps; non-zero to go on, 0 to stop. */
typedef int (*jpg_output_t)(jpg_dec_t *jd, void *pixels, const jpg_rect_t *rect);

/** Decoder state, one per decoding, on the caller's stack; every buffer lies in the caller's pool. */
struct jpg_dec {
    u32 in_left;          /* bytes left in the input buffer */
    u8 *in_pos;           /* read position in the input buffer */
    u8 *inbuf;            /* the input buffer, JPG_INBUF_SIZE bytes */
    u8 bit_mask;          /* next bit of bit_byte, 0 = fetch the next byte */
    u8 bit_byte;          /* the entropy-coded byte being read */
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
    u8 *work;             /* coefficient block, then the MCU's RGB and RGB565 pixels */
    u8 *mcu;              /* the MCU's blocks of 64 samples: luma blocks, then Cb, then Cr */
    u8 *pool;             /* next free byte of the pool */
    u32 pool_left;        /* bytes left in the pool */
    jpg_input_t input;    /* the caller's input function */
    void *device;         /* the caller's own pointer */
};

/** Read the stream's header up to the start of scan and set the state up; a result code. */
int jpg_prepare(jpg_dec_t *jd, jpg_input_t input, void *pool, u32 pool_size, void *device);

/** Decode every MCU to `output` at the given scale (0..3); a result code. */
int jpg_decomp(jpg_dec_t *jd, jpg_output_t output, u8 scale);

} // namespace jpg_ref

#include <string>

namespace jpg_ref {

/** How one differential run feeds the decoders: the scale, the pool size, and at most chunk bytes per read. */
struct diff_setup {
    int scale = 0;
    uint32_t pool_size = JPG_POOL_SIZE;
    uint32_t chunk = 0xFFFFFFFF;
};

/**
 * Decode the stream with the decoder and with this reference, through the output function and through
 * direct output into rows followed by a canary; empty when the result codes, the size, the pool use, every
 * rectangle and every word written agree, else what differs first.
 */
std::string compare(const uint8_t *data, size_t size, const diff_setup &setup);

} // namespace jpg_ref
