/**
 * @file lv_img_buf.h
 * Image headers, colour formats and image buffers.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "../misc/lv_area.h"
#include "../misc/lv_color.h"

#define LV_IMG_PX_SIZE_ALPHA_BYTE 3 /* RGB565 + 8-bit alpha */

#define LV_IMG_BUF_SIZE_TRUE_COLOR(w, h) ((LV_COLOR_SIZE / 8) * (w) * (h))
#define LV_IMG_BUF_SIZE_TRUE_COLOR_CHROMA_KEYED(w, h) ((LV_COLOR_SIZE / 8) * (w) * (h))
#define LV_IMG_BUF_SIZE_TRUE_COLOR_ALPHA(w, h) (LV_IMG_PX_SIZE_ALPHA_BYTE * (w) * (h))
#define LV_IMG_BUF_SIZE_ALPHA_1BIT(w, h) (((((w) + 7) / 8) * (h)))
#define LV_IMG_BUF_SIZE_ALPHA_2BIT(w, h) (((((w) + 3) / 4) * (h)))
#define LV_IMG_BUF_SIZE_ALPHA_4BIT(w, h) (((((w) + 1) / 2) * (h)))
#define LV_IMG_BUF_SIZE_ALPHA_8BIT(w, h) (((w) * (h)))
#define LV_IMG_BUF_SIZE_INDEXED_1BIT(w, h) (LV_IMG_BUF_SIZE_ALPHA_1BIT(w, h) + 4 * 2)
#define LV_IMG_BUF_SIZE_INDEXED_2BIT(w, h) (LV_IMG_BUF_SIZE_ALPHA_2BIT(w, h) + 4 * 4)
#define LV_IMG_BUF_SIZE_INDEXED_4BIT(w, h) (LV_IMG_BUF_SIZE_ALPHA_4BIT(w, h) + 4 * 16)
#define LV_IMG_BUF_SIZE_INDEXED_8BIT(w, h) (LV_IMG_BUF_SIZE_ALPHA_8BIT(w, h) + 4 * 256)

#define _LV_ZOOM_INV_UPSCALE 5

enum {
    LV_IMG_CF_UNKNOWN = 0,
    LV_IMG_CF_RAW,       /**< decoded by a decoder of its own */
    LV_IMG_CF_RAW_ALPHA, /**< a decoder's colour with alpha, drawn directly */
    LV_IMG_CF_RAW_CHROMA_KEYED,
    LV_IMG_CF_TRUE_COLOR,              /**< 2 bytes per pixel */
    LV_IMG_CF_TRUE_COLOR_ALPHA,        /**< 3 bytes per pixel: colour then alpha */
    LV_IMG_CF_TRUE_COLOR_CHROMA_KEYED, /**< LV_COLOR_CHROMA_KEY pixels are transparent */
    LV_IMG_CF_INDEXED_1BIT,
    LV_IMG_CF_INDEXED_2BIT,
    LV_IMG_CF_INDEXED_4BIT,
    LV_IMG_CF_INDEXED_8BIT,
    LV_IMG_CF_ALPHA_1BIT,
    LV_IMG_CF_ALPHA_2BIT,
    LV_IMG_CF_ALPHA_4BIT,
    LV_IMG_CF_ALPHA_8BIT,
    LV_IMG_CF_RESERVED_15,
    LV_IMG_CF_RESERVED_16,
    LV_IMG_CF_RESERVED_17,
    LV_IMG_CF_RESERVED_18,
    LV_IMG_CF_RESERVED_19,
    LV_IMG_CF_RESERVED_20,
    LV_IMG_CF_RESERVED_21,
    LV_IMG_CF_RESERVED_22,
    LV_IMG_CF_RESERVED_23,
    LV_IMG_CF_USER_ENCODED_0,
    LV_IMG_CF_USER_ENCODED_1,
    LV_IMG_CF_USER_ENCODED_2,
    LV_IMG_CF_USER_ENCODED_3,
    LV_IMG_CF_USER_ENCODED_4,
    LV_IMG_CF_USER_ENCODED_5,
    LV_IMG_CF_USER_ENCODED_6,
    LV_IMG_CF_USER_ENCODED_7,
};
typedef uint8_t lv_img_cf_t;
static_assert(LV_IMG_CF_USER_ENCODED_7 == 31, "colour format numbering");

/** The 4-byte header in front of every image. */
typedef struct {
    uint32_t cf : 5;          /**< an lv_img_cf_t */
    uint32_t always_zero : 3; /**< 0, so that a header never starts like a symbol text */
    uint32_t reserved : 2;
    uint32_t w : 11;
    uint32_t h : 11;
} lv_img_header_t;
static_assert(sizeof(lv_img_header_t) == 4, "image header is one 32-bit word");

/** An image in memory. */
typedef struct {
    lv_img_header_t header;
    uint32_t data_size;
    const uint8_t *data;
} lv_img_dsc_t;

/** Allocate an image buffer of the format (header and data in one block); null on failure. */
lv_img_dsc_t *lv_img_buf_alloc(lv_coord_t w, lv_coord_t h, lv_img_cf_t cf);
/** Colour of the pixel (x, y); color is used for alpha-only formats. */
lv_color_t lv_img_buf_get_px_color(lv_img_dsc_t *dsc, lv_coord_t x, lv_coord_t y, lv_color_t color);
/** Alpha of the pixel (x, y). */
lv_opa_t lv_img_buf_get_px_alpha(lv_img_dsc_t *dsc, lv_coord_t x, lv_coord_t y);
void lv_img_buf_set_px_color(lv_img_dsc_t *dsc, lv_coord_t x, lv_coord_t y, lv_color_t c);
void lv_img_buf_set_px_alpha(lv_img_dsc_t *dsc, lv_coord_t x, lv_coord_t y, lv_opa_t opa);
void lv_img_buf_set_palette(lv_img_dsc_t *dsc, uint8_t id, lv_color_t c);
/** Free a buffer from lv_img_buf_alloc. */
void lv_img_buf_free(lv_img_dsc_t *dsc);
/** Bytes needed for an image of the format. */
uint32_t lv_img_buf_get_img_size(lv_coord_t w, lv_coord_t h, lv_img_cf_t cf);
/** The area an image of w x h covers after rotation (0.1 degree) and zoom (256 = 1x) about the pivot. */
void _lv_img_buf_get_transformed_area(lv_area_t *res, lv_coord_t w, lv_coord_t h, int16_t angle, uint16_t zoom,
                                      const lv_point_t *pivot);
