// The MP3 frame decoder: our own frame scanner in front of one libmpg123 handle in feed mode.
#include "components/utilities/aplayer/mp3dec.h"

#include <mpg123.h>

#include <cstring>
#include <mutex>

// A frame counts once this many following headers match it.
#define MP3DEC_CHAIN 10
#define MP3DEC_HEAD 4

namespace {

struct frame_head {
    int version; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int layer;   // 1..3
    int rate_index;
    int hz;
    int kbps;
    int channels;
    int bytes;
    int samples;
};

constexpr u16 k_kbps[2][3][15] = {
    {// MPEG-1: layers I, II, III
     {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {// MPEG-2 and 2.5
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
};

constexpr u32 k_hz[3] = {44100, 48000, 32000};

// The header at p, when it is one: sync, no reserved version, layer or rate, bit-rate index 1-14.
bool parse_head(const u8 *p, frame_head *h)
{
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) {
        return false;
    }
    const int version = (p[1] >> 3) & 3;
    const int layer_bits = (p[1] >> 1) & 3;
    const int br = p[2] >> 4;
    const int sr = (p[2] >> 2) & 3;
    if (version == 1 || layer_bits == 0 || br == 0 || br == 15 || sr == 3) {
        return false;
    }
    const bool mpeg1 = version == 3;
    h->version = version;
    h->layer = 4 - layer_bits;
    h->rate_index = sr;
    h->hz = (int)(k_hz[sr] >> (mpeg1 ? 0 : version == 2 ? 1 : 2));
    h->kbps = k_kbps[mpeg1 ? 0 : 1][h->layer - 1][br];
    h->channels = ((p[3] >> 6) == 3) ? 1 : 2;
    const int pad = (p[2] >> 1) & 1;
    if (h->layer == 1) {
        h->samples = 384;
        h->bytes = (12 * h->kbps * 1000 / h->hz + pad) * 4;
    } else if (h->layer == 2 || mpeg1) {
        h->samples = 1152;
        h->bytes = 144 * h->kbps * 1000 / h->hz + pad;
    } else {
        h->samples = 576;
        h->bytes = 72 * h->kbps * 1000 / h->hz + pad;
    }
    return true;
}

bool same_stream(const frame_head &a, const frame_head &b)
{
    return a.version == b.version && a.layer == b.layer && a.rate_index == b.rate_index;
}

// Whether the header at i starts a frame that counts (see the header comment).
bool frame_counts(const u8 *buf, int n, int i, const frame_head &first)
{
    if (i + first.bytes > n && !(i == 0 && first.bytes >= n)) {
        return false;
    }
    if (i == 0 && first.bytes + MP3DEC_HEAD > n) {
        return true; // the frame at the start reaches the window's end
    }
    int at = i;
    frame_head cur = first;
    for (int matches = 0; matches < MP3DEC_CHAIN; matches++) {
        const int next = at + cur.bytes;
        if (next + MP3DEC_HEAD > n) {
            return matches > 0;
        }
        frame_head h;
        if (!parse_head(buf + next, &h) || !same_stream(first, h)) {
            return false;
        }
        at = next;
        cur = h;
    }
    return true;
}

// The libmpg123 handle of the process, set up for one frame at a time.
mpg123_handle *s_mh;
std::once_flag s_mh_once;

void make_handle()
{
#if MPG123_API_VERSION < 46
    mpg123_init();
#endif
    mpg123_handle *mh = mpg123_new(nullptr, nullptr);
    if (mh == nullptr) {
        return;
    }
    // No gapless trimming, no resampling, no read-ahead past the bytes fed, the Info frame decoded as a frame.
    mpg123_param(mh, MPG123_FLAGS, MPG123_NO_READAHEAD | MPG123_QUIET | MPG123_IGNORE_INFOFRAME, 0);
    mpg123_format_none(mh);
    const long *rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; i++) {
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    if (mpg123_open_feed(mh) != MPG123_OK) {
        mpg123_delete(mh);
        return;
    }
    s_mh = mh;
}

// Feed one frame and collect what it decodes to; the number of bytes of PCM.
size_t decode_one(mpg123_handle *mh, const u8 *frame, int bytes, i16 *pcm, size_t cap)
{
    size_t total = 0;
    size_t done = 0;
    int r = mpg123_decode(mh, frame, (size_t)bytes, (unsigned char *)pcm, cap, &done);
    total += done;
    // A new format is announced first; the samples come with the next call.
    while ((r == MPG123_NEW_FORMAT || (r == MPG123_OK && done > 0)) && total < cap) {
        done = 0;
        r = mpg123_decode(mh, nullptr, 0, (unsigned char *)pcm + total, cap - total, &done);
        total += done;
    }
    return total;
}

} // namespace

void mp3dec_init(mp3dec_t *dec)
{
    std::call_once(s_mh_once, make_handle);
    if (s_mh != nullptr) {
        mpg123_close(s_mh);
        mpg123_open_feed(s_mh);
    }
    if (dec != nullptr) {
        dec->handle = s_mh;
    }
}

int mp3dec_decode_frame(mp3dec_t *dec, const u8 *mp3, int mp3_bytes, i16 *pcm, mp3dec_frame_info_t *info)
{
    mp3dec_frame_info_t none{};
    if (info == nullptr) {
        info = &none;
    }
    *info = mp3dec_frame_info_t{};
    if (mp3 == nullptr || mp3_bytes < MP3DEC_HEAD) {
        return 0;
    }
    int i = 0;
    frame_head h{};
    for (; i + MP3DEC_HEAD <= mp3_bytes; i++) {
        if (parse_head(mp3 + i, &h) && frame_counts(mp3, mp3_bytes, i, h)) {
            break;
        }
    }
    if (i + MP3DEC_HEAD > mp3_bytes) {
        // No frame: everything but a possible header start at the end was skipped.
        info->frame_bytes = i;
        return 0;
    }
    const int bytes = h.bytes < mp3_bytes - i ? h.bytes : mp3_bytes - i;
    info->frame_bytes = i + bytes;
    info->frame_offset = i;
    info->channels = h.channels;
    info->hz = h.hz;
    info->layer = h.layer;
    info->bitrate_kbps = h.kbps;
    if (pcm == nullptr) {
        return h.samples;
    }
    mpg123_handle *mh = dec != nullptr ? (mpg123_handle *)dec->handle : nullptr;
    if (mh == nullptr || bytes < h.bytes) {
        return 0;
    }
    const size_t want = (size_t)h.samples * (size_t)h.channels * sizeof(i16);
    const size_t got = decode_one(mh, mp3 + i, bytes, pcm, want);
    return got == want ? h.samples : 0;
}
