/**
 * @file pkg_writer_btn.h
 * Test support: records of the button (type 1, 84 bytes), the lock button (type 2, 74 bytes) and the
 * picture number (type 18, 59 bytes), fields named as their attributes, defaults as the attribute
 * tables'.
 *
 *   p.pages[0].widgets.push_back(pkgw::btn_record({.com = {.name = "b0", .txt = {.str = "OK"}}, .rad = 50}));
 */
#pragma once

#include <string>

#include "support/pkg_writer.h"

namespace pkgw {

/** The text group of buttons (layout A): "txt.str", "txt.size" (0: the text's length), font, alignment,
 *  colour and pressed (checked) colour. */
struct txt_a {
    std::string str = {};
    uint16_t size = 0;
    uint16_t font = 0;
    uint8_t alx = 1, aly = 1;
    uint16_t color = 0x0000, color2 = 0x0000;
};

/** The press feedback ("trans"). */
struct trans_grp {
    uint8_t type = 0;
    uint16_t time = 200;
    uint8_t mode = 0;
    int32_t val = 0;
};

/** The groups both buttons begin with. */
struct btn_com {
    std::string name = "b0";
    uint8_t id = 1, opa = 255, touch = 1;
    int16_t x = 0, y = 0, w = 120, h = 40;
    uint8_t bg_type = 0;
    uint16_t bg = 0xFFFF, bg2 = 0x0000; /**< colours, or the picture ids "pic" and "pic2" */
    uint8_t load_type = 0;
    uint16_t load_time = 200;
    uint8_t load_mode = 0;
    trans_grp trans = {};
    txt_a txt = {};
};

struct btn_rec {
    btn_com com = {};
    std::string click_code = {}, press_code = {}, lp_code = {};
    uint8_t rad = 0, repeat = 1;
    uint16_t lptime = 0, rptime = 200;
    bool global = false;
};
widget btn_record(const btn_rec &r);

struct btn_lock_rec {
    btn_com com = {};
    std::string off_code = {}, on_code = {}; /**< unchecked (event 0), checked (event 1) */
    uint8_t rad = 0, val = 0;
    bool global = false;
};
widget btn_lock_record(const btn_lock_rec &r);

struct img_num_rec {
    std::string name = "p0";
    uint8_t id = 1, opa = 255, touch = 1;
    int16_t x = 0, y = 0, w = 100, h = 30;
    uint8_t load_type = 0;
    uint16_t load_time = 200;
    uint8_t load_mode = 0;
    std::string click_code = {}, press_code = {};
    uint16_t pic = 0;
    int32_t val = 0;
    uint8_t il = 11, fl = 8, kb = 0, alx = 0;
    std::string kb_code = {}; /**< after a keyboard result (event 12) */
    bool global = false;
};
widget img_num_record(const img_num_rec &r);

} // namespace pkgw
