// Test support: project fonts made from glyphs or from a built-in LVGL font.
#include "support/pkg_font.h"

#include <iconv.h>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace pkgw {

namespace {

// The end is exclusive: 32 to 126 makes 95 glyphs.
constexpr uint32_t ASCII_FIRST = 32, ASCII_END = 127, ASCII_NUM = 95;

// With `ascii` off this is false for every letter, so ASCII letters are then placed like the
// others.
bool is_ascii(const font_opts &o, uint32_t letter)
{
    return o.ascii && letter >= ASCII_FIRST && letter < ASCII_END;
}

void put16(bytes &b, uint32_t v)
{
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

void put32(bytes &b, uint32_t v)
{
    for (int k = 0; k < 4; k++) {
        b.push_back((uint8_t)(v >> (8 * k)));
    }
}

uint32_t bitmap_len(uint8_t bpp, uint32_t w, uint32_t h)
{
    // Rounds up to whole bytes for the entire bitmap, not per row: a 5 x 3 box takes 2 bytes at 1
    // bpp and 8 at 4 bpp.
    return bpp == 1 ? (w * h + 7) / 8 : bpp == 4 ? (w * h + 1) / 2 : w * h;
}

uint16_t default_first(const font_opts &o, const std::vector<glyph> &glyphs)
{
    uint32_t lo = 0xFFFF;
    bool any = false;
    for (const glyph &g : glyphs) {
        if (!is_ascii(o, g.letter)) {
            lo = std::min(lo, g.letter);
            any = true;
        }
    }
    // Code 5 counts its indices from `first`, so it needs the lowest letter outside the ASCII
    // block instead of 32. If there is none, the fallback is 127, just past that block.
    if (o.ascii && o.code != 5) {
        return (uint16_t)ASCII_FIRST;
    }
    return (uint16_t)(any ? lo : o.ascii ? ASCII_END : 0);
}

// The glyph index that encoding `code` (1..5) gives a letter, before the 95 ASCII glyphs are added;
// nullopt when the encoding has no glyph for it.
std::optional<uint32_t> formula_index(uint8_t code, uint32_t letter, uint16_t first)
{
    const uint32_t lead = (letter >> 8) & 0xFF, trail = letter & 0xFF;
    switch (code) {
        case 1:
            if (lead >= 0xA1 && trail >= 0xA1) {
                // Each lead byte spans 94 trails: 0xB0A1 gives 15 * 94 + 0 = 1410.
                return (lead - 0xA1) * 94 + (trail - 0xA1);
            }
            return std::nullopt;
        case 2:
            if (lead >= 0xA1 && lead <= 0xF9 && ((trail >= 0x40 && trail <= 0x7E) || trail >= 0xA1)) {
                // A row has 157 places, 63 for trails 0x40 to 0x7E and 94 from 0xA1 on.
                // Subtracting 0x62 closes the gap: 0x7E gives 62 and 0xA1 gives 63.
                return (lead - 0xA1) * 157 + (trail <= 0x7E ? trail - 0x40 : trail - 0x62);
            }
            return std::nullopt;
        case 3:
            if (lead >= 0x81 && trail >= 0x40 && trail != 0x7F) {
                // The skipped trail 0x7F leaves no hole, since 0x7E gives 62 and 0x80 gives 63.
                return (lead - 0x81) * 190 + (trail < 0x7F ? trail - 0x40 : trail - 0x41);
            }
            return std::nullopt;
        case 4:
            if (((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEE)) && trail >= 0x40 && trail <= 0xFC) {
                // The two lead ranges are joined: 0x9F gives row 30 and 0xE0 gives row 31. Trails
                // 0x40 to 0xFC make 189 places per row.
                return (lead < 0xA0 ? lead - 0x81 : lead - 0xC1) * 189 + (trail - 0x40);
            }
            return std::nullopt;
        case 5:
            if (letter >= first) {
                return letter - first;
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// The value (0..2^bpp-1) of pixel i of a bitmap packed MSB first at bpp.
uint32_t glyph_pixel(const bytes &bitmap, uint8_t bpp, uint32_t i)
{
    // Works for depths that divide 8, where no pixel crosses a byte. At 4 bpp pixel 1 starts at
    // bit 4, so the shift is 0 and the low half is read. A bitmap that is too short throws from
    // `at`.
    const uint32_t bit = i * bpp;
    return (bitmap.at(bit / 8) >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
}

// Pixel values packed MSB first at bpp, rows without padding.
bytes pack_pixels(const std::vector<uint32_t> &px, uint8_t bpp)
{
    bytes out((px.size() * bpp + 7) / 8, 0);
    for (size_t i = 0; i < px.size(); i++) {
        const size_t bit = i * bpp;
        // Values are ORed into zeroed bytes, so each must already fit in `bpp` bits or it would
        // spill into its neighbour.
        out[bit / 8] |= (uint8_t)(px[i] << (8 - bpp - bit % 8));
    }
    return out;
}

// Glyph index -> glyph, as the layout places them.
std::map<uint32_t, const glyph *> place(const font_opts &o, uint16_t first, const std::vector<glyph> &glyphs)
{
    std::vector<const glyph *> rest;
    // Holds pointers into the caller's `glyphs`, which must outlive the returned map.
    std::map<uint32_t, const glyph *> at;
    for (const glyph &g : glyphs) {
        if (is_ascii(o, g.letter)) {
            // A repeated ASCII letter replaces the earlier glyph, while a repeat among the other
            // letters throws.
            at[g.letter - ASCII_FIRST] = &g;
        } else {
            rest.push_back(&g);
        }
    }
    // The order gives code 0 its ascending table and puts equal letters side by side for the
    // duplicate check below.
    std::sort(rest.begin(), rest.end(), [](const glyph *a, const glyph *b) { return a->letter < b->letter; });
    const uint32_t extra = o.ascii ? ASCII_NUM : 0;
    for (size_t i = 0; i < rest.size(); i++) {
        uint32_t index = (uint32_t)i;
        if (o.code != 0) {
            std::optional<uint32_t> f = formula_index(o.code, rest[i]->letter, first);
            if (!f) {
                throw std::invalid_argument("the encoding has no glyph index for a letter");
            }
            index = *f;
        } else if (rest[i]->letter > 0xFFFF || (i > 0 && rest[i - 1]->letter == rest[i]->letter)) {
            throw std::invalid_argument("a code table holds distinct 16-bit letters");
        }
        if (!at.emplace(index + extra, rest[i]).second) {
            throw std::invalid_argument("two letters share a glyph index");
        }
    }
    return at;
}

} // namespace

font font_from_glyphs(const font_opts &o, const std::vector<glyph> &glyphs)
{
    font f;
    f.id = o.id;
    f.line_h = o.line_h;
    f.base_line = o.base_line;
    f.in_ram = o.in_ram;
    f.bpp = o.bpp;
    f.ascii = o.ascii ? 1 : 0;
    // Settled before placing, because code 5 derives its indices from it.
    const uint16_t first = o.first.value_or(default_first(o, glyphs));
    std::map<uint32_t, const glyph *> at = place(o, first, glyphs);
    uint32_t hi = 0;
    for (const glyph &g : glyphs) {
        hi = std::max(hi, g.letter);
    }
    f.first = first;
    f.last = o.last.value_or((uint16_t)hi);
    const uint32_t extra = o.ascii ? ASCII_NUM : 0;
    // The table reaches the highest index used, and with `ascii` it has at least 95 entries, even
    // if only 'A' was given.
    f.glyph_num = std::max(at.empty() ? 0 : at.rbegin()->first + 1, extra);
    std::vector<uint32_t> ofs(f.glyph_num, 0);
    // Indices without a glyph keep offset 0. Five zero bytes there act as an empty glyph for them;
    // if index 0 has a glyph, its record takes that place instead.
    if (at.count(0) == 0) {
        f.bitmap.assign(5, 0);
    }
    for (const auto &[index, g] : at) {
        if (g->bitmap.size() != bitmap_len(o.bpp, g->box_w, g->box_h)) {
            throw std::invalid_argument("a glyph's bitmap does not match its box");
        }
        ofs[index] = (uint32_t)f.bitmap.size();
        // The five-byte record head stores `ofs_y` before `ofs_x`, and the pixels follow directly.
        f.bitmap.insert(f.bitmap.end(), {g->adv_w, g->box_w, g->box_h, (uint8_t)g->ofs_y, (uint8_t)g->ofs_x});
        f.bitmap.insert(f.bitmap.end(), g->bitmap.begin(), g->bitmap.end());
    }
    for (uint32_t v : ofs) {
        put32(f.glyph_tab, v);
    }
    if (o.code == 0) {
        // The map iterates by index, so entry k of this table belongs to glyph `extra` + k.
        for (const auto &[index, g] : at) {
            if (index >= extra) {
                put16(f.unicode_tab, g->letter);
            }
        }
    }
    return f;
}

std::vector<glyph> glyphs_of_builtin(const lv_font_t *builtin, const std::u32string &letters, uint8_t bpp)
{
    std::vector<glyph> out;
    for (char32_t c : letters) {
        const uint32_t letter = (uint32_t)c;
        // A repeated letter is taken once, since placing would reject or replace the second.
        if (std::any_of(out.begin(), out.end(), [&](const glyph &g) { return g.letter == letter; })) {
            continue;
        }
        lv_font_glyph_dsc_t d;
        if (!lv_font_get_glyph_dsc(builtin, &d, letter, 0)) {
            throw std::invalid_argument("the built-in font lacks a letter");
        }
        glyph g{.letter = letter,
                .adv_w = (uint8_t)d.adv_w,
                .box_w = (uint8_t)d.box_w,
                .box_h = (uint8_t)d.box_h,
                .ofs_y = (int8_t)d.ofs_y,
                .ofs_x = (int8_t)d.ofs_x};
        const uint32_t n = (uint32_t)d.box_w * d.box_h;
        std::vector<uint32_t> px(n, 0);
        // A glyph with an empty box, such as a space, has no pixels to fetch.
        if (n != 0) {
            const uint8_t *src = lv_font_get_glyph_bitmap(builtin, letter);
            const bytes in(src, src + (n * d.bpp + 7) / 8);
            const uint32_t from_max = (1u << d.bpp) - 1, to_max = (1u << bpp) - 1;
            for (uint32_t i = 0; i < n; i++) {
                // Rescales with rounding: from 4 to 1 bpp, 7 gives 14 / 15 = 0 and 8 gives 15 / 15
                // = 1.
                px[i] = (glyph_pixel(in, d.bpp, i) * to_max + from_max / 2) / from_max;
            }
        }
        g.bitmap = pack_pixels(px, bpp);
        out.push_back(g);
    }
    return out;
}

font font_from_builtin(font_opts opts, const lv_font_t *builtin, const std::u32string &letters)
{
    // The line metrics come from the built-in font and replace those in the caller's options.
    opts.line_h = (uint16_t)builtin->line_height;
    opts.base_line = (uint16_t)builtin->base_line;
    return font_from_glyphs(opts, glyphs_of_builtin(builtin, letters, opts.bpp));
}

glyph box_glyph(uint32_t letter, uint8_t w, uint8_t h)
{
    // A solid 1 bpp box whose advance leaves one blank column after it.
    glyph g{.letter = letter, .adv_w = (uint8_t)(w + 1), .box_w = w, .box_h = h};
    g.bitmap.assign(((size_t)w * h + 7) / 8, 0xFF);
    const size_t bits = (size_t)w * h;
    // Clears the unused low bits: 5 x 3 has 15 pixels, so the last byte is 0xFE. An empty box
    // skips this, as its bitmap has no last byte.
    if (bits % 8 != 0) {
        g.bitmap.back() = (uint8_t)(0xFF << (8 - bits % 8));
    }
    return g;
}

std::string in_charset(const char *charset, const std::string &utf8)
{
    iconv_t cd = iconv_open(charset, "UTF-8");
    if (cd == (iconv_t)-1) {
        return {};
    }
    std::string in = utf8;
    // Allows four output bytes per input byte; a conversion that needs more fails and gives an
    // empty string.
    std::string out(in.size() * 4, '\0');
    char *ip = in.data(), *op = out.data();
    size_t il = in.size(), ol = out.size();
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == (size_t)-1) {
        return {};
    }
    // `ol` now holds the unused space, so this cuts the string to the bytes written.
    out.resize(out.size() - ol);
    return out;
}

uint32_t dbcs_letter(const std::string &two)
{
    // The casts to `uint8_t` prevent sign extension of bytes from 0x80 up: B0 A1 gives 0xB0A1.
    // Bytes after the second are ignored.
    return two.size() < 2 ? 0 : (uint32_t)(uint8_t)two[0] << 8 | (uint8_t)two[1];
}

} // namespace pkgw
