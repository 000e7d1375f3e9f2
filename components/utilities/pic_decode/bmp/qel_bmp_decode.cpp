/**
 * @file qel_bmp_decode.cpp
 * The BMP decoder. Results of get-info: -1 null data, short header or null info; -3 not "BM".
 * Results of decode: -1 null data or output, short header, unsupported bit count or pixel rows
 * beyond the data; -2 not "BM"; -3 unknown output format; -4 output buffer too small.
 */
#define LOG_TAG "bmp_decode"

#include "components/utilities/pic_decode/bmp/qel_bmp_decode.h"

#include "components/utilities/pic_decode/pic_decode.h"
#include "log/elog.h"

#include <atomic>
#include <cstring>

/** The header fields the decoder reads end at byte 34. */
static constexpr u32 BMP_HEAD_SIZE = 34;
static constexpr u16 BMP_SIGNATURE = 0x4D42;

/** The fields of a BMP header that the conversion uses. */
typedef struct {
    u32 file_size;
    u32 data_offset;
    i32 width;
    i32 height;
    u16 bit_count;
    u32 compression;
} bmp_head_t;

/** One pixel row walk: where the rows are and how they are laid out. */
typedef struct {
    const u8 *rows; /* first byte of the pixel data */
    u32 width;      /* pixels per row (the stored width's low 16 bits) */
    u32 row_count;  /* absolute value of the stored height */
    u32 row_len;    /* bytes per stored row, a multiple of 4 */
    u32 bpp;        /* bytes per stored pixel */
    bool bottom_up; /* positive stored height */
    bool plain;     /* compression's low byte is 0 */
} bmp_walk_t;

/** The decoder's state: decodes run on any thread. */
static struct {
    std::atomic<u64> rows_walked{0};
} s_bmp;

static u16 _rd16(const u8 *p)
{
    return (u16)(p[0] | (p[1] << 8));
}

static u32 _rd32(const u8 *p)
{
    return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24);
}

static void _bmp_read_head(const u8 *p, bmp_head_t *h)
{
    h->file_size = _rd32(p + 2);
    h->data_offset = _rd32(p + 10);
    h->width = (i32)_rd32(p + 18);
    h->height = (i32)_rd32(p + 22);
    h->bit_count = _rd16(p + 28);
    h->compression = _rd32(p + 30);
}

static u32 _bmp_abs_height(i32 height)
{
    return height < 0 ? (u32)0 - (u32)height : (u32)height;
}

/** Set up the row walk; false when the bit count is not one the conversion handles. */
static bool _bmp_walk_init(const u8 *data, const bmp_head_t *h, bmp_walk_t *w)
{
    w->bpp = (u8)h->bit_count / 8;
    if (w->bpp < 2 || w->bpp > 4) {
        return false;
    }
    w->rows = data + h->data_offset;
    w->width = (u16)h->width;
    w->row_count = _bmp_abs_height(h->height);
    w->row_len = (w->width * w->bpp + 3) & ~3u;
    w->bottom_up = h->height > 0;
    w->plain = (u8)h->compression == 0;
    return true;
}

static const u8 *_bmp_row(const bmp_walk_t *w, u32 y)
{
    u32 stored = w->bottom_up ? w->row_count - 1 - y : y;
    return w->rows + (u64)stored * w->row_len;
}

static u16 _bmp_px_to_rgb565(const bmp_walk_t *w, const u8 *p)
{
    if (w->bpp == 2) {
        if (!w->plain) {
            return _rd16(p); /* bit-field files: taken as the usual 5-6-5 word */
        }
        return (u16)((p[0] & 0x1F) + ((p[0] & 0xE0) << 1) + (p[1] << 9));
    }
    return (u16)(((p[2] & 0xF8) << 8) + ((p[1] << 3) & 0x07E0) + (p[0] >> 3));
}

static u32 _bmp_px_to_argb8888(const bmp_walk_t *w, const u8 *p)
{
    if (w->bpp == 2) {
        u16 v = _rd16(p);
        u32 r, g, b;
        if (w->plain) {
            r = ((v >> 10) & 0x1F) * 8;
            g = ((v >> 5) & 0x1F) * 8;
            b = (v & 0x1F) * 8;
        } else {
            r = ((v >> 11) & 0x1F) * 8;
            g = ((v >> 5) & 0x3F) * 4;
            b = (v & 0x1F) * 8;
        }
        return 0xFF000000u + (r << 16) + (g << 8) + b;
    }
    if (w->bpp == 3) {
        return 0xFF000000u + ((u32)p[2] << 16) + ((u32)p[1] << 8) + p[0];
    }
    return _rd32(p);
}

/* The row walk shared by both conversions. The caller's buffer need not be aligned for words, so
 * pixels are stored byte-wise. */
template <typename T, T (*convert)(const bmp_walk_t *, const u8 *)> static void _bmp_walk(const bmp_walk_t *w, u8 *out)
{
    s_bmp.rows_walked.fetch_add(w->row_count, std::memory_order_relaxed);
    for (u32 y = 0; y < w->row_count; y++) {
        const u8 *p = _bmp_row(w, y);
        for (u32 x = 0; x < w->width; x++, p += w->bpp, out += sizeof(T)) {
            T v = convert(w, p);
            std::memcpy(out, &v, sizeof(v));
        }
    }
}

static void _bmp_to_rgb565(const bmp_walk_t *w, u8 *out)
{
    _bmp_walk<u16, _bmp_px_to_rgb565>(w, out);
}

static void _bmp_to_argb8888(const bmp_walk_t *w, u8 *out)
{
    _bmp_walk<u32, _bmp_px_to_argb8888>(w, out);
}

static int _decode_info(const void *data, u32 len, pic_decode_info_t *info)
{
    if (!data || len < BMP_HEAD_SIZE || !info) {
        return -1;
    }
    const u8 *p = static_cast<const u8 *>(data);
    if (_rd16(p) != BMP_SIGNATURE) {
        return -3;
    }
    bmp_head_t h;
    _bmp_read_head(p, &h);
    info->w = (u32)h.width;
    info->h = _bmp_abs_height(h.height);
    log_d("bmp file size        : %d ", (int)h.file_size);
    log_d("bmp data bfOffBits   : %d ", (int)h.data_offset);
    log_d("bmp w                : %d ", (int)h.width);
    log_d("bmp h                : %d ", (int)((u32)0 - (u32)h.height));
    log_d("bmp biBit            : %d ", (int)h.bit_count);
    log_d("bmp biCompression    : %d ", (int)h.compression);
    return 0;
}

static int _decode_image(u8 fmt, const void *data, u32 len, void *out, u32 out_size)
{
    if (!data || len < BMP_HEAD_SIZE || !out) {
        return -1;
    }
    const u8 *p = static_cast<const u8 *>(data);
    if (_rd16(p) != BMP_SIGNATURE) {
        return -2;
    }
    if (fmt != PIC_DECODE_FMT_RGB565 && fmt != PIC_DECODE_FMT_32BIT) {
        return -3;
    }
    bmp_head_t h;
    _bmp_read_head(p, &h);
    bmp_walk_t w;
    if ((h.bit_count != 16 && h.bit_count != 24 && h.bit_count != 32) || !_bmp_walk_init(p, &h, &w)) {
        return -1;
    }
    if ((u64)h.data_offset + (u64)w.row_count * w.row_len > len) {
        return -1;
    }
    u64 out_px_size = fmt == PIC_DECODE_FMT_RGB565 ? 2 : 4;
    if ((u64)w.width * w.row_count * out_px_size > out_size) {
        return -4;
    }
    if (w.width == 0 || w.row_count == 0) {
        return 0; /* nothing to convert: no walk over rows of zero pixels */
    }
    if (fmt == PIC_DECODE_FMT_RGB565) {
        _bmp_to_rgb565(&w, static_cast<u8 *>(out));
    } else {
        _bmp_to_argb8888(&w, static_cast<u8 *>(out));
    }
    return 0;
}

static constexpr pic_decode_ops_t s_bmp_ops = {_decode_info, _decode_image};
static pic_decode_node_t s_bmp_node = {&s_bmp_ops, PIC_DECODE_TYPE_BMP, nullptr};

int qel_bmp_decode_register(void)
{
    return pic_decode_register(&s_bmp_node);
}

u64 qel_bmp_decode_rows_walked(void)
{
    return s_bmp.rows_walked.load(std::memory_order_relaxed);
}
