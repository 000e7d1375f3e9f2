// Video frames from AVI files: the frame-header reader and the video output's size checks. A decoder
// that fills as much as the header claims (within the space it is given) must never let a frame, turned
// or not, reach past layer 1.
#include <cstdint>
#include <cstring>
#include <vector>

#include "hmi/port/hmi_pic.h"
#include "soc/pc/driver/src/drv_pc_video.h"

static constexpr u16 kW = 16, kH = 12;
static std::vector<u16> g_layer1(kW *kH);

static int fill_decode(u8, u8, const void *data, u32 len, void *out, u32 out_size)
{
    u16 w = 0, h = 0;
    if (drv_pc_video_jpeg_size(data, len, &w, &h) != 0 || (u32)w * h * 2 > out_size) {
        return -1;
    }
    std::memset(out, 0x5A, (size_t)w * h * 2);
    return 0;
}

static int fb_layer_enable(drv_fb_t *, u8, int)
{
    return 0;
}
static void *fb_get_layer_buf(drv_fb_t *, u8 layer)
{
    return layer == 1 ? g_layer1.data() : nullptr;
}

static const hmi_pic_ops_t g_pic_ops = {fill_decode};
static const hmi_pic_t g_pic = {&g_pic_ops};
static const drv_fb_ops_t g_fb_ops = {nullptr, nullptr, fb_layer_enable, nullptr, fb_get_layer_buf, nullptr, nullptr};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    u16 w, h;
    drv_pc_video_jpeg_size(data + 1, (u32)(size - 1), &w, &h);

    hmi_pic_register(&g_pic);
    static drv_fb_t fb;
    fb.ops = &g_fb_ops;
    fb.width = kW;
    fb.height = kH;
    fb.bits_per_pixel = 16;
    static drv_video_t v;
    drv_pc_video_init(&fb, &v, (u8)(data[0] % 5));
    qel_avi_info_t info{};
    info.us_per_frame = 1000;
    v.ops->ioctl(&v, DRV_VIDEO_CMD_SET, &info);
    v.ops->start(&v);
    // A copy of exactly the input's size, so that reads past it are caught.
    std::vector<u8> frame(data + 1, data + size);
    v.ops->write(&v, frame.data(), (u32)frame.size());
    v.ops->stop(&v);
    return 0;
}
