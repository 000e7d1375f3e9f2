/**
 * @file lv_font.cpp
 * The font interface: every query goes through the font's own functions.
 */
#include "lv_font.h"

#include <stddef.h>

// Routes glyph queries to the callbacks stored in the font, so callers need not know its format.
// The width query is built on the description query and returns 0 when that fails.
const uint8_t *lv_font_get_glyph_bitmap(const lv_font_t *font_p, uint32_t letter)
{
    if (font_p == NULL || font_p->get_glyph_bitmap == NULL)
        return NULL;
    return font_p->get_glyph_bitmap(font_p, letter);
}

bool lv_font_get_glyph_dsc(const lv_font_t *font_p, lv_font_glyph_dsc_t *dsc_out, uint32_t letter, uint32_t letter_next)
{
    // Clearing comes before the null checks, so a missing font or callback still leaves a
    // zero-size glyph.
    dsc_out->adv_w = 0;
    dsc_out->box_w = 0;
    dsc_out->box_h = 0;
    dsc_out->ofs_x = 0;
    dsc_out->ofs_y = 0;
    dsc_out->bpp = 0;
    if (font_p == NULL || font_p->get_glyph_dsc == NULL)
        return false;
    return font_p->get_glyph_dsc(font_p, dsc_out, letter, letter_next);
}

uint16_t lv_font_get_glyph_width(const lv_font_t *font, uint32_t letter, uint32_t letter_next)
{
    lv_font_glyph_dsc_t g;
    if (!lv_font_get_glyph_dsc(font, &g, letter, letter_next))
        return 0;
    return g.adv_w;
}
