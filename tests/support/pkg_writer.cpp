// Test support: the package writer.
#include "support/pkg_writer.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace pkgw {

namespace {

constexpr uint32_t kHeaderSize = 128;
constexpr uint32_t kTableSize = 144;
constexpr uint32_t kCfgSize = 64;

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

void append(bytes &b, const bytes &more)
{
    b.insert(b.end(), more.begin(), more.end());
}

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
    uint32_t base = u32_of(list.size() * 21);
    std::vector<bytes> pub_blocks(list.size());
    pos.assign(list.size(), {});
    for (size_t i = 0; i < list.size(); i++) {
        const page &pg = list[i];
        if (pg.widgets.size() > 255) {
            throw std::length_error("more than 255 widgets on a page");
        }
        layout::page_pos &p = pos[i];
        p.seq_ofs = base + u32_of(body.size());
        for (const widget &w : pg.widgets) {
            append16(body, (uint16_t)(w.type | (w.global ? 0x100 : 0)));
        }
        // Records back to back in type-list order, private and global apart; the texts follow the
        // private block and are patched into the records.
        bytes pri, pub, texts;
        for (const widget &w : pg.widgets) {
            append(w.global ? pub : pri, w.attr);
        }
        uint32_t pri_at = base + u32_of(body.size());
        uint32_t text_base = pri_at + u32_of(pri.size());
        size_t pri_pos = 0, pub_pos = 0;
        for (const widget &w : pg.widgets) {
            size_t &blk_pos = w.global ? pub_pos : pri_pos;
            bytes &blk = w.global ? pub : pri;
            for (const text_ref &t : w.texts) {
                uint32_t ofs = text_base + u32_of(texts.size());
                texts.insert(texts.end(), t.text.begin(), t.text.end());
                put32(blk, blk_pos + t.at, ofs);
                put16(blk, blk_pos + t.at + 4, (uint16_t)t.text.size());
                p.text_ofs.push_back(ofs);
            }
            blk_pos += w.attr.size();
        }
        p.pri_size = u32_of(pri.size());
        p.pri_ofs = pri.empty() ? 0 : pri_at;
        append(body, pri);
        append(body, texts);
        p.pub_size = u32_of(pub.size());
        pub_blocks[i] = std::move(pub);
    }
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
        append32(sec, list[i].pub_size.value_or(p.pub_size));
        append32(sec, p.pub_ofs);
    }
    append(sec, body);
    return sec;
}

} // namespace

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
        uint32_t crc = crc32(secs[s].data(), secs[s].size());
        put32(file, at, lay.sec_ofs[s]);
        put32(file, at + 4, defect.num[s].value_or(u32_of(counts[s])));
        put32(file, at + 8, defect.size[s].value_or(lay.sec_size[s]));
        put32(file, at + 12, defect.bad_sec_crc[s] ? ~crc : crc);
    }

    uint32_t pro_size = defect.pro_size.value_or(kTableSize);
    size_t covered = std::min<size_t>(pro_size, file.size() - kHeaderSize);
    uint32_t pro_crc = crc32(file.data() + kHeaderSize, covered);
    put32(file, 8, ver);
    put32(file, 12, u32_of(file.size()));
    put32(file, 32, lay.pro_ofs);
    put32(file, 36, pro_size);
    put32(file, 44, defect.bad_table_crc ? ~pro_crc : pro_crc);
    put16(file, 74, width);
    put16(file, 76, height);
    uint32_t head_crc = crc32(file.data(), 124);
    put32(file, 124, defect.bad_header_crc ? ~head_crc : head_crc);

    if (where != nullptr) {
        *where = std::move(lay);
    }
    return file;
}

bool package::write(const std::string &path, layout *where) const
{
    return write_file(path, build(where));
}

widget page_widget()
{
    return widget{.type = 0, .global = false, .attr = bytes(19, 0), .texts = {}};
}

package minimal()
{
    package p;
    p.pages.push_back(page{.widgets = {page_widget()}, .pub_size = std::nullopt});
    return p;
}

bool write_file(const std::string &path, const bytes &data)
{
    FILE *fp = std::fopen(path.c_str(), "wb");
    if (fp == nullptr) {
        return false;
    }
    bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), fp) == data.size();
    return std::fclose(fp) == 0 && ok;
}

} // namespace pkgw
