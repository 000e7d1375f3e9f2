// AVI sources through the video player: the header parse over an exact-size copy, then start, bounded
// steps, seeks and the time queries over an in-memory port of type 1, with devices that check every
// length they are handed. Odd-sized inputs also run the JPEG-decoder path with the real decoder. The pool
// must be back after each stop.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "components/utilities/mem/qel_mem.h"
#include "components/utilities/pic_decode/jpg/qel_jpg_decode.h"
#include "components/utilities/vplayer/qel_avi.h"
#include "components/utilities/vplayer/qel_vplayer.h"
#include "support/fakes.h"
#include "support/media_avi.h"

namespace {

qel_avi_info_t g_param;
u32 g_sound_buffer;
volatile u8 g_sink;

/* Touch the first and the last byte handed over: a length past the buffer is seen by the sanitizer. */
void touch(const void *p, u32 len)
{
    if (len > QEL_VPLAYER_BUF_SIZE) {
        std::abort();
    }
    if (len) {
        g_sink = static_cast<const u8 *>(p)[0] ^ static_cast<const u8 *>(p)[len - 1];
    }
}

int v_ok(drv_video_t *)
{
    return 0;
}
void v_nop8(drv_video_t *) {}
int v_ioctl(drv_video_t *, u8 cmd, void *arg)
{
    if (cmd == DRV_VIDEO_CMD_SET) {
        std::memcpy(&g_param, arg, sizeof(g_param));
    } else if (cmd == DRV_VIDEO_CMD_GET) {
        std::memcpy(arg, &g_param, sizeof(g_param));
    }
    return 0;
}
int v_write(drv_video_t *, const void *jpeg, u32 len)
{
    touch(jpeg, len);
    return 0;
}
const drv_video_ops_t g_video_ops = {v_ok, v_ioctl, v_ok, v_ok, v_write, v_ok, v_ok, v_nop8};

int a_ok(drv_audio_t *)
{
    return 0;
}
int a_ioctl(drv_audio_t *, int cmd, drv_audio_param_t *p)
{
    if (cmd == DRV_AUDIO_CMD_SET) {
        g_sound_buffer = p->buffer_size;
    }
    return 0;
}
int a_write(drv_audio_t *, const void *pcm, int, u32 len)
{
    if (len == 0 || (g_sound_buffer && len > g_sound_buffer)) {
        std::abort();
    }
    touch(pcm, len);
    return 0;
}
int a_volume(drv_audio_t *, int, void *)
{
    return 0;
}
int a_busy(drv_audio_t *)
{
    return 0;
}
const drv_audio_ops_t g_audio_ops = {a_ok, a_ioctl, a_ok, a_ok, a_write, a_volume, a_busy};

void j_disp(void *, i32, i32, u16, u16, const void *) {}

drv_video_t g_video = [] {
    drv_video_t v{};
    v.ops = &g_video_ops;
    return v;
}();
drv_audio_t g_audio = [] {
    drv_audio_t a{};
    a.ops = &g_audio_ops;
    return a;
}();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool once = [] {
        fakes::use_pc_bindings();
        aviw::mem_port_register();
        qel_jpg_decode_register();
        return true;
    }();
    (void)once;

    std::vector<u8> copy(data, data + size);
    qel_avi_info_t info{};
    _avi_parse(&info, copy.data(), (u32)copy.size());

    qel_mem_stats_t before, after;
    qel_mem_get_stats(&before);
    bool jpeg = size & 1;
    qel_vplayer_init(&g_video, &g_audio, nullptr, jpeg ? aviw::registry_jpeg() : nullptr, jpeg ? j_disp : nullptr);
    aviw::mem_port_source(data, size);
    g_sound_buffer = 0;
    if (qel_vplayer_start(APLAYER_PORT_FLASH, 0, 0, 64, 64, aplayer_port_id_path(1)) == 0) {
        u32 seek_to = size > 40 ? data[40] % 8 : 0;
        for (int step = 0; step < 64; step++) {
            if (step == 8) {
                qel_vplayer_seek(seek_to);
            }
            qel_vplayer_get_cur_time();
            if (qel_vplayer_task() != 0) {
                break;
            }
        }
    }
    qel_vplayer_stop();
    qel_mem_get_stats(&after);
    if (after.free_size != before.free_size || aviw::mem_port_open_handles() != 0) {
        std::abort();
    }
    return 0;
}
