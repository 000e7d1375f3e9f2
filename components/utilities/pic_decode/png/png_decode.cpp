/**
 * @file png_decode.cpp
 * PNG through LodePNG. LodePNG allocates its pixel block on the C heap: the block is copied into the
 * caller's buffer, whose size is checked against the header first, and freed at once.
 * Results: -1 bad arguments, format other than 32-bit, or any LodePNG error; -2 output too small.
 */
#include "components/utilities/pic_decode/png/png_decode.h"

#include "components/utilities/pic_decode/pic_decode.h"

#include <lodepng.h>

#include <cstdlib>
#include <cstring>

static int _png_inspect(const void *data, u32 len, unsigned *w, unsigned *h)
{
    LodePNGState state;
    lodepng_state_init(&state);
    unsigned err = lodepng_inspect(w, h, &state, static_cast<const unsigned char *>(data), len);
    lodepng_state_cleanup(&state);
    return err ? -1 : 0;
}

static int _png_decode_info(const void *data, u32 len, pic_decode_info_t *info)
{
    if (!data || !info) {
        return -1;
    }
    unsigned w = 0, h = 0;
    if (_png_inspect(data, len, &w, &h) != 0) {
        return -1;
    }
    info->w = w;
    info->h = h;
    return 0;
}

static int _png_decode_image(u8 fmt, const void *data, u32 len, void *out, u32 out_size)
{
    if (fmt != PIC_DECODE_FMT_32BIT || !data || !out) {
        return -1;
    }
    unsigned w = 0, h = 0;
    if (_png_inspect(data, len, &w, &h) != 0) {
        return -1;
    }
    if ((u64)w * h * 4 > out_size) {
        return -2;
    }
    unsigned char *img = nullptr;
    unsigned err = lodepng_decode32(&img, &w, &h, static_cast<const unsigned char *>(data), len);
    if (err || !img) {
        std::free(img);
        return -1;
    }
    if ((u64)w * h * 4 > out_size) {
        std::free(img);
        return -2;
    }
    std::memcpy(out, img, (size_t)w * h * 4);
    std::free(img);
    return 0;
}

static constexpr pic_decode_ops_t s_png_ops = {_png_decode_info, _png_decode_image};
static pic_decode_node_t s_png_node = {&s_png_ops, PIC_DECODE_TYPE_PNG, nullptr};

int png_decode_register(void)
{
    return pic_decode_register(&s_png_node);
}
