// Test support: media widget records and media payloads.
#include "support/pkg_writer_media.h"

#include "support/media_writer.h"

namespace pkgw {

namespace {

// Keeps only the low 16 bits of v, which lets put32le pass its whole value. The target bytes must
// already exist: at() throws std::out_of_range and never grows the buffer.
void put16le(bytes &b, size_t at, uint32_t v)
{
    b.at(at) = (uint8_t)v;
    b.at(at + 1) = (uint8_t)(v >> 8);
}

// Two little-endian halves, low one first: 0x12345678 is stored as 78 56 34 12.
void put32le(bytes &b, size_t at, uint32_t v)
{
    put16le(b, at, v);
    put16le(b, at + 2, v >> 16);
}

// The source field: a resource id, or a file name with its capacity.
void media_src(record &b, size_t at, uint8_t from, uint32_t num, const std::string &path, uint16_t size)
{
    // Only 1 selects the path; every other value, even an undefined one, stores num. The callers
    // keep eight bytes for this field, of which a number fills the first four.
    if (from == 1) {
        b.text(at, path, size);
    } else {
        b.put32(at, num);
    }
}

} // namespace

widget audio_record(const audio_rec &r)
{
    // This record has no coordinates, so its own fields start at 19, straight after the base
    // group, where the video and animation records start theirs at 27.
    record b(10, 40, r.global);
    b.name(r.name).base(r.id, r.opa, r.touch);
    b.code(19, r.end_code).put8(25, r.from);
    media_src(b, 26, r.from, r.num, r.path, r.path_size);
    b.put8(34, r.play).put8(35, r.loop).put16(36, r.time).put16(38, r.atime);
    return b;
}

widget video_record(const video_rec &r)
{
    record b(11, 60, r.global);
    b.name(r.name).base(r.id, r.opa, r.touch).coord(r.x, r.y, r.w, r.h);
    b.code(27, r.click_code).code(33, r.press_code).code(39, r.end_code).put8(45, r.from);
    media_src(b, 46, r.from, r.num, r.path, r.path_size);
    b.put8(54, r.play).put8(55, r.loop).put16(56, r.time).put16(58, r.atime);
    return b;
}

widget gif_record(const gif_rec &r)
{
    record b(35, 55, r.global);
    b.name(r.name).base(r.id, r.opa, r.touch).coord(r.x, r.y, r.w, r.h);
    b.put8(27, r.load_type).put16(28, r.load_time).put8(30, r.load_mode);
    b.code(31, r.click_code).code(37, r.press_code).code(43, r.end_code);
    b.put16(49, r.num).put8(51, r.play).put8(52, r.loop).put16(53, r.speed);
    return b;
}

// Bytes 0 to 9 stay zero; the length fills the last two, so 20 s ends the head with 14 00.
bytes sound_head(uint16_t seconds)
{
    bytes h(12, 0);
    put16le(h, 10, seconds);
    return h;
}

audio sound(int16_t id, const bytes &data, std::optional<uint16_t> seconds)
{
    // Presence decides, not the value: a given length of 0 still puts a head in front, while
    // nullopt leaves the data bare.
    bytes out = seconds ? sound_head(*seconds) : bytes{};
    out.insert(out.end(), data.begin(), data.end());
    return {.id = id, .type = 0, .data = out};
}

res video(int16_t id, uint16_t w, uint16_t h, uint16_t seconds, const bytes &avi)
{
    bytes out = mediaw::media_head(0, w, h, seconds);
    out.insert(out.end(), avi.begin(), avi.end());
    return {.id = id, .type = 0, .width = w, .height = h, .data = out};
}

bytes gif_frame_bytes(uint16_t w, uint16_t h, const gif_frame &f)
{
    const int jw = f.jpeg_w != 0 ? f.jpeg_w : w;
    const int jh = f.jpeg_h != 0 ? f.jpeg_h : h;
    // Given colour data is used as it is and the encoder is not called, so rgb may then stay
    // empty.
    const bytes color = f.color ? *f.color : jpeg_encode(jw, jh, f.rgb);
    const bytes runs = f.runs ? *f.runs : alpha_runs(f.alpha);
    // An explicit has_alpha wins over everything else: 0 drops even given runs, and non-zero
    // appends whatever runs exist. Without it, alpha pixels or given runs switch the alpha data
    // on.
    const bool alpha = f.has_alpha ? *f.has_alpha != 0 : !f.alpha.empty() || f.runs.has_value();
    bytes out(32, 0);
    out[3] = f.type;
    // The explicit value is stored raw, so a flag of 7 stays 7 in the head although it only counts
    // as true above.
    out[4] = f.has_alpha ? *f.has_alpha : (alpha ? 1 : 0);
    out[5] = f.cont;
    put32le(out, 6, 32);
    put32le(out, 10, f.color_len ? *f.color_len : (uint32_t)color.size());
    // The alpha offset follows the real colour size and not color_len, so a false length leaves it
    // right: 100 colour bytes give 132. It is written for frames without alpha too.
    put32le(out, 14, (uint32_t)(32 + color.size()));
    put32le(out, 18, f.alpha_len ? *f.alpha_len : (alpha ? (uint32_t)runs.size() : 0));
    put32le(out, 22, f.delay);
    out.insert(out.end(), color.begin(), color.end());
    if (alpha) {
        out.insert(out.end(), runs.begin(), runs.end());
    }
    return out;
}

res gif(int16_t id, uint16_t w, uint16_t h, const std::vector<gif_frame> &frames, const bytes &tail)
{
    bytes data;
    // Each frame's cont is taken as given; the last one is not marked here, so a caller who wants
    // an end mark sets cont to 0 there.
    for (const gif_frame &f : frames) {
        const bytes one = gif_frame_bytes(w, h, f);
        data.insert(data.end(), one.begin(), one.end());
    }
    data.insert(data.end(), tail.begin(), tail.end());
    return {.id = id, .type = 0, .width = w, .height = h, .data = data};
}

bytes rgb_fill(uint16_t w, uint16_t h, uint8_t r, uint8_t g, uint8_t b)
{
    // The cast makes the product size_t; as int, 65535 x 65535 would overflow. The size is a
    // multiple of 3, so the loop's writes at i + 2 stay inside, and a zero side gives no pixels.
    bytes out((size_t)w * h * 3);
    for (size_t i = 0; i < out.size(); i += 3) {
        out[i] = r;
        out[i + 1] = g;
        out[i + 2] = b;
    }
    return out;
}

} // namespace pkgw
