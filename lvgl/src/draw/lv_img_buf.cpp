/**
 * @file lv_img_buf.cpp
 * Image buffers: sizes of the colour formats, pixel access, and the area a transformed image covers.
 */
#include "lv_img_buf.h"

#include <stddef.h>

#include "lv_draw_img.h"
#include "../misc/lv_math.h"
#include "../misc/lv_mem.h"

// Sizes, allocates and accesses image buffers whose layout follows from the colour format in the
// header. True colour takes two bytes per pixel, low byte first, and a third byte for alpha where
// present. Smaller formats pack pixels from the top bit down in byte-padded rows, behind a palette
// of four-byte entries when indexed. The bit offset and palette size helpers must agree with the
// size macros used for allocation, or accessors would leave the buffer. Accessors check bounds
// first; rejected writes are dropped.
uint8_t lv_img_cf_get_px_size(lv_img_cf_t cf)
{
    switch (cf) {
        case LV_IMG_CF_TRUE_COLOR:
        case LV_IMG_CF_TRUE_COLOR_CHROMA_KEYED:
            return LV_COLOR_SIZE;
        case LV_IMG_CF_TRUE_COLOR_ALPHA:
        case LV_IMG_CF_RAW_ALPHA:
            // The macro counts bytes, while this function returns bits.
            return LV_IMG_PX_SIZE_ALPHA_BYTE * 8;
        case LV_IMG_CF_INDEXED_1BIT:
        case LV_IMG_CF_ALPHA_1BIT:
            return 1;
        case LV_IMG_CF_INDEXED_2BIT:
        case LV_IMG_CF_ALPHA_2BIT:
            return 2;
        case LV_IMG_CF_INDEXED_4BIT:
        case LV_IMG_CF_ALPHA_4BIT:
            return 4;
        case LV_IMG_CF_INDEXED_8BIT:
        case LV_IMG_CF_ALPHA_8BIT:
            return 8;
        default:
            return 0;
    }
}

bool lv_img_cf_is_chroma_keyed(lv_img_cf_t cf)
{
    switch (cf) {
        case LV_IMG_CF_TRUE_COLOR_CHROMA_KEYED:
        case LV_IMG_CF_RAW_CHROMA_KEYED:
            return true;
        default:
            return false;
    }
}

bool lv_img_cf_has_alpha(lv_img_cf_t cf)
{
    switch (cf) {
        case LV_IMG_CF_TRUE_COLOR_ALPHA:
        case LV_IMG_CF_RAW_ALPHA:
        // Indexed formats count as having alpha because each palette entry carries its own alpha
        // byte.
        case LV_IMG_CF_INDEXED_1BIT:
        case LV_IMG_CF_INDEXED_2BIT:
        case LV_IMG_CF_INDEXED_4BIT:
        case LV_IMG_CF_INDEXED_8BIT:
        case LV_IMG_CF_ALPHA_1BIT:
        case LV_IMG_CF_ALPHA_2BIT:
        case LV_IMG_CF_ALPHA_4BIT:
        case LV_IMG_CF_ALPHA_8BIT:
            return true;
        default:
            return false;
    }
}

// Returns bytes, with 0 for empty sizes and for formats not listed; lv_img_buf_alloc treats that 0
// as a refusal.
uint32_t lv_img_buf_get_img_size(lv_coord_t w, lv_coord_t h, lv_img_cf_t cf)
{
    if (w <= 0 || h <= 0)
        return 0;
    switch (cf) {
        case LV_IMG_CF_TRUE_COLOR:
        case LV_IMG_CF_TRUE_COLOR_CHROMA_KEYED:
            return LV_IMG_BUF_SIZE_TRUE_COLOR(w, h);
        case LV_IMG_CF_TRUE_COLOR_ALPHA:
        case LV_IMG_CF_RAW_ALPHA:
            return LV_IMG_BUF_SIZE_TRUE_COLOR_ALPHA(w, h);
        case LV_IMG_CF_ALPHA_1BIT:
            return LV_IMG_BUF_SIZE_ALPHA_1BIT(w, h);
        case LV_IMG_CF_ALPHA_2BIT:
            return LV_IMG_BUF_SIZE_ALPHA_2BIT(w, h);
        case LV_IMG_CF_ALPHA_4BIT:
            return LV_IMG_BUF_SIZE_ALPHA_4BIT(w, h);
        case LV_IMG_CF_ALPHA_8BIT:
            return LV_IMG_BUF_SIZE_ALPHA_8BIT(w, h);
        case LV_IMG_CF_INDEXED_1BIT:
            return LV_IMG_BUF_SIZE_INDEXED_1BIT(w, h);
        case LV_IMG_CF_INDEXED_2BIT:
            return LV_IMG_BUF_SIZE_INDEXED_2BIT(w, h);
        case LV_IMG_CF_INDEXED_4BIT:
            return LV_IMG_BUF_SIZE_INDEXED_4BIT(w, h);
        case LV_IMG_CF_INDEXED_8BIT:
            return LV_IMG_BUF_SIZE_INDEXED_8BIT(w, h);
        default:
            return 0;
    }
}

// Puts the descriptor and the pixels in one block, so a single free releases both. Returns null
// for an unsupported format, a side outside 1 to 2047, or lack of memory.
lv_img_dsc_t *lv_img_buf_alloc(lv_coord_t w, lv_coord_t h, lv_img_cf_t cf)
{
    uint32_t size = lv_img_buf_get_img_size(w, h, cf);
    if (size == 0 || w > 2047 || h > 2047)
        return NULL;
    lv_img_dsc_t *dsc = (lv_img_dsc_t *)lv_mem_alloc(sizeof(lv_img_dsc_t) + size);
    if (dsc == NULL)
        return NULL;
    // The clear covers the pixels and palette too, so a new image starts with all bytes zero.
    lv_memset_00(dsc, sizeof(lv_img_dsc_t) + size);
    dsc->header.cf = cf;
    dsc->header.w = (uint32_t)w;
    dsc->header.h = (uint32_t)h;
    dsc->data_size = size;
    // The pixel data begins directly after the descriptor.
    dsc->data = (const uint8_t *)(dsc + 1);
    return dsc;
}

// Only for descriptors from lv_img_buf_alloc: data is not freed separately, as it lies in the same
// block.
void lv_img_buf_free(lv_img_dsc_t *dsc)
{
    lv_mem_free(dsc);
}

// Also rejects a null descriptor, so callers must test this before they read dsc->data.
static bool px_in(const lv_img_dsc_t *dsc, lv_coord_t x, lv_coord_t y)
{
    return dsc && x >= 0 && y >= 0 && x < (lv_coord_t)dsc->header.w && y < (lv_coord_t)dsc->header.h;
}

/* Bit offset of pixel (x, y) in a sub-byte format: rows are padded to whole bytes. */
static uint32_t bit_ofs(const lv_img_dsc_t *dsc, lv_coord_t x, lv_coord_t y, uint8_t bpp)
{
    // Rounds a row up to whole bytes: 10 pixels at 1 bit take 2 bytes, so pixel (3, 1) is at bit
    // 16 + 3 = 19.
    uint32_t row_bytes = (dsc->header.w * bpp + 7) / 8;
    return (uint32_t)y * row_bytes * 8 + (uint32_t)x * bpp;
}

// Bytes that precede the pixels: four per palette entry, and 0 for formats without a palette.
static uint32_t palette_bytes(lv_img_cf_t cf)
{
    switch (cf) {
        case LV_IMG_CF_INDEXED_1BIT:
            return 4 * 2;
        case LV_IMG_CF_INDEXED_2BIT:
            return 4 * 4;
        case LV_IMG_CF_INDEXED_4BIT:
            return 4 * 16;
        case LV_IMG_CF_INDEXED_8BIT:
            return 4 * 256;
        default:
            return 0;
    }
}

// The color argument is the fallback, returned for pixels outside the image, missing data and
// formats that store no colour, such as the alpha-only ones.
lv_color_t lv_img_buf_get_px_color(lv_img_dsc_t *dsc, lv_coord_t x, lv_coord_t y, lv_color_t color)
{
    lv_color_t c = color;
    if (!px_in(dsc, x, y) || dsc->data == NULL)
        return c;
    lv_img_cf_t cf = (lv_img_cf_t)dsc->header.cf;
    const uint8_t *d = dsc->data;
    uint32_t w = dsc->header.w;
    if (cf == LV_IMG_CF_TRUE_COLOR || cf == LV_IMG_CF_TRUE_COLOR_CHROMA_KEYED) {
        const uint8_t *p = d + ((size_t)y * w + x) * 2;
        c.full = (uint16_t)(p[0] | (p[1] << 8));
    } else if (cf == LV_IMG_CF_TRUE_COLOR_ALPHA || cf == LV_IMG_CF_RAW_ALPHA) {
        const uint8_t *p = d + ((size_t)y * w + x) * 3;
        c.full = (uint16_t)(p[0] | (p[1] << 8));
    } else if (cf >= LV_IMG_CF_INDEXED_1BIT && cf <= LV_IMG_CF_INDEXED_8BIT) {
        uint8_t bpp = lv_img_cf_get_px_size(cf);
        uint32_t b = bit_ofs(dsc, x, y, bpp);
        uint8_t byte = d[palette_bytes(cf) + (b >> 3)];
        // The leftmost pixel sits in the highest bits. At 2 bits per pixel, x = 0 shifts by 6 and
        // x = 3 (b = 6) by 0; the mask then drops the neighbours.
        uint8_t idx = (uint8_t)((byte >> (8 - bpp - (b & 7))) & ((1u << bpp) - 1));
        const uint8_t *pal = d + (size_t)idx * 4;
        // Palette entries are stored as blue, green, red, alpha, hence the reversed order.
        c = lv_color_make(pal[2], pal[1], pal[0]);
    }
    return c;
}

// A pixel outside the image is transparent, while one inside a format without alpha is opaque.
lv_opa_t lv_img_buf_get_px_alpha(lv_img_dsc_t *dsc, lv_coord_t x, lv_coord_t y)
{
    if (!px_in(dsc, x, y) || dsc->data == NULL)
        return LV_OPA_TRANSP;
    lv_img_cf_t cf = (lv_img_cf_t)dsc->header.cf;
    const uint8_t *d = dsc->data;
    uint32_t w = dsc->header.w;
    if (cf == LV_IMG_CF_TRUE_COLOR_ALPHA || cf == LV_IMG_CF_RAW_ALPHA)
        return d[((size_t)y * w + x) * 3 + 2];
    if (cf >= LV_IMG_CF_ALPHA_1BIT && cf <= LV_IMG_CF_ALPHA_8BIT) {
        uint8_t bpp = lv_img_cf_get_px_size(cf);
        uint32_t b = bit_ofs(dsc, x, y, bpp);
        uint32_t v = (d[b >> 3] >> (8 - bpp - (b & 7))) & ((1u << bpp) - 1);
        // Stretches the stored value to 0..255: at 2 bits, 1 becomes 85, 2 becomes 170 and 3
        // becomes 255.
        return (lv_opa_t)(v * 255 / ((1u << bpp) - 1));
    }
    if (cf >= LV_IMG_CF_INDEXED_1BIT && cf <= LV_IMG_CF_INDEXED_8BIT) {
        uint8_t bpp = lv_img_cf_get_px_size(cf);
        uint32_t b = bit_ofs(dsc, x, y, bpp);
        uint8_t byte = d[palette_bytes(cf) + (b >> 3)];
        uint8_t idx = (uint8_t)((byte >> (8 - bpp - (b & 7))) & ((1u << bpp) - 1));
        return d[(size_t)idx * 4 + 3];
    }
    return LV_OPA_COVER;
}

// Writes true colour formats only and leaves any alpha byte alone; indexed and alpha-only images
// are unchanged.
void lv_img_buf_set_px_color(lv_img_dsc_t *dsc, lv_coord_t x, lv_coord_t y, lv_color_t c)
{
    if (!px_in(dsc, x, y) || dsc->data == NULL)
        return;
    lv_img_cf_t cf = (lv_img_cf_t)dsc->header.cf;
    // Casts away const, so the image data must lie in writable memory.
    uint8_t *d = (uint8_t *)dsc->data;
    uint32_t w = dsc->header.w;
    uint8_t *p;
    if (cf == LV_IMG_CF_TRUE_COLOR || cf == LV_IMG_CF_TRUE_COLOR_CHROMA_KEYED)
        p = d + ((size_t)y * w + x) * 2;
    else if (cf == LV_IMG_CF_TRUE_COLOR_ALPHA || cf == LV_IMG_CF_RAW_ALPHA)
        p = d + ((size_t)y * w + x) * 3;
    else
        return;
    p[0] = (uint8_t)(c.full & 0xFF);
    p[1] = (uint8_t)(c.full >> 8);
}

void lv_img_buf_set_px_alpha(lv_img_dsc_t *dsc, lv_coord_t x, lv_coord_t y, lv_opa_t opa)
{
    if (!px_in(dsc, x, y) || dsc->data == NULL)
        return;
    lv_img_cf_t cf = (lv_img_cf_t)dsc->header.cf;
    uint8_t *d = (uint8_t *)dsc->data;
    if (cf == LV_IMG_CF_TRUE_COLOR_ALPHA || cf == LV_IMG_CF_RAW_ALPHA) {
        d[((size_t)y * dsc->header.w + x) * 3 + 2] = opa;
    } else if (cf >= LV_IMG_CF_ALPHA_1BIT && cf <= LV_IMG_CF_ALPHA_8BIT) {
        uint8_t bpp = lv_img_cf_get_px_size(cf);
        uint32_t b = bit_ofs(dsc, x, y, bpp);
        uint32_t maxv = (1u << bpp) - 1;
        // Adding 127 rounds to the nearest level: at 1 bit, opacity 127 stores 0 and 128 stores 1.
        uint32_t v = (opa * maxv + 127) / 255;
        uint32_t shift = 8 - bpp - (b & 7);
        // Replaces only this pixel's bits, since the byte may hold up to seven neighbours.
        d[b >> 3] = (uint8_t)((d[b >> 3] & ~(maxv << shift)) | (v << shift));
    }
}

void lv_img_buf_set_palette(lv_img_dsc_t *dsc, uint8_t id, lv_color_t c)
{
    if (dsc == NULL || dsc->data == NULL)
        return;
    lv_img_cf_t cf = (lv_img_cf_t)dsc->header.cf;
    // Formats without a palette give 0 entries, so every id is refused and pixel data is not
    // overwritten.
    uint32_t n = palette_bytes(cf) / 4;
    if (id >= n)
        return;
    uint8_t *p = (uint8_t *)dsc->data + (size_t)id * 4;
    lv_color32_t c32;
    c32.full = lv_color_to32(c);
    p[0] = c32.ch.blue;
    p[1] = c32.ch.green;
    p[2] = c32.ch.red;
    // Setting a colour also makes the entry opaque, replacing any alpha it had.
    p[3] = 0xFF;
}

// Gives the bounding box relative to the image's untransformed top left corner, so x1 and y1 can
// be negative.
void _lv_img_buf_get_transformed_area(lv_area_t *res, lv_coord_t w, lv_coord_t h, int16_t angle, uint16_t zoom,
                                      const lv_point_t *pivot)
{
    // The identity case returns the exact area, without the extra margin and without reading
    // pivot.
    if (angle == 0 && zoom == LV_IMG_ZOOM_NONE) {
        lv_area_set(res, 0, 0, (lv_coord_t)(w - 1), (lv_coord_t)(h - 1));
        return;
    }
    int32_t s, c;
    _lv_img_trigo(angle, &s, &c);
    /* The four corners, moved about the pivot; coordinates scaled by 2^15 * 256. */
    int64_t px = pivot->x, py = pivot->y;
    // Corners are the outer edges, w and h rather than w - 1 and h - 1. The 64-bit type is needed
    // because a sine times a distance times the zoom can exceed 32 bits.
    int64_t xs[4] = {0, w, 0, w}, ys[4] = {0, 0, h, h};
    int64_t minx = INT64_MAX, maxx = INT64_MIN, miny = INT64_MAX, maxy = INT64_MIN;
    for (int k = 0; k < 4; k++) {
        int64_t dx = xs[k] - px, dy = ys[k] - py;
        int64_t nx = (c * dx - s * dy) * zoom; /* scaled by 32768 * 256 */
        int64_t ny = (s * dx + c * dy) * zoom;
        minx = LV_MIN(minx, nx);
        maxx = LV_MAX(maxx, nx);
        miny = LV_MIN(miny, ny);
        maxy = LV_MAX(maxy, ny);
    }
    const int64_t one = (int64_t)32768 * 256;
    // Plain division rounds towards zero, which would cut off negative edges; this rounds down, so
    // -5 / 4 gives -2.
    auto floor_div = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    res->x1 = (lv_coord_t)(px + floor_div(minx, one));
    res->y1 = (lv_coord_t)(py + floor_div(miny, one));
    // Adding one - 1 turns rounding down into rounding up, and the final - 1 makes the end
    // inclusive. Unrotated, width 10, pivot 5 and zoom 512 give -5 to 14, and the increase below
    // makes that -6 to 15.
    res->x2 = (lv_coord_t)(px + floor_div(maxx + one - 1, one) - 1);
    res->y2 = (lv_coord_t)(py + floor_div(maxy + one - 1, one) - 1);
    /* Anti-aliased edges reach half a pixel further. */
    lv_area_increase(res, 1, 1);
}
