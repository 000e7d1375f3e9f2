/*
 * Builds test pictures, turns them into JPEG streams and supplies the values a decode is judged
 * by. A picture goes from make_image through encode into a stream, and run_core feeds that stream
 * to the decoder with a core_run as device pointer, so the input and output callbacks share its
 * read position and pixel buffer. Expected values come from libjpeg-turbo, either as a finished
 * RGB picture or as raw component planes. The error functions then measure a 565 value against
 * them, allowing for the dither. craft_extreme bypasses the encoder and writes headers and
 * entropy-coded bits by hand.
 */
#include "jpg_oracle.h"

#include "support/pkg_writer.h"

#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <stdexcept>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace jpg_oracle {

image make_image(int w, int h, pattern p, unsigned seed)
{
    image img;
    img.w = w;
    img.h = h;
    img.rgb.resize((size_t)w * h * 3);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    // The radius is at least 2, so even a tiny picture has a disc; the seed shifts its centre by 0
    // to 6 pixels.
    int cx = w / 3 + (int)(seed % 7), cy = h / 2, rad = std::max(2, std::min(w, h) / 3);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            uint8_t *px = &img.rgb[((size_t)y * w + x) * 3];
            switch (p) {
                case pattern::gradient:
                    // The max keeps a picture one pixel wide from dividing by zero. With w = 5 the
                    // row runs 0, 63, 127, 191, 255.
                    px[0] = (uint8_t)(x * 255 / std::max(1, w - 1));
                    px[1] = (uint8_t)(y * 255 / std::max(1, h - 1));
                    px[2] = (uint8_t)(128 + 100 * std::sin((x + y + (int)seed) * 0.05));
                    break;
                case pattern::shapes: {
                    bool disc = (x - cx) * (x - cx) + (y - cy) * (y - cy) < rad * rad;
                    bool bar = ((x / 5) + (y / 7)) % 3 == 0;
                    // The disc wins over the bars where both cover a pixel.
                    px[0] = disc ? 250 : bar ? 20 : 200;
                    px[1] = disc ? 10 : bar ? 230 : 180;
                    px[2] = disc ? 30 : bar ? 60 : (uint8_t)(x * 7 + seed);
                    break;
                }
                case pattern::noise:
                    // The generator is drawn from in this pattern alone, three values per pixel in
                    // row order, so the same seed repeats the same picture within one build.
                    px[0] = (uint8_t)byte(rng);
                    px[1] = (uint8_t)byte(rng);
                    px[2] = (uint8_t)byte(rng);
                    break;
                case pattern::grey:
                    px[0] = px[1] = px[2] = (uint8_t)(128 + seed);
                    break;
            }
        }
    }
    return img;
}

std::vector<uint8_t> encode(const image &img, const encoding &e)
{
    return pkgw::jpeg_encode(img.w, img.h, img.rgb,
                             {.h_samp = e.h_samp,
                              .v_samp = e.v_samp,
                              .quality = e.quality,
                              .restart = e.restart,
                              .progressive = e.progressive,
                              .grey = e.grey});
}

std::vector<uint8_t> encode_case(const stream_case &c)
{
    // The progressive and grey settings keep their defaults, so a case is a baseline colour
    // stream. A 16 x 8 case seeds its picture with 16 * 31 + 8 = 504.
    encoding e;
    e.h_samp = c.h_samp;
    e.v_samp = c.v_samp;
    e.quality = c.quality;
    e.restart = c.restart;
    return encode(make_image(c.w, c.h, c.pat, (unsigned)(c.w * 31 + c.h)), e);
}

image reference(const std::vector<uint8_t> &jpeg)
{
    tjhandle tj = tjInitDecompress();
    int w, h, samp, cs;
    image img;
    if (tjDecompressHeader3(tj, jpeg.data(), jpeg.size(), &w, &h, &samp, &cs) != 0) {
        tjDestroy(tj);
        throw std::runtime_error("reference: bad header");
    }
    img.w = w;
    img.h = h;
    img.rgb.resize((size_t)w * h * 3);
    // A pitch of 0 means tightly packed rows of w * 3 bytes, which is how image stores them.
    int r = tjDecompress2(tj, jpeg.data(), jpeg.size(), img.rgb.data(), w, 0, h, TJPF_RGB,
                          TJFLAG_FASTUPSAMPLE | TJFLAG_ACCURATEDCT);
    // The handle is released before the result is looked at, so the throw below does not leak it.
    tjDestroy(tj);
    if (r != 0) {
        throw std::runtime_error("reference: decode failed");
    }
    return img;
}

// Needs a stream with three components, because the loops index comp_info 0 to 2 without looking
// at the count. libjpeg's standard error manager ends the process on a fatal error, so a broken
// stream does not come back as a result.
planes reference_planes(const std::vector<uint8_t> &jpeg)
{
    /* Raw component data holds whole blocks, so the edge MCUs' blocks are complete. */
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpeg.data(), jpeg.size());
    jpeg_read_header(&d, TRUE);
    // Raw output skips upsampling and colour conversion. It has to be set after the header is
    // read, which resets the defaults, and before decompression starts.
    d.raw_data_out = TRUE;
    d.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&d);
    planes pl;
    std::vector<std::vector<JSAMPROW>> rows(3);
    for (int c = 0; c < 3; c++) {
        const jpeg_component_info &ci = d.comp_info[c];
        // A 17 pixel wide 4:2:0 picture has two MCUs per row, so its luma plane is 2 * 2 * 8 = 32
        // wide and each chroma plane 16.
        pl.w[c] = (int)d.MCUs_per_row * ci.h_samp_factor * DCTSIZE;
        pl.h[c] = (int)d.total_iMCU_rows * ci.v_samp_factor * DCTSIZE;
        pl.p[c].resize((size_t)pl.w[c] * pl.h[c]);
    }
    for (JDIMENSION mcu_row = 0; mcu_row < d.total_iMCU_rows; mcu_row++) {
        JSAMPARRAY arrays[3];
        for (int c = 0; c < 3; c++) {
            int n = d.comp_info[c].v_samp_factor * DCTSIZE;
            rows[c].resize(n);
            for (int r = 0; r < n; r++) {
                // The row pointers lead straight into the plane, so libjpeg writes in place; the
                // planes must not be resized once this loop has begun.
                rows[c][r] = &pl.p[c][((size_t)mcu_row * n + r) * pl.w[c]];
            }
            arrays[c] = rows[c].data();
        }
        // One call delivers one row of MCUs, and the line count must cover the tallest component.
        jpeg_read_raw_data(&d, arrays, d.max_v_samp_factor * DCTSIZE);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return pl;
}

double planes::mean(int c, int x0, int y0, int bw, int bh) const
{
    /* Beyond the plane's edge the encoder coded copies of the last row and column. */
    double sum = 0;
    for (int y = y0; y < y0 + bh; y++) {
        for (int x = x0; x < x0 + bw; x++) {
            // Only the far edges are clamped, so x0 and y0 must not be negative. In a plane 16
            // wide, x = 17 reads column 15.
            sum += p[c][(size_t)std::min(y, h[c] - 1) * w[c] + std::min(x, w[c] - 1)];
        }
    }
    return sum / (bw * bh);
}

// Takes doubles so that plane means can go in unrounded. With y = 100 and cr = 228 red is 240.2,
// giving 240; with y = 255 it would be 395.2 and clips to 255.
int ycc_to_rgb(double y, double cb, double cr, int ch)
{
    double v = ch == 0   ? y + 1.402 * (cr - 128)
               : ch == 1 ? y - 0.344136 * (cb - 128) - 0.714136 * (cr - 128)
                         : y + 1.772 * (cb - 128);
    return std::clamp((int)std::lround(v), 0, 255);
}

// The whole square must lie inside the reference, as nothing is clamped here. At scale 1 the
// values 10, 11, 11, 11 sum to 43 and give 10.
int averaged(const image &ref, int x, int y, int scale, int ch)
{
    int f = 1 << scale, sum = 0;
    for (int sy = 0; sy < f; sy++) {
        for (int sx = 0; sx < f; sx++) {
            sum += ref.rgb[((size_t)(y * f + sy) * ref.w + x * f + sx) * 3 + ch];
        }
    }
    return sum / (f * f);
}

// Indexed by channel, row and column. Red and blue entries reach 8 and green entries 4, the same
// limits that band_error searches.
static const uint8_t s_dither[3][8][8] = {
    {{1, 7, 3, 5, 0, 8, 2, 6},
     {7, 1, 5, 3, 8, 0, 6, 2},
     {3, 5, 0, 8, 2, 6, 1, 7},
     {5, 3, 8, 0, 6, 2, 7, 1},
     {0, 8, 2, 6, 1, 7, 3, 5},
     {8, 0, 6, 2, 7, 1, 5, 3},
     {2, 6, 1, 7, 3, 5, 0, 8},
     {6, 2, 7, 1, 5, 3, 8, 0}},
    {{1, 3, 2, 2, 3, 1, 2, 2},
     {2, 2, 0, 4, 2, 2, 4, 0},
     {3, 1, 2, 2, 1, 3, 2, 2},
     {2, 2, 4, 0, 2, 2, 0, 4},
     {1, 3, 2, 2, 3, 1, 2, 2},
     {2, 2, 0, 4, 2, 2, 4, 0},
     {3, 1, 2, 2, 1, 3, 2, 2},
     {2, 2, 4, 0, 2, 2, 0, 4}},
    {{5, 3, 8, 0, 6, 2, 7, 1},
     {3, 5, 0, 8, 2, 6, 1, 7},
     {8, 0, 6, 2, 7, 1, 5, 3},
     {0, 8, 2, 6, 1, 7, 3, 5},
     {6, 2, 7, 1, 5, 3, 8, 0},
     {2, 6, 1, 7, 3, 5, 0, 8},
     {7, 1, 5, 3, 8, 0, 6, 2},
     {1, 7, 3, 5, 0, 8, 2, 6}},
};

int dither(int ch, int row, int col)
{
    return s_dither[ch][row & 7][col & 7];
}

// With red v = 10 and d = 3 the accepted references are 77 to 84, so 90 gives an error of 6. The
// top value accepts everything up to 255, because a sum that passes 255 must still end there.
int channel_error(int ref, int v, int ch, int d)
{
    int shift = ch == 1 ? 2 : 3;
    int top = ch == 1 ? 63 : 31;
    int lo = (v << shift) - d;
    int hi = v == top ? 255 : (v << shift) + (1 << shift) - 1 - d;
    return ref < lo ? lo - ref : ref > hi ? ref - hi : 0;
}

// Takes the smallest error over the whole range of dithers, for checks that do not depend on the
// pixel's position. Red v = 10 then accepts 72 to 87, so 90 is off by 3.
int band_error(int ref, int v, int ch)
{
    int top = ch == 1 ? 4 : 8, best = 255;
    for (int d = 0; d <= top; d++) {
        best = std::min(best, channel_error(ref, v, ch, d));
    }
    return best;
}

int channel(uint16_t word, int ch)
{
    // 0x8410 splits into 16, 32 and 16.
    return ch == 0 ? word >> 11 : ch == 1 ? (word >> 5) & 0x3F : word & 0x1F;
}

// Scans bytes rather than walking segments, so a matching pair inside a segment's payload counts
// too. The start must not be negative, so a result of -1 must not be passed back as from.
long find_marker(const std::vector<uint8_t> &jpeg, uint8_t code, long from)
{
    for (size_t i = from; i + 1 < jpeg.size(); i++) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == code) {
            return (long)i;
        }
    }
    return -1;
}

// A null buffer means skip: the position moves on but nothing is copied. Near the end of the
// stream the count is cut to what is left, and after that it is 0.
static u32 core_input(jpg_dec_t *jd, u8 *buf, u32 n)
{
    core_run *run = static_cast<core_run *>(jd->device);
    n = (u32)std::min<size_t>(n, run->left);
    if (buf) {
        std::memcpy(buf, run->pos, n);
    }
    run->pos += n;
    run->left -= n;
    return n;
}

static int core_output(jpg_dec_t *jd, void *pixels, const jpg_rect_t *r)
{
    core_run *run = static_cast<core_run *>(jd->device);
    run->rects.push_back(*r);
    // The rectangle is already recorded, so a test can inspect the bad one. Leaving before the
    // copy keeps writes inside px, and the 0 asks the decoder to stop.
    if (r->right >= run->out_w || r->bottom >= run->out_h || r->left > r->right || r->top > r->bottom) {
        run->outside = true;
        return 0;
    }
    const u16 *src = static_cast<const u16 *>(pixels);
    for (int y = r->top; y <= r->bottom; y++) {
        for (int x = r->left; x <= r->right; x++) {
            size_t i = (size_t)y * run->out_w + x;
            run->px[i] = *src++;
        }
    }
    // A negative limit never stops. With stop_after = 2 the first rectangle returns 1 and the
    // second 0.
    return run->stop_after < 0 || (int)run->rects.size() < run->stop_after;
}

// The MCU size must be positive or the loop does not end. For full = 20, mcu = 8 and scale = 1 the
// parts are 4 + 4 + 2 = 10.
int scaled_extent(int full, int mcu, int scale)
{
    int n = 0;
    for (int x = 0; x < full; x += mcu) {
        n += std::min(mcu, full - x) >> scale;
    }
    return n;
}

// The run borrows the stream's bytes, so jpeg must outlive any use of run.pos. The rectangles and
// the outside flag are not reset here, so each decode needs a fresh core_run. mx and my must match
// the stream's sampling, since the expected size is worked out from them.
int run_core(const std::vector<uint8_t> &jpeg, int scale, core_run &run, int mx, int my, uint32_t pool_size)
{
    std::vector<uint8_t> pool(pool_size);
    run.pos = jpeg.data();
    run.left = jpeg.size();
    jpg_dec_t jd;
    int r = jpg_prepare(&jd, core_input, pool.data(), pool_size, &run);
    if (r != JPG_OK) {
        return r;
    }
    // The size is known only once jpg_prepare has read the header, and px must be in place before
    // the first output callback.
    run.out_w = scaled_extent(jd.width, mx, scale);
    run.out_h = scaled_extent(jd.height, my, scale);
    run.px.assign((size_t)run.out_w * run.out_h, 0);
    return jpg_decomp(&jd, core_output, (u8)scale);
}

/* Writes entropy-coded bits, stuffing a 0x00 after every 0xFF. */
struct bit_writer {
    // A reference to the caller's vector, so the coded bits land directly behind the headers
    // already in it.
    std::vector<uint8_t> &out;
    uint32_t acc = 0;
    int n = 0;
    // Sends the low count bits, highest first; a count of 0 writes nothing.
    void put(uint32_t bits, int count)
    {
        for (int i = count - 1; i >= 0; i--) {
            acc = (acc << 1) | ((bits >> i) & 1);
            if (++n == 8) {
                flush_byte();
            }
        }
    }
    void flush_byte()
    {
        out.push_back((uint8_t)acc);
        if ((uint8_t)acc == 0xFF) {
            out.push_back(0);
        }
        acc = 0;
        n = 0;
    }
    void finish()
    {
        // Fills the last byte with ones; n returns to 0 when the byte is flushed, which ends the
        // loop. An aligned stream gets no padding.
        while (n) {
            put(1, 1);
        }
    }
};

std::vector<uint8_t> craft_extreme(int w, int h, uint8_t ac_symbol, uint8_t q)
{
    std::vector<uint8_t> s = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    s.insert(s.end(), 64, q);
    /* DC: one code "0" for size 11; AC: "00" for the given run and size, "01" for end of block. */
    for (int tbl = 0; tbl < 2; tbl++) {
        uint8_t dc[] = {0xFF, 0xC4, 0x00, 0x14, (uint8_t)tbl, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11};
        s.insert(s.end(), dc, dc + sizeof(dc));
        uint8_t ac[] = {0xFF, 0xC4, 0x00,      0x15, (uint8_t)(0x10 | tbl), 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        0,    0,    ac_symbol, 0x00};
        s.insert(s.end(), ac, ac + sizeof(ac));
    }
    uint8_t sof[] = {
        0xFF, 0xC0, 0x00, 0x11, 8, (uint8_t)(h >> 8), (uint8_t)h, (uint8_t)(w >> 8), (uint8_t)w, 3, 1, 0x11, 0, 2,
        0x11, 0,    3,    0x11, 0};
    s.insert(s.end(), sof, sof + sizeof(sof));
    uint8_t sos[] = {0xFF, 0xDA, 0x00, 0x0C, 3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0};
    s.insert(s.end(), sos, sos + sizeof(sos));
    bit_writer bw{s};
    // Without subsampling an MCU is one block per component, so 9 x 8 pixels need 2 * 1 * 3 = 6
    // blocks.
    int blocks = ((w + 7) / 8) * ((h + 7) / 8) * 3;
    for (int b = 0; b < blocks; b++) {
        bw.put(0, 1);
        bw.put(0x7FF, 11);
        for (int i = 1; i < 64; i++) {
            // Skips the run of zeros, and the loop's own step covers the coefficient. A run of 15
            // puts codes at 16, 32, 48 and 64, the last beyond index 63. A block is always filled
            // this way, so the end-of-block code is never sent.
            i += ac_symbol >> 4;
            bw.put(0, 2);
            bw.put(0x7FFF, ac_symbol & 0x0F);
        }
    }
    bw.finish();
    // The end marker goes directly into the vector, after the padding: the bit writer would put a
    // 0 behind its 0xFF.
    s.push_back(0xFF);
    s.push_back(0xD9);
    return s;
}

} // namespace jpg_oracle
