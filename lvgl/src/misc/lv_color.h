/**
 * @file lv_color.h
 * Colours (RGB565, no byte swap), opacity and the palette.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "lv_math.h"

enum {
    LV_OPA_TRANSP = 0,
    LV_OPA_0 = 0,
    LV_OPA_10 = 25,
    LV_OPA_20 = 51,
    LV_OPA_30 = 76,
    LV_OPA_40 = 102,
    LV_OPA_50 = 127,
    LV_OPA_60 = 153,
    LV_OPA_70 = 178,
    LV_OPA_80 = 204,
    LV_OPA_90 = 229,
    LV_OPA_100 = 255,
    LV_OPA_COVER = 255,
};
typedef uint8_t lv_opa_t;

/** Below this opacity nothing is drawn; above LV_OPA_MAX drawing is opaque. */
#define LV_OPA_MIN 2
#define LV_OPA_MAX 253

#define LV_COLOR_SIZE 16
#ifndef LV_COLOR_MIX_ROUND_OFS
#define LV_COLOR_MIX_ROUND_OFS 128
#endif

/** A raw RGB565 value: .full is the 16-bit word, .ch the channels. */
typedef union {
    struct {
        uint16_t blue : 5;
        uint16_t green : 6;
        uint16_t red : 5;
    } ch;
    uint16_t full;
} lv_color16_t;

typedef union {
    struct {
        uint8_t blue;
        uint8_t green;
        uint8_t red;
        uint8_t alpha;
    } ch;
    uint32_t full;
} lv_color32_t;

typedef lv_color16_t lv_color_t;
typedef uint16_t lv_color_int_t;

typedef struct {
    uint16_t h;
    uint8_t s;
    uint8_t v;
} lv_color_hsv_t;

struct _lv_color_filter_dsc_t;
typedef lv_color_t (*lv_color_filter_cb_t)(const struct _lv_color_filter_dsc_t *, lv_color_t, lv_opa_t);
typedef struct _lv_color_filter_dsc_t {
    lv_color_filter_cb_t filter_cb;
    void *user_data;
} lv_color_filter_dsc_t;

typedef enum {
    LV_PALETTE_RED,
    LV_PALETTE_PINK,
    LV_PALETTE_PURPLE,
    LV_PALETTE_DEEP_PURPLE,
    LV_PALETTE_INDIGO,
    LV_PALETTE_BLUE,
    LV_PALETTE_LIGHT_BLUE,
    LV_PALETTE_CYAN,
    LV_PALETTE_TEAL,
    LV_PALETTE_GREEN,
    LV_PALETTE_LIGHT_GREEN,
    LV_PALETTE_LIME,
    LV_PALETTE_YELLOW,
    LV_PALETTE_AMBER,
    LV_PALETTE_ORANGE,
    LV_PALETTE_DEEP_ORANGE,
    LV_PALETTE_BROWN,
    LV_PALETTE_BLUE_GREY,
    LV_PALETTE_GREY,
    _LV_PALETTE_LAST,
    LV_PALETTE_NONE = 0xff,
} lv_palette_t;

/* Channel access on the 16-bit layout. */
#define LV_COLOR_SET_R(c, v) (c).ch.red = (uint16_t)((v)&0x1FU)
#define LV_COLOR_SET_G(c, v) (c).ch.green = (uint16_t)((v)&0x3FU)
#define LV_COLOR_SET_B(c, v) (c).ch.blue = (uint16_t)((v)&0x1FU)
#define LV_COLOR_SET_A(c, v) ((void)0)
#define LV_COLOR_GET_R(c) (c).ch.red
#define LV_COLOR_GET_G(c) (c).ch.green
#define LV_COLOR_GET_B(c) (c).ch.blue
#define LV_COLOR_GET_A(c) 0xFF

/** Build a colour from 8-bit channels (the low bits are dropped). */
static inline lv_color_t lv_color_make(uint8_t r, uint8_t g, uint8_t b)
{
    lv_color_t c;
    c.full = (uint16_t)(((uint16_t)(r >> 3) << 11) | ((uint16_t)(g >> 2) << 5) | (uint16_t)(b >> 3));
    return c;
}
#define LV_COLOR_MAKE(r8, g8, b8) lv_color_make((uint8_t)(r8), (uint8_t)(g8), (uint8_t)(b8))

/** Colour from 0xRRGGBB. */
static inline lv_color_t lv_color_hex(uint32_t c)
{
    return lv_color_make((uint8_t)((c >> 16) & 0xFF), (uint8_t)((c >> 8) & 0xFF), (uint8_t)(c & 0xFF));
}

/** Colour from 0xRGB. */
static inline lv_color_t lv_color_hex3(uint32_t c)
{
    return lv_color_make((uint8_t)(((c >> 4) & 0xF0) | ((c >> 8) & 0xF)), (uint8_t)((c & 0xF0) | ((c & 0xF0) >> 4)),
                         (uint8_t)((c & 0xF) | ((c & 0xF) << 4)));
}

/** The raw 16-bit word of the colour. */
static inline uint16_t lv_color_to16(lv_color_t c)
{
    return c.full;
}

/** The colour widened to 32-bit ARGB8888 (alpha 0xFF). */
static inline uint32_t lv_color_to32(lv_color_t c)
{
    lv_color32_t r;
    r.ch.red = (uint8_t)((c.ch.red * 263 + 7) >> 5);
    r.ch.green = (uint8_t)((c.ch.green * 259 + 3) >> 6);
    r.ch.blue = (uint8_t)((c.ch.blue * 263 + 7) >> 5);
    r.ch.alpha = 0xFF;
    return r.full;
}

/**
 * Mix c1 and c2: mix = 255 gives c1, 0 gives c2. The three channels are mixed at once in one 32-bit word
 * (green moved to the upper half), with the weight cut to 5 bits.
 */
static inline lv_color_t lv_color_mix(lv_color_t c1, lv_color_t c2, uint8_t mix)
{
    lv_color_t ret;
    uint32_t w = ((uint32_t)mix + 4) >> 3;
    uint32_t bg = ((uint32_t)c2.full | ((uint32_t)c2.full << 16)) & 0x7E0F81FU;
    uint32_t fg = ((uint32_t)c1.full | ((uint32_t)c1.full << 16)) & 0x7E0F81FU;
    uint32_t res = ((((fg - bg) * w) >> 5) + bg) & 0x7E0F81FU;
    ret.full = (uint16_t)((res >> 16) | res);
    return ret;
}

/** Pre-multiply the channels of c by mix into out[0..2] (red, green, blue), for repeated mixing. */
static inline void lv_color_premult(lv_color_t c, uint8_t mix, uint16_t *out)
{
    out[0] = (uint16_t)(c.ch.red * mix);
    out[1] = (uint16_t)(c.ch.green * mix);
    out[2] = (uint16_t)(c.ch.blue * mix);
}

/** Mix a pre-multiplied colour with c2 (mix is the weight of c2). */
static inline lv_color_t lv_color_mix_premult(const uint16_t *premult_c1, lv_color_t c2, uint8_t mix)
{
    /* Built in one word: channel stores into the bit-fields of a pixel in memory would stall. */
    uint32_t r = LV_UDIV255(premult_c1[0] + ((c2.full >> 11) & 0x1FU) * mix + LV_COLOR_MIX_ROUND_OFS);
    uint32_t g = LV_UDIV255(premult_c1[1] + ((c2.full >> 5) & 0x3FU) * mix + LV_COLOR_MIX_ROUND_OFS);
    uint32_t b = LV_UDIV255(premult_c1[2] + (c2.full & 0x1FU) * mix + LV_COLOR_MIX_ROUND_OFS);
    lv_color_t ret;
    ret.full = (uint16_t)(((r & 0x1FU) << 11) | ((g & 0x3FU) << 5) | (b & 0x1FU));
    return ret;
}

/** Brightness 0..255. */
static inline uint8_t lv_color_brightness(lv_color_t color)
{
    lv_color32_t c32;
    c32.full = lv_color_to32(color);
    uint16_t bright = (uint16_t)(3u * c32.ch.red + c32.ch.blue + 4u * c32.ch.green);
    return (uint8_t)(bright >> 3);
}

static inline bool lv_color_eq(lv_color_t a, lv_color_t b)
{
    return a.full == b.full;
}

static inline lv_color_t lv_color_white(void)
{
    return lv_color_make(0xff, 0xff, 0xff);
}

static inline lv_color_t lv_color_black(void)
{
    return lv_color_make(0x00, 0x00, 0x00);
}

/** Fill px_num pixels of buf with colour. */
void lv_color_fill(lv_color_t *buf, lv_color_t color, uint32_t px_num);
/** Mix towards white by lvl (0..255). */
lv_color_t lv_color_lighten(lv_color_t c, lv_opa_t lvl);
/** Mix towards black by lvl (0..255). */
lv_color_t lv_color_darken(lv_color_t c, lv_opa_t lvl);
/** Lighten (lvl > 128) or darken (lvl < 128). */
lv_color_t lv_color_change_lightness(lv_color_t c, lv_opa_t lvl);
/** Colour from hue (0..359), saturation and value (0..100). */
lv_color_t lv_color_hsv_to_rgb(uint16_t h, uint8_t s, uint8_t v);
/** HSV of 8-bit channels. */
lv_color_hsv_t lv_color_rgb_to_hsv(uint8_t r8, uint8_t g8, uint8_t b8);
/** HSV of a colour. */
lv_color_hsv_t lv_color_to_hsv(lv_color_t color);
/** The main colour of a palette entry. */
lv_color_t lv_palette_main(lv_palette_t p);
/** A lighter shade of a palette entry (lvl 1..5). */
lv_color_t lv_palette_lighten(lv_palette_t p, uint8_t lvl);
/** A darker shade of a palette entry (lvl 1..4). */
lv_color_t lv_palette_darken(lv_palette_t p, uint8_t lvl);
