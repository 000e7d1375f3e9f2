// A true-colour picture in memory whose pixel (x, y) has the value Base + y * 64 + x, so that a drawn
// pixel tells which picture pixel it came from.
#pragma once

#include <cstdint>
#include <vector>

#include "lvgl.h"

template <uint16_t Base = 1>
struct PatternPic {
    std::vector<uint8_t> data;
    lv_img_dsc_t dsc{};
    PatternPic(int w, int h)
    {
        data.resize((size_t)w * h * 2 + 2);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                uint16_t v = value(x, y);
                data[((size_t)y * w + x) * 2] = (uint8_t)v;
                data[((size_t)y * w + x) * 2 + 1] = (uint8_t)(v >> 8);
            }
        dsc.header.cf = LV_IMG_CF_TRUE_COLOR;
        dsc.header.w = (uint32_t)w;
        dsc.header.h = (uint32_t)h;
        dsc.data_size = (uint32_t)data.size();
        dsc.data = data.data();
    }
    static uint16_t value(int x, int y)
    {
        return (uint16_t)(Base + y * 64 + x);
    }
};
