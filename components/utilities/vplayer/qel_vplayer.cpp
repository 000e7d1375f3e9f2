// The video player: one AVI source at a time, one chunk per step. Video chunks go to the video output,
// which decodes and paces them; sound chunks go to the PCM output in pieces of its buffer size.
#define LOG_TAG "qel_vplayer"

#include "components/utilities/vplayer/qel_vplayer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "components/utilities/mem/qel_mem.h"
#include "components/utilities/vplayer/qel_avi.h"
#include "log/elog.h"

/* Where the first chunk head lies in the source: the head, "movi" and its 4-byte tag. */
static constexpr u32 s_chunk_base = QEL_VPLAYER_HEAD_SIZE + 4;
/* A short read this close to the end of the source is the end of the movie. */
static constexpr u32 s_end_slack = 1024;

static struct {
    drv_video_t *video;
    drv_audio_t *audio;
    const drv_codec_ops_t *codec;
    const qel_vplayer_jpeg_ops_t *jpeg;
    qel_vplayer_disp_cb_t disp;
    qel_vplayer_stop_check_t stop_check;
    void *port;     /* the open source; null while not started */
    u8 *buf;        /* QEL_VPLAYER_BUF_SIZE bytes, aligned to 1024 */
    u16 *frame;     /* width x height pixels, only with a JPEG decoder */
    u64 chunk_size; /* the next chunk's even size, in full */
    bool video_started;
    bool sound_open;
    bool codec_started;
    qel_avi_info_t info;
} s_vp;

static bool _vplayer_stop_requested(void)
{
    return s_vp.stop_check && s_vp.stop_check();
}

static bool _vplayer_has_tag(const u8 *head, const char *tag)
{
    return tag && _avi_find_tag(head, 8, tag) < 8;
}

void qel_vplayer_set_stop_check(qel_vplayer_stop_check_t check)
{
    s_vp.stop_check = check;
}

int qel_vplayer_init(drv_video_t *video, drv_audio_t *audio, const drv_codec_ops_t *codec,
                     const qel_vplayer_jpeg_ops_t *jpeg, qel_vplayer_disp_cb_t disp)
{
    qel_vplayer_stop();
    s_vp.video = video;
    s_vp.audio = audio;
    s_vp.codec = codec;
    s_vp.jpeg = jpeg;
    s_vp.disp = disp;
    return 0;
}

int qel_vplayer_stop(void)
{
    if (s_vp.sound_open) {
        s_vp.audio->ops->close(s_vp.audio);
        s_vp.sound_open = false;
    }
    if (s_vp.codec_started) {
        s_vp.codec->stop();
        s_vp.codec_started = false;
    }
    if (s_vp.video_started) {
        s_vp.video->ops->stop(s_vp.video);
        s_vp.video_started = false;
    }
    qel_free_align(s_vp.buf);
    s_vp.buf = nullptr;
    if (s_vp.frame) {
        qel_free(s_vp.frame, __FILE__, __LINE__);
        s_vp.frame = nullptr;
    }
    if (s_vp.port) {
        aplayer_port_close(s_vp.port);
        s_vp.port = nullptr;
    }
    std::memset(&s_vp.info, 0, sizeof(s_vp.info));
    s_vp.chunk_size = 0;
    return 0;
}

/* Read exactly n bytes at the port's position into the chunk buffer (n within it). */
static bool _vplayer_read(u64 n)
{
    return aplayer_port_read(s_vp.port, s_vp.buf, (u32)n) == (int)n;
}

/* The first chunk head: it must carry one of the movie's tags and be a video or sound chunk. */
static int _vplayer_first_head(void)
{
    if (aplayer_port_seek(s_vp.port, s_vp.info.movi_offset + s_chunk_base) != 0 || !_vplayer_read(8)) {
        return -5;
    }
    if (!_vplayer_has_tag(s_vp.buf, s_vp.info.video_tag) && !_vplayer_has_tag(s_vp.buf, s_vp.info.audio_tag)) {
        return -5;
    }
    return _avi_chunk_head(&s_vp.info, s_vp.buf, &s_vp.chunk_size) == 0 ? 0 : -5;
}

/* The video output: parameters (frames larger than its layer are refused), window, start. */
static int _vplayer_video_start(i32 x, i32 y, u16 w, u16 h)
{
    drv_video_t *v = s_vp.video;
    v->ops->open(v);
    if (v->ops->ioctl(v, DRV_VIDEO_CMD_SET, &s_vp.info) != 0) {
        return -7;
    }
    drv_video_area_t area = {x, y, w, h};
    v->ops->ioctl(v, DRV_VIDEO_CMD_AREA, &area);
    v->ops->start(v);
    s_vp.video_started = true;
    return 0;
}

/* The sound output at the movie's rate, its buffer the second sound chunk's size. */
static int _vplayer_sound_start(void)
{
    if (!s_vp.audio || s_vp.info.audio_rate == 0) {
        return 0;
    }
    if (s_vp.codec) {
        drv_codec_cfg_t cfg = {16, 2};
        s_vp.codec->configure(&cfg);
        s_vp.codec->start();
        s_vp.codec_started = true;
    }
    drv_audio_t *a = s_vp.audio;
    a->ops->open(a);
    s_vp.sound_open = true;
    drv_audio_param_t p = {};
    p.sample_rate = s_vp.info.audio_rate;
    p.channels = s_vp.info.audio_channels;
    p.bits = 16;
    p.buffer_size = s_vp.info.audio_chunk_size;
    if (a->ops->ioctl(a, DRV_AUDIO_CMD_SET, &p) != 0) {
        return -9;
    }
    a->ops->start(a);
    return 0;
}

static int _vplayer_start(u8 type, i32 x, i32 y, u16 w, u16 h, const char *path)
{
    s_vp.port = aplayer_port_open(type, path, APLAYER_PORT_MODE_VIDEO);
    if (!s_vp.port) {
        return -1;
    }
    s_vp.buf = static_cast<u8 *>(qel_malloc_align(QEL_VPLAYER_BUF_SIZE, 1024));
    if (!s_vp.buf) {
        return -2;
    }
    if (aplayer_port_seek(s_vp.port, QEL_VPLAYER_HEAD_SIZE) != 0) {
        return -3;
    }
    int n = aplayer_port_read(s_vp.port, s_vp.buf, QEL_VPLAYER_BUF_SIZE);
    if (n <= 0) {
        return -3;
    }
    if (_avi_parse(&s_vp.info, s_vp.buf, (u32)n) != 0) {
        return -4;
    }
    int r = _vplayer_first_head();
    if (r == 0) {
        r = _vplayer_video_start(x, y, w, h);
    }
    if (r != 0) {
        return r;
    }
    if (s_vp.jpeg) {
        u64 bytes = (u64)s_vp.info.width * s_vp.info.height * 2;
        s_vp.frame = bytes <= UINT32_MAX ? static_cast<u16 *>(qel_malloc((u32)bytes)) : nullptr;
        if (!s_vp.frame) {
            return -8;
        }
    }
    return _vplayer_sound_start();
}

int qel_vplayer_start(u8 type, i32 x, i32 y, u16 w, u16 h, const char *path)
{
    if (!s_vp.video) {
        return -1;
    }
    qel_vplayer_stop();
    int r = _vplayer_start(type, x, y, w, h, path);
    if (r != 0) {
        qel_vplayer_stop();
    }
    return r;
}

/* 1 when a read fell short within the last bytes of the source (the movie has ended), else -1. */
static int _vplayer_end_check(void)
{
    u64 size = aplayer_port_size(s_vp.port);
    return (u64)aplayer_port_tell(s_vp.port) + s_end_slack >= size ? 1 : -1;
}

/* A frame for boards whose output takes pixels: decode into the frame buffer and show it. */
static int _vplayer_show_frame(u32 size)
{
    const qel_vplayer_jpeg_ops_t *j = s_vp.jpeg;
    qel_vplayer_jpeg_info_t fi = {};
    int r = j->prepare(j->dec, s_vp.buf, size, &fi);
    if (r != 0) {
        elog_output(ELOG_LVL_DEBUG, LOG_TAG, __FILE__, "qel_vplayer_task", 457, "qel_jpeg_prepare error %d", r);
        return -1;
    }
    if ((u64)fi.w * fi.h > (u64)s_vp.info.width * s_vp.info.height) { /* the frame buffer's size */
        return -1;
    }
    j->decompress(j->dec, 1, s_vp.buf, size, s_vp.frame, &fi);
    if (s_vp.disp) {
        s_vp.disp(reinterpret_cast<void *>(s_vp.disp), 0, 0, (u16)fi.w, (u16)fi.h, s_vp.frame);
    }
    return 0;
}

/*
 * A sound chunk in pieces of the output's buffer size. A busy output is asked again 1 ms later until a
 * stop is requested; an output that refuses while idle has failed and the rest of the chunk is dropped.
 */
static void _vplayer_sound_write(u32 size)
{
    drv_audio_t *a = s_vp.audio;
    u32 piece = s_vp.info.audio_chunk_size ? s_vp.info.audio_chunk_size : size;
    bool idle_refusal = false;
    for (u32 at = 0; at < size;) {
        u32 n = std::min(piece, size - at);
        if (a->ops->write(a, s_vp.buf + at, 0, n) == 0) {
            at += n;
            idle_refusal = false;
            continue;
        }
        if (a->ops->busy(a) == 0) {
            if (idle_refusal) { /* refused twice with nothing queued */
                return;
            }
            idle_refusal = true; /* the queue may have drained since the refusal: once more */
            continue;
        }
        if (_vplayer_stop_requested()) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int qel_vplayer_task(void)
{
    if (!s_vp.video || !s_vp.port) {
        return -1;
    }
    u16 kind = s_vp.info.cur_chunk_type;
    if (kind != AVI_CHUNK_VIDEO && kind != AVI_CHUNK_SOUND) {
        return 1;
    }
    u64 size = s_vp.chunk_size;
    if (size + 8 > QEL_VPLAYER_BUF_SIZE) { /* the chunk and the next head must fit the buffer */
        return -1;
    }
    if (!_vplayer_read(size + 8)) {
        return _vplayer_end_check();
    }
    if (kind == AVI_CHUNK_VIDEO && size != 0) {
        s_vp.video->ops->write(s_vp.video, s_vp.buf, (u32)size);
        if (s_vp.jpeg && _vplayer_show_frame((u32)size) != 0) {
            return -1;
        }
    } else if (kind == AVI_CHUNK_SOUND && s_vp.sound_open) {
        _vplayer_sound_write((u32)size);
    }
    return _avi_chunk_head(&s_vp.info, s_vp.buf + size, &s_vp.chunk_size) == 0 ? 0 : 1;
}

/* A failed seek leaves an empty buffer and a chunk size of 0. */
static void _vplayer_seek_fail(void)
{
    std::memset(s_vp.buf, 0, QEL_VPLAYER_BUF_SIZE);
    s_vp.info.cur_chunk_size = 0;
    s_vp.chunk_size = 0;
}

/* Go to the first video chunk at or after `offset` into the movie data, block by block. */
static void _vplayer_seek_byte(u32 offset, u32 base)
{
    if (!s_vp.port) {
        return;
    }
    u64 size = aplayer_port_size(s_vp.port);
    u64 from = (u64)offset + base + s_vp.info.movi_offset + s_chunk_base;
    if (offset >= size || from > UINT32_MAX || aplayer_port_seek(s_vp.port, (u32)from) != 0) {
        _vplayer_seek_fail();
        return;
    }
    while (aplayer_port_tell(s_vp.port) < size) {
        int n = aplayer_port_read(s_vp.port, s_vp.buf, QEL_VPLAYER_BUF_SIZE);
        if (n <= 0) {
            break;
        }
        u32 i = _avi_find_tag(s_vp.buf, (u32)n, s_vp.info.video_tag ? s_vp.info.video_tag : "\0\0\0\0");
        qel_avi_info_t probe = s_vp.info;
        u64 chunk = 0;
        if ((u64)i + 8 <= (u32)n && _avi_chunk_head(&probe, s_vp.buf + i, &chunk) == 0 && chunk != 0) {
            s_vp.info.cur_chunk_type = probe.cur_chunk_type;
            s_vp.info.cur_chunk_size = probe.cur_chunk_size;
            s_vp.chunk_size = chunk;
            aplayer_port_seek(s_vp.port, aplayer_port_tell(s_vp.port) - (u32)n + i + 8);
            return;
        }
    }
    _vplayer_seek_fail();
}

void qel_vplayer_seek(u32 seconds)
{
    if (!s_vp.video || !s_vp.port) {
        return;
    }
    u32 total = qel_vplayer_get_total_time();
    u32 size = aplayer_port_size(s_vp.port);
    if (total == 0 || seconds > total) {
        return;
    }
    if (seconds == 0) {
        _vplayer_seek_byte(0, 0);
        return;
    }
    u32 offset = (u32)((double)seconds * size / (total + 0.5));
    _vplayer_seek_byte(offset & ~1u, 0);
}

void qel_vplayer_set_area(i32 x, i32 y, u16 w, u16 h)
{
    if (s_vp.video) {
        drv_video_area_t area = {x, y, w, h};
        s_vp.video->ops->ioctl(s_vp.video, DRV_VIDEO_CMD_AREA, &area);
    }
}

void qel_vplayer_set_volume(u8 volume)
{
    if (!s_vp.video) {
        return;
    }
    if (s_vp.codec) {
        s_vp.codec->set_volume(volume);
    } else if (s_vp.audio) {
        s_vp.audio->ops->volume(s_vp.audio, DRV_AUDIO_VOL_SET, reinterpret_cast<void *>((intptr_t)volume));
    }
}

static u32 _vplayer_total(const qel_avi_info_t &info)
{
    return (u32)((u64)info.us_per_frame * info.total_frames / 1000 / 1000);
}

u32 qel_vplayer_get_total_time(void)
{
    return s_vp.port ? _vplayer_total(s_vp.info) : 0;
}

u32 qel_vplayer_get_cur_time(void)
{
    if (!s_vp.video || !s_vp.port) {
        return 0;
    }
    qel_avi_info_t copy = {};
    s_vp.video->ops->ioctl(s_vp.video, DRV_VIDEO_CMD_GET, &copy);
    double p = (double)aplayer_port_tell(s_vp.port) - copy.movi_offset;
    double s = (double)aplayer_port_size(s_vp.port) - copy.movi_offset;
    if (s <= 0 || p < 0) {
        return 0;
    }
    return (u32)(_vplayer_total(copy) * p / s) + 1;
}
