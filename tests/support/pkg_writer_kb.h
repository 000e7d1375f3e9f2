/**
 * @file pkg_writer_kb.h
 * Test support: records of the keyboard page types, on the generic record builder.
 *
 *   p.pages.push_back({.widgets = {pkgw::kb_soft_record({.type = 27, .x = 10, .y = 5})}});
 *   pkgw::kb_pic_rec k{.type = 32, .w = 160, .h = 60};
 *   k.keys.push_back({.x = 0, .y = 40, .w = 20, .h = 20, .code = 'a', .caps = 'A', .set1 = '1'});
 *   p.pages.push_back({.widgets = {pkgw::kb_pic_record(k)}});
 *
 * A picture keyboard's record is followed by its text-area record, for type 32 the pinyin- and
 * candidate-area records, and its key records; kb_pic_record writes them all into the widget's bytes,
 * the key count from `keys` unless `key_count` says otherwise.
 */
#pragma once

#include <optional>

#include "support/pkg_writer.h"

namespace pkgw {

/** A soft keyboard page's widget 0: type 27 "kb_num", 28 "kb_full" (with its font) or 36 "kb_eng". */
struct kb_soft_rec {
    uint8_t type = 27;
    std::string name = "kb";
    uint8_t id = 0, opa = 255, touch = 1;
    int16_t x = 0, y = 0, w = 800, h = 480;
    uint16_t font = 0; /**< type 28 only */
    bool global = false;
};
widget kb_soft_record(const kb_soft_rec &r);

/** A rectangle with a colour: the text area (with font, alignment and cursor colour) and the areas. */
struct kb_area {
    int16_t x = 0, y = 0, w = 0, h = 0;
    uint16_t font = 0xFFFF;
    uint8_t align = 0;
    uint16_t color = 0;
    uint16_t cursor_color = 0;
};

/** A key: a rectangle in screen coordinates and its three values. */
struct kb_key {
    int16_t x = 0, y = 0, w = 0, h = 0;
    uint8_t code = 0, caps = 0, set1 = 0;
};

/** A picture keyboard page's widget 0: type 30 "kb_num2", 31 "kb_eng2" or 32 "kb_full2". */
struct kb_pic_rec {
    uint8_t type = 30;
    std::string name = "kb2";
    uint8_t id = 0, opa = 255, touch = 1;
    int16_t x = 0, y = 0, w = 800, h = 480;
    uint16_t pic = 0xFFFF, pic_pr = 0xFFFF;   /**< set 0 */
    uint16_t pic1 = 0xFFFF, pic1_pr = 0xFFFF; /**< set 1 (types 31, 32) */
    kb_area ta = {};
    kb_area pinyin = {}, cand = {}; /**< type 32 */
    std::vector<kb_key> keys = {};
    std::optional<uint16_t> key_count = std::nullopt; /**< stored instead of keys.size() */
    bool global = false;
};
widget kb_pic_record(const kb_pic_rec &r);

} // namespace pkgw
