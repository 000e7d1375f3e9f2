/**
 * @file pkg_writer_txt.h
 * Test support: records of the text-showing widget types for the package writer, fields named as their
 * attributes; defaults are the attribute tables'.
 *
 *   pkgw::widget t = pkgw::txt_record({.box = {.name = "t0", .id = 1, .w = 120}, .text = "Hello", .size = 20});
 *   pkgw::widget n = pkgw::txt_num_record({.box = {.name = "n0", .id = 2}, .val = -42, .len = 5});
 */
#pragma once

#include <cstdint>
#include <string>

#include "support/pkg_writer.h"

namespace pkgw {

/** The box every text-showing record begins with: base, coordinates, background, entrance effect, and
 *  the click and press codes. */
struct txt_box {
    std::string name = "t0";
    uint8_t id = 1, opa = 255, touch = 1;
    int16_t x = 0, y = 0, w = 100, h = 30;
    uint8_t bg_type = 0;
    uint16_t bg = 0xFFFF; /**< RGB565 colour or picture id */
    uint8_t load_type = 0;
    uint16_t load_time = 200;
    uint8_t load_mode = 0;
    std::string click_code = {}, press_code = {};
    bool global = false;
};

/** The text group's look ("txt" without its text). */
struct txt_look {
    uint16_t font = 0;
    uint8_t alx = 1, aly = 1;
    uint16_t color = 0;
    uint8_t wrap = 0;
    uint16_t row = 0, col = 0;
};

/** The text field (type 12, 73 bytes). */
struct txt_rec {
    txt_box box = {};
    std::string text = {};
    uint16_t size = 0; /**< capacity; 0: the text's length */
    txt_look look = {};
    uint8_t kb = 0, pw = 0;
    std::string kb_code = {};
};
widget txt_record(const txt_rec &r);

/** The scrolling text (type 13, 76 bytes). */
struct txt_scroll_rec {
    txt_box box = {};
    std::string text = {};
    uint16_t size = 0;
    txt_look look = {};
    uint8_t kb = 0, dir = 0;
    uint16_t speed = 50;
    uint8_t en = 0;
    std::string kb_code = {};
};
widget txt_scroll_record(const txt_scroll_rec &r);

/** The integer field (type 14, 64 bytes). */
struct txt_num_rec {
    txt_box box = {};
    txt_look look = {};
    uint8_t kb = 0;
    int32_t val = 0;
    uint8_t len = 0, fmt = 0;
};
widget txt_num_record(const txt_num_rec &r);

/** The fixed-point field (type 15, 63 bytes). */
struct txt_float_rec {
    txt_box box = {};
    txt_look look = {};
    uint8_t kb = 0;
    int32_t val = 0;
    uint8_t len = 8;
};
widget txt_float_record(const txt_float_rec &r);

/** The combined number field (type 29, 71 bytes). */
struct txt_num2_rec {
    txt_box box = {};
    txt_look look = {};
    int32_t val = 0;
    uint8_t fmt = 0, il = 11, fl = 8, kb = 0;
    std::string kb_code = {};
};
widget txt_num2_record(const txt_num2_rec &r);

} // namespace pkgw
