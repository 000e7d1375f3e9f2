/**
 * @file pkg_font.h
 * Test support: project fonts for the package writer, made from glyphs or from a built-in LVGL font.
 *
 *   std::vector<pkgw::glyph> g = {{.letter = 'A', .adv_w = 8, .box_w = 2, .box_h = 2, .bitmap = {0xF0}}};
 *   pkgw::font f = pkgw::font_from_glyphs({.id = 1, .in_ram = 1, .bpp = 1}, g);
 *   pkgw::font m = pkgw::font_from_builtin({.id = 2, .bpp = 8}, &lv_font_montserrat_14, "Hello");
 *
 * Layouts: with `ascii` the glyphs 32..126 come first in code order (a letter not given gets a missing
 * entry); the other letters follow in a code table (code 0), or at the index that the encoding's
 * formula gives them (codes 1..5, as the runtime's project fonts compute it). The glyph data block
 * begins with glyph 0 when there is one, else with an empty 5-byte head, so that no other glyph lies at
 * offset 0 (an entry of 0 means "missing" for every glyph but the first).
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lvgl.h"
#include "support/pkg_writer.h"

namespace pkgw {

/** One glyph: its letter value, its head and its bitmap packed at the font's bpp. */
struct glyph {
    uint32_t letter = 0;
    uint8_t adv_w = 0;
    uint8_t box_w = 0;
    uint8_t box_h = 0;
    int8_t ofs_y = 0;
    int8_t ofs_x = 0;
    bytes bitmap = {};
};

/** How a font is laid out; first and last default to the glyphs' lowest and highest letters (the
 * lowest non-ASCII letter for an ASCII-flagged font with the direct formula, 32 for the others). */
struct font_opts {
    int16_t id = 0;
    uint16_t line_h = 16;
    uint16_t base_line = 3;
    uint8_t in_ram = 0;
    uint8_t bpp = 1;
    bool ascii = false;
    /** 0: a code table; 1 GB2312, 2 BIG5, 3 GBK, 4 Shift-JIS, 5 direct: the formula's indexes. */
    uint8_t code = 0;
    std::optional<uint16_t> first = std::nullopt;
    std::optional<uint16_t> last = std::nullopt;
};

/** A font of these glyphs (in any order). Throws std::invalid_argument for glyphs the layout cannot
 * hold (letters without an index, two at one index, bitmaps that do not fit their box). */
font font_from_glyphs(const font_opts &opts, const std::vector<glyph> &glyphs);

/** The glyphs of a built-in font for these letters, without kerning, repacked at bpp 1, 4 or 8 (more
 * levels are taken from the font's, fewer round to the nearest). */
std::vector<glyph> glyphs_of_builtin(const lv_font_t *builtin, const std::u32string &letters, uint8_t bpp);

/** A font made of the built-in font's glyphs for these letters, with its line height and base line;
 * opts.bpp picks the depth. */
font font_from_builtin(font_opts opts, const lv_font_t *builtin, const std::u32string &letters);

/** A glyph that is a solid box: width w (advance w + 1), height h, standing on the base line. Its place
 *  and width in a frame tell which glyph was drawn. */
glyph box_glyph(uint32_t letter, uint8_t w, uint8_t h = 10);

/** UTF-8 text converted by glibc's iconv to a character set ("GBK", "SHIFT_JIS", ...); empty when the
 *  conversion fails. */
std::string in_charset(const char *charset, const std::string &utf8);

/** The letter value of a double-byte character: the lead byte high. */
uint32_t dbcs_letter(const std::string &two);

} // namespace pkgw
