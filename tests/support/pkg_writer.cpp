// Test support: the package writer.
#include "support/pkg_writer.h"

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace pkgw {

namespace {

// Fixed sizes of the file's head: build() reserves 128 + 144 = 272 zero bytes, appends the
// sections behind them, and fills in the table and the header last, once offsets and checksums are
// known. The table's 144 bytes start with one 16-byte entry per section; what follows the seven
// entries stays zero.
constexpr uint32_t kHeaderSize = 128;
constexpr uint32_t kTableSize = 144;
constexpr uint32_t kCfgSize = 64;

// Overwrites bytes that must already exist: at() throws std::out_of_range past the end, so a
// record never grows by a wrong offset. 0x1234 is stored as 34 12.
void put16(bytes &b, size_t at, uint16_t v)
{
    b.at(at) = (uint8_t)v;
    b.at(at + 1) = (uint8_t)(v >> 8);
}

void put32(bytes &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++) {
        b.at(at + i) = (uint8_t)(v >> (8 * i));
    }
}

void append16(bytes &b, uint16_t v)
{
    b.resize(b.size() + 2);
    put16(b, b.size() - 2, v);
}

void append32(bytes &b, uint32_t v)
{
    b.resize(b.size() + 4);
    put32(b, b.size() - 4, v);
}

// `more` must not be `b` itself, since insert does not allow a range taken from the vector being
// grown.
void append(bytes &b, const bytes &more)
{
    b.insert(b.end(), more.begin(), more.end());
}

// Sizes and offsets are 32-bit in the package, so a larger one throws instead of being silently
// cut.
uint32_t u32_of(size_t v)
{
    if (v > UINT32_MAX) {
        throw std::length_error("package larger than 4 GiB");
    }
    return (uint32_t)v;
}

// Record tables of fixed-size records, then the data each record points to.
bytes res_section(const std::vector<res> &list, std::vector<uint32_t> &data_ofs)
{
    bytes sec;
    // Data starts right behind the table of 15-byte records (2 + 1 + 2 + 2 + 4 + 4). Two records
    // with 10 and 5 data bytes get the offsets 30 and 40. The second loop must append the data in
    // the same order for these offsets to hold.
    uint32_t ofs = u32_of(list.size() * 15);
    for (const res &r : list) {
        append16(sec, (uint16_t)r.id);
        sec.push_back(r.type);
        append16(sec, r.width);
        append16(sec, r.height);
        append32(sec, u32_of(r.data.size()));
        append32(sec, ofs);
        data_ofs.push_back(ofs);
        ofs += u32_of(r.data.size());
    }
    for (const res &r : list) {
        append(sec, r.data);
    }
    return sec;
}

bytes audio_section(const std::vector<audio> &list, std::vector<uint32_t> &data_ofs)
{
    bytes sec;
    // Audio records carry no width and height, which makes them 11 bytes: 2 + 1 + 4 + 4.
    uint32_t ofs = u32_of(list.size() * 11);
    for (const audio &a : list) {
        append16(sec, (uint16_t)a.id);
        sec.push_back(a.type);
        append32(sec, u32_of(a.data.size()));
        append32(sec, ofs);
        data_ofs.push_back(ofs);
        ofs += u32_of(a.data.size());
    }
    for (const audio &a : list) {
        append(sec, a.data);
    }
    return sec;
}

// Works the other way round from res_section: the tables are gathered first, so that each font's
// three offsets are in `pos` when its 33-byte record is written. `base` already counts those
// records, which are put in front of the data at the end.
bytes font_section(const std::vector<font> &list, std::vector<layout::font_pos> &pos)
{
    bytes data;
    uint32_t base = u32_of(list.size() * 33);
    for (const font &f : list) {
        layout::font_pos p;
        if (!f.unicode_tab.empty()) {
            p.unicode_ofs = base + u32_of(data.size());
            append(data, f.unicode_tab);
        }
        p.glyph_tab_ofs = base + u32_of(data.size());
        append(data, f.glyph_tab);
        p.bitmap_ofs = base + u32_of(data.size());
        append(data, f.bitmap);
        pos.push_back(p);
    }
    bytes sec;
    for (size_t i = 0; i < list.size(); i++) {
        const font &f = list[i];
        append16(sec, (uint16_t)f.id);
        append16(sec, f.line_h);
        append16(sec, f.base_line);
        sec.push_back(f.in_ram);
        sec.push_back(f.bpp);
        append32(sec, f.glyph_num);
        append16(sec, f.first);
        append16(sec, f.last);
        append32(sec, pos[i].unicode_ofs);
        append32(sec, pos[i].glyph_tab_ofs);
        sec.push_back(f.ascii);
        append32(sec, pos[i].bitmap_ofs);
        append32(sec, u32_of(f.bitmap.size()));
    }
    append(sec, data);
    return sec;
}

// The page section: page table; per page its type list, private block and texts; all global blocks last.
bytes page_section(const std::vector<page> &list, std::vector<layout::page_pos> &pos)
{
    bytes body;
    // A page record takes 21 bytes: the widget count and five 32-bit words. Offsets made from
    // `base` are relative to the section, since the body is appended behind that table.
    uint32_t base = u32_of(list.size() * 21);
    std::vector<bytes> pub_blocks(list.size());
    pos.assign(list.size(), {});
    for (size_t i = 0; i < list.size(); i++) {
        const page &pg = list[i];
        // The record stores the count in one byte, so 256 widgets would read back as 0.
        if (pg.widgets.size() > 255) {
            throw std::length_error("more than 255 widgets on a page");
        }
        layout::page_pos &p = pos[i];
        p.seq_ofs = base + u32_of(body.size());
        for (const widget &w : pg.widgets) {
            // The type list has one 16-bit word per widget, with bit 8 marking a global one: type
            // 5 gives 0x0105 when global, 0x0005 when private.
            append16(body, (uint16_t)(w.type | (w.global ? 0x100 : 0)));
        }
        // Records back to back in type-list order, private and global apart; the texts follow the
        // private block and are patched into the records.
        bytes pri, pub, texts;
        for (const widget &w : pg.widgets) {
            append(w.global ? pub : pri, w.attr);
        }
        uint32_t pri_at = base + u32_of(body.size());
        // Both blocks are complete by now, so the place of the first text is known before anything
        // is patched. A single page with one private 71-byte widget has its list at 21, its record
        // at 23 and its texts from 94.
        uint32_t text_base = pri_at + u32_of(pri.size());
        size_t pri_pos = 0, pub_pos = 0;
        for (const widget &w : pg.widgets) {
            // One cursor per block, because private and global records are interleaved in the
            // widget list but packed apart. A text's `at` counts from its own record, so the
            // cursor must also move past widgets without texts.
            size_t &blk_pos = w.global ? pub_pos : pri_pos;
            bytes &blk = w.global ? pub : pri;
            for (const text_ref &t : w.texts) {
                // Texts of global widgets go into this page's text area too; only their records
                // move to the end of the section.
                uint32_t ofs = text_base + u32_of(texts.size());
                texts.insert(texts.end(), t.text.begin(), t.text.end());
                put32(blk, blk_pos + t.at, ofs);
                put16(blk, blk_pos + t.at + 4, (uint16_t)t.text.size());
                p.text_ofs.push_back(ofs);
            }
            blk_pos += w.attr.size();
        }
        p.pri_size = u32_of(pri.size());
        // An absent block has offset 0, not the place where it would have been; pub_ofs likewise
        // keeps its 0 from assign().
        p.pri_ofs = pri.empty() ? 0 : pri_at;
        append(body, pri);
        append(body, texts);
        p.pub_size = u32_of(pub.size());
        pub_blocks[i] = std::move(pub);
    }
    // Needs its own pass after all pages are laid out, because only then is the end of the private
    // data known.
    for (size_t i = 0; i < list.size(); i++) {
        if (!pub_blocks[i].empty()) {
            pos[i].pub_ofs = base + u32_of(body.size());
            append(body, pub_blocks[i]);
        }
    }
    bytes sec;
    for (size_t i = 0; i < list.size(); i++) {
        const layout::page_pos &p = pos[i];
        sec.push_back((uint8_t)list[i].widgets.size());
        append32(sec, p.seq_ofs);
        append32(sec, p.pri_size);
        append32(sec, p.pri_ofs);
        // The override reaches only the file; the layout handed to the caller keeps the real size.
        append32(sec, list[i].pub_size.value_or(p.pub_size));
        append32(sec, p.pub_ofs);
    }
    append(sec, body);
    return sec;
}

} // namespace

// Each byte is XORed into the low end of the register and then shifted 32 times, not 8, so the
// usual byte-table CRC-32 code does not give the same result. As there is no final XOR, a result
// can be passed back as `crc` to continue over further data.
uint32_t crc32(const void *data, size_t len, uint32_t crc)
{
    const uint8_t *p = (const uint8_t *)data;
    for (size_t i = 0; i < len; i++) {
        crc ^= p[i];
        for (int bit = 0; bit < 32; bit++) {
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
    }
    return crc;
}

// `raw` is returned at whatever length it has, and the section's size and checksum follow from it.
// Bytes without a field stay 0.
bytes config::to_bytes() const
{
    if (raw) {
        return *raw;
    }
    bytes b(kCfgSize, 0);
    b[5] = dir;
    b[6] = bl;
    b[7] = ten;
    b[8] = vol;
    b[9] = pid;
    b[10] = ben;
    b[11] = code;
    put32(b, 12, baud);
    put32(b, 16, addr);
    b[20] = mask;
    return b;
}

// Sections are built first, then placed, then described from the inside out: section table, table
// checksum, header fields, header checksum. Each checksum covers bytes written before it, so this
// order must be kept. `where` is filled only at the end and stays untouched if a section throws.
bytes package::build(layout *where) const
{
    layout lay;
    std::array<bytes, SEC_NUM> secs;
    secs[CFG] = cfg.to_bytes();
    secs[PIC] = res_section(pictures, lay.data_ofs[PIC]);
    secs[FONT] = font_section(fonts, lay.fonts);
    secs[AUDIO] = audio_section(sounds, lay.data_ofs[AUDIO]);
    secs[VIDEO] = res_section(videos, lay.data_ofs[VIDEO]);
    secs[GIF] = res_section(gifs, lay.data_ofs[GIF]);
    secs[PAGE] = page_section(pages, lay.pages);
    // Listed in the order of the `sec` enum, which is also the table's order and differs from the
    // file order below. The configuration counts as one record.
    const std::array<size_t, SEC_NUM> counts = {
        videos.size(), sounds.size(), gifs.size(), pictures.size(), fonts.size(), 1, pages.size()};
    const sec order[] = {CFG, PIC, FONT, AUDIO, VIDEO, GIF, PAGE};

    bytes file(kHeaderSize + kTableSize, 0);
    lay.pro_ofs = kHeaderSize;
    for (sec s : order) {
        lay.sec_ofs[s] = u32_of(file.size());
        lay.sec_size[s] = u32_of(secs[s].size());
        append(file, secs[s]);
    }
    lay.file_size = file.size();

    for (size_t s = 0; s < SEC_NUM; s++) {
        size_t at = kHeaderSize + 16 * s;
        // Taken over the real section bytes even when a false size or count is stored. Inverting
        // it gives a value that is certain to differ.
        uint32_t crc = crc32(secs[s].data(), secs[s].size());
        put32(file, at, lay.sec_ofs[s]);
        put32(file, at + 4, defect.num[s].value_or(u32_of(counts[s])));
        put32(file, at + 8, defect.size[s].value_or(lay.sec_size[s]));
        put32(file, at + 12, defect.bad_sec_crc[s] ? ~crc : crc);
    }

    uint32_t pro_size = defect.pro_size.value_or(kTableSize);
    // A false pro_size may reach past the table into the sections, but the checksum stops at the
    // end of the file; the header still stores the size as asked.
    size_t covered = std::min<size_t>(pro_size, file.size() - kHeaderSize);
    uint32_t pro_crc = crc32(file.data() + kHeaderSize, covered);
    put32(file, 8, ver);
    put32(file, 12, u32_of(file.size()));
    put32(file, 32, lay.pro_ofs);
    put32(file, 36, pro_size);
    put32(file, 44, defect.bad_table_crc ? ~pro_crc : pro_crc);
    put16(file, 74, width);
    put16(file, 76, height);
    // Covers bytes 0 to 123, that is, the header without this checksum, so every header field must
    // be set before here.
    uint32_t head_crc = crc32(file.data(), 124);
    put32(file, 124, defect.bad_header_crc ? ~head_crc : head_crc);

    if (where != nullptr) {
        *where = std::move(lay);
    }
    return file;
}

// False reports only a failed file write; exceptions from build() pass through.
bool package::write(const std::string &path, layout *where) const
{
    return write_file(path, build(where));
}

// Records too short to hold a type byte at 15 are allowed and stay all zero.
record::record(uint8_t type, size_t size, bool global) : w{.type = type, .global = global, .attr = bytes(size, 0)}
{
    if (size > 15) {
        w.attr[15] = type;
    }
}

record &record::put8(size_t at, uint8_t v)
{
    w.attr.at(at) = v;
    return *this;
}

record &record::put16(size_t at, uint16_t v)
{
    pkgw::put16(w.attr, at, v);
    return *this;
}

record &record::put32(size_t at, uint32_t v)
{
    pkgw::put32(w.attr, at, v);
    return *this;
}

// Writes all 15 bytes, so a shorter name leaves nothing of an earlier one. A 20-character name
// keeps its first 14, and byte 14 is the NUL.
record &record::name(const std::string &n)
{
    for (size_t i = 0; i < 15; i++) {
        w.attr.at(i) = i < 14 && i < n.size() ? (uint8_t)n[i] : 0;
    }
    return *this;
}

record &record::base(uint8_t id, uint8_t opa, uint8_t touch)
{
    return put8(15, w.type).put8(16, id).put8(17, opa).put8(18, touch);
}

record &record::coord(int16_t x, int16_t y, int16_t cw, int16_t ch)
{
    return put16(19, (uint16_t)x).put16(21, (uint16_t)y).put16(23, (uint16_t)cw).put16(25, (uint16_t)ch);
}

// The event record's six bytes must lie inside the widget record. The check throws even when the
// text is empty and nothing would be written. The offset and length themselves are filled in by
// page_section.
record &record::code(size_t at, const std::string &t)
{
    (void)w.attr.at(at + 5);
    if (!t.empty()) {
        w.texts.push_back({.at = at, .text = t});
    }
    return *this;
}

// Unlike code(), this queues an empty string too, so it gets a real offset with length 0 and an
// entry in the layout's text_ofs. Writing the capacity first also checks that all eight bytes fit.
record &record::text(size_t at, const std::string &t, uint16_t capacity)
{
    put16(at + 6, capacity);
    w.texts.push_back({.at = at, .text = t});
    return *this;
}

widget page_record(const page_rec &r)
{
    record b(0, 71, r.global);
    b.name(r.name).base(r.id, r.opa, r.touch).coord(r.x, r.y, r.w, r.h);
    b.put8(27, r.bg_type).put16(28, r.bg);
    b.put8(30, r.load_type).put16(31, r.load_time).put8(33, r.load_mode);
    // Five event records of six bytes fill 34 to 63. The order of the calls is the order of the
    // texts in the page section, with empty ones left out.
    b.code(34, r.load_code)
        .code(40, r.loaded_code)
        .code(46, r.leave_code)
        .code(52, r.click_code)
        .code(58, r.press_code);
    b.put8(64, r.tid).put8(65, r.bid).put8(66, r.lid).put8(67, r.rid);
    b.put8(68, r.overlay).put8(69, r.bgbl).put8(70, r.close);
    return b;
}

widget screen_record(const screen_rec &r)
{
    record b(26, 46, r.global);
    b.name(r.name).base(r.id, r.opa, r.touch).coord(r.x, r.y, r.w, r.h);
    b.put8(27, r.bg_type).put16(28, r.bg);
    b.code(30, r.enter_code).code(36, r.exit_code);
    b.put8(42, r.trig).put16(43, r.time).put8(45, r.bl);
    return b;
}

widget chart_record(const chart_rec &r)
{
    record b(8, 75, r.global);
    b.name(r.name).base(r.id, r.opa, r.touch).coord(r.x, r.y, r.w, r.h);
    b.put8(27, r.bg_type).put16(28, r.bg);
    b.put8(30, r.load_type).put16(31, r.load_time).put8(33, r.load_mode);
    b.code(34, r.click_code).code(40, r.press_code);
    b.put8(46, r.ch);
    for (size_t k = 0; k < r.color.size(); k++) {
        // The four colours take 47 to 54, so a change to the array's size would run into the
        // fields from 55 on.
        b.put16(47 + 2 * k, r.color[k]);
    }
    b.put8(55, r.wid).put16(56, r.hor).put16(58, r.ver).put16(60, r.gcolor);
    b.put8(62, r.gtype).put8(63, r.gopa).put8(64, r.dir).put16(65, r.xnum);
    b.put16(67, (uint16_t)r.ymin).put16(69, (uint16_t)r.ymax);
    b.put16(71, (uint16_t)r.xzoom).put16(73, (uint16_t)r.yzoom);
    return b;
}

// Extra bytes in `rgb` are ignored. libjpeg's standard error manager ends the process on a fatal
// error, so bad arguments are caught here as an exception where possible.
bytes jpeg_encode(int w, int h, const bytes &rgb, const jpeg_opts &o)
{
    if (w <= 0 || h <= 0 || rgb.size() < (size_t)w * h * 3) {
        throw std::invalid_argument("picture smaller than its size");
    }
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char *buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = (JDIMENSION)w;
    c.image_height = (JDIMENSION)h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // Needs the input colour space set above, and overwrites sampling factors, quality tables and
    // restart interval, so those are set after it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, o.quality, TRUE);
    if (o.grey) {
        jpeg_set_colorspace(&c, JCS_GRAYSCALE);
    } else {
        // Chroma stays at 1 x 1, so the luma factors alone set the subsampling: 2 and 2 give
        // 4:2:0.
        c.comp_info[0].h_samp_factor = o.h_samp;
        c.comp_info[0].v_samp_factor = o.v_samp;
        c.comp_info[1].h_samp_factor = c.comp_info[1].v_samp_factor = 1;
        c.comp_info[2].h_samp_factor = c.comp_info[2].v_samp_factor = 1;
    }
    c.restart_interval = (unsigned)o.restart;
    if (o.progressive) {
        // The scan script depends on the number of components, so the colour space must be final
        // by now.
        jpeg_simple_progression(&c);
    }
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<uint8_t *>(&rgb[(size_t)c.next_scanline * w * 3]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // libjpeg allocates the buffer and may replace it as it grows; `buf` and `size` are valid only
    // after jpeg_finish_compress, and the caller must free the buffer.
    bytes out(buf, buf + size);
    free(buf);
    return out;
}

bytes alpha_runs(const bytes &alpha)
{
    bytes runs;
    for (size_t i = 0; i < alpha.size();) {
        size_t n = 1;
        // The count has to fit in a byte, so long runs are split: 300 values of 255 become {255,
        // 255}, {45, 255}.
        while (i + n < alpha.size() && n < 255 && alpha[i + n] == alpha[i]) {
            n++;
        }
        runs.push_back((uint8_t)n);
        runs.push_back(alpha[i]);
        i += n;
    }
    return runs;
}

res picture(const picture_src &p)
{
    const bytes color = jpeg_encode(p.w, p.h, p.rgb, {.quality = p.quality});
    const bytes runs = alpha_runs(p.alpha);
    const uint8_t type = p.alpha.empty() ? 0 : 2;
    bytes data(32, 0);
    data[3] = type;
    data[4] = type == 2 ? 1 : 0;
    // Offsets count from the start of the picture's data, not of the section. With 700 bytes of
    // colour data the runs start at 732. An opaque picture has no runs, and that offset is then
    // the end of the data.
    put32(data, 6, 32);
    put32(data, 10, u32_of(color.size()));
    put32(data, 14, u32_of(32 + color.size()));
    put32(data, 18, u32_of(runs.size()));
    append(data, color);
    append(data, runs);
    return {.id = p.id, .type = type, .width = p.w, .height = p.h, .data = data};
}

void fix_checksums(bytes &b)
{
    if (b.size() < kHeaderSize) {
        return;
    }
    auto get32 = [&](size_t at) { return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 3] << 24; };
    const uint32_t pro_ofs = get32(32), pro_size = get32(36);
    // The sum is made in 64 bits, so a huge offset cannot wrap round and pass the check. The
    // per-section checksums inside the table are not recomputed.
    if (pro_size <= kTableSize && (uint64_t)pro_ofs + pro_size <= b.size()) {
        put32(b, 44, crc32(b.data() + pro_ofs, pro_size));
    }
    // Must come last, because the header checksum also covers the table checksum at 44.
    put32(b, 124, crc32(b.data(), 124));
}

widget page_widget(int16_t w, int16_t h)
{
    return page_record({.w = w, .h = h});
}

package minimal()
{
    package p;
    p.pages.push_back(page{.widgets = {page_widget(p.width, p.height)}, .pub_size = std::nullopt});
    return p;
}

package seed_package()
{
    package p = minimal();
    p.width = 64;
    p.height = 48;
    // The page from minimal() was made at the default size and does not follow the new width and
    // height, so callers add their own.
    p.pages.clear();
    return p;
}

bool write_file(const std::string &path, const bytes &data)
{
    FILE *fp = std::fopen(path.c_str(), "wb");
    if (fp == nullptr) {
        return false;
    }
    bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), fp) == data.size();
    // fclose comes first in the condition so that the file is closed even after a short write, and
    // because buffered data may fail only then.
    return std::fclose(fp) == 0 && ok;
}

} // namespace pkgw
