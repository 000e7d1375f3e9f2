/**
 * @file stock_text_sizes.h
 * Test support: text sizes measured on the stock LVGL 8.2 with its built-in fonts, figures that do not come
 * from this library's own text measure.
 */
#pragma once

#include "lvgl.h"

namespace stock_text {

struct size_case {
    const lv_font_t *font;
    const char *txt;
    lv_coord_t w, h;
};

inline const size_case kSizes[] = {
    {&lv_font_montserrat_14, "Hello", 37, 16},
    {&lv_font_montserrat_12, "The quick brown fox", 121, 15},
    {&lv_font_montserrat_14, "The quick brown fox", 150, 16},
    {&lv_font_montserrat_16, "The quick brown fox", 164, 18},
};

} // namespace stock_text
