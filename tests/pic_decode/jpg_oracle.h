// Test images made procedurally, JPEG streams made from them by libjpeg-turbo, and the reference
// decode against which the decoder's dithered RGB565 output is judged.
#pragma once

#include "components/utilities/pic_decode/jpg/jpg_dec.h"

#include <cstdint>
#include <vector>

namespace jpg_oracle {

/** An RGB888 picture, rows top first. */
struct image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
};

enum class pattern { gradient, shapes, noise, grey };

/** A picture of the given pattern; seed varies the content (grey: the level is 128 + seed). */
image make_image(int w, int h, pattern p, unsigned seed);

/** How to encode: luma sampling factors, quality, restart interval in MCUs, and the stream kind. */
struct encoding {
    int h_samp = 1, v_samp = 1;
    int quality = 90;
    int restart = 0;
    bool progressive = false;
    bool grey = false;
};

/** A JPEG stream of the picture (standard Huffman tables). */
std::vector<uint8_t> encode(const image &img, const encoding &e);

/** A test stream: a named picture of a pattern and how it is encoded. */
struct stream_case {
    const char *name;
    int w, h;
    pattern pat;
    int h_samp, v_samp, quality, restart;
};

/** The stream of a case, its picture seeded by its size. */
std::vector<uint8_t> encode_case(const stream_case &c);

/** The reference decode: fast upsampling and the accurate integer DCT, to RGB888. */
image reference(const std::vector<uint8_t> &jpeg);

/** The reference's component planes (Y, Cb, Cr) in whole MCUs, accurate integer DCT. */
struct planes {
    int w[3] = {}, h[3] = {};
    std::vector<uint8_t> p[3];
    /** Mean of plane c over the given rectangle, the plane's edges repeated beyond it. */
    double mean(int c, int x0, int y0, int w, int h) const;
};
planes reference_planes(const std::vector<uint8_t> &jpeg);

/** The standard conversion of one Y, Cb, Cr triple, rounded and clipped: channel ch. */
int ycc_to_rgb(double y, double cb, double cr, int ch);

/** The reference averaged (truncating) over the square of 2^scale pixels behind output pixel x, y. */
int averaged(const image &ref, int x, int y, int scale, int ch);

/** The dither that the decoder adds to channel ch (0 red, 1 green, 2 blue) at (row, col) mod 8. */
int dither(int ch, int row, int col);

/**
 * How far the reference value ref lies outside the values that the RGB565 channel value v can
 * stand for with dither d added before the cut (0 when inside).
 */
int channel_error(int ref, int v, int ch, int d);

/** The same for any dither the channel's table holds (the dither band). */
int band_error(int ref, int v, int ch);

/** Split an RGB565 word into channel values (5, 6, 5 bits). */
int channel(uint16_t word, int ch);

/** Offset of the first marker segment FF code in the stream, or -1. */
long find_marker(const std::vector<uint8_t> &jpeg, uint8_t code, long from = 2);

/** A run of the decoder core over a memory stream, recording each rectangle it outputs. */
struct core_run {
    const uint8_t *pos = nullptr;
    size_t left = 0;
    int out_w = 0, out_h = 0;
    std::vector<uint16_t> px;
    std::vector<jpg_rect_t> rects;
    bool outside = false; /* a rectangle fell outside the expected output */
    int stop_after = -1;  /* ask to stop after this many rectangles */
};

/** The output size at a scale: each MCU contributes its clipped size shifted down. */
int scaled_extent(int full, int mcu, int scale);

/** jpg_prepare and jpg_decomp at a scale with an MCU of mx x my; the core's result. */
int run_core(const std::vector<uint8_t> &jpeg, int scale, core_run &run, int mx = 8, int my = 8,
             uint32_t pool_size = JPG_POOL_SIZE);

/**
 * A hand-made baseline stream: w x h, 4:4:4, quantisation all q; every block has the largest 11-bit DC
 * difference and then AC codes of one symbol (run << 4 | size, values all ones) until the block is
 * full, the last one running past it when the runs do not fit.
 */
std::vector<uint8_t> craft_extreme(int w, int h, uint8_t ac_symbol, uint8_t q);

} // namespace jpg_oracle
