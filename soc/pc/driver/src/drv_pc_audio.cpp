// The PCM audio output of the PC on SDL's queued audio.
#define LOG_TAG "pc_audio"

#include "soc/pc/driver/src/drv_pc_audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "components/utilities/mem/qel_mem.h"
#include "log/elog.h"

// Plays PCM by pushing it into SDL's queue instead of serving a callback. Open takes a reference
// on SDL's audio subsystem, the SET ioctl opens a device and allocates a mix buffer of one write's
// size, and start lets it play. Each write scales its samples by the volume into that buffer and
// queues them. The queue length is the only pacing: write refuses while it is full, and busy tells
// when it has drained. Close gives back the device, the buffer and the subsystem reference.
static int _pc_open(drv_audio_t *d);
static int _pc_ioctl(drv_audio_t *d, int cmd, drv_audio_param_t *p);
static int _pc_start(drv_audio_t *d);
static int _pc_close(drv_audio_t *d);
static int _pc_write(drv_audio_t *d, const void *pcm, int reserved, u32 len);
static int _pc_volume(drv_audio_t *d, int cmd, void *arg);
static int _pc_busy(drv_audio_t *d);

static void _pc_release_output(drv_audio_t *d);

// The volume is set from any thread while the player's task mixes.
static i32 _pc_volume_get(drv_audio_t *d)
{
    return std::atomic_ref<i32>(d->volume).load();
}

static constexpr drv_audio_ops_t s_pc_audio_ops = {_pc_open,  _pc_ioctl,  _pc_start, _pc_close,
                                                   _pc_write, _pc_volume, _pc_busy};

drv_audio_t *drv_pc_audio_init(drv_audio_t *d)
{
    if (d == nullptr) {
        return nullptr;
    }
    // A record brought up again may still hold an output that was never closed.
    if (d->ops == &s_pc_audio_ops) {
        _pc_close(d);
    }
    // Must come after the close, which needs the device id and the subsystem flag that this wipes.
    std::memset(d, 0, sizeof(*d));
    d->ops = &s_pc_audio_ops;
    d->volume = PC_AUDIO_VOLUME_INIT;
    return d;
}

static int _pc_open(drv_audio_t *d)
{
    if (d == nullptr) {
        return -1;
    }
    // The flag holds repeated opens to one subsystem reference, matching the single
    // SDL_QuitSubSystem in _pc_close.
    if (!d->sdl_audio) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log_e("SDL audio init error: %s", SDL_GetError());
            return -1;
        }
        d->sdl_audio = 1;
    }
    return 0;
}

// Close the SDL device and drop the mix buffer; the subsystem reference stays.
static void _pc_release_output(drv_audio_t *d)
{
    if (d->sdl_dev != 0) {
        SDL_PauseAudioDevice(d->sdl_dev, 1);
        SDL_CloseAudioDevice(d->sdl_dev);
        d->sdl_dev = 0;
    }
    if (d->mix_buf != nullptr) {
        qel_free(d->mix_buf, __FILE__, __LINE__);
        d->mix_buf = nullptr;
    }
}

static int _pc_set_and_open(drv_audio_t *d, const drv_audio_param_t *p)
{
    _pc_release_output(d);
    d->param = *p;
    SDL_AudioSpec spec;
    std::memset(&spec, 0, sizeof(spec));
    spec.freq = (int)p->sample_rate;
    // 24-bit samples are taken as 32-bit words; a width other than 24 or 32 is played as 16-bit.
    spec.format = (p->bits == 24 || p->bits == 32) ? AUDIO_S32LSB : AUDIO_S16LSB;
    spec.channels = (Uint8)p->channels;
    spec.silence = 0;
    spec.samples = (Uint16)(p->buffer_size & 0xFFFF);
    spec.callback = nullptr; // fed by queueing
    d->spec = spec;
    // No obtained audio format: SDL converts to whatever the hardware needs, so the opened format is the
    // requested one.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &d->spec, nullptr, 0);
    if (dev == 0) {
        log_e("SDL_OpenAudio error:  %d %s", -1, SDL_GetError());
        return -1;
    }
    d->sdl_dev = dev;
    d->mix_buf = qel_malloc(p->buffer_size);
    if (d->mix_buf == nullptr) {
        log_e("audio mix buffer malloc error! size=%u", (unsigned)p->buffer_size);
        // Write needs both the device and the buffer, so a failed allocation closes the device
        // again.
        _pc_release_output(d);
        return -1;
    }
    return 0;
}

static int _pc_ioctl(drv_audio_t *d, int cmd, drv_audio_param_t *p)
{
    if (d == nullptr || p == nullptr) {
        return -1;
    }
    switch (cmd) {
        case DRV_AUDIO_CMD_SET:
            return _pc_set_and_open(d, p);
        case DRV_AUDIO_CMD_GET:
            *p = d->param;
            return 0;
        default:
            return -1;
    }
}

static int _pc_start(drv_audio_t *d)
{
    if (d != nullptr && d->sdl_dev != 0) {
        // SDL opens a device paused, so sound queued earlier is first heard from here on.
        SDL_PauseAudioDevice(d->sdl_dev, 0);
    }
    return 0;
}

static int _pc_close(drv_audio_t *d)
{
    if (d == nullptr) {
        return -1;
    }
    _pc_release_output(d);
    if (d->sdl_audio) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        d->sdl_audio = 0;
    }
    return 0;
}

static int _pc_write(drv_audio_t *d, const void *pcm, int, u32 len)
{
    if (d == nullptr || pcm == nullptr || d->mix_buf == nullptr || d->sdl_dev == 0) {
        return -1;
    }
    const u32 size = d->param.buffer_size;
    // With a buffer_size of 4096 the limit is 24576 bytes: a write at 24575 queued bytes still
    // goes in, one at 24576 is refused. The product is 64-bit so that a large buffer size cannot
    // wrap it.
    if ((uint64_t)SDL_GetQueuedAudioSize(d->sdl_dev) >= (uint64_t)PC_AUDIO_QUEUE_BUFFERS * size) {
        return -1;
    }
    // Bytes beyond one buffer are dropped; the players never pass more.
    const u32 n = std::min(len, size);
    // SDL mixes by adding to the destination, so it is silenced first and ends up holding just the
    // scaled samples.
    std::memset(d->mix_buf, 0, size);
    SDL_MixAudioFormat((Uint8 *)d->mix_buf, (const Uint8 *)pcm, d->spec.format, n, _pc_volume_get(d));
    // SDL copies the queued bytes, which lets the next write reuse the mix buffer at once.
    return SDL_QueueAudio(d->sdl_dev, d->mix_buf, n) == 0 ? 0 : -1;
}

static int _pc_volume(drv_audio_t *d, int cmd, void *arg)
{
    if (d == nullptr) {
        return -1;
    }
    switch (cmd) {
        case DRV_AUDIO_VOL_SET: {
            // SET carries the percentage in the pointer value itself, while GET treats arg as the
            // address of an int.
            const int pct = std::clamp((int)(intptr_t)arg, 0, 100);
            // 50 percent is stored as 50 * 128 / 100 = 64 and reads back as 50. Both conversions
            // round down, so 33 is stored as 42 and reads back as 32.
            std::atomic_ref<i32>(d->volume).store(pct * SDL_MIX_MAXVOLUME / 100);
            return 0;
        }
        case DRV_AUDIO_VOL_GET:
            if (arg == nullptr) {
                return -1;
            }
            *(int *)arg = (int)(_pc_volume_get(d) * 100 >> 7);
            return 0;
        default:
            return -1;
    }
}

static int _pc_busy(drv_audio_t *d)
{
    if (d == nullptr) {
        return -1;
    }
    return (d->sdl_dev != 0 && SDL_GetQueuedAudioSize(d->sdl_dev) > 0) ? -1 : 0;
}
