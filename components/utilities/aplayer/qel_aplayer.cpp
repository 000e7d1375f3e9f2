// The audio player and the input-port registry.
#include "components/utilities/aplayer/qel_aplayer.h"

#include <atomic>
#include <cstring>

#include "components/utilities/aplayer/aplayer_dec.h"
#include "components/utilities/aplayer/aplayer_port_fs.h"
#include "components/utilities/mem/qel_mem.h"

// Plays one source at a time. A start opens an input port, has the decoder registry pick a decoder
// and sets up codec, PCM buffer and output; repeated process calls then move PCM from decoder to
// output until the data has ended and the output has drained. The player's state is one static
// record without a lock, so start, stop, process and seek must not overlap, and init comes before
// them all. The port registry at the end sends each handle operation to the port whose type the
// handle carries.
#define CODEC_FORMAT 2

static struct {
    // Set at the bring-up, read by the volume operations from any thread.
    std::atomic<drv_audio_t *> dev;
    const drv_codec_ops_t *codec;
    void *port;
    aplayer_dec_t *dec;
    u8 *pcm;
    u32 pcm_len;
    i32 pending; // bytes decoded into the buffer and not yet accepted by the output
    bool dev_open;
    bool codec_on;
} s_aplayer;

static struct {
    aplayer_port_t *head;
} s_ports;

static void _aplayer_release(void);

static void _aplayer_free_pcm(void)
{
    if (s_aplayer.pcm != nullptr) {
        qel_free(s_aplayer.pcm, __FILE__, __LINE__);
        s_aplayer.pcm = nullptr;
    }
}

// Call it with nothing playing: the old pointers are overwritten, not released. Emptying the
// decoder list first lets a repeated init succeed, because a node still listed would be refused.
// The file port needs no such step, as registering a known type returns 0.
int qel_aplayer_init(drv_audio_t *dev, const drv_codec_ops_t *codec)
{
    if (dev == nullptr) {
        return -1;
    }
    s_aplayer.dev.store(dev);
    s_aplayer.codec = codec;
    s_aplayer.port = nullptr;
    s_aplayer.dec = nullptr;
    s_aplayer.pcm = nullptr;
    s_aplayer.pcm_len = 0;
    s_aplayer.pending = 0;
    s_aplayer.dev_open = false;
    s_aplayer.codec_on = false;
    if (aplayer_port_fs_register() != 0) {
        return -1;
    }
    aplayer_dec_init();
    if (aplayer_dec_wav_register() != 0) {
        return -2;
    }
    if (aplayer_dec_mp3_register() != 0) {
        return -3;
    }
    return 0;
}

static int _codec_bits(u16 bits)
{
    switch (bits) {
        case 8:
        case 10:
        case 16:
        case 20:
        case 24:
        case 32:
            return bits;
        default:
            return -1;
    }
}

static void _param_from_info(const aplayer_info_t *info, drv_audio_param_t *p)
{
    p->sample_rate = info->sample_rate;
    p->channels = info->channels;
    p->bits = info->bits;
    p->buffer_size = info->buffer_size;
    p->data_offset = info->data_offset;
    p->data_size = info->data_size;
    p->duration = info->duration;
}

// Steps after the decoder is chosen: codec, PCM buffer, output, start position.
static int _aplayer_start_output(drv_audio_t *dev, const aplayer_info_t *info)
{
    const drv_codec_ops_t *codec = s_aplayer.codec;
    if (codec != nullptr) {
        const int bits = _codec_bits(info->bits);
        if (bits < 0) {
            return -4;
        }
        const drv_codec_cfg_t cfg = {(u8)bits, CODEC_FORMAT};
        codec->configure(&cfg);
        codec->start();
        // This flag and dev_open go up as soon as their step is done, so after a later failure
        // _aplayer_release undoes just what was reached.
        s_aplayer.codec_on = true;
    }
    _aplayer_free_pcm();
    s_aplayer.pcm = (u8 *)qel_malloc(info->buffer_size);
    if (s_aplayer.pcm == nullptr) {
        return -5;
    }
    std::memset(s_aplayer.pcm, 0, info->buffer_size);
    s_aplayer.pcm_len = info->buffer_size;
    if (dev->ops->open(dev) != 0) {
        return -6;
    }
    s_aplayer.dev_open = true;
    // The output keeps these values; seek and the time queries read them back through
    // _aplayer_param.
    drv_audio_param_t p{};
    _param_from_info(info, &p);
    if (dev->ops->ioctl(dev, DRV_AUDIO_CMD_SET, &p) != 0) {
        return -7;
    }
    // Recognising the source moved its read position, by 1024 bytes for a WAV, so it is put back
    // to the data before the output starts.
    if (s_aplayer.dec->ops->seek(s_aplayer.dec, s_aplayer.port, info->data_offset) != 0) {
        return -8;
    }
    if (dev->ops->start(dev) != 0) {
        return -7;
    }
    return 0;
}

// Returns 0 or the step that failed: -1 no device or source, -2 no decoder accepts it, -3 info, -4
// sample width, -5 memory, -6 opening the output, -7 its parameters or start, -8 the seek to the
// data.
int qel_aplayer_start(u8 type, const char *path)
{
    drv_audio_t *dev = s_aplayer.dev.load();
    if (dev == nullptr || dev->ops == nullptr) {
        return -1;
    }
    // A start while started lets go of the earlier source first: its port would be lost otherwise.
    _aplayer_release();
    s_aplayer.port = aplayer_port_open(type, path, APLAYER_PORT_MODE_AUDIO);
    if (s_aplayer.port == nullptr) {
        return -1;
    }
    int r = 0;
    // The probe throws its own record away, so info runs a second time to fill this one.
    aplayer_info_t info{};
    s_aplayer.dec = aplayer_dec_probe(s_aplayer.port);
    if (s_aplayer.dec == nullptr) {
        r = -2;
    } else if (s_aplayer.dec->ops->info(s_aplayer.dec, s_aplayer.port, &info) != 0) {
        r = -3;
    } else {
        r = _aplayer_start_output(dev, &info);
    }
    if (r != 0) {
        _aplayer_release();
    }
    return r;
}

// Everything a start acquired, in reverse: output, codec, PCM buffer, port.
static void _aplayer_release(void)
{
    drv_audio_t *dev = s_aplayer.dev.load();
    if (s_aplayer.dev_open && dev != nullptr) {
        dev->ops->close(dev);
    }
    s_aplayer.dev_open = false;
    if (s_aplayer.codec_on && s_aplayer.codec != nullptr) {
        s_aplayer.codec->stop();
    }
    s_aplayer.codec_on = false;
    _aplayer_free_pcm();
    // With no port open this passes null and gets -1 back. Together with the cleared fields that
    // allows a release when nothing is started, which start and stop rely on.
    aplayer_port_close(s_aplayer.port);
    s_aplayer.port = nullptr;
    s_aplayer.dec = nullptr;
    s_aplayer.pcm_len = 0;
    s_aplayer.pending = 0;
}

int qel_aplayer_stop(void)
{
    _aplayer_release();
    return 0;
}

// One step of playback: 0 while playing, 1 when finished, -1 when not started. Finishing releases
// nothing; that takes a stop or the next start.
int qel_aplayer_process(void)
{
    drv_audio_t *dev = s_aplayer.dev.load();
    if (s_aplayer.dec == nullptr || dev == nullptr) {
        return -1;
    }
    if (s_aplayer.pending == 0) {
        s_aplayer.pending = s_aplayer.dec->ops->read(s_aplayer.dec, s_aplayer.port, s_aplayer.pcm, s_aplayer.pcm_len);
    }
    if (s_aplayer.pending > 0) {
        // A refused write leaves pending as it is, so the next call offers the same bytes again
        // instead of decoding over them.
        if (dev->ops->write(dev, s_aplayer.pcm, 0, (u32)s_aplayer.pending) == 0) {
            s_aplayer.pending = 0;
        }
        return 0;
    }
    // Nothing more decoded (end of data or a read error): done once the output has drained.
    s_aplayer.pending = 0;
    return dev->ops->busy(dev) == 0 ? 1 : 0;
}

// The output's copy of the parameters; false when not started.
static bool _aplayer_param(drv_audio_param_t *p)
{
    drv_audio_t *dev = s_aplayer.dev.load();
    return s_aplayer.dec != nullptr && dev != nullptr && dev->ops->ioctl(dev, DRV_AUDIO_CMD_GET, p) == 0;
}

int qel_aplayer_seek(u32 seconds)
{
    drv_audio_param_t p{};
    if (!_aplayer_param(&p) || seconds > p.duration) {
        return -1;
    }
    // With 100010 bytes over 10 s, second 3 gives 10001 x 3 = 30003. For 16-bit stereo align is 4,
    // so this is cut to 30000, and a data offset of 44 makes the position 30044.
    u64 ofs = p.duration == 0 ? 0 : (u64)(p.data_size / p.duration) * seconds;
    // Whole sample frames only: channels x bytes per sample.
    const u32 align = (u32)p.channels * ((p.bits + 7u) / 8u);
    // Also keeps out align 0, which would divide by zero.
    if (align > 1) {
        ofs -= ofs % align;
    }
    const u64 pos = p.data_offset + ofs;
    if (pos > UINT32_MAX) {
        return -1;
    }
    return s_aplayer.dec->ops->seek(s_aplayer.dec, s_aplayer.port, (u32)pos);
}

int qel_aplayer_set_volume(u8 volume)
{
    drv_audio_t *dev = s_aplayer.dev.load();
    if (s_aplayer.codec != nullptr) {
        return s_aplayer.codec->set_volume(volume);
    }
    if (dev == nullptr || dev->ops == nullptr) {
        return -1;
    }
    // Set carries the value in the pointer argument itself, while get passes the address of an int
    // to fill.
    return dev->ops->volume(dev, DRV_AUDIO_VOL_SET, (void *)(intptr_t)volume);
}

int qel_aplayer_get_volume(void)
{
    drv_audio_t *dev = s_aplayer.dev.load();
    int v = 0;
    if (dev == nullptr || dev->ops == nullptr || dev->ops->volume(dev, DRV_AUDIO_VOL_GET, &v) != 0) {
        return 0;
    }
    return v;
}

u32 qel_aplayer_get_total_time(void)
{
    drv_audio_param_t p{};
    return _aplayer_param(&p) ? p.duration : 0;
}

u32 qel_aplayer_get_cur_time(void)
{
    drv_audio_param_t p{};
    if (!_aplayer_param(&p)) {
        return 0;
    }
    // Signed, so that a position still inside the head comes out negative and is answered with 0.
    // It counts what was read from the source, which runs ahead of what has been heard.
    const i64 pos = (i64)aplayer_port_tell(s_aplayer.port) - p.data_offset;
    const i64 size = (i64)aplayer_port_size(s_aplayer.port) - p.data_offset;
    if (size <= 0 || pos <= 0) {
        return 0;
    }
    // The duration is in whole seconds, hence the added half: for 10 s the middle gives 5.25,
    // returned as 5, and the end gives 10.5, returned as 10.
    return (u32)((p.duration + 0.5) * (double)pos / (double)size);
}

// ---- the input-port registry

int aplayer_port_register(aplayer_port_t *port)
{
    if (port == nullptr || port->type >= APLAYER_PORT_TYPES) {
        return -1;
    }
    // The first port of a type stays and a later one is dropped with 0. This also keeps a node
    // registered twice from being linked to itself.
    for (const aplayer_port_t *p = s_ports.head; p != nullptr; p = p->next) {
        if (p->type == port->type) {
            return 0;
        }
    }
    port->next = s_ports.head;
    s_ports.head = port;
    return 0;
}

static const aplayer_port_ops_t *_port_ops(u8 type)
{
    for (const aplayer_port_t *p = s_ports.head; p != nullptr; p = p->next) {
        if (p->type == type) {
            return p->ops;
        }
    }
    return nullptr;
}

// Reads the type out of the handle, so each port's open must return an aplayer_port_handle_t with
// its type set.
static const aplayer_port_ops_t *_handle_ops(void *handle)
{
    return handle != nullptr ? _port_ops(((aplayer_port_handle_t *)handle)->type) : nullptr;
}

void *aplayer_port_open(u8 type, const char *path, u8 mode)
{
    const aplayer_port_ops_t *ops = _port_ops(type);
    return ops != nullptr ? ops->open(type, path, mode) : nullptr;
}

int aplayer_port_close(void *handle)
{
    const aplayer_port_ops_t *ops = _handle_ops(handle);
    return ops != nullptr ? ops->close(handle) : -1;
}

int aplayer_port_read(void *handle, void *buf, u32 len)
{
    const aplayer_port_ops_t *ops = _handle_ops(handle);
    return (ops != nullptr && buf != nullptr) ? ops->read(handle, buf, len) : -1;
}

int aplayer_port_seek(void *handle, u32 pos)
{
    const aplayer_port_ops_t *ops = _handle_ops(handle);
    return ops != nullptr ? ops->seek(handle, pos) : -1;
}

u32 aplayer_port_tell(void *handle)
{
    const aplayer_port_ops_t *ops = _handle_ops(handle);
    return ops != nullptr ? ops->tell(handle) : 0;
}

u32 aplayer_port_size(void *handle)
{
    const aplayer_port_ops_t *ops = _handle_ops(handle);
    return ops != nullptr ? ops->size(handle) : 0;
}
