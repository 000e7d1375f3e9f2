// The frozen reference decoder core (see jpg_ref.h): a verbatim copy, only wrapped in its namespace,
// followed by the differential run that compares the decoder with it.
#include "jpg_ref.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <sstream>
#include <vector>

namespace jpg_ref {

/* Raster index of the i-th coefficient in zigzag order. */
static constexpr u8 s_zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

/* Scaled inverse-DCT factors (x8192) folded into the dequantisation tables, raster order. */
static constexpr u16 s_idct_scale[64] = {
    8192,  11362, 10703, 9632,  8192,  6436, 4433, 2260, 11362, 15760, 14846, 13361, 11362, 8927, 6149, 3134,
    10703, 14846, 13984, 12585, 10703, 8409, 5792, 2953, 9632,  13361, 12585, 11326, 9632,  7568, 5213, 2657,
    8192,  11362, 10703, 9632,  8192,  6436, 4433, 2260, 6436,  8927,  8409,  7568,  6436,  5057, 3483, 1775,
    4433,  6149,  5792,  5213,  4433,  3483, 2399, 1223, 2260,  3134,  2953,  2657,  2260,  1775, 1223, 623};

/* Indexed by (value & 0x3FF): -512..-1 give 0, 0..255 themselves, 256..511 give 255. */
static constexpr std::array<u8, 1024> s_clip = [] {
    std::array<u8, 1024> t{};
    for (int i = 0; i < 1024; i++) {
        // A value of 300 gives 255; a value of -3 is masked to 1021 and gives 0.
        t[i] = i < 256 ? (u8)i : i < 512 ? 255 : 0;
    }
    return t;
}();

/* Ordered dither added before red, green and blue are cut to 5, 6 and 5 bits; [row * 8 + column]. */
static constexpr u8 s_dither_r[64] = {1, 7, 3, 5, 0, 8, 2, 6, 7, 1, 5, 3, 8, 0, 6, 2, 3, 5, 0, 8, 2, 6,
                                      1, 7, 5, 3, 8, 0, 6, 2, 7, 1, 0, 8, 2, 6, 1, 7, 3, 5, 8, 0, 6, 2,
                                      7, 1, 5, 3, 2, 6, 1, 7, 3, 5, 0, 8, 6, 2, 7, 1, 5, 3, 8, 0};
// Green loses only two bits, so its offsets run from 0 to 4; red and blue lose three and use 0 to
// 8.
static constexpr u8 s_dither_g[64] = {1, 3, 2, 2, 3, 1, 2, 2, 2, 2, 0, 4, 2, 2, 4, 0, 3, 1, 2, 2, 1, 3,
                                      2, 2, 2, 2, 4, 0, 2, 2, 0, 4, 1, 3, 2, 2, 3, 1, 2, 2, 2, 2, 0, 4,
                                      2, 2, 4, 0, 3, 1, 2, 2, 1, 3, 2, 2, 2, 2, 4, 0, 2, 2, 0, 4};
static constexpr u8 s_dither_b[64] = {5, 3, 8, 0, 6, 2, 7, 1, 3, 5, 0, 8, 2, 6, 1, 7, 8, 0, 6, 2, 7, 1,
                                      5, 3, 0, 8, 2, 6, 1, 7, 3, 5, 6, 2, 7, 1, 5, 3, 8, 0, 2, 6, 1, 7,
                                      3, 5, 0, 8, 7, 1, 5, 3, 8, 0, 6, 2, 1, 7, 3, 5, 0, 8, 2, 6};

/* --- pool and input -------------------------------------------------------------------------------- */

/* Hand out the next block of the pool, its size raised to a multiple of 4; none when it does not fit. */
static void *jpg_alloc_pool(jpg_dec_t *jd, u32 size)
{
    // A size of 65 takes 68 bytes. The rounding keeps each block as aligned as the pool's start,
    // which the 32-bit tables and coefficients depend on. Blocks are not given back: a table that
    // is defined twice uses the pool twice.
    size = (size + 3) & ~3u;
    if (size > jd->pool_left) {
        return nullptr;
    }
    void *p = jd->pool;
    jd->pool += size;
    jd->pool_left -= size;
    return p;
}

/* Read (or skip, for a null buffer) exactly n bytes of the stream. */
static int _jpg_read(jpg_dec_t *jd, u8 *buf, u32 n)
{
    return jd->input(jd, buf, n) == n ? JPG_OK : JPG_INPUT;
}

/* The next byte of the stream through the input buffer, refilled when empty. */
static int _jpg_next_byte(jpg_dec_t *jd, u8 *b)
{
    if (jd->in_left == 0) {
        u32 n = jd->input(jd, jd->inbuf, JPG_INBUF_SIZE);
        // A count above the request would make in_left run past the buffer, so it is an input
        // error just like 0.
        if (n == 0 || n > JPG_INBUF_SIZE) {
            return JPG_INPUT;
        }
        jd->in_pos = jd->inbuf;
        jd->in_left = n;
    }
    *b = *jd->in_pos++;
    jd->in_left--;
    return JPG_OK;
}

/* One entropy-coded bit, most significant first; 0xFF 0x00 stands for a data byte 0xFF. */
static int _jpg_bit(jpg_dec_t *jd, u32 *bit)
{
    // A mask of 0 means the current byte is used up; the zeroed record starts in that state.
    if (jd->bit_mask == 0) {
        u8 b;
        int r = _jpg_next_byte(jd, &b);
        if (r != JPG_OK) {
            return r;
        }
        if (b == 0xFF) {
            u8 z;
            r = _jpg_next_byte(jd, &z);
            if (r != JPG_OK) {
                return r;
            }
            // 0xFF before a nonzero byte is a marker. Restart markers are taken by _jpg_restart()
            // before bits are read again, so one met here means the data ended too early.
            if (z != 0) {
                return JPG_CORRUPT;
            }
        }
        jd->bit_byte = b;
        jd->bit_mask = 0x80;
    }
    *bit = (jd->bit_byte & jd->bit_mask) ? 1 : 0;
    jd->bit_mask >>= 1;
    return JPG_OK;
}

/* An s-bit value (s 1..15), sign-restored: a clear top bit means v - (2^s - 1). */
static int _jpg_value(jpg_dec_t *jd, u32 s, i32 *value)
{
    // With s = 3 the bits 101 have the top bit set and give 5, while 010 reads as 2 and becomes 2
    // - 7 = -5.
    u32 v = 0;
    for (u32 i = 0; i < s; i++) {
        u32 bit;
        int r = _jpg_bit(jd, &bit);
        if (r != JPG_OK) {
            return r;
        }
        v = (v << 1) | bit;
    }
    *value = (v & (1u << (s - 1))) ? (i32)v : (i32)v - (i32)((1u << s) - 1);
    return JPG_OK;
}

/*
 * One Huffman symbol. The codes of one length are consecutive (mod 2^16), so the first of them that
 * equals the code read so far is found by its distance from the length's first code.
 */
static int _jpg_huff(jpg_dec_t *jd, u32 tbl, u32 cls, u8 *value)
{
    const u8 *bits = jd->huff_bits[tbl][cls];
    const u16 *codes = jd->huff_code[tbl][cls];
    u32 code = 0;
    u32 idx = 0;
    for (u32 len = 0; len < 16; len++) {
        u32 bit;
        int r = _jpg_bit(jd, &bit);
        if (r != JPG_OK) {
            return r;
        }
        code = (code << 1) | bit;
        u32 cnt = bits[len];
        if (cnt) {
            // With two codes of length 2 (0 and 1) and three of length 3 (4, 5, 6), the bits 101
            // read as 2 after two bits, distance 2, no match; idx moves to 2. The third bit makes
            // 5, distance 1 from 4, so the symbol is entry 3. A code below the first wraps to a
            // large distance and fails the test as well.
            u16 k = (u16)(code - codes[idx]);
            if (k < cnt) {
                *value = jd->huff_data[tbl][cls][idx + k];
                return JPG_OK;
            }
            idx += cnt;
        }
    }
    // No code is longer than 16 bits, so a miss here cannot be repaired by reading on.
    return JPG_CORRUPT;
}

/* --- header segments ------------------------------------------------------------------------------- */

static u16 _be16(const u8 *p)
{
    return (u16)((p[0] << 8) | p[1]);
}

static int _jpg_parse_sof(jpg_dec_t *jd, const u8 *p, u32 len)
{
    if (len < 6) {
        return JPG_CORRUPT;
    }
    // The segment stores the height before the width.
    jd->height = _be16(p + 1);
    jd->width = _be16(p + 3);
    if (p[5] != 3) {
        return JPG_UNSUPPORTED;
    }
    if (len < 6 + 3 * 3) {
        return JPG_CORRUPT;
    }
    for (u32 i = 0; i < 3; i++) {
        u8 sampling = p[6 + 3 * i + 1];
        u8 qtid = p[6 + 3 * i + 2];
        // Only the first component may have more than one block per MCU. 0x21 gives msx 2 and msy
        // 1, an MCU of 16 x 8 pixels; 0x22 gives 16 x 16. The other two always supply one block
        // each, which the buffer sizes and _jpg_mcu_load() rely on.
        if (i == 0) {
            if (sampling != 0x11 && sampling != 0x21 && sampling != 0x22) {
                return JPG_UNSUPPORTED;
            }
            jd->msx = sampling >> 4;
            jd->msy = sampling & 0x0F;
        } else if (sampling != 0x11) {
            return JPG_UNSUPPORTED;
        }
        // Keeps the index within the four tables that _jpg_parse_dqt() can fill.
        if (qtid > 3) {
            return JPG_UNSUPPORTED;
        }
        jd->qtid[i] = qtid;
    }
    return JPG_OK;
}

static int _jpg_parse_dqt(jpg_dec_t *jd, const u8 *p, u32 len)
{
    // One segment may carry several tables, each an id byte and 64 values.
    while (len) {
        if (len < 65) {
            return JPG_CORRUPT;
        }
        // The upper half of the byte gives the precision; only 8-bit tables are accepted, which is
        // what makes the 65-byte step right.
        if (p[0] & 0xF0) {
            return JPG_CORRUPT;
        }
        u32 id = p[0] & 3;
        i32 *tbl = static_cast<i32 *>(jpg_alloc_pool(jd, 64 * sizeof(i32)));
        if (!tbl) {
            return JPG_POOL;
        }
        for (u32 i = 0; i < 64; i++) {
            u32 z = s_zigzag[i];
            // Values arrive in zigzag order and are stored in raster order with the DCT factor
            // multiplied in. Value 2 of the segment goes to position 8, factor 11362, so a step of
            // 16 is stored as 181792.
            tbl[z] = (i32)p[1 + i] * s_idct_scale[z];
        }
        jd->qt[id] = tbl;
        p += 65;
        len -= 65;
    }
    return JPG_OK;
}

static int _jpg_parse_dht(jpg_dec_t *jd, const u8 *p, u32 len)
{
    while (len) {
        if (len < 17) {
            return JPG_CORRUPT;
        }
        // Only bit 0 (table number) and bit 4 (0 for DC, 1 for AC) may be set, so the indexes
        // below are 0 or 1.
        if (p[0] & ~0x11u) {
            return JPG_CORRUPT;
        }
        u32 tbl = p[0] & 1;
        u32 cls = (p[0] >> 4) & 1;
        u8 *bits = static_cast<u8 *>(jpg_alloc_pool(jd, 16));
        if (!bits) {
            return JPG_POOL;
        }
        std::memcpy(bits, p + 1, 16);
        p += 17;
        len -= 17;
        u32 n = 0;
        for (u32 i = 0; i < 16; i++) {
            n += bits[i];
        }
        u16 *codes = static_cast<u16 *>(jpg_alloc_pool(jd, n * 2));
        if (!codes) {
            return JPG_POOL;
        }
        // Codes are rebuilt from the counts alone: they rise by one within a length and are
        // doubled for the next. Counts 0, 2, 3 give 0 and 1 with two bits, then 4, 5 and 6 with
        // three. _jpg_huff() depends on this order.
        u32 code = 0;
        u32 k = 0;
        for (u32 l = 0; l < 16; l++) {
            for (u32 c = 0; c < bits[l]; c++) {
                codes[k++] = (u16)code++;
            }
            code <<= 1;
        }
        // The counts come from the stream and can add up to 4080, so the sum is checked against
        // the segment before the symbols are read.
        if (len < n) {
            return JPG_CORRUPT;
        }
        u8 *data = static_cast<u8 *>(jpg_alloc_pool(jd, n));
        if (!data) {
            return JPG_POOL;
        }
        for (u32 i = 0; i < n; i++) {
            // A DC symbol is the number of bits of the difference that follows. The limit also
            // keeps it inside the 1..15 range _jpg_value() needs.
            if (cls == 0 && p[i] > 11) {
                return JPG_CORRUPT;
            }
            data[i] = p[i];
        }
        // The three pointers are set together and only after the whole table has passed, so a set
        // bits pointer implies that codes and data exist.
        jd->huff_bits[tbl][cls] = bits;
        jd->huff_code[tbl][cls] = codes;
        jd->huff_data[tbl][cls] = data;
        p += n;
        len -= n;
    }
    return JPG_OK;
}

static int _jpg_parse_dri(jpg_dec_t *jd, const u8 *p, u32 len)
{
    if (len < 2) {
        return JPG_CORRUPT;
    }
    // The interval counts MCUs; 0 means that no restart markers are expected.
    jd->rst_interval = _be16(p);
    return JPG_OK;
}

/* Start of scan: check the scan against the frame and the tables, then take the MCU buffers. */
static int _jpg_parse_sos(jpg_dec_t *jd, const u8 *p, u32 len)
{
    // The record starts zeroed, so a zero here also means that no frame header came before the
    // scan.
    if (!jd->width || !jd->height) {
        return JPG_CORRUPT;
    }
    if (len < 1) {
        return JPG_CORRUPT;
    }
    if (p[0] != 3) {
        return JPG_UNSUPPORTED;
    }
    if (len < 1 + 2 * 3) {
        return JPG_CORRUPT;
    }
    for (u32 i = 0; i < 3; i++) {
        u8 sel = p[2 + 2 * i];
        if (sel != 0x00 && sel != 0x11) {
            return JPG_UNSUPPORTED;
        }
        // The selector only has to be one of the two accepted values. Decoding uses table 0 for
        // the first component and table 1 for the others, so these are the tables that must exist;
        // the block decoder follows their pointers without a check.
        u32 tbl = i ? 1 : 0;
        if (!jd->huff_bits[tbl][0] || !jd->huff_bits[tbl][1] || !jd->qt[jd->qtid[i]]) {
            return JPG_CORRUPT;
        }
    }
    // For 0x22 sampling n is 4: the work area takes 768 bytes and the samples 6 * 64 = 384. For
    // 0x11 the pixels need only 192 bytes, so the 256 of the coefficient block decide.
    u32 n = (u32)jd->msx * jd->msy;
    /* The work area holds the coefficient block (256 bytes) and then the MCU as 3-byte pixels. */
    jd->work = static_cast<u8 *>(jpg_alloc_pool(jd, std::max<u32>(256, n * 64 * 3)));
    jd->mcu = static_cast<u8 *>(jpg_alloc_pool(jd, (n + 2) * 64));
    if (!jd->work || !jd->mcu) {
        return JPG_POOL;
    }
    return JPG_OK;
}

/* One marker segment: the ones the decoder uses are read into the input buffer and parsed, frame
 * types outside the subset are refused, and everything else is skipped. */
static int _jpg_segment(jpg_dec_t *jd, u8 marker, u32 len, bool *scan)
{
    int (*parse)(jpg_dec_t *, const u8 *, u32) = nullptr;
    switch (marker) {
        case 0xC0:
            parse = _jpg_parse_sof;
            break;
        case 0xC4:
            parse = _jpg_parse_dht;
            break;
        case 0xDB:
            parse = _jpg_parse_dqt;
            break;
        case 0xDD:
            parse = _jpg_parse_dri;
            break;
        case 0xDA:
            parse = _jpg_parse_sos;
            *scan = true;
            break;
        // These two lie inside the range refused below, so they need a case of their own to be
        // skipped.
        case 0xC8:
        case 0xCC:
            return _jpg_read(jd, nullptr, len);
        default:
            // 0xD9 ends the image; met here, it means that there was no scan to decode.
            if ((marker >= 0xC1 && marker <= 0xCF) || marker == 0xD9) {
                return JPG_UNSUPPORTED;
            }
            return _jpg_read(jd, nullptr, len);
    }
    // A parsed segment is read whole into the input buffer and must fit; a skipped one may have
    // any length.
    if (len > JPG_INBUF_SIZE) {
        return JPG_SEGMENT;
    }
    int r = _jpg_read(jd, jd->inbuf, len);
    return r != JPG_OK ? r : parse(jd, jd->inbuf, len);
}

int jpg_prepare(jpg_dec_t *jd, jpg_input_t input, void *pool, u32 pool_size, void *device)
{
    if (!jd || !input || !pool) {
        return JPG_PARAM;
    }
    // Zeroing matters beyond tidiness: null tables, a zero size and a null mcu all stand for "not
    // seen yet" in later checks.
    std::memset(jd, 0, sizeof(*jd));
    jd->pool = static_cast<u8 *>(pool);
    jd->pool_left = pool_size;
    jd->input = input;
    jd->device = device;
    jd->msx = jd->msy = 1;
    jd->inbuf = static_cast<u8 *>(jpg_alloc_pool(jd, JPG_INBUF_SIZE));
    if (!jd->inbuf) {
        return JPG_POOL;
    }
    u8 *b = jd->inbuf;
    if (_jpg_read(jd, b, 2) != JPG_OK) {
        return JPG_INPUT;
    }
    if (b[0] != 0xFF || b[1] != 0xD8) {
        return JPG_CORRUPT;
    }
    // Counts the bytes taken from the stream so far, starting with the two of the start marker.
    u32 ofs = 2;
    for (;;) {
        if (_jpg_read(jd, b, 4) != JPG_OK) {
            return JPG_INPUT;
        }
        u8 marker = b[1];
        u32 seg_len = _be16(b + 2);
        // The length includes its own two bytes, so anything below 3 has no payload.
        if (b[0] != 0xFF || seg_len < 3) {
            return JPG_CORRUPT;
        }
        u32 len = seg_len - 2;
        ofs += 4 + len;
        bool scan = false;
        int r = _jpg_segment(jd, marker, len, &scan);
        if (r != JPG_OK) {
            return r;
        }
        if (scan) {
            break;
        }
    }
    /* Keep later refills aligned to the stream's 512-byte blocks. */
    u32 at = ofs % JPG_INBUF_SIZE;
    // With a 512-byte buffer and ofs 623, at is 111: 401 bytes are read to inbuf + 111, and the
    // next refill starts at stream offset 1024. When at is 0, in_left stays 0 and the first byte
    // wanted triggers a full refill.
    if (at) {
        jd->in_pos = jd->inbuf + at;
        u32 n = jd->input(jd, jd->in_pos, JPG_INBUF_SIZE - at);
        // An empty read is not reported here; the next byte asked for tries again and returns the
        // error.
        jd->in_left = std::min<u32>(n, JPG_INBUF_SIZE - at);
    }
    return JPG_OK;
}

/* --- entropy decoding and the inverse DCT ----------------------------------------------------------------- */

static u32 _mul12(u32 a, u32 k)
{
    // The factor is scaled by 4096: _mul12(1000, 5792) is 5792000 >> 12 = 1414, a product with the
    // square root of 2. The product wraps as unsigned and is shifted as signed, so negative values
    // keep their sign.
    return (u32)((i32)(a * k) >> 12);
}

/* The 8-point inverse DCT step, in u32 so that overflowing data wraps instead of being undefined. */
static void _jpg_idct8(const u32 x[8], u32 y[8])
{
    // The even inputs give e0 to e3, the odd ones below give o4 to o7. Five multiplications
    // suffice because the remaining factors were put into the table by _jpg_parse_dqt().
    u32 t10 = x[0] + x[4];
    u32 t12 = x[0] - x[4];
    u32 s = x[2] + x[6];
    u32 t11 = _mul12(x[2] - x[6], 5792) - s;
    u32 e0 = t10 + s, e3 = t10 - s, e1 = t11 + t12, e2 = t12 - t11;

    u32 a = x[1] - x[7], b = x[1] + x[7], c = x[5] - x[3], d = x[5] + x[3];
    u32 o7 = d + b;
    u32 o5 = _mul12(b - d, 5792);
    u32 t13 = _mul12(a + c, 7568);
    u32 o4 = t13 - _mul12(a, 4433);
    u32 o6 = t13 - _mul12(c, 10703) - o7;
    o5 = o5 - o6;
    o4 = o4 - o5;

    // Each even part serves two mirrored outputs, once with its odd part added and once with it
    // subtracted.
    y[0] = e0 + o7;
    y[7] = e0 - o7;
    y[1] = e1 + o6;
    y[6] = e1 - o6;
    y[2] = e2 + o5;
    y[5] = e2 - o5;
    y[3] = e3 + o4;
    y[4] = e3 - o4;
}

/* Columns in place, then rows with the level shift into 64 clipped samples. */
static void _jpg_idct_block(u32 *blk, u8 *dst)
{
    u32 x[8], y[8];
    for (u32 c = 0; c < 8; c++) {
        bool ac = false;
        for (u32 k = 1; k < 8; k++) {
            ac |= blk[k * 8 + c] != 0;
        }
        if (!ac) { /* the step maps (x0, 0, ..., 0) to eight copies of x0 */
            for (u32 k = 1; k < 8; k++) {
                blk[k * 8 + c] = blk[c];
            }
            continue;
        }
        for (u32 k = 0; k < 8; k++) {
            x[k] = blk[k * 8 + c];
        }
        _jpg_idct8(x, y);
        for (u32 k = 0; k < 8; k++) {
            blk[k * 8 + c] = y[k];
        }
    }
    for (u32 r = 0; r < 8; r++) {
        for (u32 k = 0; k < 8; k++) {
            x[k] = blk[r * 8 + k];
        }
        // Values carry a factor of 256 here. The first input reaches all eight outputs equally, so
        // adding 128 * 256 to it once raises the whole row by 128 after the shift by 8.
        x[0] += 128 * 256;
        _jpg_idct8(x, y);
        for (u32 k = 0; k < 8; k++) {
            dst[r * 8 + k] = s_clip[((i32)y[k] >> 8) & 0x3FF];
        }
    }
}

static u32 _jpg_dequant(i32 v, i32 q)
{
    // The table's factor of 8192 shifted by 8 leaves 32, which is 256 times the 1/8 of the
    // two-dimensional transform. A DC value of 10 with step 16 gives 10 * 131072 >> 8 = 5120, that
    // is 20 * 256. The product can exceed 32 bits, hence i64.
    i64 c = ((i64)v * q) >> 8;
    return (u32)(i32)std::clamp<i64>(c, INT32_MIN, INT32_MAX);
}

/* One block: DC difference, AC run/size codes, then the inverse DCT (or the mean at 1/8). */
static int _jpg_block(jpg_dec_t *jd, u32 tbl, u32 comp, u8 *dst)
{
    const i32 *qt = jd->qt[jd->qtid[comp]];
    // The coefficients borrow the start of the work area. _jpg_mcu_to_rgb() writes pixels over it
    // later, when all samples of the MCU are already in jd->mcu.
    u32 *coef = reinterpret_cast<u32 *>(jd->work);
    u8 s;
    int r = _jpg_huff(jd, tbl, 0, &s);
    if (r != JPG_OK) {
        return r;
    }
    if (s) {
        i32 diff;
        r = _jpg_value(jd, s, &diff);
        if (r != JPG_OK) {
            return r;
        }
        jd->dcv[comp] = (i16)(jd->dcv[comp] + diff); /* the predictor keeps 16 bits */
    }
    // Runs for a zero difference too: the block then has the same DC value as the one before it in
    // its component.
    coef[0] = _jpg_dequant(jd->dcv[comp], qt[0]);
    std::memset(coef + 1, 0, 63 * sizeof(u32));
    for (u32 i = 1; i < 64;) {
        u8 v;
        r = _jpg_huff(jd, tbl, 1, &v);
        if (r != JPG_OK) {
            return r;
        }
        if (v == 0) {
            break;
        }
        // The upper half counts the zeros to skip, the lower half the bits of the next value. At i
        // = 1 the symbol 0x32 skips to i = 4, raster position 9, and reads 2 bits. 0xF0 has no
        // value: it adds 15 here and 1 at the end, so 16 zeros pass.
        i += v >> 4;
        // Checked before the store, as a run from damaged data could lead past the 64
        // coefficients.
        if (i >= 64) {
            return JPG_CORRUPT;
        }
        if (v & 0x0F) {
            i32 ac;
            r = _jpg_value(jd, v & 0x0F, &ac);
            if (r != JPG_OK) {
                return r;
            }
            u32 z = s_zigzag[i];
            coef[z] = _jpg_dequant(ac, qt[z]);
        }
        i++;
    }
    // At 1/8 the DC value alone is the block's mean. The AC symbols still had to be read, since
    // the next block starts right behind them.
    if (jd->scale == 3) {
        dst[0] = s_clip[((i32)coef[0] / 256 + 128) & 0x3FF];
    } else {
        _jpg_idct_block(coef, dst);
    }
    return JPG_OK;
}

/* All blocks of one MCU: the luma blocks with table 0, then Cb and Cr with table 1. */
static int _jpg_mcu_load(jpg_dec_t *jd)
{
    u32 n = (u32)jd->msx * jd->msy;
    for (u32 b = 0; b < n + 2; b++) {
        // With n = 4, blocks 0 to 3 are component 0, block 4 is component 1 and block 5 is
        // component 2.
        u32 comp = b < n ? 0 : b - n + 1;
        int r = _jpg_block(jd, comp ? 1 : 0, comp, jd->mcu + b * 64);
        if (r != JPG_OK) {
            return r;
        }
    }
    return JPG_OK;
}

/* --- output ------------------------------------------------------------------------------------------------ */

static void _jpg_ycc_to_rgb(i32 y, i32 cb, i32 cr, u8 *rgb)
{
    /* Samples are bytes, so the sums stay within -512..511 where the clip table is exact. */
    rgb[0] = s_clip[(u32)(y + 1435 * cr / 1024) & 0x3FF];
    // The factors are in units of 1/1024, so 352 stands for about 0.34 and 731 for about 0.71.
    // With cb and cr at 0 all three outputs equal y.
    rgb[1] = s_clip[(u32)(y - (352 * cb + 731 * cr) / 1024) & 0x3FF];
    rgb[2] = s_clip[(u32)(y + 1814 * cb / 1024) & 0x3FF];
}

/* The MCU's pixels as 3-byte RGB in the work area; the number of pixels per row. */
static u32 _jpg_mcu_to_rgb(jpg_dec_t *jd)
{
    u32 n = (u32)jd->msx * jd->msy;
    const u8 *cb = jd->mcu + n * 64;
    const u8 *cr = cb + 64;
    u8 *rgb = jd->work;
    // Each block holds a single sample in this mode, so the MCU becomes msx by msy pixels that
    // share one cb and one cr.
    if (jd->scale == 3) {
        for (u32 b = 0; b < n; b++, rgb += 3) {
            _jpg_ycc_to_rgb(jd->mcu[b * 64], cb[0] - 128, cr[0] - 128, rgb);
        }
        return jd->msx;
    }
    u32 mx = 8u * jd->msx, my = 8u * jd->msy;
    // A sampling factor of 2 becomes a shift of 1, and a factor of 1 a shift of 0.
    u32 hs = jd->msx - 1, vs = jd->msy - 1;
    for (u32 py = 0; py < my; py++) {
        for (u32 px = 0; px < mx; px++, rgb += 3) {
            // In a 16 x 16 MCU, px 13 and py 5 lie in luma block 1 at row 5, column 5. Chroma
            // covers the whole MCU with one block, so the same pixel takes row 2, column 6 of it,
            // index 22.
            u32 blk = (py >> 3) * jd->msx + (px >> 3);
            i32 y = jd->mcu[blk * 64 + (py & 7) * 8 + (px & 7)];
            u32 c = (py >> vs) * 8 + (px >> hs);
            _jpg_ycc_to_rgb(y, cb[c] - 128, cr[c] - 128, rgb);
        }
    }
    if (jd->scale == 0) {
        return mx;
    }
    /* 2x2 or 4x4 squares averaged in place: each output lies at or before its first source. */
    u32 f = 1u << jd->scale;
    u32 ow = mx / f, oh = my / f;
    u8 *dst = jd->work;
    for (u32 oy = 0; oy < oh; oy++) {
        for (u32 ox = 0; ox < ow; ox++, dst += 3) {
            for (u32 ch = 0; ch < 3; ch++) {
                u32 sum = 0;
                for (u32 sy = 0; sy < f; sy++) {
                    const u8 *src = jd->work + ((oy * f + sy) * mx + ox * f) * 3 + ch;
                    for (u32 sx = 0; sx < f; sx++) {
                        sum += src[sx * 3];
                    }
                }
                // The square has f * f pixels, so the shift is twice the scale: 16 pixels and a
                // shift of 4 at scale 2.
                dst[ch] = (u8)(sum >> (2 * jd->scale));
            }
        }
    }
    return ow;
}

/* Convert one MCU at (x, y) and hand it to the output function, clipped at the image's edges. */
static int _jpg_mcu_output(jpg_dec_t *jd, jpg_output_t output, u32 x, u32 y)
{
    u32 mx = 8u * jd->msx, my = 8u * jd->msy;
    // x and y are in unscaled pixels. For width 100 the MCU at x = 96 has 4 columns left, which
    // makes 2 at scale 1.
    u32 rx = std::min(mx, jd->width - x) >> jd->scale;
    u32 ry = std::min(my, jd->height - y) >> jd->scale;
    // A narrow remainder can vanish when scaled: 4 columns at scale 3 leave 0, and nothing is
    // handed out for that MCU.
    if (!rx || !ry) {
        return JPG_OK;
    }
    jpg_rect_t rect;
    rect.left = (u16)(x >> jd->scale);
    // The right and bottom edges belong to the rectangle, hence the - 1.
    rect.right = (u16)(rect.left + rx - 1);
    rect.top = (u16)(y >> jd->scale);
    rect.bottom = (u16)(rect.top + ry - 1);

    u32 row_px = _jpg_mcu_to_rgb(jd);
    u8 *rgb = jd->work;
    // Closes the gaps left by clipping, so that the output receives rows of exactly rx pixels.
    // Rows move towards the start in rising order, so none is overwritten before it has moved;
    // source and target may overlap, hence memmove.
    if (rx < row_px) {
        for (u32 row = 1; row < ry; row++) {
            std::memmove(rgb + row * rx * 3, rgb + row * row_px * 3, rx * 3);
        }
    }
    /* RGB565 words over the start of the work area: word i ends before pixel i + 1 begins. */
    for (u32 row = 0, i = 0; row < ry; row++) {
        for (u32 col = 0; col < rx; col++, i++) {
            u32 d = (row & 7) * 8 + (col & 7);
            // A red of 100 with offset 5 becomes 105 and is cut to 13, with offset 0 it is cut to
            // 12, so the lost bits survive as a pattern. The cap at 255 keeps bright values from
            // spilling into the next field.
            u32 r = std::min<u32>(rgb[i * 3] + s_dither_r[d], 255);
            u32 g = std::min<u32>(rgb[i * 3 + 1] + s_dither_g[d], 255);
            u32 b = std::min<u32>(rgb[i * 3 + 2] + s_dither_b[d], 255);
            u16 w = (u16)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            std::memcpy(rgb + i * 2, &w, sizeof(w));
        }
    }
    // A zero from the output function ends the decoding; it is reported apart from a data error.
    return output(jd, jd->work, &rect) ? JPG_OK : JPG_STOPPED;
}

/* A restart marker must follow, numbered in turn modulo 8; it resets the DC predictors. */
static int _jpg_restart(jpg_dec_t *jd, u32 count)
{
    // The marker starts on a byte boundary, so the unused bits of the last byte are dropped.
    jd->bit_mask = 0;
    u8 m0, m1;
    int r = _jpg_next_byte(jd, &m0);
    if (r == JPG_OK) {
        r = _jpg_next_byte(jd, &m1);
    }
    if (r != JPG_OK) {
        return r;
    }
    // count starts at 0, so the markers run from 0xD0 to 0xD7 and then begin again at 0xD0.
    if (m0 != 0xFF || m1 != 0xD0 + (count & 7)) {
        return JPG_CORRUPT;
    }
    jd->dcv[0] = jd->dcv[1] = jd->dcv[2] = 0;
    return JPG_OK;
}

int jpg_decomp(jpg_dec_t *jd, jpg_output_t output, u8 scale)
{
    // mcu is the last buffer taken while preparing, so a null one means that the scan header was
    // not reached or the pool ran out.
    if (!jd || !output || scale > 3 || !jd->mcu) {
        return JPG_PARAM;
    }
    jd->scale = scale;
    jd->dcv[0] = jd->dcv[1] = jd->dcv[2] = 0;
    u32 mx = 8u * jd->msx, my = 8u * jd->msy;
    u32 mcu_no = 0, rst_no = 0;
    for (u32 y = 0; y < jd->height; y += my) {
        for (u32 x = 0; x < jd->width; x += mx, mcu_no++) {
            int r;
            // With an interval of 4, a marker is expected before MCUs 4, 8 and so on, but not
            // before the first one nor after the last.
            if (jd->rst_interval && mcu_no && mcu_no % jd->rst_interval == 0) {
                r = _jpg_restart(jd, rst_no++);
                if (r != JPG_OK) {
                    return r;
                }
            }
            r = _jpg_mcu_load(jd);
            if (r == JPG_OK) {
                r = _jpg_mcu_output(jd, output, x, y);
            }
            if (r != JPG_OK) {
                return r;
            }
        }
    }
    return JPG_OK;
}

} // namespace jpg_ref

/* --- the differential run -------------------------------------------------------------------------------- */


namespace {

/** What one decoding did: its results, the pool it used and each rectangle with its words. */
struct recording {
    // decomp keeps its -1 when preparing fails, which tells "not run" apart in the comparison.
    const uint8_t *pos = nullptr;
    size_t left = 0;
    uint32_t chunk = 0;
    int prepare = -1, decomp = -1;
    uint32_t pool_used = 0, width = 0, height = 0;
    std::vector<jpg_rect_t> rects;
    std::vector<uint16_t> words;
};

template <typename D>
u32 rec_input(D *jd, u8 *buf, u32 n)
{
    recording *rec = static_cast<recording *>(jd->device);
    // chunk caps every delivery, so the decoder's refills are exercised with short reads: with
    // chunk 100 a request for 512 bytes gets 100. A header read larger than chunk comes back
    // short, which the reference reports as an input error.
    n = (u32)std::min<size_t>({n, rec->left, rec->chunk});
    if (buf && n) {
        std::memcpy(buf, rec->pos, n);
    }
    // The position also moves for a null buffer, which is how a decoder skips data.
    rec->pos += n;
    rec->left -= n;
    return n;
}

template <typename D>
int rec_output(D *jd, void *pixels, const jpg_rect_t *r)
{
    recording *rec = static_cast<recording *>(jd->device);
    rec->rects.push_back(*r);
    // Without pixels only the rectangle is recorded; compare() then checks the picture in the
    // frame the decoder wrote to.
    if (pixels) {
        const u16 *w = static_cast<const u16 *>(pixels);
        rec->words.insert(rec->words.end(), w, w + (size_t)(r->right - r->left + 1) * (r->bottom - r->top + 1));
    }
    return 1;
}

template <typename D, typename Prepare, typename Decomp, typename Direct>
recording run(const uint8_t *data, size_t size, const jpg_ref::diff_setup &s, Prepare prepare, Decomp decomp,
              Direct direct)
{
    recording rec;
    rec.pos = data;
    rec.left = size;
    rec.chunk = s.chunk;
    // Each run gets a fresh, zero-filled pool, so both decoders start from the same memory.
    std::vector<uint8_t> pool(s.pool_size);
    D jd;
    rec.prepare = prepare(&jd, rec_input<D>, pool.data(), s.pool_size, &rec);
    if (rec.prepare == JPG_OK) {
        // Taken right after preparing, and only on success, since the fields of a failed record
        // are not compared.
        rec.pool_used = s.pool_size - jd.pool_left;
        rec.width = jd.width;
        rec.height = jd.height;
        // Called between the two steps because preparing resets the reference's record; output
        // settings made earlier would not last there.
        direct(jd);
        rec.decomp = decomp(&jd, rec_output<D>, (u8)s.scale);
    }
    return rec;
}

std::string first_difference(const recording &a, const recording &b)
{
    std::ostringstream o;
    // Goes from coarse to fine and reports the first mismatch; an empty string means equal. Later
    // branches rely on earlier ones: the rectangles are indexed in pairs only once their numbers
    // agree.
    if (a.prepare != b.prepare || a.decomp != b.decomp) {
        o << "results " << a.prepare << "/" << a.decomp << ", reference " << b.prepare << "/" << b.decomp;
    } else if (a.pool_used != b.pool_used || a.width != b.width || a.height != b.height) {
        o << "pool " << a.pool_used << " vs " << b.pool_used << ", size " << a.width << "x" << a.height;
    } else if (a.rects.size() != b.rects.size()) {
        o << a.rects.size() << " rectangles, reference " << b.rects.size();
    } else {
        for (size_t i = 0; i < a.rects.size(); i++) {
            const jpg_rect_t &p = a.rects[i], &q = b.rects[i];
            if (p.left != q.left || p.right != q.right || p.top != q.top || p.bottom != q.bottom) {
                o << "rectangle " << i << " differs";
                return o.str();
            }
        }
        // Stops at the shorter list, so a differing word is named before a mere difference in
        // length.
        for (size_t i = 0; i < a.words.size() && i < b.words.size(); i++) {
            if (a.words[i] != b.words[i]) {
                o << "word " << i << ": " << a.words[i] << ", reference " << b.words[i];
                return o.str();
            }
        }
        if (a.words.size() != b.words.size()) {
            o << a.words.size() << " words, reference " << b.words.size();
        }
    }
    return o.str();
}

} // namespace

std::string jpg_ref::compare(const uint8_t *data, size_t size, const diff_setup &s)
{
    auto no_rows = [](auto &) {};
    recording ref = run<jpg_ref::jpg_dec_t>(data, size, s, jpg_ref::jpg_prepare, jpg_ref::jpg_decomp, no_rows);
    recording ours = run<::jpg_dec_t>(data, size, s, ::jpg_prepare, ::jpg_decomp, no_rows);
    std::string d = first_difference(ours, ref);
    // If both refuse the stream in the same way there is no picture to place, and the comparison
    // ends here.
    if (!d.empty() || ref.prepare != JPG_OK) {
        return d;
    }
    /* Direct output: the reference's rectangles placed in a frame of their extent, a canary behind it. */
    uint32_t fw = 1, fh = 1;
    for (const jpg_rect_t &r : ref.rects) {
        // The edges are inclusive, so the extent is one more. Starting from 1 keeps the frame from
        // being empty when no rectangle came.
        fw = std::max<uint32_t>(fw, r.right + 1u);
        fh = std::max<uint32_t>(fh, r.bottom + 1u);
    }
    constexpr uint16_t kFill = 0x5AA5;
    constexpr size_t kCanary = 64;
    // Both frames start with the same fill, so a word written outside the reference's rectangles,
    // or into the 64 words behind the frame, shows up as a difference.
    std::vector<uint16_t> want((size_t)fw * fh + kCanary, kFill), got = want;
    size_t w = 0;
    // The words lie rectangle after rectangle, row by row, so one running index serves them all.
    for (const jpg_rect_t &r : ref.rects) {
        for (uint32_t y = r.top; y <= r.bottom; y++) {
            for (uint32_t x = r.left; x <= r.right; x++) {
                want[(size_t)y * fw + x] = ref.words[w++];
            }
        }
    }
    recording direct = run<::jpg_dec_t>(data, size, s, ::jpg_prepare, ::jpg_decomp, [&](::jpg_dec_t &jd) {
        jd.rows = got.data();
        jd.row_pixels = fw;
    });
    // The words of this run are replaced by those already found equal, so this check covers
    // results, pool use and rectangles only; the pixels are compared through the frame below.
    direct.words = ours.words;
    d = first_difference(direct, ref);
    if (!d.empty()) {
        return "direct: " + d;
    }
    for (size_t i = 0; i < want.size(); i++) {
        if (got[i] != want[i]) {
            std::ostringstream o;
            o << "direct: " << (i < (size_t)fw * fh ? "pixel " : "canary ") << i;
            return o.str();
        }
    }
    return "";
}
