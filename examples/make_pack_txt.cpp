// The demo description's text widgets, and project fonts drawn with FreeType.
#include "make_pack_txt.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "support/pkg_font.h"
#include "support/pkg_writer_txt.h"

namespace {

// The faces searched for a letter, in order.
const char *const kFaces[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"};
// Letters every number field and password field may show.
const char kExtraLetters[] = "0123456789-.,xABCDEF*";

// One described widget: its type and every setting, read into the builders' records at the end.
struct txt_desc {
    size_t page = 0;
    std::string type = {};
    // Holds the name, place and background. Its id stays unset until txt_desc_make knows the
    // widget's position on the page.
    pkgw::txt_box box = {};
    pkgw::txt_look look = {};
    std::string text = {};
    std::string kb_code = {};             // run after a keyboard result
    std::map<std::string, long> pri = {}; // size, kb, pw, dir, speed, en, val, len, fmt, il, fl
};

struct font_desc {
    size_t page = 0;
    int16_t id = 0;
    long px = 16;
};

// Shared by the two public functions: txt_desc_line appends to it, txt_desc_make turns it into
// records and fonts. The last widget in the list is the one that setting lines change.
struct {
    std::vector<txt_desc> widgets;
    std::vector<font_desc> fonts;
} s_desc;

const std::set<std::string> kTypes = {"txt", "txt_scroll", "txt_num", "txt_float", "txt_num2"};
// These keys are accepted for every text type; record_of picks those its type uses, so a "speed"
// on a "txt" is read and has no effect.
const std::set<std::string> kPrivate = {"size", "kb", "pw", "dir", "speed", "en", "val", "len", "fmt", "il", "fl"};

using box_set = std::function<void(txt_desc &, long)>;
// Maps a key to its inclusive range and its setter. The ranges fit the types the setters cast to,
// so a value that passes is not cut short: 0xFFFF still fits 16 unsigned bits.
const std::map<std::string, std::pair<std::pair<long, long>, box_set>> &settings()
{
    static const std::map<std::string, std::pair<std::pair<long, long>, box_set>> table = {
        {"x", {{-4096, 4096}, [](txt_desc &d, long v) { d.box.x = (int16_t)v; }}},
        {"y", {{-4096, 4096}, [](txt_desc &d, long v) { d.box.y = (int16_t)v; }}},
        {"w", {{0, 4096}, [](txt_desc &d, long v) { d.box.w = (int16_t)v; }}},
        {"h", {{0, 4096}, [](txt_desc &d, long v) { d.box.h = (int16_t)v; }}},
        {"color", {{0, 0xFFFF}, [](txt_desc &d, long v) { d.box.bg = (uint16_t)v; }}},
        {"tcolor", {{0, 0xFFFF}, [](txt_desc &d, long v) { d.look.color = (uint16_t)v; }}},
        {"font", {{0, 0xFFFF}, [](txt_desc &d, long v) { d.look.font = (uint16_t)v; }}},
        {"alx", {{0, 2}, [](txt_desc &d, long v) { d.look.alx = (uint8_t)v; }}},
        {"aly", {{0, 2}, [](txt_desc &d, long v) { d.look.aly = (uint8_t)v; }}},
        {"wrap", {{0, 1}, [](txt_desc &d, long v) { d.look.wrap = (uint8_t)v; }}},
    };
    return table;
}

// The whole word must be a number, in decimal, hexadecimal or octal, and lie within lo and hi.
// When the word is missing *out is not written, so callers start it at 0.
bool number(std::istringstream &words, long lo, long hi, long *out)
{
    std::string value;
    if (!(words >> value)) {
        return false;
    }
    char *end = nullptr;
    *out = std::strtol(value.c_str(), &end, 0);
    return *end == 0 && *out >= lo && *out <= hi;
}

// The code points of a UTF-8 text (malformed bytes are skipped).
std::u32string code_points(const std::string &s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto b = (unsigned char)s[i];
        // The leading bits give the length of the sequence: 0xE6 shifted right by 4 is 14, so
        // three bytes. A continuation byte cannot begin a letter and gives 0.
        const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // Also catches a sequence cut off by the end of the text, so the reads of s[i + k] below
        // stay in range. Only one byte is skipped, to find the next start.
        if (n == 0 || i + n > s.size()) {
            i++;
            continue;
        }
        // The mask strips the length bits of the first byte, and each later byte adds six bits.
        // For E6 98 9F the value goes 0x6, 0x198, 0x661F.
        char32_t c = n == 1 ? b : b & (0x7F >> n);
        for (size_t k = 1; k < n; k++) {
            c = c << 6 | ((unsigned char)s[i + k] & 0x3F);
        }
        out.push_back(c);
        i += n;
    }
    return out;
}

// The glyph of a letter at 4 bpp from the first face that has it; false when none has.
bool draw_letter(const std::vector<FT_Face> &faces, char32_t letter, pkgw::glyph *g)
{
    for (FT_Face face : faces) {
        const FT_UInt index = FT_Get_Char_Index(face, letter);
        // Glyph index 0 means the face lacks the letter; that, or a failure to render it, passes
        // the search on to the next face.
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        // The slot belongs to the face and is overwritten by the next load, so everything needed
        // is copied now. The advance is in 1/64 pixel, so 576 gives 9. bitmap_top counts up from
        // the baseline to the top row, so a glyph with top 8 and 11 rows has ofs_y -3.
        const FT_Bitmap &bm = slot->bitmap;
        *g = pkgw::glyph{.letter = letter,
                         .adv_w = (uint8_t)(slot->advance.x >> 6),
                         .box_w = (uint8_t)bm.width,
                         .box_h = (uint8_t)bm.rows,
                         .ofs_y = (int8_t)(slot->bitmap_top - (int)bm.rows),
                         .ofs_x = (int8_t)slot->bitmap_left};
        // Two pixels share a byte, and an odd count is rounded up: 5 by 3 pixels need 8 bytes.
        // They must start at zero because the pixels are ORed in. A space has no pixels and gets
        // an empty bitmap.
        g->bitmap.assign(((size_t)bm.width * bm.rows + 1) / 2, 0);
        // Counts pixels across the whole glyph, so a row may begin in the middle of a byte; rows
        // are not padded.
        size_t px = 0;
        for (unsigned r = 0; r < bm.rows; r++) {
            for (unsigned c = 0; c < bm.width; c++, px++) {
                // FreeType's rows are pitch bytes apart, which can be more than the width. The
                // shift keeps the upper four of the eight grey bits, so 0xFF becomes 15.
                const uint8_t v = bm.buffer[(size_t)r * (size_t)bm.pitch + c] >> 4;
                // Even pixels take the high half of the byte, odd ones the low half.
                g->bitmap[px / 2] |= (uint8_t)(px % 2 == 0 ? v << 4 : v);
            }
        }
        return true;
    }
    return false;
}

// A project font of these letters, PX high; none when FreeType or the faces are missing.
bool make_font(const font_desc &d, const std::u32string &letters, pkgw::font *out)
{
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        return false;
    }
    std::vector<FT_Face> faces;
    for (const char *path : kFaces) {
        FT_Face f = nullptr;
        // Width 0 makes FreeType use the height for both. The 0 after the path picks the first
        // face of a collection file such as the .ttc.
        if (FT_New_Face(lib, path, 0, &f) == 0 && FT_Set_Pixel_Sizes(f, 0, (FT_UInt)d.px) == 0) {
            faces.push_back(f);
        } else {
            fprintf(stderr, "%s: not usable, its letters are left out\n", path);
        }
    }
    std::vector<pkgw::glyph> glyphs;
    // The set drops repeated letters and hands the rest over in ascending code order.
    for (char32_t c : std::set<char32_t>(letters.begin(), letters.end())) {
        pkgw::glyph g;
        // Control characters, letters above 0xFFFF and letters found in no face are left out
        // without failing the font.
        if (c >= 32 && c <= 0xFFFF && draw_letter(faces, c, &g)) {
            glyphs.push_back(g);
        }
    }
    // One usable face is enough, but it is needed even without any glyph, since the line metrics
    // come from it.
    const bool ok = !faces.empty();
    if (ok) {
        // Metrics are in 1/64 pixel and come from the first usable face alone. The descender is
        // negative below the baseline, hence the minus: -256 gives a base line of 4. They live in
        // the face, so they are read before it is closed.
        const FT_Size_Metrics &m = faces[0]->size->metrics;
        *out = pkgw::font_from_glyphs({.id = d.id,
                                       .line_h = (uint16_t)(m.height >> 6),
                                       .base_line = (uint16_t)(-m.descender >> 6),
                                       .in_ram = 1,
                                       .bpp = 4},
                                      glyphs);
    }
    // Faces belong to the library, so they are released before it.
    for (FT_Face f : faces) {
        FT_Done_Face(f);
    }
    FT_Done_FreeType(lib);
    return ok;
}

// Only settings that were given are in `pri`; the default depends on the type, so record_of passes
// it with each call.
long pri_of(const txt_desc &d, const char *name, long def)
{
    auto it = d.pri.find(name);
    return it != d.pri.end() ? it->second : def;
}

pkgw::widget record_of(const txt_desc &d)
{
    const auto u8v = [&](const char *n, long def) { return (uint8_t)pri_of(d, n, def); };
    if (d.type == "txt") {
        return pkgw::txt_record({.box = d.box,
                                 .text = d.text,
                                 .size = (uint16_t)pri_of(d, "size", 0),
                                 .look = d.look,
                                 .kb = u8v("kb", 255),
                                 .pw = u8v("pw", 0),
                                 .kb_code = d.kb_code});
    }
    if (d.type == "txt_scroll") {
        return pkgw::txt_scroll_record({.box = d.box,
                                        .text = d.text,
                                        .look = d.look,
                                        .kb = u8v("kb", 255),
                                        .dir = u8v("dir", 0),
                                        .speed = (uint16_t)pri_of(d, "speed", 50),
                                        .en = u8v("en", 1)});
    }
    // Only the three number types get here. Their records take no text, so a "text" line on one
    // only adds letters to its font. The last return serves txt_num2, as kTypes lets no other type
    // into the list.
    const auto val = (int32_t)pri_of(d, "val", 0);
    if (d.type == "txt_num") {
        return pkgw::txt_num_record(
            {.box = d.box, .look = d.look, .kb = u8v("kb", 0), .val = val, .len = u8v("len", 0), .fmt = u8v("fmt", 0)});
    }
    if (d.type == "txt_float") {
        return pkgw::txt_float_record(
            {.box = d.box, .look = d.look, .kb = u8v("kb", 0), .val = val, .len = u8v("len", 2)});
    }
    return pkgw::txt_num2_record({.box = d.box,
                                  .look = d.look,
                                  .val = val,
                                  .fmt = u8v("fmt", 0),
                                  .il = u8v("il", 0),
                                  .fl = u8v("fl", 2),
                                  .kb = u8v("kb", 255)});
}

// One line of a page's description: 1 taken (bad set when malformed), 0 not a text widget's.
int txt_desc_take(size_t page, const std::string &name, std::istringstream &words, bool &bad)
{
    if (name == "project_font") {
        long id = 0, px = 0;
        // The second number is read only when the first is good. The entry is stored either way,
        // so a caller that gets -1 should give up the description.
        bad = !number(words, 0, 0x7FFF, &id) || !number(words, 6, 64, &px);
        s_desc.fonts.push_back({.page = page, .id = (int16_t)id, .px = px});
        return 1;
    }
    if (kTypes.count(name) != 0) {
        txt_desc d{.page = page, .type = name};
        bad = !(words >> d.box.name) || d.box.name.size() > 14;
        s_desc.widgets.push_back(d);
        return 1;
    }
    // A setting needs a widget of the same page before it; otherwise the line is left for another
    // reader.
    if (s_desc.widgets.empty() || s_desc.widgets.back().page != page) {
        return 0;
    }
    txt_desc &d = s_desc.widgets.back();
    if (name == "text" || name == "kb_code") {
        std::getline(words >> std::ws, name == "text" ? d.text : d.kb_code);
        return 1;
    }
    long v = 0;
    auto it = settings().find(name);
    if (it != settings().end()) {
        bad = !number(words, it->second.first.first, it->second.first.second, &v);
        it->second.second(d, v);
        return 1;
    }
    if (kPrivate.count(name) != 0) {
        bad = !number(words, INT32_MIN, INT32_MAX, &v);
        d.pri[name] = v;
        return 1;
    }
    return 0;
}

} // namespace

int txt_desc_line(size_t page, const std::string &name, std::istringstream &words)
{
    bool bad = false;
    const int taken = txt_desc_take(page, name, words, bad);
    return taken != 0 && bad ? -1 : taken;
}

void txt_desc_make(pkgw::package *out)
{
    // One counter per page, starting at the number of widgets already there, so whatever else sets
    // its id by position must be on the page before this runs.
    std::vector<uint8_t> next_id(out->pages.size(), 0);
    for (size_t i = 0; i < out->pages.size(); i++) {
        next_id[i] = (uint8_t)out->pages[i].widgets.size();
    }
    for (txt_desc &d : s_desc.widgets) {
        if (d.page < out->pages.size()) {
            // The record carries the id, so it has to be set before record_of builds it.
            d.box.id = next_id[d.page]++;
            out->pages[d.page].widgets.push_back(record_of(d));
        }
    }
    for (const font_desc &f : s_desc.fonts) {
        std::u32string letters = code_points(kExtraLetters);
        for (const txt_desc &d : s_desc.widgets) {
            // Texts are gathered by font id from every page's widgets, so one font can serve
            // several pages.
            if (d.look.font == (uint16_t)f.id) {
                letters += code_points(d.text);
            }
        }
        pkgw::font font;
        if (make_font(f, letters, &font)) {
            out->fonts.push_back(font);
        }
    }
}
