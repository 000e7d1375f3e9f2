/**
 * @file media_writer.h
 * Test support: sound and video media made at test time.
 *
 *   mediaw::wav_head h;                          // 16-bit stereo 44.1 kHz, "data" at 36
 *   h.data_at = 100;                             // a filler chunk in front of "data"
 *   pkgw::bytes w = mediaw::wav(h, mediaw::pcm_ramp(4096));
 *   pkgw::bytes m = mediaw::mp3({.rate = 22050, .channels = 1});   // through ffmpeg
 *   pkgw::bytes v = mediaw::media_head(0, 800, 480, 10);            // the 32-byte head of a video
 *   pkgw::bytes a = mediaw::avi({.w = 64, .h = 32, .pattern = "smptebars"});  // through ffmpeg
 *
 * A WAV head is written as the player reads it: "RIFF", size, the "WAVE" tag, "fmt " with its 16 bytes at
 * offsets 12-35, a filler chunk up to `data_at`, then "data", its size and the samples. Every field may be
 * given a value of its own, so heads of any layout and every defect can be made.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/pkg_writer.h"

namespace mediaw {

using pkgw::bytes;

struct wav_head {
    uint16_t format = 1;
    uint16_t channels = 2;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    std::optional<uint16_t> block_align = std::nullopt; /**< default channels x bytes per sample */
    std::optional<uint32_t> byte_rate = std::nullopt;  /**< default rate x block alignment */
    uint32_t data_at = 36;               /**< where the "data" tag goes (at least 36) */
    std::optional<uint32_t> data_size = std::nullopt;  /**< stored instead of the real length */
    std::string wave_tag = "WAVE";
    size_t min_size = 0; /**< zero bytes appended up to this file size */
};

/** A WAV file of that head around `data`. */
bytes wav(const wav_head &h, const bytes &data);

/** `n` bytes of a pattern in which every byte position differs from its neighbours (no MPEG sync). */
bytes pcm_ramp(size_t n, uint8_t seed = 1);

/** The 16-bit little-endian samples of raw sound bytes, the zero ones left out (an output's silence). */
std::vector<int16_t> words_without_silence(const bytes &b);

/** The 32-byte head of a video: byte 5 the direction, 6-7 width, 8-9 height, 10-11 seconds. */
bytes media_head(uint8_t dir, uint16_t w, uint16_t h, uint16_t seconds);

struct mp3_params {
    uint32_t rate = 44100;
    uint16_t channels = 2;
    uint32_t kbps = 128;   /**< constant bit rate; 0 chooses variable bit rate */
    double seconds = 1.0;  /**< of a 440 Hz tone */
    bool id3v2 = false;    /**< a leading ID3v2 tag */
    bool info_frame = false;
    bool id3v1 = false;    /**< a trailing 128-byte ID3v1 tag */
};

/** An MP3 made by ffmpeg with its MP3 encoder; empty when ffmpeg failed. Made once per parameter set and process. */
bytes mp3(const mp3_params &s);

/** What ffmpeg makes an AVI of: w x h MJPEG frames of a lavfi source (`pattern`: "testsrc2", "smptebars",
 *  "color=c=red") at `fps` for `seconds` at MJPEG quality `q` (2 best .. 31), and a `hz` tone as 16-bit
 *  PCM of `rate` and `channels` lasting `tone_seconds` (0: as long as the frames). */
struct avi_params {
    uint32_t w = 32, h = 16, fps = 10, seconds = 1;
    std::string pattern = "testsrc2";
    uint32_t q = 20;
    uint32_t hz = 440, rate = 8000;
    uint16_t channels = 1;
    double tone_seconds = 0.25;
};

/** An AVI made by ffmpeg; empty when ffmpeg failed. Made once per parameter set and process. */
bytes avi(const avi_params &s);

/** A small AVI: w x h frames of `pattern` at quality 20, a quarter second of a `hz` tone, 8 kHz mono. */
bytes avi_clip(uint32_t w, uint32_t h, uint32_t fps, uint32_t seconds, const std::string &pattern, uint32_t hz);

/** Write bytes to a file below `dir`, making the folders; false on failure. */
bool put_file(const std::string &dir, const std::string &rel, const bytes &data);

} // namespace mediaw
