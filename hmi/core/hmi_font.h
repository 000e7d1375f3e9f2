/**
 * @file hmi_font.h
 * Project fonts: each font record of the package becomes an LVGL font whose glyph callbacks find a
 * letter's glyph in the package, from copies loaded at start-up (`in_ram` fonts) or by reading it on
 * demand. Widgets name a font by its id.
 *
 * A letter is found by the 95 leading ASCII glyphs of an ASCII-flagged font, else by the font's code
 * table, else by a formula of the text encoding (bits 8..15 of the letter as the lead byte, 0..7 as the
 * trail byte). No kerning, no fallback font. One glyph cache per font keeps the last letter found, so
 * that LVGL's descriptor request and the bitmap request right after it cost one search.
 *
 * Fonts read on demand go through two read-ahead windows of the font section (glyph offset tables and
 * glyph data), so that the letters of a line, which lie close together, cost few package reads.
 *
 * The callbacks run inside LVGL drawing under the global HMI lock, one drawing at a time: the caches,
 * the windows and the shared glyph buffer need no lock of their own. A bitmap read on demand lasts until
 * the next bitmap request.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "lvgl.h"

/** Text-encoding codes of the glyph-index formulas (fonts without a code table). */
#define HMI_FONT_CODE_NONE 0   /**< nothing is found */
#define HMI_FONT_CODE_GB2312 1 /**< rows of 94 from lead and trail 0xA1 */
#define HMI_FONT_CODE_BIG5 2   /**< rows of 157 from lead 0xA1, trail 0x40 */
#define HMI_FONT_CODE_GBK 3    /**< rows of 190 from lead 0x81, trail 0x40 */
#define HMI_FONT_CODE_SJIS 4   /**< rows of 189 from lead 0x81 and 0xE0, trail 0x40 */
#define HMI_FONT_CODE_DIRECT 5 /**< the letter minus the font's first code */

/** Size of the shared glyph buffer outside the drawing of larger glyphs. */
#define HMI_FONT_GLYPH_BUF_SIZE 512u

/** Turn the package's font records into LVGL fonts; the encoding code becomes 5. A package without
 * fonts loads nothing and gives 0. Codes: -1 no memory for the font array; -2 a code table cannot be
 * allocated or read; -3 a glyph offset table; -4 a glyph data block; -5 a glyph cache, the shared glyph
 * buffer or the read-ahead windows. After a failure nothing stays allocated. */
int hmi_font_init(void);
/** Free everything hmi_font_init allocated and zero the state. Safe twice and after a failed init. */
void hmi_font_deinit(void);
/** The font of the first record with that id; null when fonts are not loaded, for -1 and unknown ids. */
const lv_font_t *hmi_font_get(i16 id);
/** Set the text encoding the formulas use (0..5; others give glyph 0 for every letter). */
void hmi_font_set_code(u8 code);

/** LVGL's descriptor callback: false when the font lacks the letter. The next letter is not used. */
bool _hmi_font_get_glyph_dsc(const lv_font_t *font, lv_font_glyph_dsc_t *out, u32 letter, u32 letter_next);
/** LVGL's bitmap callback: the letter's rows, unpadded and MSB first, or null. */
const u8 *_hmi_font_get_glyph_bitmap(const lv_font_t *font, u32 letter);
/** Index of letter in `count` ascending codes: -1 below the first, -2 above the last, -3 absent (also
 * for an empty table). */
i32 _hmi_font_unicode_search(const u16 *codes, u32 count, u16 letter);
