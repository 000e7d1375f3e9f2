/*
 * Builds sound and video test data in memory. WAV files, media heads and PCM patterns are written
 * byte by byte, while MP3 and AVI data come from ffmpeg, run through the shell on synthetic
 * sources. Both ffmpeg makers pass their parameters as a key to a per-process cache, which picks a
 * temporary path and runs the command only for a key it has not seen. A failed run gives empty
 * bytes, and these are cached like any other result.
 */
#include "support/media_writer.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <tuple>

namespace mediaw {

namespace {

// Overwrites in place without growing the buffer, so the caller must have sized it to hold `at` +
// 1.
void put16(bytes &b, size_t at, uint16_t v)
{
    b[at] = (uint8_t)v;
    b[at + 1] = (uint8_t)(v >> 8);
}

void put32(bytes &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++) {
        b[at + i] = (uint8_t)(v >> (8 * i));
    }
}

void put_tag(bytes &b, size_t at, const std::string &tag)
{
    // A tag shorter than four characters leaves the remaining bytes as they were, which is zero in
    // a fresh buffer.
    for (size_t i = 0; i < tag.size() && i < 4; i++) {
        b[at + i] = (uint8_t)tag[i];
    }
}

bytes read_all(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), {});
}

// What the command wrote to `out` (empty when it failed); the file is removed.
bytes ffmpeg_output(const char *cmd, const std::string &out)
{
    bytes b;
    // A nonzero exit status discards whatever was partly written, so callers need only test for
    // empty.
    if (std::system(cmd) == 0) {
        b = read_all(out);
    }
    std::remove(out.c_str());
    return b;
}

// The bytes make(temporary path ending in `ext`) gives, made once per key and process.
template <typename Key, typename Make> bytes made_once(const Key &key, const char *ext, Make make)
{
    static std::mutex mx;
    static std::map<Key, bytes> made;
    // Held while `make` runs, so a second thread asking for the same key waits and then finds the
    // entry.
    std::lock_guard<std::mutex> lk(mx);
    auto it = made.find(key);
    if (it == made.end()) {
        // The process id separates test programs running at once, and the map size numbers the
        // entries. Each maker has its own map, so the extension is what keeps the first MP3 and
        // the first AVI apart.
        const std::string out = std::filesystem::temp_directory_path() /
                                ("mediaw_" + std::to_string(getpid()) + "_" + std::to_string(made.size()) + ext);
        it = made.emplace(key, make(out)).first;
    }
    return it->second;
}

} // namespace

bytes wav(const wav_head &h, const bytes &data)
{
    const uint32_t data_at = h.data_at < 36 ? 36 : h.data_at;
    // Bits are rounded up to whole bytes: 2 channels of 16 bits give 4, and 12 bits would also
    // take 2 bytes per sample.
    const uint16_t align = h.block_align.value_or((uint16_t)(h.channels * ((h.bits + 7) / 8)));
    bytes b(data_at + 8, 0);
    put_tag(b, 0, "RIFF");
    put_tag(b, 8, h.wave_tag);
    put_tag(b, 12, "fmt ");
    put32(b, 16, 16);
    put16(b, 20, h.format);
    put16(b, 22, h.channels);
    put32(b, 24, h.rate);
    put32(b, 28, h.byte_rate.value_or(h.rate * align));
    put16(b, 32, align);
    put16(b, 34, h.bits);
    // The filler needs 8 bytes for its own head, hence 44. With `data_at` 100 its size is 56 and
    // it covers offsets 44 to 99.
    if (data_at >= 44) {
        put_tag(b, 36, "JUNK");
        put32(b, 40, data_at - 44);
    }
    put_tag(b, data_at, "data");
    put32(b, data_at + 4, h.data_size.value_or((uint32_t)data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (b.size() < h.min_size) {
        b.resize(h.min_size, 0);
    }
    // Written last because the size counts the samples and the padding: 4096 bytes behind a
    // 44-byte head store 4132. The "data" size above leaves the padding out.
    put32(b, 4, (uint32_t)(b.size() - 8));
    return b;
}

bytes pcm_ramp(size_t n, uint8_t seed)
{
    bytes b(n);
    for (size_t i = 0; i < n; i++) {
        // The modulus keeps values within 0 to 250, so the byte 0xFF that starts an MPEG sync
        // cannot occur.
        b[i] = (uint8_t)((seed + i * 7) % 251);
    }
    return b;
}

std::vector<int16_t> words_without_silence(const bytes &b)
{
    std::vector<int16_t> out;
    for (size_t i = 0; i + 1 < b.size(); i += 2) {
        const int16_t s = (int16_t)(b[i] | b[i + 1] << 8);
        if (s != 0) {
            out.push_back(s);
        }
    }
    return out;
}

bytes media_head(uint8_t dir, uint16_t w, uint16_t h, uint16_t seconds)
{
    bytes b(32, 0);
    b[5] = dir;
    put16(b, 6, w);
    put16(b, 8, h);
    put16(b, 10, seconds);
    return b;
}

bytes mp3(const mp3_params &s)
{
    // Every parameter that changes the output must be in the key, or two different requests would
    // share one result.
    const auto key = std::make_tuple(s.rate, s.channels, s.kbps, s.seconds, s.id3v2, s.info_frame, s.id3v1);
    return made_once(key, ".mp3", [&](const std::string &out) {
        char cmd[1024];
        std::snprintf(cmd, sizeof(cmd),
                      "%s -v error -nostdin -y -f lavfi -i sine=frequency=440:sample_rate=%u:duration=%g -ac %u "
                      "-c:a libmp3lame %s -id3v2_version %d -write_xing %d -fflags +bitexact "
                      "-map_metadata -1 %s '%s'",
                      HMISIM_FFMPEG, (unsigned)s.rate, s.seconds, (unsigned)s.channels,
                      s.kbps != 0 ? ("-b:a " + std::to_string(s.kbps) + "k").c_str() : "-q:a 4", s.id3v2 ? 3 : 0,
                      s.info_frame ? 1 : 0, s.id3v2 ? "-metadata artist=test" : "", out.c_str());
        bytes b = ffmpeg_output(cmd, out);
        // The tag is added only to a successful result, so that a failure stays empty.
        if (!b.empty() && s.id3v1) {
            bytes tag(128, 0);
            put_tag(tag, 0, "TAG");
            put_tag(tag, 3, "tone");
            b.insert(b.end(), tag.begin(), tag.end());
        }
        return b;
    });
}

bytes avi(const avi_params &s)
{
    const auto key =
        std::make_tuple(s.w, s.h, s.fps, s.seconds, s.pattern, s.q, s.hz, s.rate, s.channels, s.tone_seconds);
    return made_once(key, ".avi", [&](const std::string &out) {
        const double tone = s.tone_seconds > 0 ? s.tone_seconds : (double)s.seconds;
        char cmd[1024];
        // The first option after a bare source name needs '=', later ones ':'. "testsrc2" becomes
        // "testsrc2=size=...", and "color=c=red" becomes "color=c=red:size=...".
        std::snprintf(cmd, sizeof(cmd),
                      "%s -nostdin -v error -y -f lavfi -i %s%csize=%ux%u:rate=%u:duration=%u -f lavfi "
                      "-i sine=frequency=%u:sample_rate=%u:duration=%g -map 0:v -map 1:a -c:v mjpeg "
                      "-pix_fmt yuvj420p -q:v %u -c:a pcm_s16le -ac %u '%s'",
                      HMISIM_FFMPEG, s.pattern.c_str(), s.pattern.find('=') == std::string::npos ? '=' : ':',
                      (unsigned)s.w, (unsigned)s.h, (unsigned)s.fps, (unsigned)s.seconds, (unsigned)s.hz,
                      (unsigned)s.rate, tone, (unsigned)s.q, (unsigned)s.channels, out.c_str());
        return ffmpeg_output(cmd, out);
    });
}

bytes avi_clip(uint32_t w, uint32_t h, uint32_t fps, uint32_t seconds, const std::string &pattern, uint32_t hz)
{
    return avi({.w = w, .h = h, .fps = fps, .seconds = seconds, .pattern = pattern, .hz = hz});
}

bool put_file(const std::string &dir, const std::string &rel, const bytes &data)
{
    const std::filesystem::path p = std::filesystem::path(dir) / rel;
    std::error_code ec;
    // The error code overload does not throw; the result comes from the write that follows.
    std::filesystem::create_directories(p.parent_path(), ec);
    return pkgw::write_file(p.string(), data);
}

} // namespace mediaw
