// The picture-decode interface: registry and checked wrapper.
#include "hmi/port/hmi_pic.h"

#include <atomic>

// Hands a picture to the registered decoder and returns its result unchanged; buffers and sizes
// are not checked here, so that is left to the decoder. The record is kept by pointer and must
// stay valid.
static std::atomic<const hmi_pic_t *> s_pic{nullptr};

int hmi_pic_register(const hmi_pic_t *pic)
{
    if (pic == nullptr) {
        return -1;
    }
    s_pic.store(pic, std::memory_order_release);
    return 0;
}

int hmi_pic_decode(u8 type, u8 format, const void *data, u32 len, void *out, u32 out_size)
{
    const hmi_pic_t *pic = s_pic.load(std::memory_order_acquire);
    // Tested from the outside in, since each pointer is reached through the one before it.
    if (pic == nullptr || pic->ops == nullptr || pic->ops->decode == nullptr) {
        return -1;
    }
    return pic->ops->decode(type, format, data, len, out, out_size);
}
