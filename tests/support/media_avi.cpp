// Test support: the AVI writer and the ffmpeg-made AVI.
#include "support/media_avi.h"
#include "support/media_writer.h"

#include "pic_decode/jpg_oracle.h"

#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

namespace aviw {

namespace {

// Reads exactly four characters and looks for no terminator, so a tag of four zero bytes can be
// written too.
void add_tag(bytes &b, const char *t)
{
    for (int i = 0; i < 4; i++) {
        b.push_back((uint8_t)t[i]);
    }
}

// Least significant byte first, as RIFF stores its numbers: 40 becomes 28 00 00 00 in hex.
void add32(bytes &b, uint32_t v)
{
    for (int i = 0; i < 4; i++) {
        b.push_back((uint8_t)(v >> (8 * i)));
    }
}

void add16(bytes &b, uint16_t v)
{
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

/* A chunk: identifier, size, data and the pad byte of an odd size. */
void add_chunk(bytes &b, const std::string &id, const bytes &data)
{
    add_tag(b, id.c_str());
    // The size field leaves out the pad byte: 5 data bytes give a size of 5 but take 14 bytes in
    // the file, 8 of header, 5 of data and 1 of padding.
    add32(b, (uint32_t)data.size());
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() & 1) {
        b.push_back(0);
    }
}

bytes strh(const movie &s, const char *type, const char *handler, uint32_t length)
{
    bytes h;
    add_tag(h, type);
    add_tag(h, handler);
    h.resize(20, 0); /* flags, priority, language, initial frames */
    add32(h, 1);     /* scale */
    // Rate divided by the scale of 1 gives units per second: 40000 us per frame gives 25, and
    // 33333 gives 30 after integer division. The lower bound of 1 keeps a zero frame time from
    // dividing by zero. Sound uses its sample rate.
    add32(h, type[0] == 'v' ? 1000000 / std::max<uint32_t>(s.us_per_frame, 1) : s.rate);
    add32(h, 0);     /* start */
    add32(h, length);
    // The fields so far fill 36 bytes. A larger strh_size is padded with zeros here, and a smaller
    // one is cut by the next line, so tests can make truncated headers.
    h.resize(std::max<size_t>(s.strh_size, 36), 0);
    h.resize(s.strh_size);
    return h;
}

bytes strf_video(const movie &s)
{
    bytes f;
    // The format block states its own length first; the fields written below take 24 bytes and
    // zeros fill the rest up to 40.
    add32(f, 40);
    add32(f, s.w);
    add32(f, s.h);
    add16(f, 1);
    add16(f, 24);
    add_tag(f, "MJPG");
    add32(f, s.w * s.h * 3);
    f.resize(40, 0);
    return f;
}

bytes strf_sound(const movie &s)
{
    bytes f;
    add16(f, s.format);
    add16(f, s.channels);
    add32(f, s.rate);
    // Bytes per second for 16-bit samples: 44100 Hz with 2 channels gives 176400, and the block
    // size below is 4.
    add32(f, s.rate * s.channels * 2);
    add16(f, (uint16_t)(s.channels * 2));
    add16(f, 16);
    return f;
}

/* A stream list: "LIST", size, "strl", strh, strf. */
bytes stream_list(const bytes &strh_data, const bytes &strf_data)
{
    bytes body;
    add_tag(body, "strl");
    add_chunk(body, "strh", strh_data);
    add_chunk(body, "strf", strf_data);
    bytes l;
    add_tag(l, "LIST");
    // Counts the "strl" tag and both chunks with their padding, but not the 8 bytes of "LIST" and
    // the size itself.
    add32(l, (uint32_t)body.size());
    l.insert(l.end(), body.begin(), body.end());
    return l;
}

// Interleaves the streams: each video frame is followed by its sound chunk, if the movie has sound
// and at least one sound size.
std::vector<chunk> made_chunks(const movie &s)
{
    std::vector<chunk> c;
    for (uint32_t i = 0; i < s.frames; i++) {
        c.push_back({video_tag(s.streams), frame(s.w, s.h, i)});
        if (s.streams != order::video_only && !s.sound_sizes.empty()) {
            // The last size repeats once the list runs out: sizes 100 and 200 over four frames
            // give 100, 200, 200, 200.
            uint32_t n = s.sound_sizes[std::min<size_t>(i, s.sound_sizes.size() - 1)];
            bytes pcm(n);
            for (uint32_t k = 0; k < n; k++) {
                // Starting each chunk's pattern at its frame number makes neighbouring chunks
                // differ, so a mixed-up read shows.
                pcm[k] = (uint8_t)(k * 7 + i);
            }
            c.push_back({sound_tag(s.streams), pcm});
        }
    }
    return c;
}

} // namespace

// The two digits are the stream's number, so they must follow the order in which avi() writes the
// stream lists.
std::string video_tag(order o)
{
    return o == order::sound_first ? "01dc" : "00dc";
}

std::string sound_tag(order o)
{
    return o == order::sound_first ? "00wb" : "01wb";
}

bytes frame(uint32_t w, uint32_t h, unsigned seed)
{
    static std::mutex mx;
    static std::map<std::tuple<uint32_t, uint32_t, unsigned>, bytes> made;
    // Held through the encoding as well, so two threads asking for the same picture encode it only
    // once.
    std::lock_guard<std::mutex> lk(mx);
    auto key = std::make_tuple(w, h, seed);
    auto it = made.find(key);
    if (it != made.end()) {
        return it->second;
    }
    jpg_oracle::encoding e;
    e.h_samp = 2;
    e.v_samp = 2;
    e.quality = 80;
    bytes j = jpg_oracle::encode(jpg_oracle::make_image((int)w, (int)h, jpg_oracle::pattern::shapes, seed), e);
    made[key] = j;
    return j;
}

// Overwrites four bytes in place, unlike add_tag; ofs + 4 must not pass the end of b.
void put_tag(bytes &b, size_t ofs, const char *tag)
{
    std::memcpy(b.data() + ofs, tag, 4);
}

void put32(bytes &b, size_t ofs, uint32_t v)
{
    for (int i = 0; i < 4; i++) {
        b[ofs + i] = (uint8_t)(v >> (8 * i));
    }
}

// Builds the headers first, then the chunks and the index together, and fills in the sizes of the
// movi list and of the whole file once they are known. Chunks given in s replace the made ones.
bytes avi(const movie &s, layout *where)
{
    layout at;
    std::vector<chunk> chunks = s.chunks.empty() ? made_chunks(s) : s.chunks;
    uint32_t n_video = 0;
    for (const chunk &c : chunks) {
        n_video += c.id.size() == 4 && c.id.compare(2, 2, "dc") == 0;
    }
    bytes avih;
    add32(avih, s.us_per_frame);
    add32(avih, 0);
    add32(avih, 0);
    add32(avih, 0x10); /* has an index */
    add32(avih, s.avih_frames ? s.avih_frames : n_video);
    add32(avih, 0);
    add32(avih, s.streams == order::video_only ? 1 : 2);
    add32(avih, 0);
    add32(avih, s.w);
    add32(avih, s.h);
    // Ten fields make 40 bytes; avih_size pads them with zeros or cuts them short.
    avih.resize(s.avih_size, 0);

    uint32_t length = s.video_length ? s.video_length : n_video;
    bytes video = stream_list(strh(s, "vids", "MJPG", length), strf_video(s));
    bytes sound = stream_list(strh(s, "auds", "\0\0\0\0", 0), strf_sound(s));
    bytes lists;
    // "RIFF", size, "AVI ", "LIST", size and "hdrl" take 24 bytes before the avih chunk. These
    // offsets count no pad bytes, so they hold for even avih_size and strh_size.
    at.avih = 24;
    at.list1 = 24 + 8 + s.avih_size;
    const bytes &first = s.streams == order::sound_first ? sound : video;
    lists.insert(lists.end(), first.begin(), first.end());
    // Skips "LIST", size, "strl", "strh" and size, 20 bytes, then the header data. With both sizes
    // at 56, list1 is 88 and strf1 is 164, the start of the strf chunk's identifier.
    at.strf1 = at.list1 + 20 + s.strh_size;
    if (s.streams != order::video_only) {
        const bytes &second = s.streams == order::sound_first ? video : sound;
        at.list2 = at.list1 + first.size();
        at.strf2 = at.list2 + 20 + s.strh_size;
        lists.insert(lists.end(), second.begin(), second.end());
    }

    bytes out;
    add_tag(out, "RIFF");
    add32(out, 0);
    add_tag(out, "AVI ");
    add_tag(out, "LIST");
    add32(out, (uint32_t)(4 + 8 + avih.size() + (avih.size() & 1) + lists.size()));
    add_tag(out, "hdrl");
    add_chunk(out, "avih", avih);
    out.insert(out.end(), lists.begin(), lists.end());
    /* A list right after the only stream list would be read as a second stream list: a video-only file
     * has a JUNK chunk there unless one is chosen. */
    uint32_t junk = s.junk ? s.junk : s.streams == order::video_only && !s.no_junk ? 16 : 0;
    if (junk) {
        add_chunk(out, "JUNK", bytes(junk, 0));
    }
    size_t movi_list = out.size();
    add_tag(out, "LIST");
    add32(out, 0);
    at.movi = out.size();
    add_tag(out, "movi");
    at.first_chunk = out.size();
    bytes index;
    for (const chunk &c : chunks) {
        at.chunks.push_back(out.size());
        add_tag(index, c.id.c_str());
        add32(index, 0x10);
        // Index offsets count from the "movi" tag, not from the file start, so the first chunk's
        // entry is 4.
        add32(index, (uint32_t)(out.size() - at.movi));
        add32(index, (uint32_t)c.data.size());
        add_chunk(out, c.id, c.data);
    }
    // Must come before idx1 is added, as the index lies outside the movi list and its size must
    // not include it.
    put32(out, movi_list + 4, (uint32_t)(out.size() - movi_list - 8));
    if (s.index) {
        add_chunk(out, "idx1", index);
    }
    put32(out, 4, (uint32_t)(out.size() - 8));
    if (where) {
        *where = at;
    }
    return out;
}

bytes video_file(const movie &m, uint16_t seconds)
{
    bytes file = mediaw::media_head(0, (uint16_t)m.w, (uint16_t)m.h, seconds);
    const bytes data = avi(m);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// Puts 32 zero bytes ahead of the AVI, so offsets from a layout must be raised by 32 to address
// this buffer.
bytes source(const bytes &avi_data)
{
    bytes b(32, 0);
    b.insert(b.end(), avi_data.begin(), avi_data.end());
    return b;
}

bytes ffmpeg_avi(uint32_t w, uint32_t h, uint32_t fps, uint32_t seconds)
{
    return mediaw::avi(
        {.w = w, .h = h, .fps = fps, .seconds = seconds, .q = 5, .rate = 44100, .channels = 2, .tone_seconds = 0});
}

} // namespace aviw

#include "components/utilities/aplayer/qel_aplayer.h"
#include "components/utilities/pic_decode/pic_decode.h"
#include "components/utilities/vplayer/qel_vplayer.h"

#include <atomic>
#include <memory>

namespace aviw {

namespace {

// Shares ownership of the bytes it was opened on, so a later mem_port_source leaves an open
// reader's data unchanged and alive.
struct mem_handle {
    aplayer_port_handle_t head;
    std::shared_ptr<const bytes> data;
    size_t pos = 0;
};

// Guards s_mem_data and s_mem_last; the open count is atomic, so it can be read without the lock.
std::mutex s_mem_mx;
std::shared_ptr<const bytes> s_mem_data = std::make_shared<bytes>();
std::atomic<int> s_mem_open{0};
mem_handle *s_mem_last = nullptr;

// Ignores the path: every open gets whatever source was set last, or an empty file if none was.
void *mem_open(u8 type, const char *, u8 mode)
{
    auto *h = new mem_handle;
    h->head = {h, type, mode};
    std::lock_guard<std::mutex> lk(s_mem_mx);
    h->data = s_mem_data;
    s_mem_open++;
    s_mem_last = h;
    return h;
}

int mem_close(void *handle)
{
    std::lock_guard<std::mutex> lk(s_mem_mx);
    // Forgets the handle before it is deleted, so mem_port_position never follows a dead pointer.
    // It does not fall back to an older open handle; the position is then 0.
    if (s_mem_last == handle) {
        s_mem_last = nullptr;
    }
    delete static_cast<mem_handle *>(handle);
    s_mem_open--;
    return 0;
}

int mem_read(void *handle, void *buf, u32 len)
{
    auto *h = static_cast<mem_handle *>(handle);
    // Clamping pos to the size keeps the unsigned subtraction from wrapping. At position 90 of
    // 100, a request for 32 bytes returns 10; at the end it returns 0.
    size_t n = std::min<size_t>(len, h->data->size() - std::min(h->pos, h->data->size()));
    std::memcpy(buf, h->data->data() + h->pos, n);
    h->pos += n;
    return (int)n;
}

int mem_seek(void *handle, u32 pos)
{
    auto *h = static_cast<mem_handle *>(handle);
    // Seeking exactly to the end is allowed; beyond it the position stays as it was.
    if (pos > h->data->size()) {
        return -1;
    }
    h->pos = pos;
    return 0;
}

u32 mem_tell(void *handle)
{
    return (u32) static_cast<mem_handle *>(handle)->pos;
}

u32 mem_size(void *handle)
{
    return (u32) static_cast<mem_handle *>(handle)->data->size();
}

const aplayer_port_ops_t s_mem_ops = {mem_open, mem_close, mem_read, mem_seek, mem_tell, mem_size};
aplayer_port_t s_mem_port = {&s_mem_ops, APLAYER_PORT_FLASH, nullptr};

} // namespace

int mem_port_register()
{
    // Registers the port on the first call only; later calls return that first result.
    static int r = aplayer_port_register(&s_mem_port);
    return r;
}

void mem_port_source(const uint8_t *data, size_t size)
{
    // The copy is made before taking the lock, and the caller may free its data afterwards.
    auto b = std::make_shared<bytes>(data, data + size);
    std::lock_guard<std::mutex> lk(s_mem_mx);
    s_mem_data = b;
}

int mem_port_open_handles()
{
    return s_mem_open.load();
}

uint32_t mem_port_position()
{
    // Keeps mem_close from deleting the handle while its position is read.
    std::lock_guard<std::mutex> lk(s_mem_mx);
    return s_mem_last ? (uint32_t)s_mem_last->pos : 0;
}

namespace {

int registry_prepare(void *, const void *data, u32 len, qel_vplayer_jpeg_info_t *info)
{
    pic_decode_info_t i{};
    int r = pic_decode_get_info(PIC_DECODE_TYPE_JPEG, data, len, &i);
    // The size is passed on whatever the result code, so callers must check r before using it.
    info->w = i.w;
    info->h = i.h;
    return r;
}

int registry_decompress(void *, u8 fmt, const void *data, u32 len, void *out, const qel_vplayer_jpeg_info_t *info)
{
    // The output size allows two bytes per pixel, so 320 by 240 gives 153600; info must already
    // hold the picture's size.
    return pic_decode_image(PIC_DECODE_TYPE_JPEG, fmt, data, len, out, info->w * info->h * 2);
}

const qel_vplayer_jpeg_ops_t s_registry_jpeg = {registry_prepare, registry_decompress, nullptr};

} // namespace

const qel_vplayer_jpeg_ops *registry_jpeg()
{
    return &s_registry_jpeg;
}

} // namespace aviw
