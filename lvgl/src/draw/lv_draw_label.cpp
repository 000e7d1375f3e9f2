/**
 * @file lv_draw_label.cpp
 * Drawing text: line breaking and alignment, recolouring commands, selection, underline and strike-through;
 * the letters themselves are drawn by the software renderer.
 */
#include "lv_draw_label.h"

#include <stddef.h>

#include "lv_draw_line.h"
#include "lv_draw_rect.h"
#include "sw/lv_draw_sw.h"
#include "../misc/lv_math.h"
#include "../misc/lv_mem.h"

/* How far (px) above the screen a remembered line may be, and how far the text may move, for the hint. */
#define LABEL_HINT_UPDATE_TH 1024

// Draws a text line by line, working with byte offsets into the string. The label routine first
// finds the top visible line, helped by an optional hint kept between draws, then walks down until
// the text ends or a line starts below the clip area. Each line is measured for alignment, its
// letters are drawn from left to right over any selection background, and underline or
// strike-through follows once the line's end is known. Recolouring commands are taken out of the
// letter stream on the way and change the colour of what follows.
void lv_draw_label_dsc_init(lv_draw_label_dsc_t *dsc)
{
    lv_memset_00(dsc, sizeof(lv_draw_label_dsc_t));
    dsc->opa = LV_OPA_COVER;
    dsc->color = lv_color_black();
    dsc->font = LV_FONT_DEFAULT;
    // Either end left at this value switches the selection off.
    dsc->sel_start = LV_DRAW_LABEL_NO_TXT_SEL;
    dsc->sel_end = LV_DRAW_LABEL_NO_TXT_SEL;
    dsc->sel_color = lv_color_black();
    dsc->sel_bg_color = lv_palette_main(LV_PALETTE_BLUE);
    dsc->bidi_dir = 0;
}

void lv_draw_letter(const lv_point_t *pos_p, const lv_area_t *clip_area, const lv_font_t *font_p, uint32_t letter,
                    lv_color_t color, lv_opa_t opa, lv_blend_mode_t blend_mode)
{
    lv_draw_sw_letter(pos_p, clip_area, font_p, letter, color, opa, blend_mode);
}

static uint8_t hex_char_to_num(char hex)
{
    if (hex >= '0' && hex <= '9')
        return (uint8_t)(hex - '0');
    if (hex >= 'a' && hex <= 'f')
        return (uint8_t)(hex - 'a' + 10);
    if (hex >= 'A' && hex <= 'F')
        return (uint8_t)(hex - 'A' + 10);
    // Other characters count as 0, so a malformed "1G" reads as 0x10 instead of failing.
    return 0;
}

/* Colour of a recolouring command "RRGGBB" at txt (six characters are there, checked by the caller). */
static lv_color_t parse_color(const char *txt)
{
    // Two digits make one channel: "FF8000" gives 15 * 16 + 15 = 255 for red, 8 * 16 = 128 for
    // green and 0 for blue.
    uint8_t r = (uint8_t)((hex_char_to_num(txt[0]) << 4) + hex_char_to_num(txt[1]));
    uint8_t g = (uint8_t)((hex_char_to_num(txt[2]) << 4) + hex_char_to_num(txt[3]));
    uint8_t b = (uint8_t)((hex_char_to_num(txt[4]) << 4) + hex_char_to_num(txt[5]));
    return lv_color_make(r, g, b);
}

static void draw_decor(const lv_draw_label_dsc_t *dsc, const lv_area_t *mask, lv_coord_t x1, lv_coord_t x2,
                       lv_coord_t line_top)
{
    const lv_font_t *font = dsc->font;
    lv_draw_line_dsc_t line_dsc;
    lv_draw_line_dsc_init(&line_dsc);
    line_dsc.color = dsc->color;
    // A font without a thickness still gets a visible line of one pixel.
    line_dsc.width = font->underline_thickness ? font->underline_thickness : 1;
    line_dsc.opa = dsc->opa;
    line_dsc.blend_mode = dsc->blend_mode;
    lv_point_t p1, p2;
    p1.x = x1;
    p2.x = x2;
    if (dsc->decor & LV_TEXT_DECOR_STRIKETHROUGH) {
        p1.y = (lv_coord_t)(line_top + (font->line_height - font->base_line) / 2 + line_dsc.width / 2);
        p2.y = p1.y;
        lv_draw_line(&p1, &p2, mask, &line_dsc);
    }
    if (dsc->decor & LV_TEXT_DECOR_UNDERLINE) {
        p1.y = (lv_coord_t)(line_top + font->line_height - font->base_line - font->underline_position);
        p2.y = p1.y;
        lv_draw_line(&p1, &p2, mask, &line_dsc);
    }
}

void lv_draw_label(const lv_area_t *coords, const lv_area_t *mask, const lv_draw_label_dsc_t *dsc, const char *txt,
                   lv_draw_label_hint_t *hint)
{
    if (dsc == NULL || coords == NULL || mask == NULL || dsc->opa <= LV_OPA_MIN)
        return;
    if (txt == NULL || txt[0] == '\0')
        return;
    const lv_font_t *font = dsc->font ? dsc->font : LV_FONT_DEFAULT;

    // This is an overlap test alone. The letters are later clipped to mask, not to coords, so text
    // may reach beyond its own area.
    lv_area_t clipped;
    if (!_lv_area_intersect(&clipped, coords, mask))
        return;

    lv_coord_t w;
    if (dsc->flag & LV_TEXT_FLAG_EXPAND) {
        lv_point_t p;
        // Measured with the largest width, so the widest unwrapped line sets w and the line search
        // below does not wrap at the area's edge.
        lv_txt_get_size(&p, txt, font, dsc->letter_space, dsc->line_space, LV_COORD_MAX, dsc->flag);
        w = p.x;
    } else {
        w = lv_area_get_width(coords);
    }

    int32_t line_height_font = lv_font_get_line_height(font);
    int32_t line_height = line_height_font + dsc->line_space;

    int32_t pos_y = coords->y1 + dsc->ofs_y;
    uint32_t line_start = 0;

    /* A long text scrolled up: start from the line remembered in the hint, unless the text moved too far
     * since it was saved. */
    if (hint && dsc->ofs_y == 0 && coords->y1 < 0) {
        if (LV_ABS(hint->coord_y - coords->y1) > LABEL_HINT_UPDATE_TH - 2 * line_height)
            hint->line_start = -1;
        if (hint->line_start >= 0) {
            line_start = (uint32_t)hint->line_start;
            pos_y += hint->y;
        }
    }
    // The call returns a length, so the current line is always the bytes from line_start up to,
    // but not including, line_end.
    uint32_t line_end = line_start + _lv_txt_get_next_line(&txt[line_start], font, dsc->letter_space, w, dsc->flag);

    /* Skip the lines above the clip area. */
    while (pos_y + line_height_font < mask->y1) {
        line_start = line_end;
        if (txt[line_start] == '\0')
            return;
        line_end += _lv_txt_get_next_line(&txt[line_start], font, dsc->letter_space, w, dsc->flag);
        pos_y += line_height;
        /* Remember a line a little above the screen's top for the next draw. */
        if (hint && dsc->ofs_y == 0 && pos_y >= -LABEL_HINT_UPDATE_TH && hint->line_start < 0) {
            hint->line_start = (int32_t)line_start;
            hint->y = pos_y - coords->y1;
            hint->coord_y = coords->y1;
        }
    }

    bool sel = dsc->sel_start != LV_DRAW_LABEL_NO_TXT_SEL && dsc->sel_end != LV_DRAW_LABEL_NO_TXT_SEL;
    // The ends may come in either order: 8 and 3 select characters 3 to 7, the upper end being
    // exclusive.
    uint32_t sel_start = LV_MIN(dsc->sel_start, dsc->sel_end), sel_end = LV_MAX(dsc->sel_start, dsc->sel_end);
    // Declared outside the line loop, so a recoloured stretch carries on over a line break.
    lv_text_cmd_state_t cmd_state = LV_TEXT_CMD_STATE_WAIT;
    lv_color_t recolor = dsc->color;
    uint32_t par_start = 0;

    lv_draw_rect_dsc_t sel_rect;
    lv_draw_rect_dsc_init(&sel_rect);
    sel_rect.bg_color = dsc->sel_bg_color;

    while (txt[line_start] != '\0') {
        int32_t pos_x = coords->x1 + dsc->ofs_x;
        // Lines align in the area given, also when EXPAND keeps them from wrapping: an expanded line wider
        // than the area reaches out on both sides (centred) or to the left (right-aligned).
        if (dsc->align == LV_TEXT_ALIGN_CENTER || dsc->align == LV_TEXT_ALIGN_RIGHT) {
            lv_coord_t line_w =
                lv_txt_get_width(&txt[line_start], line_end - line_start, font, dsc->letter_space, dsc->flag);
            lv_coord_t area_w = lv_area_get_width(coords);
            // In an area 100 wide, a line of 60 moves by 20 when centred and by 40 when
            // right-aligned; an expanded line of 140 moves by -20 or -40.
            pos_x += dsc->align == LV_TEXT_ALIGN_CENTER ? (area_w - line_w) / 2 : area_w - line_w;
        }
        int32_t line_x1 = pos_x;

        uint32_t i = line_start;
        /* Character index of the letter being drawn, for the selection. */
        uint32_t char_id = sel ? _lv_txt_encoded_get_char_id(txt, line_start) : 0;
        while (i < line_end && txt[i] != '\0') {
            uint32_t char_start = i;
            uint32_t letter = _lv_txt_encoded_next(txt, &i);
            // Decoding the following letter on a copy leaves i in place; the glyph width may
            // depend on that pair.
            uint32_t tmp = i;
            uint32_t letter_next = _lv_txt_encoded_next(txt, &tmp);
            // Without progress in the string the loop would never end.
            if (i == char_start)
                break;
            // Counted before commands are filtered out, so the characters of a command take up
            // selection indices too.
            uint32_t this_id = char_id++;

            if (dsc->flag & LV_TEXT_FLAG_RECOLOR) {
                lv_text_cmd_state_t before = cmd_state;
                if (_lv_txt_is_cmd(&cmd_state, letter)) {
                    // In "#FF0000 red#" the first '#' sets par_start to the byte after it, and the
                    // space arrives with char_start - par_start = 6, so the colour is parsed. Any
                    // other length falls back to the label's colour. Command characters are
                    // skipped before pos_x moves and leave no gap.
                    if (before == LV_TEXT_CMD_STATE_WAIT && cmd_state == LV_TEXT_CMD_STATE_PAR)
                        par_start = i;
                    else if (before == LV_TEXT_CMD_STATE_PAR && cmd_state == LV_TEXT_CMD_STATE_IN) {
                        /* the parameter ends at this space: six hex digits give the colour */
                        recolor = (char_start - par_start == 6) ? parse_color(&txt[par_start]) : dsc->color;
                    }
                    continue;
                }
            }
            lv_color_t color = cmd_state == LV_TEXT_CMD_STATE_IN ? recolor : dsc->color;

            int32_t letter_w = lv_font_get_glyph_width(font, letter, letter_next);
            if (sel) {
                if (this_id >= sel_start && this_id < sel_end) {
                    lv_area_t sel_area;
                    // Letter and line spacing are included so that neighbouring boxes join: a
                    // letter 10 wide with spacing 2 at x 50 covers 50 to 61, and the next starts
                    // at 62. The box has to come before the letter or it would cover it.
                    lv_area_set(&sel_area, (lv_coord_t)pos_x, (lv_coord_t)pos_y,
                                (lv_coord_t)(pos_x + letter_w + dsc->letter_space - 1),
                                (lv_coord_t)(pos_y + line_height - 1));
                    lv_draw_rect(&sel_area, mask, &sel_rect);
                    color = dsc->sel_color;
                }
            }
            lv_point_t pos;
            pos.x = (lv_coord_t)pos_x;
            pos.y = (lv_coord_t)pos_y;
            // Letters beside the clip area are not drawn, but pos_x still has to advance for those
            // after them.
            if (pos_x <= mask->x2 && pos_x + letter_w >= mask->x1)
                lv_draw_sw_letter(&pos, mask, font, letter, color, dsc->opa, dsc->blend_mode);
            // A glyph of zero width adds no letter spacing either, so it does not push the next
            // letter away.
            if (letter_w > 0)
                pos_x += letter_w + dsc->letter_space;
        }

        if (dsc->decor != LV_TEXT_DECOR_NONE && pos_x > line_x1)
            draw_decor(dsc, mask, (lv_coord_t)line_x1, (lv_coord_t)pos_x, (lv_coord_t)pos_y);

        line_start = line_end;
        if (txt[line_start] == '\0')
            break;
        line_end += _lv_txt_get_next_line(&txt[line_start], font, dsc->letter_space, w, dsc->flag);
        pos_y += line_height;
        if (pos_y > mask->y2)
            return;
    }
}
