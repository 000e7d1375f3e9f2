// Fuzz target: the JPEG decoder through the registry at full size and through the core at every scale,
// with every output rectangle checked against the image's bounds, and the core compared with its frozen
// reference form (results, pool use, rectangles, words) at every scale and with a small input chunk.
#include "components/utilities/pic_decode/jpg/jpg_dec.h"
#include "components/utilities/pic_decode/jpg/qel_jpg_decode.h"
#include "components/utilities/pic_decode/pic_decode.h"
#include "support/jpg_ref.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct fuzz_dev {
    const uint8_t *pos;
    size_t left;
    uint32_t out_w, out_h;
};

u32 fuzz_input(jpg_dec_t *jd, u8 *buf, u32 n)
{
    fuzz_dev *d = static_cast<fuzz_dev *>(jd->device);
    n = (u32)std::min<size_t>(n, d->left);
    if (buf) {
        std::memcpy(buf, d->pos, n);
    }
    d->pos += n;
    d->left -= n;
    return n;
}

int fuzz_output(jpg_dec_t *jd, void *, const jpg_rect_t *r)
{
    fuzz_dev *d = static_cast<fuzz_dev *>(jd->device);
    if (r->left > r->right || r->top > r->bottom || r->right >= d->out_w || r->bottom >= d->out_h) {
        std::abort();
    }
    return 1;
}

constexpr uint64_t kMaxPixels = 1u << 18;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qel_jpg_decode_register();
    for (int scale = 0; scale <= 3; scale++) {
        jpg_ref::diff_setup setup;
        setup.scale = scale;
        setup.chunk = scale == 1 ? 61 : 0xFFFFFFFF;
        std::string d = jpg_ref::compare(data, size, setup);
        if (!d.empty()) {
            std::fprintf(stderr, "scale %d differs from the reference: %s\n", scale, d.c_str());
            std::abort();
        }
    }
    pic_decode_info_t info{};
    if (pic_decode_get_info(PIC_DECODE_TYPE_JPEG, data, (u32)size, &info) != 0) {
        return 0;
    }
    /* One buffer for every run; the output ends where the heap block ends, so any write past the
     * given size is caught. */
    static std::vector<uint8_t> buf(kMaxPixels * 2 + 1);
    uint64_t px = (uint64_t)info.w * info.h;
    pic_decode_image(PIC_DECODE_TYPE_JPEG, PIC_DECODE_FMT_RGB565, data, (u32)size, buf.data() + buf.size() - 32, 32);
    if (px > kMaxPixels) {
        return 0;
    }
    u32 bytes = (u32)(px * 2);
    pic_decode_image(PIC_DECODE_TYPE_JPEG, PIC_DECODE_FMT_RGB565, data, (u32)size, buf.data() + buf.size() - bytes,
                     bytes);

    static std::vector<uint8_t> pool(JPG_POOL_SIZE);
    for (u8 scale = 1; scale <= 3; scale++) {
        fuzz_dev dev = {data, size, ((info.w >> scale) + 1), ((info.h >> scale) + 1)};
        jpg_dec_t jd;
        if (jpg_prepare(&jd, fuzz_input, pool.data(), JPG_POOL_SIZE, &dev) == JPG_OK) {
            jpg_decomp(&jd, fuzz_output, scale);
        }
    }
    return 0;
}
