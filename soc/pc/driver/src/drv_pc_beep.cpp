// The beeper of the PC: the fixed tone file on an SDL audio device of its own.
#define LOG_TAG "pc_beep"

#include "soc/pc/driver/src/drv_pc_beep.h"

#include <SDL.h>

#include <cstring>
#include <mutex>

static void _pc_beep_on(drv_beep_t *b);
static void _pc_beep_off(drv_beep_t *b);
static void _pc_beep_set(drv_beep_t *b, u32 freq);

static constexpr drv_beep_ops_t s_pc_beep_ops = {_pc_beep_on, _pc_beep_off, _pc_beep_set};

// Process-wide: the device and the loaded tone outlive every board bring-up, so the tone is held by SDL
// rather than in the pool, whose figures each bring-up and tear-down must leave as they were.
static struct {
    std::mutex lock;
    SDL_AudioDeviceID dev;
    Uint8 *wav;
    Uint32 wav_len;
    bool sdl_audio;
    u32 beeps;
} s_pc_beep;

drv_beep_t *drv_pc_beep_init(drv_beep_t *b)
{
    if (b == nullptr) {
        return nullptr;
    }
    b->ops = &s_pc_beep_ops;
    return b;
}

u32 drv_pc_beep_device(void)
{
    std::lock_guard<std::mutex> guard(s_pc_beep.lock);
    return s_pc_beep.dev;
}

u32 drv_pc_beep_count(void)
{
    std::lock_guard<std::mutex> guard(s_pc_beep.lock);
    return s_pc_beep.beeps;
}

// SDL's file and null drivers open one output device at most; there the audio output keeps it and beeps
// are only counted.
static bool _pc_beep_single_output(void)
{
    const char *drv = SDL_GetCurrentAudioDriver();
    return drv != nullptr && (std::strcmp(drv, "dummy") == 0 || std::strcmp(drv, "disk") == 0);
}

// Open the beeper's device with the tone's own format, once. A missing or unreadable file is not reported;
// the next beep tries again.
static bool _pc_beep_ready(void)
{
    if (s_pc_beep.dev != 0) {
        return true;
    }
    if (!s_pc_beep.sdl_audio) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return false;
        }
        s_pc_beep.sdl_audio = true;
    }
    if (_pc_beep_single_output()) {
        return false;
    }
    SDL_AudioSpec spec;
    Uint8 *buf = nullptr;
    Uint32 len = 0;
    if (SDL_LoadWAV(PC_BEEP_FILE, &spec, &buf, &len) == nullptr) {
        return false;
    }
    spec.callback = nullptr;
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
    if (dev == 0) {
        SDL_FreeWAV(buf);
        return false;
    }
    s_pc_beep.dev = dev;
    s_pc_beep.wav = buf;
    s_pc_beep.wav_len = len;
    return true;
}

static void _pc_beep_on(drv_beep_t *)
{
    std::lock_guard<std::mutex> guard(s_pc_beep.lock);
    s_pc_beep.beeps++;
    if (!_pc_beep_ready()) {
        return;
    }
    SDL_ClearQueuedAudio(s_pc_beep.dev);
    SDL_QueueAudio(s_pc_beep.dev, s_pc_beep.wav, s_pc_beep.wav_len);
    SDL_PauseAudioDevice(s_pc_beep.dev, 0);
}

static void _pc_beep_off(drv_beep_t *) {}

static void _pc_beep_set(drv_beep_t *, u32) {}
