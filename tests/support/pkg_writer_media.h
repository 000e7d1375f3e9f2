/**
 * @file pkg_writer_media.h
 * Test support: records of the sound, video and animation widgets and the media they play.
 *
 *   p.sounds.push_back(pkgw::sound(3, wav_bytes, 20));             // a 12-byte head saying 20 s in front
 *   p.videos.push_back(pkgw::video(2, 32, 16, 10, aviw::avi(m)));  // the 32-byte media head, then the AVI
 *   p.gifs.push_back(pkgw::gif(1, 16, 8, {{.rgb = red}, {.rgb = blue, .delay = 40}}));
 *   w.push_back(pkgw::audio_record({.num = 3, .play = 1}));
 *
 * The record builders write the attribute tables' defaults unless told otherwise; a `path` and every event
 * code are text references. A frame's fields may each be given a value of its own, so that heads, JPEG
 * streams and alpha runs of every defect can be made.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/pkg_writer.h"

namespace pkgw {

/** The sound widget (type 10, 40 bytes). */
struct audio_rec {
    std::string name = "a0";
    uint8_t id = 1, opa = 255, touch = 1;
    std::string end_code = {};
    uint8_t from = 0;
    uint32_t num = 0;
    std::string path = {};  /**< from 1: the file name below "/QEL_HMI/AUDIO/" */
    uint16_t path_size = 0; /**< the path's capacity */
    uint8_t play = 0, loop = 0;
    uint16_t time = 0, atime = 0;
    bool global = false;
};
widget audio_record(const audio_rec &r);

/** The video widget (type 11, 60 bytes). */
struct video_rec {
    std::string name = "v0";
    uint8_t id = 1, opa = 255, touch = 1;
    int16_t x = 0, y = 0, w = 0, h = 0;
    std::string click_code = {}, press_code = {}, end_code = {};
    uint8_t from = 0;
    uint32_t num = 0;
    std::string path = {};
    uint16_t path_size = 0;
    uint8_t play = 0, loop = 0;
    uint16_t time = 0, atime = 0;
    bool global = false;
};
widget video_record(const video_rec &r);

/** The animation widget (type 35, 55 bytes). */
struct gif_rec {
    std::string name = "g0";
    uint8_t id = 1, opa = 255, touch = 1;
    int16_t x = 0, y = 0, w = 0, h = 0;
    uint8_t load_type = 0;
    uint16_t load_time = 200;
    uint8_t load_mode = 0;
    std::string click_code = {}, press_code = {}, end_code = {};
    uint16_t num = 0;
    uint8_t play = 0, loop = 0;
    uint16_t speed = 100;
    bool global = false;
};
widget gif_record(const gif_rec &r);

/** The 12-byte media head of a sound: bytes 10-11 the length in seconds. */
bytes sound_head(uint16_t seconds);
/** A sound resource: the data, with a 12-byte head in front when `seconds` is given. */
audio sound(int16_t id, const bytes &data, std::optional<uint16_t> seconds = std::nullopt);
/** A video resource of w x h: the 32-byte media head (direction 0, the size, `seconds`), then the AVI. */
res video(int16_t id, uint16_t w, uint16_t h, uint16_t seconds, const bytes &avi);

/** One frame of an animation; every head field may be given instead of the one made. */
struct gif_frame {
    bytes rgb = {};       /**< RGB888 of the animation's size (or of jpeg_w x jpeg_h) */
    bytes alpha = {};     /**< one value per pixel, made into runs; empty: no alpha */
    uint32_t delay = 100; /**< ms at speed 100 */
    uint8_t cont = 1;     /**< 0: the last frame */
    uint8_t type = 5;
    std::optional<uint8_t> has_alpha = std::nullopt;
    std::optional<uint32_t> color_len = std::nullopt;
    std::optional<uint32_t> alpha_len = std::nullopt;
    std::optional<bytes> color = std::nullopt; /**< colour data instead of the JPEG made from rgb */
    std::optional<bytes> runs = std::nullopt;  /**< alpha data instead of the runs made from alpha */
    uint16_t jpeg_w = 0, jpeg_h = 0;           /**< the JPEG's size; 0: the animation's */
};
/** The frame's 32-byte head, colour data and alpha data. */
bytes gif_frame_bytes(uint16_t w, uint16_t h, const gif_frame &f);
/** An animation resource of w x h: its frames in order, then `tail` (bytes that follow in the package). */
res gif(int16_t id, uint16_t w, uint16_t h, const std::vector<gif_frame> &frames, const bytes &tail = {});
/** w x h RGB888 pixels of one colour. */
bytes rgb_fill(uint16_t w, uint16_t h, uint8_t r, uint8_t g, uint8_t b);

} // namespace pkgw
