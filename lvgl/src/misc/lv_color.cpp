/**
 * @file lv_color.cpp
 */
#include "lv_color.h"

/* The palette: main shade, then the lighter shades (levels 1..5) and the darker ones (levels 1..4). */
struct palette_entry_t {
    // Shades are 0xRRGGBB and are cut to RGB565 at each lookup.
    uint32_t main;
    // Indexed by level - 1; higher levels are paler.
    uint32_t light[5];
    uint32_t dark[4];
};

// Rows must follow the order of lv_palette_t. A missing row would compile and read as zeros, that
// is black.
static constexpr palette_entry_t palette_table[_LV_PALETTE_LAST] = {
    {0xF44336, {0xEF5350, 0xE57373, 0xEF9A9A, 0xFFCDD2, 0xFFEBEE}, {0xE53935, 0xD32F2F, 0xC62828, 0xB71C1C}},
    {0xE91E63, {0xEC407A, 0xF06292, 0xF48FB1, 0xF8BBD0, 0xFCE4EC}, {0xD81B60, 0xC2185B, 0xAD1457, 0x880E4F}},
    {0x9C27B0, {0xAB47BC, 0xBA68C8, 0xCE93D8, 0xE1BEE7, 0xF3E5F5}, {0x8E24AA, 0x7B1FA2, 0x6A1B9A, 0x4A148C}},
    {0x673AB7, {0x7E57C2, 0x9575CD, 0xB39DDB, 0xD1C4E9, 0xEDE7F6}, {0x5E35B1, 0x512DA8, 0x4527A0, 0x311B92}},
    {0x3F51B5, {0x5C6BC0, 0x7986CB, 0x9FA8DA, 0xC5CAE9, 0xE8EAF6}, {0x3949AB, 0x303F9F, 0x283593, 0x1A237E}},
    {0x2196F3, {0x42A5F5, 0x64B5F6, 0x90CAF9, 0xBBDEFB, 0xE3F2FD}, {0x1E88E5, 0x1976D2, 0x1565C0, 0x0D47A1}},
    {0x03A9F4, {0x29B6F6, 0x4FC3F7, 0x81D4FA, 0xB3E5FC, 0xE1F5FE}, {0x039BE5, 0x0288D1, 0x0277BD, 0x01579B}},
    {0x00BCD4, {0x26C6DA, 0x4DD0E1, 0x80DEEA, 0xB2EBF2, 0xE0F7FA}, {0x00ACC1, 0x0097A7, 0x00838F, 0x006064}},
    {0x009688, {0x26A69A, 0x4DB6AC, 0x80CBC4, 0xB2DFDB, 0xE0F2F1}, {0x00897B, 0x00796B, 0x00695C, 0x004D40}},
    {0x4CAF50, {0x66BB6A, 0x81C784, 0xA5D6A7, 0xC8E6C9, 0xE8F5E9}, {0x43A047, 0x388E3C, 0x2E7D32, 0x1B5E20}},
    {0x8BC34A, {0x9CCC65, 0xAED581, 0xC5E1A5, 0xDCEDC8, 0xF1F8E9}, {0x7CB342, 0x689F38, 0x558B2F, 0x33691E}},
    {0xCDDC39, {0xD4E157, 0xDCE775, 0xE6EE9C, 0xF0F4C3, 0xF9FBE7}, {0xC0CA33, 0xAFB42B, 0x9E9D24, 0x827717}},
    {0xFFEB3B, {0xFFEE58, 0xFFF176, 0xFFF59D, 0xFFF9C4, 0xFFFDE7}, {0xFDD835, 0xFBC02D, 0xF9A825, 0xF57F17}},
    {0xFFC107, {0xFFCA28, 0xFFD54F, 0xFFE082, 0xFFECB3, 0xFFF8E1}, {0xFFB300, 0xFFA000, 0xFF8F00, 0xFF6F00}},
    {0xFF9800, {0xFFA726, 0xFFB74D, 0xFFCC80, 0xFFE0B2, 0xFFF3E0}, {0xFB8C00, 0xF57C00, 0xEF6C00, 0xE65100}},
    {0xFF5722, {0xFF7043, 0xFF8A65, 0xFFAB91, 0xFFCCBC, 0xFBE9E7}, {0xF4511E, 0xE64A19, 0xD84315, 0xBF360C}},
    {0x795548, {0x8D6E63, 0xA1887F, 0xBCAAA4, 0xD7CCC8, 0xEFEBE9}, {0x6D4C41, 0x5D4037, 0x4E342E, 0x3E2723}},
    {0x607D8B, {0x78909C, 0x90A4AE, 0xB0BEC5, 0xCFD8DC, 0xECEFF1}, {0x546E7A, 0x455A64, 0x37474F, 0x263238}},
    {0x9E9E9E, {0xBDBDBD, 0xE0E0E0, 0xEEEEEE, 0xF5F5F5, 0xFAFAFA}, {0x757575, 0x616161, 0x424242, 0x212121}},
};

void lv_color_fill(lv_color_t *buf, lv_color_t color, uint32_t px_num)
{
    for (uint32_t i = 0; i < px_num; i++)
        buf[i] = color;
}

// White is the first colour of the mix, so lvl is its weight: 255 gives white. The mix cuts the
// weight to 5 bits, so levels below 4 change nothing.
lv_color_t lv_color_lighten(lv_color_t c, lv_opa_t lvl)
{
    return lv_color_mix(lv_color_white(), c, lvl);
}

lv_color_t lv_color_darken(lv_color_t c, lv_opa_t lvl)
{
    return lv_color_mix(lv_color_black(), c, lvl);
}

lv_color_t lv_color_change_lightness(lv_color_t c, lv_opa_t lvl)
{
    // Level 0 darkens by 254, which the mix rounds to full weight and so to black. Level 127 takes
    // the other branch with weight 0 and keeps c.
    if (lvl < LV_OPA_50)
        return lv_color_darken(c, (lv_opa_t)((LV_OPA_50 - lvl) * 2));
    return lv_color_lighten(c, (lv_opa_t)((lvl - LV_OPA_50) * 2));
}

// Splits the hue circle into six regions; in each, one channel stays at v, one at the low value p,
// and one ramps by q (falling) or t (rising). s and v must not exceed 100, since the scaled value
// would wrap in 8 bits: 101 becomes 257, stored as 1.
lv_color_t lv_color_hsv_to_rgb(uint16_t h, uint8_t s, uint8_t v)
{
    // Hue 0..359 becomes 0..254, so each region spans 43 steps. Hue 120 gives 85: region 1,
    // remainder 42 * 6 = 252. At full s and v that makes (3, 255, 0), which is pure green in
    // RGB565.
    h = (uint16_t)((uint32_t)h * 255 / 360);
    s = (uint8_t)((uint16_t)s * 255 / 100);
    v = (uint8_t)((uint16_t)v * 255 / 100);
    if (s == 0)
        return lv_color_make(v, v, v);
    uint8_t region = (uint8_t)(h / 43);
    uint8_t remainder = (uint8_t)((h - (region * 43)) * 6);
    uint8_t p = (uint8_t)((v * (255 - s)) >> 8);
    uint8_t q = (uint8_t)((v * (255 - ((s * remainder) >> 8))) >> 8);
    uint8_t t = (uint8_t)((v * (255 - ((s * (255 - remainder)) >> 8))) >> 8);
    switch (region) {
        case 0:
            return lv_color_make(v, t, p);
        case 1:
            return lv_color_make(q, v, p);
        case 2:
            return lv_color_make(p, v, t);
        case 3:
            return lv_color_make(p, q, v);
        case 4:
            return lv_color_make(t, p, v);
        default:
            return lv_color_make(v, p, q);
    }
}

lv_color_hsv_t lv_color_rgb_to_hsv(uint8_t r8, uint8_t g8, uint8_t b8)
{
    // Channels are scaled to 0..1024, so the divisions below keep their fraction in integers.
    int32_t r = (r8 << 10) / 255;
    int32_t g = (g8 << 10) / 255;
    int32_t b = (b8 << 10) / 255;
    int32_t rgb_min = LV_MIN3(r, g, b);
    int32_t rgb_max = LV_MAX3(r, g, b);
    lv_color_hsv_t hsv;
    hsv.v = (uint8_t)((100 * rgb_max) >> 10);
    int32_t delta = rgb_max - rgb_min;
    // One 8-bit step is at least 4 on this scale, so only equal channels end here. This also keeps
    // delta and rgb_max from being zero as divisors.
    if (delta < 3) {
        hsv.h = 0;
        hsv.s = 0;
        return hsv;
    }
    hsv.s = (uint8_t)(100 * delta / rgb_max);
    int32_t h;
    // The largest channel picks the sector, and h counts 60-degree sectors in 1/1024 units. Pure
    // blue gives 4 << 10, then 4096 * 60 >> 10 = 240. Reds leaning to blue get 6 sectors added to
    // stay positive.
    if (rgb_max == r)
        h = (((g - b) << 10) / delta) + (g < b ? (6 << 10) : 0);
    else if (rgb_max == g)
        h = (((b - r) << 10) / delta) + (2 << 10);
    else
        h = (((r - g) << 10) / delta) + (4 << 10);
    h *= 60;
    h >>= 10;
    if (h < 0)
        h += 360;
    hsv.h = (uint16_t)(h % 360);
    return hsv;
}

// Red and blue have 5 bits but green has 6, so greys can pick up a slight tint: 0x808080 widens to
// (131, 129, 131) and gives hue 300, saturation 1.
lv_color_hsv_t lv_color_to_hsv(lv_color_t color)
{
    lv_color32_t c;
    c.full = lv_color_to32(color);
    return lv_color_rgb_to_hsv(c.ch.red, c.ch.green, c.ch.blue);
}

lv_color_t lv_palette_main(lv_palette_t p)
{
    // LV_PALETTE_NONE (0xff) also ends here and gives black.
    if (p >= _LV_PALETTE_LAST)
        return lv_color_black();
    return lv_color_hex(palette_table[p].main);
}

lv_color_t lv_palette_lighten(lv_palette_t p, uint8_t lvl)
{
    // Levels start at 1; level 0 gives black, not the main shade.
    if (p >= _LV_PALETTE_LAST || lvl < 1 || lvl > 5)
        return lv_color_black();
    return lv_color_hex(palette_table[p].light[lvl - 1]);
}

lv_color_t lv_palette_darken(lv_palette_t p, uint8_t lvl)
{
    if (p >= _LV_PALETTE_LAST || lvl < 1 || lvl > 4)
        return lv_color_black();
    return lv_color_hex(palette_table[p].dark[lvl - 1]);
}
