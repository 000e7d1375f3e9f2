/**
 * @file media_avi.h
 * Test support: AVI files with MJPEG frames as the video player reads them.
 *
 *   aviw::movie s;                               // 32 x 16, 4 frames at 40000 us, PCM 22.05 kHz mono
 *   s.streams = aviw::order::sound_first;       // or video_first, video_only
 *   aviw::layout where;
 *   pkgw::bytes file = aviw::avi(s, &where);    // the AVI data; a source puts the 32-byte head before it
 *   aviw::put_tag(file, where.strf1, "XXXX");   // any header defect, at the offsets the layout gives
 *
 * The headers follow the RIFF layout: avih (its size chosen), the first stream list at 24 + 8 + avih size,
 * strh (its size chosen) and strf, the second list, an optional JUNK chunk, the movie list and an optional
 * index. The movie's chunks are made (a frame from the test JPEG fixture maker, then a sound chunk of the
 * next size of `sound_sizes`, per frame) or given one by one, with any identifier and odd sizes padded.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/pkg_writer.h"

namespace aviw {

using pkgw::bytes;

enum class order { video_first, sound_first, video_only };

/** One movie chunk: a 4-character identifier ("00dc", "01wb", "JUNK", ...) and its data. */
struct chunk {
    std::string id;
    bytes data;
};

struct movie {
    order streams = order::video_first;
    uint32_t w = 32, h = 16;
    uint32_t us_per_frame = 40000;
    uint32_t avih_frames = 0;  /**< avih's total frames; 0: the number of video chunks */
    uint32_t video_length = 0; /**< the video strh's length; 0: the number of video chunks */
    uint32_t rate = 22050;
    uint16_t channels = 1;
    uint16_t format = 1;
    uint32_t frames = 4;                             /**< made video chunks */
    std::vector<uint32_t> sound_sizes = {4000, 3528}; /**< made sound chunks, the last size repeated */
    std::vector<chunk> chunks;                       /**< given instead of the made ones when not empty */
    bool index = true;                               /**< an idx1 chunk after the movie list */
    uint32_t junk = 0;     /**< bytes of a JUNK chunk before the movie list (video only: 16 unless no_junk) */
    bool no_junk = false;  /**< video only: the movie list right after the stream list */
    uint32_t avih_size = 56;
    uint32_t strh_size = 56;
};

/** Offsets in the AVI data: avih, each stream list (A, B) and its strf (S, S'), the movi tag, the
 * first chunk head, and every movie chunk's head in order. */
struct layout {
    size_t avih = 0, list1 = 0, strf1 = 0, list2 = 0, strf2 = 0, movi = 0, first_chunk = 0;
    std::vector<size_t> chunks;
};

/** The AVI data of the movie. */
bytes avi(const movie &s, layout *where = nullptr);

/** The identifiers of the video and the sound chunks for a stream order ("00dc"/"01wb" or "01dc"/"00wb"). */
std::string video_tag(order o);
std::string sound_tag(order o);

/** A baseline 4:2:0 JPEG frame from the fixture maker; the same seed gives the same frame. */
bytes frame(uint32_t w, uint32_t h, unsigned seed);

/** Overwrite 4 characters or a little-endian u32 at `ofs`. */
void put_tag(bytes &b, size_t ofs, const char *tag);
void put32(bytes &b, size_t ofs, uint32_t v);

/** The 32-byte head a video source begins with (the players skip it), then the AVI data. */
bytes source(const bytes &avi_data);

/** A video file as the players open it: the media head (direction 0, the movie's size, `seconds`), then
 *  the movie's AVI data. */
bytes video_file(const movie &m, uint16_t seconds);

/**
 * A realistic AVI made by ffmpeg (mediaw::avi): w x h MJPEG of "testsrc2" at quality 5, `fps` for
 * `seconds`, with a tone as 16-bit PCM stereo at 44.1 kHz as long as the frames, interleaved; made once
 * per parameters and process; empty when ffmpeg failed.
 */
bytes ffmpeg_avi(uint32_t w, uint32_t h, uint32_t fps, uint32_t seconds);

} // namespace aviw

namespace aviw {

/**
 * An input port of type 1 over memory: every open gives a handle over the bytes last given to
 * mem_port_source (copied). Registered once; the first port of a type stays, so register it before
 * anything else registers type 1.
 */
int mem_port_register();
void mem_port_source(const uint8_t *data, size_t size);
/** Handles open now. */
int mem_port_open_handles();
/** The read position of the handle opened last (0 when none is open). */
uint32_t mem_port_position();

} // namespace aviw

struct qel_vplayer_jpeg_ops;

namespace aviw {

/** The JPEG decoder of a board whose video output takes pixels, over the picture-decoder registry (the
 * JPEG decoder registered as type 2). */
const qel_vplayer_jpeg_ops *registry_jpeg();

} // namespace aviw
