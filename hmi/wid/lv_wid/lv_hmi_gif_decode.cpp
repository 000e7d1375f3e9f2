// The frame reader of package animations.
#include "hmi/wid/lv_wid/lv_hmi_gif_decode.h"

#include "components/utilities/pic_decode/pic_decode.h"
#include "hmi/core/hmi_file.h"
#include "hmi/port/hmi_mem.h"
#include "hmi/port/hmi_pic.h"

/** A pool block freed on every return path. */
struct gif_block {
    // Null when the pool has no room; both users test it before they touch the block.
    void *p = nullptr;
    explicit gif_block(u32 size) : p(hmi_malloc(size)) {}
    // Two copies would free the same block twice.
    gif_block(const gif_block &) = delete;
    gif_block &operator=(const gif_block &) = delete;
    ~gif_block()
    {
        if (p != nullptr) {
            hmi_free(p, __FILE__, __LINE__);
        }
    }
};

static u32 _gif_left(const lv_hmi_gif_decode_t *h)
{
    // An offset past the end counts as nothing left; with offset 40 and size 32 a plain
    // subtraction would wrap to 4294967288.
    return h->ofs < h->size ? h->size - h->ofs : 0;
}

u32 lv_hmi_gif_decode_px_size(const lv_hmi_gif_decode_t *h)
{
    // A handle whose kind is still unknown also gives 2, so a destination is sized after the first
    // head was read.
    return h->kind == 1 ? LV_IMG_PX_SIZE_ALPHA_BYTE : 2u;
}

int lv_hmi_gif_decode_open(u16 id, lv_hmi_gif_decode_t *h)
{
    const hmi_file_res_t *rec = hmi_file_gif_get((i16)id);
    if (h == nullptr || rec == nullptr) {
        return -1;
    }
    const u16 w = rec->width;
    const u16 hh = rec->height;
    if (w == 0 || hh == 0 || w > LV_HMI_GIF_SIZE_MAX || hh > LV_HMI_GIF_SIZE_MAX) {
        return -1;
    }
    *h = lv_hmi_gif_decode_t{};
    h->id = id;
    h->width = w;
    h->height = hh;
    h->size = rec->size;
    h->kind = LV_HMI_GIF_KIND_UNKNOWN;
    // The handle was just zeroed, and a continue flag of 0 would make the first call of next
    // report the end.
    lv_hmi_gif_decode_rewind(h);
    return 0;
}

int lv_hmi_gif_decode_next(lv_hmi_gif_decode_t *h)
{
    // The flag belongs to the head read before, so a last frame is still delivered and only the
    // call after it gets -3.
    if (h->head.cont == 0 || _gif_left(h) < sizeof(h->head)) {
        return -3;
    }
    const u32 at = h->ofs;
    if (hmi_file_gif_read((i16)h->id, sizeof(h->head), at, &h->head) != 0) {
        return -1;
    }
    // The offset moves before the type test: after -2 it stands behind the refused head, after -1
    // it is unchanged.
    h->ofs += sizeof(h->head);
    if (h->head.type != LV_HMI_GIF_FRAME_TYPE) {
        return -2;
    }
    if (at == 0 && h->kind == LV_HMI_GIF_KIND_UNKNOWN) {
        h->kind = h->head.has_alpha != 0 ? 1 : 0;
    }
    return 0;
}

// The JPEG stream in the work buffer decoded to RGB565 at the animation's own size.
static int _gif_decode_color(const lv_hmi_gif_decode_t *h, const u8 *jpeg, u32 len, u8 *out, u32 count)
{
    pic_decode_info_t info;
    // The stream's own size is checked before decoding, because the output has room for exactly
    // width x height pixels.
    if (pic_decode_get_info(PIC_DECODE_TYPE_JPEG, jpeg, len, &info) != 0 || info.w != h->width || info.h != h->height) {
        return -1;
    }
    return hmi_pic_decode(PIC_DECODE_TYPE_JPEG, PIC_DECODE_FMT_RGB565, jpeg, len, out, count * 2) == 0 ? 0 : -1;
}

// The RGB565 pixels and the alpha runs at `alpha_at` merged into dst.
static int _gif_read_alpha(const lv_hmi_gif_decode_t *h, const u8 *jpeg, u32 alpha_at, u8 *dst, u32 count)
{
    // The colours need a block of their own, as dst takes 3 bytes per pixel and the decoder writes
    // 2.
    gif_block rgb(count * 2);
    if (rgb.p == nullptr) {
        return -2;
    }
    if (_gif_decode_color(h, jpeg, h->head.color_len, (u8 *)rgb.p, count) != 0) {
        return -1;
    }
    const u32 runs_len = h->head.alpha_len;
    // One byte per pixel is enough: the caller has refused alpha data longer than count.
    gif_block runs(count);
    if (runs.p == nullptr) {
        return -1;
    }
    if (runs_len > 0 && hmi_file_gif_read((i16)h->id, runs_len, alpha_at, runs.p) != 0) {
        return -1;
    }
    lvgl_port_img_merge_alpha(dst, (const u8 *)rgb.p, count, (const u8 *)runs.p, runs_len);
    return 0;
}

int lv_hmi_gif_decode_read(lv_hmi_gif_decode_t *h, u8 *dst)
{
    // Kept before the offset moves on, as the reads below still need the start of the frame's
    // data.
    const u32 color_at = h->ofs;
    const u32 color_len = h->head.color_len;
    const bool alpha = h->head.has_alpha != 0;
    // Added in 64 bits, so two large lengths cannot wrap to a small sum that would pass the test
    // against the bytes left.
    const u64 data_len = (u64)color_len + (alpha ? h->head.alpha_len : 0u);
    const u32 left = _gif_left(h);
    // Past the frame's data in every case: a refused frame is passed over, a frame that overruns the
    // animation ends it.
    h->ofs = data_len <= left ? h->ofs + (u32)data_len : h->size;
    const u64 count64 = (u64)h->width * h->height;
    // The kind must match the first frame's because dst was sized by it: a 3-byte frame would
    // overrun a 2-byte buffer.
    if (dst == nullptr || data_len > left || color_len == 0 || color_len > LVGL_PORT_IMG_BUF_SIZE ||
        (alpha && h->head.alpha_len > count64) || (alpha ? 1u : 0u) != h->kind) {
        return -1;
    }
    u8 *buf = lvgl_port_img_decoder_get_buf();
    if (buf == nullptr || hmi_file_gif_read((i16)h->id, color_len, color_at, buf) != 0) {
        return -1;
    }
    const u32 count = (u32)count64;
    if (!alpha) {
        return _gif_decode_color(h, buf, color_len, dst, count);
    }
    return _gif_read_alpha(h, buf, color_at + color_len, dst, count);
}

void lv_hmi_gif_decode_rewind(lv_hmi_gif_decode_t *h)
{
    // The kind is kept, so a destination sized earlier still fits after a restart.
    h->head.cont = 1;
    h->ofs = 0;
}
