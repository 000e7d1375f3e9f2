/**
 * @file pkg_writer.h
 * Test support: builds complete project packages from a readable description.
 *
 *   pkgw::package p = pkgw::minimal();          // one full-screen white page, default config
 *   p.pictures.push_back({.id = 3, .width = 2, .height = 2, .data = pkgw::bytes(48, 0xAB)});
 *   p.pages[0].widgets.push_back({.type = 5, .global = true, .attr = pkgw::bytes(40)});
 *   pkgw::layout where;
 *   pkgw::bytes file = p.build(&where);         // or p.write(path, &where)
 *
 * The file holds the header, the section table at offset 128, then the sections in the order the reader
 * loads them (configuration, pictures, fonts, audio, video, animations, pages), each its record table
 * followed by its data. Cutting the file inside one table therefore makes that table the first one the
 * reader misses. The global attribute blocks are the last bytes of the page section.
 *
 * Widget records are raw bytes; a text_ref places a byte string in the page section and patches its offset
 * (u32) and length (u16) into the record, as event-code and string attributes store them. `record` builds
 * any type's record field by field; page_record and screen_record are the named builders of the page and
 * sleep-screen widgets; picture() makes a picture's data (head, JPEG colour data, alpha runs).
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pkgw {

using bytes = std::vector<uint8_t>;

/** Section indexes, as the section table orders them. */
enum sec : size_t { VIDEO = 0, AUDIO, GIF, PIC, FONT, CFG, PAGE, SEC_NUM };

/** The package's CRC-32: polynomial 0x04C11DB7, MSB first, each byte fed as a 32-bit word, no final
 * XOR. Callers start with 0xFFFFFFFF; "123456789" gives 0x1556F485. */
uint32_t crc32(const void *data, size_t len, uint32_t crc = 0xFFFFFFFFu);

/** A picture, a video or an animation (one record layout for the three). */
struct res {
    int16_t id = 0;
    uint8_t type = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    bytes data;
};

struct audio {
    int16_t id = 0;
    uint8_t type = 0;
    bytes data;
};

/** A project font; the writer places the three tables in the font section and fills their offsets
 * (unicode_ofs stays 0 when unicode_tab is empty). */
struct font {
    int16_t id = 0;
    uint16_t line_h = 0;
    uint16_t base_line = 0;
    uint8_t in_ram = 0;
    uint8_t bpp = 1;
    uint32_t glyph_num = 0;
    uint16_t first = 0;
    uint16_t last = 0;
    uint8_t ascii = 0;
    bytes unicode_tab;
    bytes glyph_tab;
    bytes bitmap;
};

/** The configuration block; `raw`, when set, replaces the 64 bytes made from the fields. */
struct config {
    uint8_t dir = 0;
    uint8_t bl = 100;
    uint8_t ten = 1;
    uint8_t vol = 0;
    uint8_t pid = 0;
    uint8_t ben = 0;
    uint8_t code = 5;
    uint32_t baud = 7;
    uint32_t addr = 0xFFFFFFFFu;
    uint8_t mask = 1;
    std::optional<bytes> raw = std::nullopt;
    bytes to_bytes() const;
};

/** A byte string in the page section whose offset (u32) and length (u16) are patched at `at` of the
 * widget's record. */
struct text_ref {
    size_t at = 0;
    std::string text;
};

/** One widget: its type id, whether it is global, its attribute record. */
struct widget {
    uint8_t type = 0;
    bool global = false;
    bytes attr;
    std::vector<text_ref> texts = {};
};

/** A page: widget 0 is the page widget. */
struct page {
    std::vector<widget> widgets = {};
    std::optional<uint32_t> pub_size = std::nullopt; /**< stored instead of the global block's real length */
};

/** Faults to write into the package. */
struct defects {
    bool bad_header_crc = false;
    bool bad_table_crc = false;
    std::array<bool, SEC_NUM> bad_sec_crc{};
    /** Covered length stored in the header; the table CRC is computed over that many file bytes. */
    std::optional<uint32_t> pro_size;
    /** Stored instead of the record count (the records written stay those of the description). */
    std::array<std::optional<uint32_t>, SEC_NUM> num{};
    /** Stored instead of the section length. */
    std::array<std::optional<uint32_t>, SEC_NUM> size{};
};

/** Where build() put things. */
struct layout {
    struct page_pos {
        uint32_t seq_ofs = 0; /**< relative to the page section */
        uint32_t pri_ofs = 0;
        uint32_t pub_ofs = 0;
        uint32_t pri_size = 0;
        uint32_t pub_size = 0;
        std::vector<uint32_t> text_ofs; /**< every text_ref of the page in widget order */
    };
    uint32_t pro_ofs = 0;
    std::array<uint32_t, SEC_NUM> sec_ofs{};  /**< absolute */
    std::array<uint32_t, SEC_NUM> sec_size{}; /**< real section lengths */
    /** Data offset of each record, relative to its section (pictures, videos, animations, audio). */
    std::array<std::vector<uint32_t>, SEC_NUM> data_ofs{};
    struct font_pos {
        uint32_t unicode_ofs = 0, glyph_tab_ofs = 0, bitmap_ofs = 0;
    };
    std::vector<font_pos> fonts;
    std::vector<page_pos> pages;
    size_t file_size = 0;
};

struct package {
    uint32_t ver = 1;
    uint16_t width = 800;
    uint16_t height = 480;
    std::vector<res> videos;
    std::vector<audio> sounds;
    std::vector<res> gifs;
    std::vector<res> pictures;
    std::vector<font> fonts;
    config cfg;
    std::vector<page> pages;
    defects defect;

    bytes build(layout *where = nullptr) const;
    /** Build and write the file; false when it cannot be written. */
    bool write(const std::string &path, layout *where = nullptr) const;
};

/** A widget record under construction: a fixed size, little-endian fields, the base name, code and
 * text references. The common groups lie at 0 (base: name, type, id, opa, touch) and 19 (x, y, w, h). */
struct record {
    widget w;
    record(uint8_t type, size_t size, bool global = false);
    record &put8(size_t at, uint8_t v);
    record &put16(size_t at, uint16_t v);
    record &put32(size_t at, uint32_t v);
    /** The base name: at most 14 characters and a NUL at 0..14 (longer names are cut). */
    record &name(const std::string &n);
    /** The base group after the name: type (the record's), id, opacity, touch. */
    record &base(uint8_t id, uint8_t opa = 255, uint8_t touch = 1);
    record &coord(int16_t x, int16_t y, int16_t w, int16_t h);
    /** An event record {u32 offset, u16 length} at `at` naming the code; no text leaves it 0. */
    record &code(size_t at, const std::string &text);
    /** A string attribute {u32 offset, u16 length, u16 capacity} at `at`. */
    record &text(size_t at, const std::string &text, uint16_t capacity);
    operator widget() const
    {
        return w;
    }
};

/** The page widget (type 0, 71 bytes); defaults are a full-screen white page that takes touches. */
struct page_rec {
    std::string name = "page0";
    uint8_t id = 0, opa = 255, touch = 1;
    int16_t x = 0, y = 0, w = 800, h = 480;
    uint8_t bg_type = 0;
    uint16_t bg = 0xFFFF; /**< RGB565 colour or picture id */
    uint8_t load_type = 0;
    uint16_t load_time = 200;
    uint8_t load_mode = 0;
    std::string load_code = {}, loaded_code = {}, leave_code = {}, click_code = {}, press_code = {};
    uint8_t tid = 255, bid = 255, lid = 255, rid = 255;
    uint8_t overlay = 0, bgbl = 1, close = 1;
    bool global = false;
};
widget page_record(const page_rec &r);

/** The sleep-screen widget (type 26, 46 bytes). */
struct screen_rec {
    std::string name = "sleep";
    uint8_t id = 0, opa = 255, touch = 1;
    int16_t x = 0, y = 0, w = 800, h = 480;
    uint8_t bg_type = 0;
    uint16_t bg = 0x0000;
    std::string enter_code = {}, exit_code = {};
    uint8_t trig = 1;
    uint16_t time = 10;
    uint8_t bl = 100;
    bool global = false;
};
widget screen_record(const screen_rec &r);

/** The chart widget (type 8, 75 bytes); defaults are the attribute table's. The y-range words are
 * written as given: the build overwrites them. */
struct chart_rec {
    std::string name = "ch";
    uint8_t id = 1, opa = 255, touch = 1;
    int16_t x = 0, y = 0, w = 200, h = 100;
    uint8_t bg_type = 0;
    uint16_t bg = 0x0000;
    uint8_t load_type = 0;
    uint16_t load_time = 200;
    uint8_t load_mode = 0;
    std::string click_code = {}, press_code = {};
    uint8_t ch = 1;
    std::array<uint16_t, 4> color = {0, 0, 0, 0};
    uint8_t wid = 1;
    uint16_t hor = 3, ver = 3;
    uint16_t gcolor = 0;
    uint8_t gtype = 0, gopa = 255, dir = 0;
    uint16_t xnum = 100;
    int16_t ymin = 0, ymax = 0;
    int16_t xzoom = 100, yzoom = 100;
    bool global = false;
};
widget chart_record(const chart_rec &r);

/** A JPEG stream (libjpeg, standard tables) of an RGB888 picture, rows top first: luma sampling
 * factors, quality, restart interval in MCUs, progressive or greyscale streams. */
struct jpeg_opts {
    int h_samp = 1, v_samp = 1;
    int quality = 90;
    int restart = 0;
    bool progressive = false;
    bool grey = false;
};
bytes jpeg_encode(int w, int h, const bytes &rgb, const jpeg_opts &o = {});

/** A package picture: RGB888 pixels and, for type 2, one alpha per pixel (made into runs). */
struct picture_src {
    int16_t id = 0;
    uint16_t w = 0, h = 0;
    bytes rgb;
    bytes alpha = {}; /**< empty: opaque (type 0) */
    int quality = 90;
};
/** The {count, alpha} runs of per-pixel alpha values (counts of 1 to 255). */
bytes alpha_runs(const bytes &alpha);
/** The picture's record and data: the 32-byte head, the JPEG colour data, the alpha runs. */
res picture(const picture_src &p);

/** Make the header's and the section table's checksums match what the reader computes (a table beyond
 * 144 bytes or beyond the file is left as it is); files shorter than the header stay as they are. */
void fix_checksums(bytes &file);

/** The page-widget record: a full-screen white type-0 page of the given size. */
widget page_widget(int16_t w = 800, int16_t h = 480);
/** A package with one page holding only its page widget, and the default configuration. */
package minimal();
/** A fuzz seed's package: minimal() at 64 x 48 with no pages yet. */
package seed_package();
/** Write raw bytes to a file; false on failure. */
bool write_file(const std::string &path, const bytes &data);

} // namespace pkgw
