/**
 * @file pkg_writer_list.h
 * Test support: records of the list (type 17, 73 bytes) and roller (type 20, 70 bytes) widgets, fields
 * named as their attributes, defaults from the attribute tables. The options are one text, separated by
 * line feeds; "size" 0 lets the load take the text's length.
 *
 *   p.pages[0].widgets.push_back(pkgw::list_record({.options = "Red\nGreen\nBlue", .txtid = 2}));
 */
#pragma once

#include <cstdint>
#include <string>

#include "support/pkg_writer.h"

namespace pkgw {

struct list_rec {
    std::string name = "l0";
    uint8_t id = 1, opa = 255, touch = 1;
    int16_t x = 0, y = 0, w = 80, h = 90;
    uint8_t bg_type = 0;
    uint16_t bg = 0xFFFF, bg2 = 0x001F; /**< the list; the selected row (colours or picture ids) */
    uint8_t load_type = 0;
    uint16_t load_time = 200;
    uint8_t load_mode = 0;
    std::string click_code = {}, press_code = {};
    std::string options = {};
    uint16_t size = 0;
    uint16_t font = 0, txt_color = 0, txt_color2 = 0; /**< "txt.font", "txt.color", "txt.color2" */
    uint8_t val = 0, show = 1;
    uint16_t color = 0; /**< the separators */
    uint8_t hid = 0, btnid = 255, txtid = 255;
    bool global = false;
};
widget list_record(const list_rec &r);

struct roller_rec {
    std::string name = "r0";
    uint8_t id = 1, opa = 255, touch = 1;
    int16_t x = 0, y = 0, w = 80, h = 90;
    uint8_t bg_type = 0;
    uint16_t bg = 0xFFFF;
    uint8_t load_type = 0;
    uint16_t load_time = 200;
    uint8_t load_mode = 0;
    std::string click_code = {}, press_code = {};
    std::string options = {};
    uint16_t size = 0;
    uint16_t font = 0, txt_color = 0, txt_color2 = 0; /**< "txt.font", "txt.color", "txt.color2" */
    uint8_t val = 0, show = 1;
    uint16_t color = 0; /**< the band's lines */
    uint8_t space = 0, mode = 0;
    bool global = false;
};
widget roller_record(const roller_rec &r);

} // namespace pkgw
