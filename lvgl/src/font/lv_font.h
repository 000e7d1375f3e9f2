/**
 * @file lv_font.h
 * The font interface: glyph descriptions and bitmaps by letter value.
 */
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include "lv_conf.h"
#include "../misc/lv_area.h"
#include "lv_symbol_def.h"

/** Placement and size of one glyph. */
typedef struct {
    uint16_t adv_w; /**< advance to the next glyph, in pixels */
    uint16_t box_w; /**< width of the bitmap */
    uint16_t box_h; /**< height of the bitmap */
    int16_t ofs_x;  /**< x offset of the bitmap */
    int16_t ofs_y;  /**< y offset of the bitmap, from the base line */
    uint8_t bpp;    /**< bits per pixel: 1, 2, 4 or 8 */
} lv_font_glyph_dsc_t;

enum {
    LV_FONT_SUBPX_NONE,
    LV_FONT_SUBPX_HOR,
    LV_FONT_SUBPX_VER,
    LV_FONT_SUBPX_BOTH,
};
typedef uint8_t lv_font_subpx_t;

typedef struct _lv_font_t {
    /** Describe the glyph of letter (letter_next for kerning); false when the font lacks it. */
    bool (*get_glyph_dsc)(const struct _lv_font_t *, lv_font_glyph_dsc_t *, uint32_t letter, uint32_t letter_next);
    /** The bitmap of a glyph: rows without padding; valid until the next request. */
    const uint8_t *(*get_glyph_bitmap)(const struct _lv_font_t *, uint32_t);
    lv_coord_t line_height; /**< the real line height of the font */
    lv_coord_t base_line;   /**< base line measured from the bottom of the line */
    uint8_t subpx : 2;      /**< an lv_font_subpx_t */
    int8_t underline_position;
    int8_t underline_thickness;
    const void *dsc; /**< the font's own data */
    void *user_data;
} lv_font_t;

/** The bitmap of a letter, or null. */
const uint8_t *lv_font_get_glyph_bitmap(const lv_font_t *font_p, uint32_t letter);
/** Describe a letter; false when the font lacks it (the descriptor then holds a zero-size glyph). */
bool lv_font_get_glyph_dsc(const lv_font_t *font_p, lv_font_glyph_dsc_t *dsc_out, uint32_t letter,
                           uint32_t letter_next);
/** Advance width of a letter. */
uint16_t lv_font_get_glyph_width(const lv_font_t *font, uint32_t letter, uint32_t letter_next);

/** Line height of the font. */
static inline lv_coord_t lv_font_get_line_height(const lv_font_t *font_p)
{
    return font_p->line_height;
}

#define LV_FONT_DECLARE(font_name) extern const lv_font_t font_name;

LV_FONT_DECLARE(lv_font_montserrat_12)
LV_FONT_DECLARE(lv_font_montserrat_14)
LV_FONT_DECLARE(lv_font_montserrat_16)

/** The default font (LV_FONT_DEFAULT). */
static inline const lv_font_t *lv_font_default(void)
{
    return LV_FONT_DEFAULT;
}
