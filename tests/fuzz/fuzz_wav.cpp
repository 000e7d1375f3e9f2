// WAV sources through the audio player with the WAV decoder alone: head parsing, reads, seeks and times
// over an in-memory port, every write within the buffer the head sized, the pool given back.
#include "fuzz/fuzz_audio_port.h"

static fake_audio *g_out;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    g_out = &fuzz_audio::setup(aplayer_dec_wav_register);
    using mediaw::wav;
    const pkgw::bytes pcm = mediaw::pcm_ramp(3000);
    fuzz_audio::seed_corpus(*argc, *argv,
                            {wav({}, pcm), wav({.data_at = 1016}, {}), wav({.channels = 1, .bits = 8}, pcm),
                             wav({.bits = 24, .data_at = 300}, pcm), wav({.byte_rate = 0}, pcm),
                             wav({.channels = 1, .rate = 5, .bits = 16, .byte_rate = 9, .min_size = 1100}, pcm)});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_audio::run(data, size, *g_out);
    return 0;
}
