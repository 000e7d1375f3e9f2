/**
 * @file pkg_writer_misc.h
 * Test support: named record builders of the QR-code (type 9), picture (19), timer (21), variable (22)
 * and touch-area (25) widgets, on the generic record builder. Fields are named as the attributes;
 * defaults are the attribute tables'; texts and code are text_refs.
 */
#pragma once

#include <cstdint>
#include <string>

#include "support/pkg_writer.h"

namespace pkgw {

/** The QR-code widget (type 9, 58 bytes). */
struct qrcode_rec {
    std::string name = "q0";
    uint8_t id = 1, opa = 255, touch = 1;
    int16_t x = 0, y = 0, w = 100, h = 100;
    uint16_t color = 0, color2 = 0; /**< background (light modules), dark modules */
    uint8_t load_type = 0;
    uint16_t load_time = 200;
    uint8_t load_mode = 0;
    std::string click_code = {}, press_code = {};
    std::string str = {};
    uint16_t size = 10; /**< capacity; 0 takes the text's length */
    uint8_t show = 0;
    uint16_t pic = 0;
    bool global = false;
};
widget qrcode_record(const qrcode_rec &r);

/** The picture widget (type 19, 46 bytes). */
struct img_rec {
    std::string name = "i0";
    uint8_t id = 1, opa = 255, touch = 1;
    int16_t x = 0, y = 0, w = 100, h = 100;
    uint8_t load_type = 0;
    uint16_t load_time = 200;
    uint8_t load_mode = 0;
    std::string click_code = {}, press_code = {};
    uint8_t mode = 0;
    uint16_t pic = 0;
    bool global = false;
};
widget img_record(const img_rec &r);

/** The timer widget (type 21, 31 bytes). */
struct timer_rec {
    std::string name = "tm0";
    uint8_t id = 1, opa = 255, touch = 1;
    uint32_t time = 500;
    uint8_t mode = 0, en = 0;
    std::string code = {};
    bool global = false;
};
widget timer_record(const timer_rec &r);

/** The variable widget (type 22, 32 bytes). */
struct value_rec {
    std::string name = "v0";
    uint8_t id = 1, opa = 255, touch = 1;
    uint8_t type = 0;
    int32_t val = 0;
    std::string str = {};
    uint16_t size = 0; /**< capacity; 0 takes the text's length */
    bool global = false;
};
widget value_record(const value_rec &r);

/** The touch area (type 25, 39 bytes). */
struct touch_rec {
    std::string name = "tc0";
    uint8_t id = 1, opa = 255, touch = 1;
    int16_t x = 0, y = 0, w = 100, h = 100;
    std::string click_code = {}, press_code = {};
    bool global = false;
};
widget touch_record(const touch_rec &r);

} // namespace pkgw
