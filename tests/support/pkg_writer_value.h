/**
 * @file pkg_writer_value.h
 * Test support: named record builders of the value widget types on pkg_writer's generic `record`, with
 * the attribute tables' defaults; event code and the clock's user format become text_refs.
 *
 *   p.pages[0].widgets.push_back(pkgw::checkbox_record({.name = "cb1", .id = 1, .on_code = "prints(1);"}));
 *   pkgw::record r = pkgw::slider_record({.name = "sl1", .id = 2, .min = 50});
 *   r.put8(56, 0xFF);                        // the builders return the record for further bytes
 *
 * Every builder writes base (name, type, id, opa, touch), coordinates and the entrance effect, then the
 * type's own fields at their package offsets.
 */
#pragma once

#include <cstdint>
#include <string>

#include "support/pkg_writer.h"

namespace pkgw {

/** Check box (type 3, 49 bytes). */
struct checkbox_rec {
    std::string name = "cb";
    uint8_t id = 1, opa = 255, touch = 1;
    int16_t x = 0, y = 0, w = 30, h = 30;
    uint16_t color = 0xFFFF, color2 = 0x001F; /**< the box, the check mark */
    uint8_t load_type = 0;
    uint16_t load_time = 200;
    uint8_t load_mode = 0;
    std::string off_code = {}, on_code = {}; /**< script event ids 0 and 1 */
    uint8_t shape = 0;                       /**< 0 round, 1 square */
    uint8_t val = 0;
    bool global = false;
};
record checkbox_record(const checkbox_rec &r);

/** Switch (type 4, 53 bytes). */
struct switch_rec {
    std::string name = "sw";
    uint8_t id = 1, opa = 255, touch = 1;
    int16_t x = 0, y = 0, w = 60, h = 30;
    uint16_t color = 0x8410, color2 = 0xFFFF;   /**< track and knob when off */
    uint16_t on_color = 0x001F, on_color2 = 0xFFFF; /**< track and knob when on ("bg2") */
    uint8_t load_type = 0;
    uint16_t load_time = 200;
    uint8_t load_mode = 0;
    std::string off_code = {}, on_code = {};
    uint8_t size = 80;
    uint8_t val = 0;
    bool global = false;
};
record switch_record(const switch_rec &r);

/** Slider (type 5, 67 bytes); bg_type 1 makes the three colours picture ids. */
struct slider_rec {
    std::string name = "sl";
    uint8_t id = 1, opa = 255, touch = 1;
    int16_t x = 0, y = 0, w = 100, h = 20;
    uint8_t bg_type = 0;
    uint16_t color = 0x8410, color1 = 0x001F, color2 = 0xFFFF; /**< track, indicator, knob */
    uint8_t load_type = 0;
    uint16_t load_time = 200;
    uint8_t load_mode = 0;
    std::string click_code = {}, press_code = {}, value_code = {}; /**< value_code: script event id 4 */
    uint8_t bgw = 25, shape = 0, size = 100, rad = 0, dir = 0;
    uint16_t min = 0, max = 100, val = 30;
    bool global = false;
};
record slider_record(const slider_rec &r);

/** Bar (type 6, 51 bytes). */
struct bar_rec {
    std::string name = "bar";
    uint8_t id = 1, opa = 255, touch = 1;
    int16_t x = 0, y = 0, w = 100, h = 20;
    uint8_t bg_type = 0;
    uint16_t color = 0x8410, color2 = 0x001F; /**< track, indicator */
    uint8_t load_type = 0;
    uint16_t load_time = 200;
    uint8_t load_mode = 0;
    std::string click_code = {}, press_code = {};
    uint8_t dir = 0, rad = 0, val = 0;
    bool global = false;
};
record bar_record(const bar_rec &r);

/** Gauge (type 7, 60 bytes). A line needle by default ("style" 1: a picture needle, `color` its id). */
struct guage_rec {
    std::string name = "g";
    uint8_t id = 1, opa = 255, touch = 1;
    int16_t x = 0, y = 0, w = 90, h = 90;
    uint8_t bg_type = 0;
    uint16_t bg = 0xFFFF; /**< the dial: colour or picture id */
    uint8_t load_type = 0;
    uint16_t load_time = 200;
    uint8_t load_mode = 0;
    std::string click_code = {}, press_code = {};
    uint8_t style = 0;
    int16_t wid = 40, hig = 3, rofs = 0; /**< line: length, width, offset; picture: pivot x, y */
    uint16_t color = 0xF800;             /**< line colour or needle picture */
    uint16_t val = 0, start = 0;
    uint8_t rtc = 0; /**< 1 hour, 2 minute, 3 second hand */
    bool global = false;
};
record guage_record(const guage_rec &r);

/** Arc (type 16, 74 bytes); bg_type 1 makes the three colours picture ids. */
struct arc_rec {
    std::string name = "arc";
    uint8_t id = 1, opa = 255, touch = 1;
    int16_t x = 0, y = 0, w = 100, h = 100;
    uint8_t bg_type = 0;
    uint16_t color = 0x8410, color1 = 0x001F, color2 = 0xFFFF; /**< background arc, indicator, knob */
    uint8_t load_type = 0;
    uint16_t load_time = 200;
    uint8_t load_mode = 0;
    std::string click_code = {}, press_code = {}, value_code = {};
    uint16_t barw = 10, kbw = 10, start = 135, angle = 270;
    uint8_t dir = 0, rad = 0;
    uint16_t knob_r = 0;
    uint16_t min = 0, max = 100, val = 30;
    bool global = false;
};
record arc_record(const arc_rec &r);

/** Clock and counter (type 34, 70 bytes). */
struct rtc_rec {
    std::string name = "rtc";
    uint8_t id = 1, opa = 255, touch = 1;
    int16_t x = 0, y = 0, w = 80, h = 20;
    uint8_t load_type = 0;
    uint16_t load_time = 200;
    uint8_t load_mode = 0;
    std::string click_code = {}, press_code = {}, cmp_code = {}; /**< cmp_code: script event id 11 */
    uint8_t fmt = 0;
    uint16_t font = 0, color = 0x0000;
    std::string str = {}; /**< the user format (fmt 7) */
    uint32_t sec = 0;
    uint8_t mode = 0, state = 0;
    uint32_t cmp = 0;
    bool global = false;
};
record rtc_record(const rtc_rec &r);

} // namespace pkgw
