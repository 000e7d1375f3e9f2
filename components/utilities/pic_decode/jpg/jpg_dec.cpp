/**
 * @file jpg_dec.cpp
 * The baseline JPEG decoder. Coefficients are dequantised in 64 bits; the inverse DCT and the colour
 * arithmetic wrap in u32 and are cast back to i32 before each arithmetic shift, so crafted data can
 * never overflow a signed type while well-formed streams give the exact integer results.
 * For speed the scan is read through a 64-bit bit buffer with Huffman look-ahead tables, blocks without
 * AC coefficients skip the inverse DCT, and the DCT and the colour conversion run on SSE2 lanes (the
 * x86-64 baseline, so no dispatch is needed); every result, word and pool block is the one the plain bit-at-a-time form gives.
 */
#include "components/utilities/pic_decode/jpg/jpg_dec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <emmintrin.h>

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
        t[i] = i < 256 ? (u8)i : i < 512 ? 255 : 0;
    }
    return t;
}();

/* Ordered dither added before red, green and blue are cut to 5, 6 and 5 bits; [row * 8 + column]. */
static constexpr u8 s_dither_r[64] = {1, 7, 3, 5, 0, 8, 2, 6, 7, 1, 5, 3, 8, 0, 6, 2, 3, 5, 0, 8, 2, 6,
                                      1, 7, 5, 3, 8, 0, 6, 2, 7, 1, 0, 8, 2, 6, 1, 7, 3, 5, 8, 0, 6, 2,
                                      7, 1, 5, 3, 2, 6, 1, 7, 3, 5, 0, 8, 6, 2, 7, 1, 5, 3, 8, 0};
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
        if (i == 0) {
            if (sampling != 0x11 && sampling != 0x21 && sampling != 0x22) {
                return JPG_UNSUPPORTED;
            }
            jd->msx = sampling >> 4;
            jd->msy = sampling & 0x0F;
        } else if (sampling != 0x11) {
            return JPG_UNSUPPORTED;
        }
        if (qtid > 3) {
            return JPG_UNSUPPORTED;
        }
        jd->qtid[i] = qtid;
    }
    return JPG_OK;
}

static int _jpg_parse_dqt(jpg_dec_t *jd, const u8 *p, u32 len)
{
    while (len) {
        if (len < 65) {
            return JPG_CORRUPT;
        }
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
        u32 code = 0;
        u32 k = 0;
        for (u32 l = 0; l < 16; l++) {
            for (u32 c = 0; c < bits[l]; c++) {
                codes[k++] = (u16)code++;
            }
            code <<= 1;
        }
        if (len < n) {
            return JPG_CORRUPT;
        }
        u8 *data = static_cast<u8 *>(jpg_alloc_pool(jd, n));
        if (!data) {
            return JPG_POOL;
        }
        for (u32 i = 0; i < n; i++) {
            if (cls == 0 && p[i] > 11) {
                return JPG_CORRUPT;
            }
            data[i] = p[i];
        }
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
    jd->rst_interval = _be16(p);
    return JPG_OK;
}

/* Start of scan: check the scan against the frame and the tables, then take the MCU buffers. */
static int _jpg_parse_sos(jpg_dec_t *jd, const u8 *p, u32 len)
{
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
        u32 tbl = i ? 1 : 0;
        if (!jd->huff_bits[tbl][0] || !jd->huff_bits[tbl][1] || !jd->qt[jd->qtid[i]]) {
            return JPG_CORRUPT;
        }
    }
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
        case 0xC8:
        case 0xCC:
            return _jpg_read(jd, nullptr, len);
        default:
            if ((marker >= 0xC1 && marker <= 0xCF) || marker == 0xD9) {
                return JPG_UNSUPPORTED;
            }
            return _jpg_read(jd, nullptr, len);
    }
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
    u32 ofs = 2;
    for (;;) {
        if (_jpg_read(jd, b, 4) != JPG_OK) {
            return JPG_INPUT;
        }
        u8 marker = b[1];
        u32 seg_len = _be16(b + 2);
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
    if (at) {
        jd->in_pos = jd->inbuf + at;
        u32 n = jd->input(jd, jd->in_pos, JPG_INBUF_SIZE - at);
        jd->in_left = std::min<u32>(n, JPG_INBUF_SIZE - at);
    }
    return JPG_OK;
}

/* --- entropy bits ------------------------------------------------------------------------------------------ */

/*
 * Top up the bit reader to more than 56 bits, removing the zero after each 0xFF. It stops at the end of
 * the input (2) or at a marker (6), keeping the marker's raw bytes for the restart check; the code is
 * only reported when a bit beyond the ones read is needed, where a bit-by-bit reader would fail too.
 */
static void _jpg_fill(jpg_dec_t *jd)
{
    while (jd->bit_cnt <= 56 && !jd->bit_err) {
        u8 b;
        if (jd->in_left > 1 && jd->in_pos[0] != 0xFF) { /* the common case, straight from the buffer */
            b = *jd->in_pos++;
            jd->in_left--;
        } else {
            if (_jpg_next_byte(jd, &b) != JPG_OK) {
                jd->bit_err = JPG_INPUT;
                break;
            }
            if (b == 0xFF) {
                u8 z;
                jd->bit_tail[0] = 0xFF;
                jd->bit_tail_n = 1;
                if (_jpg_next_byte(jd, &z) != JPG_OK) {
                    jd->bit_err = JPG_INPUT;
                    break;
                }
                if (z != 0) {
                    jd->bit_tail[1] = z;
                    jd->bit_tail_n = 2;
                    jd->bit_err = JPG_CORRUPT;
                    break;
                }
                jd->bit_tail_n = 0;
            }
        }
        jd->bit_acc |= (u64)b << (56 - jd->bit_cnt);
        jd->bit_cnt += 8;
    }
}

static inline void _jpg_skip_bits(jpg_dec_t *jd, u32 n)
{
    jd->bit_acc <<= n;
    jd->bit_cnt -= n;
}

/* An s-bit value (s 1..15), sign-restored: a clear top bit means v - (2^s - 1). */
static inline int _jpg_value(jpg_dec_t *jd, u32 s, i32 *value)
{
    if (s > jd->bit_cnt) {
        return jd->bit_err;
    }
    u32 v = (u32)(jd->bit_acc >> (64 - s));
    _jpg_skip_bits(jd, s);
    *value = (v & (1u << (s - 1))) ? (i32)v : (i32)v - (i32)((1u << s) - 1);
    return JPG_OK;
}

/*
 * The Huffman search one bit at a time: the codes of one length are consecutive (mod 2^16), so the
 * first of them that equals the code read so far is found by its distance from the length's first
 * code. `code_of(len)` gives the first len bits; the code length found, or 0 for none in max_len bits.
 */
template <typename CodeOf>
static u32 _jpg_huff_search(const jpg_dec_t *jd, u32 tbl, u32 cls, u32 max_len, CodeOf code_of, u8 *value)
{
    const u8 *bits = jd->huff_bits[tbl][cls];
    const u16 *codes = jd->huff_code[tbl][cls];
    u32 idx = 0;
    for (u32 len = 1; len <= max_len; len++) {
        u32 cnt = bits[len - 1];
        if (cnt) {
            u16 k = (u16)(code_of(len) - codes[idx]);
            if (k < cnt) {
                *value = jd->huff_data[tbl][cls][idx + k];
                return len;
            }
            idx += cnt;
        }
    }
    return 0;
}

/* The look-ahead table of one Huffman table, made by the bit-at-a-time search over every prefix. */
static void _jpg_look_build(jpg_dec_t *jd, u32 tbl, u32 cls)
{
    for (u32 p = 0; p < (1u << JPG_LOOK_BITS); p++) {
        u8 v = 0;
        u32 len = _jpg_huff_search(jd, tbl, cls, JPG_LOOK_BITS, [p](u32 l) { return p >> (JPG_LOOK_BITS - l); }, &v);
        jd->look[tbl][cls][p] = (u16)(len ? (len << 8 | v) : 0);
    }
}

/* One Huffman symbol: short codes by the look-ahead table, longer ones by the search over 16 bits. */
static inline int _jpg_huff(jpg_dec_t *jd, u32 tbl, u32 cls, u8 *value)
{
    if (jd->bit_cnt < 32) {
        _jpg_fill(jd);
    }
    u32 e = jd->look[tbl][cls][jd->bit_acc >> (64 - JPG_LOOK_BITS)];
    u32 len = e >> 8;
    if (len) {
        *value = (u8)e;
    } else {
        u64 acc = jd->bit_acc;
        len = _jpg_huff_search(jd, tbl, cls, 16, [acc](u32 l) { return (u32)(acc >> (64 - l)); }, value);
        if (!len) {
            return jd->bit_cnt < 16 ? (int)jd->bit_err : (int)JPG_CORRUPT;
        }
    }
    if (len > jd->bit_cnt) { /* the code runs past the bits the input gave */
        return jd->bit_err;
    }
    _jpg_skip_bits(jd, len);
    return JPG_OK;
}

/* --- the inverse DCT ------------------------------------------------------------------------------------- */

/* The 8-point inverse DCT step over four lanes, in u32 so that overflowing data wraps. */
struct jpg_idct_ops {
    using v = __m128i;
    static v add(v a, v b) { return _mm_add_epi32(a, b); }
    static v sub(v a, v b) { return _mm_sub_epi32(a, b); }
    /* (i32)(a * k) >> 12 with the product's low 32 bits built from 16-bit halves (SSE2 has no 32-bit
     * multiply): the low half's full product plus the high half's low product, shifted up. */
    static v mul12(v a, int k)
    {
        v kk = _mm_set1_epi16((short)k);
        v lo = _mm_mullo_epi16(a, kk);
        v hi = _mm_mulhi_epu16(a, kk);
        return _mm_srai_epi32(_mm_add_epi32(lo, _mm_slli_epi32(hi, 16)), 12);
    }
};

template <typename O>
static void _jpg_idct8(const typename O::v x[8], typename O::v y[8])
{
    using v = typename O::v;
    v t10 = O::add(x[0], x[4]);
    v t12 = O::sub(x[0], x[4]);
    v s = O::add(x[2], x[6]);
    v t11 = O::sub(O::mul12(O::sub(x[2], x[6]), 5792), s);
    v e0 = O::add(t10, s), e3 = O::sub(t10, s), e1 = O::add(t11, t12), e2 = O::sub(t12, t11);

    v a = O::sub(x[1], x[7]), b = O::add(x[1], x[7]), c = O::sub(x[5], x[3]), d = O::add(x[5], x[3]);
    v o7 = O::add(d, b);
    v o5 = O::mul12(O::sub(b, d), 5792);
    v t13 = O::mul12(O::add(a, c), 7568);
    v o4 = O::sub(t13, O::mul12(a, 4433));
    v o6 = O::sub(O::sub(t13, O::mul12(c, 10703)), o7);
    o5 = O::sub(o5, o6);
    o4 = O::sub(o4, o5);

    y[0] = O::add(e0, o7);
    y[7] = O::sub(e0, o7);
    y[1] = O::add(e1, o6);
    y[6] = O::sub(e1, o6);
    y[2] = O::add(e2, o5);
    y[5] = O::sub(e2, o5);
    y[3] = O::add(e3, o4);
    y[4] = O::sub(e3, o4);
}

static inline void _jpg_transpose4(__m128i &a, __m128i &b, __m128i &c, __m128i &d)
{
    __m128i t0 = _mm_unpacklo_epi32(a, b), t1 = _mm_unpacklo_epi32(c, d);
    __m128i t2 = _mm_unpackhi_epi32(a, b), t3 = _mm_unpackhi_epi32(c, d);
    a = _mm_unpacklo_epi64(t0, t1);
    b = _mm_unpackhi_epi64(t0, t1);
    c = _mm_unpacklo_epi64(t2, t3);
    d = _mm_unpackhi_epi64(t2, t3);
}

/* A row-pass output through the clip table: its 10 low bits taken as -512..511, then cut to 0..255. */
static inline __m128i _jpg_clip_index(__m128i y)
{
    __m128i idx = _mm_and_si128(_mm_srai_epi32(y, 8), _mm_set1_epi32(0x3FF));
    return _mm_sub_epi32(_mm_xor_si128(idx, _mm_set1_epi32(512)), _mm_set1_epi32(512));
}

/* Columns, then rows with the level shift, four lanes at a time; the block is cleared for the next. */
static void _jpg_idct_block(u32 *blk, u8 *dst)
{
    __m128i l[8], r[8], yl[8], yr[8];
    __m128i *p = reinterpret_cast<__m128i *>(blk);
    const __m128i zero = _mm_setzero_si128();
    for (u32 k = 0; k < 8; k++) {
        l[k] = _mm_load_si128(p + 2 * k);
        r[k] = _mm_load_si128(p + 2 * k + 1);
        _mm_store_si128(p + 2 * k, zero);
        _mm_store_si128(p + 2 * k + 1, zero);
    }
    _jpg_idct8<jpg_idct_ops>(l, yl);
    _jpg_idct8<jpg_idct_ops>(r, yr);
    /* Rows 0-3 and 4-7 become lanes: l[k] / r[k] now hold column k of rows 0-3 / 4-7. */
    _jpg_transpose4(yl[0], yl[1], yl[2], yl[3]);
    _jpg_transpose4(yr[0], yr[1], yr[2], yr[3]);
    _jpg_transpose4(yl[4], yl[5], yl[6], yl[7]);
    _jpg_transpose4(yr[4], yr[5], yr[6], yr[7]);
    for (u32 k = 0; k < 4; k++) {
        l[k] = yl[k];
        l[k + 4] = yr[k];
        r[k] = yl[k + 4];
        r[k + 4] = yr[k + 4];
    }
    const __m128i shift = _mm_set1_epi32(128 * 256);
    l[0] = _mm_add_epi32(l[0], shift);
    r[0] = _mm_add_epi32(r[0], shift);
    _jpg_idct8<jpg_idct_ops>(l, yl);
    _jpg_idct8<jpg_idct_ops>(r, yr);
    /* Column k of all eight rows as 16-bit lanes, then transposed back to rows of bytes. */
    __m128i c[8];
    for (u32 k = 0; k < 8; k++) {
        c[k] = _mm_packs_epi32(_jpg_clip_index(yl[k]), _jpg_clip_index(yr[k]));
    }
    __m128i a0 = _mm_unpacklo_epi16(c[0], c[1]), a1 = _mm_unpackhi_epi16(c[0], c[1]);
    __m128i a2 = _mm_unpacklo_epi16(c[2], c[3]), a3 = _mm_unpackhi_epi16(c[2], c[3]);
    __m128i a4 = _mm_unpacklo_epi16(c[4], c[5]), a5 = _mm_unpackhi_epi16(c[4], c[5]);
    __m128i a6 = _mm_unpacklo_epi16(c[6], c[7]), a7 = _mm_unpackhi_epi16(c[6], c[7]);
    __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
    __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
    __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
    __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
    __m128i row0 = _mm_unpacklo_epi64(b0, b4), row1 = _mm_unpackhi_epi64(b0, b4);
    __m128i row2 = _mm_unpacklo_epi64(b1, b5), row3 = _mm_unpackhi_epi64(b1, b5);
    __m128i row4 = _mm_unpacklo_epi64(b2, b6), row5 = _mm_unpackhi_epi64(b2, b6);
    __m128i row6 = _mm_unpacklo_epi64(b3, b7), row7 = _mm_unpackhi_epi64(b3, b7);
    __m128i *d = reinterpret_cast<__m128i *>(dst);
    _mm_storeu_si128(d, _mm_packus_epi16(row0, row1));
    _mm_storeu_si128(d + 1, _mm_packus_epi16(row2, row3));
    _mm_storeu_si128(d + 2, _mm_packus_epi16(row4, row5));
    _mm_storeu_si128(d + 3, _mm_packus_epi16(row6, row7));
}

/* --- blocks and MCUs --------------------------------------------------------------------------------------- */

static inline u32 _jpg_dequant(i32 v, i32 q)
{
    i64 c = ((i64)v * q) >> 8;
    return (u32)(i32)std::clamp<i64>(c, INT32_MIN, INT32_MAX);
}

/*
 * One block: DC difference, AC run/size codes, then the inverse DCT (or the mean at 1/8). coef is
 * all zero on entry and left so. A block without AC coefficients passes the DCT as one value, so it is
 * filled with that value directly.
 */
static int _jpg_block(jpg_dec_t *jd, u32 tbl, u32 comp, u32 *coef, u8 *dst)
{
    const i32 *qt = jd->qt[jd->qtid[comp]];
    u8 s = 0;
    int r = _jpg_huff(jd, tbl, 0, &s);
    if (r != JPG_OK) {
        return r;
    }
    if (s) {
        i32 diff = 0;
        r = _jpg_value(jd, s, &diff);
        if (r != JPG_OK) {
            return r;
        }
        jd->dcv[comp] = (i16)(jd->dcv[comp] + diff); /* the predictor keeps 16 bits */
    }
    u32 dc = _jpg_dequant(jd->dcv[comp], qt[0]);
    bool ac_any = false;
    for (u32 i = 1; i < 64;) {
        u8 v = 0;
        r = _jpg_huff(jd, tbl, 1, &v);
        if (r != JPG_OK) {
            break;
        }
        if (v == 0) {
            break;
        }
        i += v >> 4;
        if (i >= 64) {
            r = JPG_CORRUPT;
            break;
        }
        if (v & 0x0F) {
            i32 ac = 0;
            r = _jpg_value(jd, v & 0x0F, &ac);
            if (r != JPG_OK) {
                break;
            }
            u32 z = s_zigzag[i];
            coef[z] = _jpg_dequant(ac, qt[z]);
            ac_any = true;
        }
        i++;
    }
    if (r != JPG_OK) {
        std::memset(coef, 0, 64 * sizeof(u32));
        return r;
    }
    if (jd->scale == 3) {
        dst[0] = s_clip[((i32)dc / 256 + 128) & 0x3FF];
        if (ac_any) {
            std::memset(coef, 0, 64 * sizeof(u32));
        }
    } else if (ac_any) {
        coef[0] = dc;
        _jpg_idct_block(coef, dst);
    } else {
        std::memset(dst, s_clip[((i32)(dc + 128 * 256) >> 8) & 0x3FF], 64);
    }
    return JPG_OK;
}

/* All blocks of one MCU: the luma blocks with table 0, then Cb and Cr with table 1. */
static int _jpg_mcu_load(jpg_dec_t *jd, u32 *coef)
{
    u32 n = (u32)jd->msx * jd->msy;
    for (u32 b = 0; b < n + 2; b++) {
        u32 comp = b < n ? 0 : b - n + 1;
        int r = _jpg_block(jd, comp ? 1 : 0, comp, coef, jd->mcu + b * 64);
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
    rgb[1] = s_clip[(u32)(y - (352 * cb + 731 * cr) / 1024) & 0x3FF];
    rgb[2] = s_clip[(u32)(y + 1814 * cb / 1024) & 0x3FF];
}

static inline u16 _jpg_rgb565(u32 r, u32 g, u32 b, u32 d)
{
    r = std::min<u32>(r + s_dither_r[d], 255);
    g = std::min<u32>(g + s_dither_g[d], 255);
    b = std::min<u32>(b + s_dither_b[d], 255);
    return (u16)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

/* Where the rectangle's words go: the caller's rows, or the work area as rows without gaps. */
struct jpg_dst {
    u16 *p;
    u32 stride;
};

static jpg_dst _jpg_dst(jpg_dec_t *jd, const jpg_rect_t &rect, u32 rx)
{
    if (jd->rows) {
        return {jd->rows + (size_t)rect.top * jd->row_pixels + rect.left, jd->row_pixels};
    }
    return {reinterpret_cast<u16 *>(jd->work), rx};
}

/* Dither of a row (mod 8) for eight columns: red in the low, green in the high eight bytes; blue. */
struct jpg_dither_rows {
    __m128i rg[8], b[8];
};
static const jpg_dither_rows s_dither_simd = [] {
    jpg_dither_rows t;
    for (u32 row = 0; row < 8; row++) {
        u8 rg[16], b[16];
        for (u32 col = 0; col < 8; col++) {
            rg[col] = s_dither_r[row * 8 + col];
            rg[8 + col] = s_dither_g[row * 8 + col];
            b[col] = b[8 + col] = s_dither_b[row * 8 + col];
        }
        t.rg[row] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rg));
        t.b[row] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b));
    }
    return t;
}();

/* (p / 1024) truncated towards zero, on 32-bit lanes. */
static inline __m128i _jpg_div1024(__m128i p)
{
    return _mm_srai_epi32(_mm_add_epi32(p, _mm_srli_epi32(_mm_srai_epi32(p, 31), 22)), 10);
}

/* Colour term k1 * cb + k2 * cr (cb, cr interleaved as 16-bit pairs) / 1024, for eight pixels. */
static inline __m128i _jpg_term(__m128i ci_lo, __m128i ci_hi, int k_cb, int k_cr)
{
    __m128i k = _mm_set1_epi32((int)((u32)k_cr << 16 | (u16)k_cb));
    return _mm_packs_epi32(_jpg_div1024(_mm_madd_epi16(ci_lo, k)), _jpg_div1024(_mm_madd_epi16(ci_hi, k)));
}

/* Eight pixels from eight luma and eight chroma samples to dithered RGB565 words. */
static inline __m128i _jpg_px8(const u8 *ys, __m128i cb8, __m128i cr8, u32 row)
{
    const __m128i zero = _mm_setzero_si128(), c128 = _mm_set1_epi16(128);
    __m128i y = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(ys)), zero);
    __m128i cb = _mm_sub_epi16(_mm_unpacklo_epi8(cb8, zero), c128);
    __m128i cr = _mm_sub_epi16(_mm_unpacklo_epi8(cr8, zero), c128);
    __m128i lo = _mm_unpacklo_epi16(cb, cr), hi = _mm_unpackhi_epi16(cb, cr);
    __m128i r = _mm_add_epi16(y, _jpg_term(lo, hi, 0, 1435));
    __m128i g = _mm_sub_epi16(y, _jpg_term(lo, hi, 352, 731));
    __m128i b = _mm_add_epi16(y, _jpg_term(lo, hi, 1814, 0));
    /* The sums lie within -512..511, where the clip table is the saturation to 0..255; the dither is
     * added with saturation, which is the min(…, 255). */
    __m128i rg = _mm_adds_epu8(_mm_packus_epi16(r, g), s_dither_simd.rg[row & 7]);
    __m128i bb = _mm_adds_epu8(_mm_packus_epi16(b, b), s_dither_simd.b[row & 7]);
    __m128i r16 = _mm_unpacklo_epi8(rg, zero), g16 = _mm_unpackhi_epi8(rg, zero), b16 = _mm_unpacklo_epi8(bb, zero);
    __m128i w = _mm_slli_epi16(_mm_and_si128(r16, _mm_set1_epi16(0xF8)), 8);
    w = _mm_or_si128(w, _mm_slli_epi16(_mm_and_si128(g16, _mm_set1_epi16(0xFC)), 3));
    return _mm_or_si128(w, _mm_srli_epi16(b16, 3));
}

static inline __m128i _jpg_load_chroma(const u8 *c, bool wide)
{
    if (!wide) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(c));
    }
    u32 four;
    std::memcpy(&four, c, 4);
    __m128i v = _mm_cvtsi32_si128((int)four);
    return _mm_unpacklo_epi8(v, v); /* each sample for two pixels */
}

/* Full-size output: the clipped rx x ry pixels straight to RGB565 words, eight at a time. */
static void _jpg_mcu_words(jpg_dec_t *jd, u32 rx, u32 ry, jpg_dst dst)
{
    u32 n = (u32)jd->msx * jd->msy;
    const u8 *cb = jd->mcu + n * 64, *cr = cb + 64;
    u32 hs = jd->msx - 1, vs = jd->msy - 1;
    for (u32 py = 0; py < ry; py++) {
        u16 *out = dst.p + (size_t)py * dst.stride;
        u32 crow = (py >> vs) * 8;
        for (u32 px = 0; px < rx; px += 8) {
            u32 blk = (py >> 3) * jd->msx + (px >> 3);
            const u8 *ys = jd->mcu + blk * 64 + (py & 7) * 8;
            u32 c = crow + (px >> hs);
            __m128i w = _jpg_px8(ys, _jpg_load_chroma(cb + c, hs), _jpg_load_chroma(cr + c, hs), py);
            if (rx - px >= 8) {
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + px), w);
            } else {
                u16 tmp[8];
                _mm_storeu_si128(reinterpret_cast<__m128i *>(tmp), w);
                std::memcpy(out + px, tmp, (rx - px) * 2);
            }
        }
    }
}

/* Reduced output: the MCU's pixels as 3-byte RGB, squares averaged at 1/2 and 1/4; pixels per row. */
static u32 _jpg_mcu_to_rgb_scaled(jpg_dec_t *jd, u8 *rgb)
{
    u32 n = (u32)jd->msx * jd->msy;
    const u8 *cb = jd->mcu + n * 64;
    const u8 *cr = cb + 64;
    if (jd->scale == 3) {
        for (u32 b = 0; b < n; b++) {
            _jpg_ycc_to_rgb(jd->mcu[b * 64], cb[0] - 128, cr[0] - 128, rgb + b * 3);
        }
        return jd->msx;
    }
    u32 mx = 8u * jd->msx, my = 8u * jd->msy;
    u32 hs = jd->msx - 1, vs = jd->msy - 1;
    u8 *px3 = rgb;
    for (u32 py = 0; py < my; py++) {
        for (u32 px = 0; px < mx; px++, px3 += 3) {
            u32 blk = (py >> 3) * jd->msx + (px >> 3);
            i32 y = jd->mcu[blk * 64 + (py & 7) * 8 + (px & 7)];
            u32 c = (py >> vs) * 8 + (px >> hs);
            _jpg_ycc_to_rgb(y, cb[c] - 128, cr[c] - 128, px3);
        }
    }
    /* Averaged in place: each output lies at or before its first source. */
    u32 f = 1u << jd->scale;
    u32 ow = mx / f, oh = my / f;
    u8 *dst = rgb;
    for (u32 oy = 0; oy < oh; oy++) {
        for (u32 ox = 0; ox < ow; ox++, dst += 3) {
            for (u32 ch = 0; ch < 3; ch++) {
                u32 sum = 0;
                for (u32 sy = 0; sy < f; sy++) {
                    const u8 *src = rgb + ((oy * f + sy) * mx + ox * f) * 3 + ch;
                    for (u32 sx = 0; sx < f; sx++) {
                        sum += src[sx * 3];
                    }
                }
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
    u32 rx = std::min(mx, jd->width - x) >> jd->scale;
    u32 ry = std::min(my, jd->height - y) >> jd->scale;
    if (!rx || !ry) {
        return JPG_OK;
    }
    jpg_rect_t rect;
    rect.left = (u16)(x >> jd->scale);
    rect.right = (u16)(rect.left + rx - 1);
    rect.top = (u16)(y >> jd->scale);
    rect.bottom = (u16)(rect.top + ry - 1);

    jpg_dst dst = _jpg_dst(jd, rect, rx);
    if (jd->scale == 0) {
        _jpg_mcu_words(jd, rx, ry, dst);
    } else {
        u8 rgb[16 * 16 * 3];
        u32 row_px = _jpg_mcu_to_rgb_scaled(jd, rgb);
        for (u32 row = 0; row < ry; row++) {
            const u8 *src = rgb + row * row_px * 3;
            for (u32 col = 0; col < rx; col++, src += 3) {
                dst.p[(size_t)row * dst.stride + col] = _jpg_rgb565(src[0], src[1], src[2], (row & 7) * 8 + (col & 7));
            }
        }
    }
    return output(jd, jd->rows ? nullptr : jd->work, &rect) ? JPG_OK : JPG_STOPPED;
}

/*
 * A restart marker must follow, numbered in turn modulo 8; it resets the DC predictors. The rest of
 * the current byte is dropped; the marker's two bytes are the raw bytes behind it: whole bytes still
 * in the bit reader (a data 0xFF stands for 0xFF 0x00), then the raw bytes it stopped at, then the input.
 */
static int _jpg_restart(jpg_dec_t *jd, u32 count)
{
    _jpg_skip_bits(jd, jd->bit_cnt & 7);
    u8 m[2];
    u32 n = 0;
    while (n < 2 && jd->bit_cnt) {
        u8 b = (u8)(jd->bit_acc >> 56);
        _jpg_skip_bits(jd, 8);
        m[n++] = b;
        if (b == 0xFF && n < 2) {
            m[n++] = 0x00;
        }
    }
    for (u32 i = 0; n < 2 && i < jd->bit_tail_n; i++) {
        m[n++] = jd->bit_tail[i];
    }
    while (n < 2) {
        if (jd->bit_err == JPG_INPUT || _jpg_next_byte(jd, &m[n]) != JPG_OK) {
            return JPG_INPUT;
        }
        n++;
    }
    if (m[0] != 0xFF || m[1] != 0xD0 + (count & 7)) {
        return JPG_CORRUPT;
    }
    jd->bit_acc = 0;
    jd->bit_cnt = 0;
    jd->bit_err = 0;
    jd->bit_tail_n = 0;
    jd->dcv[0] = jd->dcv[1] = jd->dcv[2] = 0;
    return JPG_OK;
}

int jpg_decomp(jpg_dec_t *jd, jpg_output_t output, u8 scale)
{
    if (!jd || !output || scale > 3 || !jd->mcu) {
        return JPG_PARAM;
    }
    jd->scale = scale;
    jd->dcv[0] = jd->dcv[1] = jd->dcv[2] = 0;
    jd->bit_acc = 0;
    jd->bit_cnt = 0;
    jd->bit_err = 0;
    jd->bit_tail_n = 0;
    for (u32 t = 0; t < 4; t++) {
        _jpg_look_build(jd, t >> 1, t & 1);
    }
    alignas(16) u32 coef[64] = {};
    u32 mx = 8u * jd->msx, my = 8u * jd->msy;
    u32 mcu_no = 0, rst_no = 0;
    for (u32 y = 0; y < jd->height; y += my) {
        for (u32 x = 0; x < jd->width; x += mx, mcu_no++) {
            int r;
            if (jd->rst_interval && mcu_no && mcu_no % jd->rst_interval == 0) {
                r = _jpg_restart(jd, rst_no++);
                if (r != JPG_OK) {
                    return r;
                }
            }
            r = _jpg_mcu_load(jd, coef);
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
