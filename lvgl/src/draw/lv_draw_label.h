/**
 * @file lv_draw_label.h
 * Drawing text.
 */
#pragma once

#include <stdint.h>
#include "lv_conf.h"
#include "../misc/lv_area.h"
#include "../misc/lv_bidi.h"
#include "../misc/lv_color.h"
#include "../misc/lv_style.h"
#include "../misc/lv_txt.h"
#include "../font/lv_font.h"

#define LV_DRAW_LABEL_NO_TXT_SEL (0xFFFF)

typedef struct {
    const lv_font_t *font;
    uint32_t sel_start;
    uint32_t sel_end;
    lv_color_t color;
    lv_color_t sel_color;
    lv_color_t sel_bg_color;
    lv_coord_t line_space;
    lv_coord_t letter_space;
    lv_coord_t ofs_x;
    lv_coord_t ofs_y;
    lv_opa_t opa;
    lv_base_dir_t bidi_dir;
    lv_text_align_t align;
    lv_text_flag_t flag;
    lv_text_decor_t decor : 3;
    lv_blend_mode_t blend_mode : 3;
} lv_draw_label_dsc_t;

/** Remembers where a long text's visible part starts, to skip the lines above on the next draw. */
typedef struct {
    int32_t line_start; /**< byte index of the line; -1: unknown */
    int32_t y;          /**< y of that line relative to the label */
    int32_t coord_y;    /**< the label's y when this was saved */
} lv_draw_label_hint_t;

/** Defaults: the default font, black, opaque, no selection. */
void lv_draw_label_dsc_init(lv_draw_label_dsc_t *dsc);
/** Draw txt inside coords, clipped to mask; hint may be null. */
void lv_draw_label(const lv_area_t *coords, const lv_area_t *mask, const lv_draw_label_dsc_t *dsc, const char *txt,
                   lv_draw_label_hint_t *hint);
/** Draw one letter with its top-left at pos_p. */
void lv_draw_letter(const lv_point_t *pos_p, const lv_area_t *clip_area, const lv_font_t *font_p, uint32_t letter,
                    lv_color_t color, lv_opa_t opa, lv_blend_mode_t blend_mode);
