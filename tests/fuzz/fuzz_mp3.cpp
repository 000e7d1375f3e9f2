// MP3 sources: the frame adapter over every window of the input, then the audio player with the MP3
// decoder alone over an in-memory port (frames, silence, seeks, times), the pool given back.
#include "components/utilities/aplayer/mp3dec.h"
#include "fuzz/fuzz_audio_port.h"

static fake_audio *g_out;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    g_out = &fuzz_audio::setup(aplayer_dec_mp3_register);
    std::vector<pkgw::bytes> seeds;
    for (const mediaw::mp3_params &s : {mediaw::mp3_params{.seconds = 0.3},
                                      mediaw::mp3_params{.rate = 22050, .channels = 1, .kbps = 0, .seconds = 0.3,
                                                       .id3v2 = true, .info_frame = true},
                                      mediaw::mp3_params{.seconds = 0.2, .id3v1 = true}}) {
        pkgw::bytes m = mediaw::mp3(s);
        if (!m.empty()) {
            seeds.push_back(m);
            pkgw::bytes junk(300, 0);
            junk.insert(junk.end(), m.begin(), m.end());
            seeds.push_back(junk);
        }
    }
    fuzz_audio::seed_corpus(*argc, *argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The adapter alone: a frame never reaches past the window, nor its samples past one frame.
    static int16_t pcm[MP3DEC_MAX_SAMPLES_PER_FRAME * 2];
    mp3dec_t dec{};
    mp3dec_init(&dec);
    size_t at = 0;
    for (int frames = 0; at < size && frames < 64; frames++) {
        const int n = (int)std::min<size_t>(2304, size - at);
        const std::vector<uint8_t> window(data + at, data + at + n);
        mp3dec_frame_info_t fi{};
        const int samples = mp3dec_decode_frame(&dec, window.data(), n, pcm, &fi);
        if (fi.frame_bytes < 0 || fi.frame_bytes > n || samples < 0 || samples > MP3DEC_MAX_SAMPLES_PER_FRAME ||
            (samples > 0 && (fi.channels < 1 || fi.channels > 2))) {
            std::abort();
        }
        if (fi.frame_bytes == 0) {
            break;
        }
        at += (size_t)fi.frame_bytes;
    }
    fuzz_audio::run(data, size, *g_out);
    return 0;
}
