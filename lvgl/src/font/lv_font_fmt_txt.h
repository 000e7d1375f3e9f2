/**
 * @file lv_font_fmt_txt.h
 * The built-in font format: glyph descriptions, character maps and kerning classes in constant tables.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "lv_font.h"

#ifndef LV_VERSION_CHECK
#define LV_VERSION_CHECK(x, y, z)                                                                                      \
    (x == LVGL_VERSION_MAJOR && (y < LVGL_VERSION_MINOR || (y == LVGL_VERSION_MINOR && z <= LVGL_VERSION_PATCH)))
#endif

/** One glyph: where its bitmap starts and how it is placed. Advance in 1/16 pixel. */
typedef struct {
    uint32_t bitmap_index : 20;
    uint32_t adv_w : 12;
    uint8_t box_w;
    uint8_t box_h;
    int8_t ofs_x;
    int8_t ofs_y;
} lv_font_fmt_txt_glyph_dsc_t;

enum {
    LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL, /**< glyph id = start + offset list[letter - range start] */
    LV_FONT_FMT_TXT_CMAP_SPARSE_FULL,  /**< letters listed, each with its glyph id offset */
    LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY, /**< glyph id = start + (letter - range start) */
    LV_FONT_FMT_TXT_CMAP_SPARSE_TINY,  /**< letters listed, glyph id = start + position in the list */
};
typedef uint8_t lv_font_fmt_txt_cmap_type_t;

/** A range of letters and how they map to glyph ids. */
typedef struct {
    uint32_t range_start;
    uint16_t range_length;
    uint16_t glyph_id_start;
    const uint16_t *unicode_list;  /**< sorted letter offsets from range_start (sparse maps) */
    const void *glyph_id_ofs_list; /**< uint8_t (format 0) or uint16_t (sparse) offsets */
    uint16_t list_length;
    lv_font_fmt_txt_cmap_type_t type;
} lv_font_fmt_txt_cmap_t;

/** Kerning as sorted glyph pairs. */
typedef struct {
    const void *glyph_ids; /**< pairs of uint8_t or uint16_t glyph ids, sorted */
    const int8_t *values;
    uint32_t pair_cnt : 30;
    uint32_t glyph_ids_size : 2; /**< 0: uint8_t ids, 1: uint16_t ids */
} lv_font_fmt_txt_kern_pair_t;

/** Kerning by classes: each glyph has a left and a right class; the value is looked up by the class pair. */
typedef struct {
    const int8_t *class_pair_values; /**< left_class_cnt x right_class_cnt values */
    const uint8_t *left_class_mapping;
    const uint8_t *right_class_mapping;
    uint8_t left_class_cnt;
    uint8_t right_class_cnt;
} lv_font_fmt_txt_kern_classes_t;

enum {
    LV_FONT_FMT_TXT_PLAIN = 0,
    LV_FONT_FMT_TXT_COMPRESSED = 1,
    LV_FONT_FMT_TXT_COMPRESSED_NO_PREFILTER = 1,
};
typedef uint8_t lv_font_fmt_txt_bitmap_format_t;

/** The last letter looked up and its glyph id. */
typedef struct {
    uint32_t last_letter;
    uint32_t last_glyph_id;
} lv_font_fmt_txt_glyph_cache_t;

/** The font's own data (lv_font_t::dsc). */
typedef struct {
    const uint8_t *glyph_bitmap;
    const lv_font_fmt_txt_glyph_dsc_t *glyph_dsc;
    const lv_font_fmt_txt_cmap_t *cmaps;
    const void *kern_dsc; /**< lv_font_fmt_txt_kern_pair_t or lv_font_fmt_txt_kern_classes_t */
    uint16_t kern_scale;  /**< kerning values are multiplied by this / 16 */
    uint16_t cmap_num : 9;
    uint16_t bpp : 4;
    uint16_t kern_classes : 1; /**< 1: kern_dsc holds classes */
    uint16_t bitmap_format : 2;
    lv_font_fmt_txt_glyph_cache_t *cache;
} lv_font_fmt_txt_dsc_t;

/** The bitmap of a glyph of a built-in-format font (rows without padding). */
const uint8_t *lv_font_get_bitmap_fmt_txt(const lv_font_t *font, uint32_t letter);
/** Describe a glyph of a built-in-format font, kerned against unicode_letter_next. */
bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t *font, lv_font_glyph_dsc_t *dsc_out, uint32_t unicode_letter,
                                   uint32_t unicode_letter_next);
