// The AVI header parse: fixed places of the RIFF layout, each checked against the bytes read.
#include "components/utilities/vplayer/qel_avi.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace {

/** The bytes of one read, read by offset. A field past the end is absent. */
struct avi_bytes {
    std::span<const u8> b;

    bool has(u64 ofs, u64 width) const { return ofs + width <= b.size(); }
    bool tag(u64 ofs, const char *t) const { return has(ofs, 4) && std::memcmp(b.data() + ofs, t, 4) == 0; }
    bool u32le(u64 ofs, u32 *v) const
    {
        if (!has(ofs, 4)) {
            return false;
        }
        const u8 *p = b.data() + ofs;
        *v = (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
        return true;
    }
    bool u16le(u64 ofs, u16 *v) const
    {
        if (!has(ofs, 2)) {
            return false;
        }
        *v = (u16)(b[ofs] | b[ofs + 1] << 8);
        return true;
    }
};

/** A stream list at `at`: its end (B for the next list) and its strf offset S. */
struct avi_list {
    u64 next;
    u64 strf;
};

/* "LIST", its size, "strl", "strh" and its size; the codes of the three tag checks. */
int _avi_list(const avi_bytes &a, u64 at, int c_list, int c_strl, int c_strh, avi_list *l)
{
    u32 list_size = 0, strh_size = 0;
    if (!a.tag(at, "LIST") || !a.u32le(at + 4, &list_size)) {
        return c_list;
    }
    if (!a.tag(at + 8, "strl")) {
        return c_strl;
    }
    if (!a.tag(at + 12, "strh") || !a.u32le(at + 16, &strh_size) || !a.has(at + 20, 4)) {
        return c_strh;
    }
    l->next = at + 8 + list_size;
    l->strf = at + 20 + strh_size;
    return 0;
}

/* Sound fields from a strf at s: format tag, channels, samples per second. */
bool _avi_sound_fields(const avi_bytes &a, u64 s, qel_avi_info_t *info)
{
    return a.tag(s, "strf") && a.u16le(s + 8, &info->audio_format) && a.u16le(s + 10, &info->audio_channels) &&
           a.u32le(s + 12, &info->audio_rate);
}

bool _avi_video_size(const avi_bytes &a, u64 s, qel_avi_info_t *info)
{
    return a.u32le(s + 12, &info->width) && a.u32le(s + 16, &info->height);
}

void _avi_no_sound(qel_avi_info_t *info)
{
    info->audio_rate = 0;
    info->audio_channels = 0;
    info->audio_format = 0;
}

/* Video first: its handler, length and size, then an optional sound list. */
int _avi_video_first(const avi_bytes &a, u64 at, const avi_list &first, qel_avi_info_t *info)
{
    if (!a.tag(at + 24, "MJPG") || !a.u32le(at + 52, &info->total_frames)) {
        return 9;
    }
    info->video_tag = "00dc";
    info->audio_tag = "01wb";
    if (!a.tag(first.strf, "strf") || !_avi_video_size(a, first.strf, info)) {
        return 10;
    }
    u64 b = first.next;
    if (!a.tag(b, "LIST")) {
        _avi_no_sound(info);
        return 0;
    }
    avi_list second;
    int r = _avi_list(a, b, 6, 6, 7, &second);
    if (r != 0) {
        return r;
    }
    if (!a.tag(b + 20, "auds")) {
        return 10;
    }
    return _avi_sound_fields(a, second.strf, info) ? 0 : 8;
}

/* Sound first: its fields, then the video list, which must be MJPEG. */
int _avi_sound_first(const avi_bytes &a, const avi_list &first, qel_avi_info_t *info)
{
    info->video_tag = "01dc";
    info->audio_tag = "00wb";
    if (!_avi_sound_fields(a, first.strf, info)) {
        return 8;
    }
    u64 b = first.next;
    if (!a.tag(b, "LIST")) {
        return 3;
    }
    avi_list second;
    int r = _avi_list(a, b, 3, 6, 7, &second);
    if (r != 0) {
        return r;
    }
    if (!a.tag(b + 20, "vids")) {
        return 10;
    }
    if (!a.tag(second.strf, "strf")) {
        return 8;
    }
    if (!a.tag(second.strf + 24, "MJPG") || !_avi_video_size(a, second.strf, info)) {
        return 10;
    }
    return 0;
}

/* From the movie list on: the size of the second sound chunk, the sound output's buffer size. */
int _avi_walk(const avi_bytes &a, qel_avi_info_t *info)
{
    bool sound_seen = false;
    qel_avi_info_t probe = *info;
    for (u64 pos = (u64)info->movi_offset + 4; a.has(pos, 8); ) {
        u64 size = 0;
        if (_avi_chunk_head(&probe, a.b.data() + pos, &size) != 0) {
            return 11;
        }
        bool sound = probe.cur_chunk_type == AVI_CHUNK_SOUND;
        if (sound && sound_seen) {
            info->audio_chunk_size = probe.cur_chunk_size;
            return 0;
        }
        sound_seen |= sound;
        pos += size + 8;
    }
    return 11;
}

} // namespace

u32 _avi_find_tag(const u8 *buf, u32 len, const char *tag)
{
    for (u32 i = 0; (u64)i + 4 <= len; i++) {
        if (std::memcmp(buf + i, tag, 4) == 0) {
            return i;
        }
    }
    return len;
}

int _avi_chunk_head(qel_avi_info_t *info, const u8 *head, u64 *size)
{
    u32 raw = (u32)head[4] | (u32)head[5] << 8 | (u32)head[6] << 16 | (u32)head[7] << 24;
    u64 even = (u64)raw + (raw & 1);
    info->cur_chunk_type = (u16)(head[2] << 8 | head[3]);
    info->cur_chunk_size = (u32)std::min<u64>(even, UINT32_MAX);
    if (size) {
        *size = even;
    }
    return info->cur_chunk_type == AVI_CHUNK_VIDEO || info->cur_chunk_type == AVI_CHUNK_SOUND ? 0 : 11;
}

int _avi_parse(qel_avi_info_t *info, const u8 *buf, u32 len)
{
    const avi_bytes a{std::span<const u8>(buf, len)};
    static constexpr struct {
        u32 ofs;
        const char *tag;
    } s_head[] = {{0, "RIFF"}, {8, "AVI "}, {12, "LIST"}, {20, "hdrl"}, {24, "avih"}};
    for (u32 i = 0; i < 5; i++) {
        if (!a.tag(s_head[i].ofs, s_head[i].tag)) {
            return (int)i + 1;
        }
    }
    u32 avih_size = 0;
    if (!a.u32le(28, &avih_size) || !a.u32le(32, &info->us_per_frame) || !a.u32le(48, &info->total_frames)) {
        return 5;
    }
    u64 at = 24 + 8 + (u64)avih_size;
    avi_list first;
    int r = _avi_list(a, at, 6, 7, 8, &first);
    if (r != 0) {
        return r;
    }
    if (a.tag(at + 20, "vids")) {
        r = _avi_video_first(a, at, first, info);
    } else if (a.tag(at + 20, "auds")) {
        r = _avi_sound_first(a, first, info);
    }
    if (r != 0) {
        return r;
    }
    info->movi_offset = _avi_find_tag(buf, len, "movi");
    if (info->movi_offset == len) {
        return 9;
    }
    if (info->audio_rate == 0) {
        return 0;
    }
    return _avi_walk(a, info);
}
