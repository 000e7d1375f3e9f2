// The MP3 decoder: one frame per read, through the frame decoder.
#define LOG_TAG "mp3_decode"

#include <cstring>

#include "components/utilities/aplayer/aplayer_dec.h"
#include "components/utilities/aplayer/mp3dec.h"
#include "log/elog.h"

#define MP3_WINDOW 2304
#define MP3_START_ATTEMPTS 3
#define MP3_INFO_LOG_LINE 51

static int _mp3_info(aplayer_dec_t *dec, void *handle, aplayer_info_t *info);
static int _mp3_read(aplayer_dec_t *dec, void *handle, void *buf, u32 len);
static int _mp3_seek(aplayer_dec_t *dec, void *handle, u32 pos);

static constexpr aplayer_dec_ops_t s_mp3_ops = {_mp3_info, _mp3_read, _mp3_seek};
static constexpr aplayer_dec_desc_t s_mp3_desc = {&s_mp3_ops};
static aplayer_dec_t s_mp3_dec;

// The MP3 context: the read window, the decoder state, the last frame's description.
static struct {
    u8 in[MP3_WINDOW];
    mp3dec_t dec;
    mp3dec_frame_info_t frame;
} s_mp3;

int aplayer_dec_mp3_register(void)
{
    std::memset(&s_mp3, 0, sizeof(s_mp3));
    return aplayer_dec_register(&s_mp3_dec, &s_mp3_desc);
}

static int _mp3_window(void *handle)
{
    const int n = aplayer_port_read(handle, s_mp3.in, MP3_WINDOW);
    return n > 0 ? n : 0;
}

// 0, -1 the seek to 0 failed, -2 nothing to read, -3 no frame in a window, -4 no frame at the start of a
// window in three attempts.
static int _mp3_info(aplayer_dec_t *, void *handle, aplayer_info_t *info)
{
    if (aplayer_port_seek(handle, 0) != 0) {
        return -1;
    }
    u32 ofs = 0;
    int samples = 0;
    bool found = false;
    for (int attempt = 0; attempt < MP3_START_ATTEMPTS && !found; attempt++) {
        const int n = _mp3_window(handle);
        if (n == 0) {
            return -2;
        }
        mp3dec_init(&s_mp3.dec);
        samples = mp3dec_decode_frame(&s_mp3.dec, s_mp3.in, n, nullptr, &s_mp3.frame);
        if (samples == 0) {
            elog_output(ELOG_LVL_DEBUG, LOG_TAG, __FILE__, "_mp3_info", MP3_INFO_LOG_LINE, "mp3dec_decode_frame : %d",
                        samples);
            return -3;
        }
        if (s_mp3.frame.frame_offset == 0) {
            found = true;
        } else {
            ofs += (u32)s_mp3.frame.frame_bytes;
            if (aplayer_port_seek(handle, ofs) != 0) {
                return -4;
            }
        }
    }
    if (!found) {
        return -4;
    }
    const u32 channels = (u32)s_mp3.frame.channels;
    info->data_offset = 0;
    info->format = 1;
    info->channels = (u16)channels;
    info->bits = 16;
    info->bit_rate = (u32)s_mp3.frame.bitrate_kbps * 1000;
    info->sample_rate = (u32)s_mp3.frame.hz;
    info->data_size = aplayer_port_size(handle);
    info->duration = info->bit_rate == 0 ? 0 : (u32)((u64)info->data_size * 8 / info->bit_rate);
    info->buffer_size = (u32)samples * 2 * channels;
    return 0;
}

// One frame into buf. A stretch that is no frame, a frame that does not decode or one that does not fit
// the buffer (sized by the first frame) plays as one buffer of silence.
static int _mp3_read(aplayer_dec_t *, void *handle, void *buf, u32 len)
{
    const u32 pos = aplayer_port_tell(handle);
    const int n = _mp3_window(handle);
    if (n == 0) {
        return 0;
    }
    int samples = mp3dec_decode_frame(&s_mp3.dec, s_mp3.in, n, nullptr, &s_mp3.frame);
    const u64 need = (u64)samples * 2 * (u64)s_mp3.frame.channels;
    if (samples > 0 && need <= len) {
        samples = mp3dec_decode_frame(&s_mp3.dec, s_mp3.in, n, (i16 *)buf, &s_mp3.frame);
    } else {
        samples = 0;
    }
    if (s_mp3.frame.frame_bytes == 0) {
        return 0;
    }
    // Moving on fails at the end of the source: that ends the data.
    if (aplayer_port_seek(handle, pos + (u32)s_mp3.frame.frame_bytes) != 0) {
        return 0;
    }
    if (samples == 0) {
        std::memset(buf, 0, len);
        return (int)len;
    }
    return samples * 2 * s_mp3.frame.channels;
}

// To the frame that follows the first frame at or after pos.
static int _mp3_seek(aplayer_dec_t *, void *handle, u32 pos)
{
    if (aplayer_port_seek(handle, pos) != 0) {
        return -1;
    }
    const int n = _mp3_window(handle);
    if (n == 0) {
        return -2;
    }
    const int samples = mp3dec_decode_frame(&s_mp3.dec, s_mp3.in, n, nullptr, &s_mp3.frame);
    if (samples == 0 && s_mp3.frame.frame_bytes == 0) {
        return -3;
    }
    return aplayer_port_seek(handle, pos + (u32)s_mp3.frame.frame_bytes) == 0 ? 0 : -1;
}
