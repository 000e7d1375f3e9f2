/**
 * @file qel_jpg_decode.cpp
 * Registry glue of the JPEG decoder over a memory buffer. Get-info: -1 null argument or a header the
 * decoder refuses, -2 no pool. Decode: -1 format other than RGB565, -2 null argument or an output
 * buffer smaller than width x height x 2 (refused before decoding), -3 no pool, -4 header or data
 * refused by the decoder.
 */
#include "components/utilities/pic_decode/jpg/qel_jpg_decode.h"

#include "components/utilities/mem/qel_mem.h"
#include "components/utilities/pic_decode/jpg/jpg_dec.h"
#include "components/utilities/pic_decode/pic_decode.h"

#include <cstring>

/** What the input and output functions work on: the rest of the stream and the output buffer. */
typedef struct {
    const u8 *pos;
    u32 left;
    u8 *out;
} jpg_glue_dev_t;

/** Frees the per-call pool on every return path. */
struct jpg_pool_guard {
    void *p;
    ~jpg_pool_guard()
    {
        if (p) {
            qel_free(p, __FILE__, __LINE__);
        }
    }
};

static u32 _jpg_input(jpg_dec_t *jd, u8 *buf, u32 n)
{
    jpg_glue_dev_t *dev = static_cast<jpg_glue_dev_t *>(jd->device);
    if (n > dev->left) {
        n = dev->left;
    }
    if (buf) {
        std::memcpy(buf, dev->pos, n);
    }
    dev->pos += n;
    dev->left -= n;
    return n;
}

/* The decoder writes straight into the output rows (jpg_dec_t.rows): pixels is null, nothing to copy. */
static int _jpg_output(jpg_dec_t *jd, void *pixels, const jpg_rect_t *rect)
{
    if (!pixels) {
        return 1;
    }
    jpg_glue_dev_t *dev = static_cast<jpg_glue_dev_t *>(jd->device);
    const u8 *src = static_cast<const u8 *>(pixels);
    u32 row_bytes = (u32)(rect->right - rect->left + 1) * 2;
    for (u32 y = rect->top; y <= rect->bottom; y++, src += row_bytes) {
        std::memcpy(dev->out + ((size_t)y * jd->width + rect->left) * 2, src, row_bytes);
    }
    return 1;
}

static int _jpg_decode_info(const void *data, u32 len, pic_decode_info_t *info)
{
    if (!data || !info) {
        return -1;
    }
    jpg_pool_guard pool{qel_malloc(JPG_POOL_SIZE)};
    if (!pool.p) {
        return -2;
    }
    jpg_glue_dev_t dev = {static_cast<const u8 *>(data), len, nullptr};
    jpg_dec_t jd;
    if (jpg_prepare(&jd, _jpg_input, pool.p, JPG_POOL_SIZE, &dev) != JPG_OK) {
        return -1;
    }
    info->w = jd.width;
    info->h = jd.height;
    return 0;
}

static int _jpg_decode_image(u8 fmt, const void *data, u32 len, void *out, u32 out_size)
{
    if (fmt != PIC_DECODE_FMT_RGB565) {
        return -1;
    }
    if (!data || !out) {
        return -2;
    }
    jpg_pool_guard pool{qel_malloc(JPG_POOL_SIZE)};
    if (!pool.p) {
        return -3;
    }
    jpg_glue_dev_t dev = {static_cast<const u8 *>(data), len, static_cast<u8 *>(out)};
    jpg_dec_t jd;
    if (jpg_prepare(&jd, _jpg_input, pool.p, JPG_POOL_SIZE, &dev) != JPG_OK) {
        return -4;
    }
    if ((u64)jd.width * jd.height * 2 > out_size) {
        return -2;
    }
    jd.rows = static_cast<u16 *>(out);
    jd.row_pixels = jd.width;
    if (jpg_decomp(&jd, _jpg_output, 0) != JPG_OK) {
        return -4;
    }
    return 0;
}

static constexpr pic_decode_ops_t s_jpg_ops = {_jpg_decode_info, _jpg_decode_image};
static pic_decode_node_t s_jpg_node = {&s_jpg_ops, PIC_DECODE_TYPE_JPEG, nullptr};
static pic_decode_node_t s_jpg_node_type3 = {&s_jpg_ops, 3, nullptr};

int qel_jpg_decode_register(void)
{
    return pic_decode_register(&s_jpg_node);
}

int qel_jpg_decode_register_type3(void)
{
    return pic_decode_register(&s_jpg_node_type3);
}
