// The demo's buttons, lock buttons and picture numbers.
#include "make_pack_btn.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

#include "lvgl.h"
#include "support/pkg_font.h"
#include "support/pkg_writer_btn.h"

namespace btnpack {

namespace {

// The twelve digit pictures (0..9, point, minus): size and base line of their glyphs.
constexpr uint16_t DIGIT_W = 14, DIGIT_H = 22, DIGIT_BASE = 18;

// Records for all three kinds stand side by side and `kind` picks the one add() writes out, so a
// value stored in another kind's record has no effect on the package.
struct desc {
    int page = -1;
    std::string kind; // "btn", "btn_lock", "img_num"
    pkgw::btn_rec btn = {};
    pkgw::btn_lock_rec lock = {};
    pkgw::img_num_rec num = {};
};

// Filled by line() and read by add(). `open` says whether the last widget still takes settings;
// `bad` stays set once a line has failed, so one bad line makes add() refuse the whole
// description.
struct state {
    std::vector<desc> widgets;
    bool open = false;
    bool bad = false;
};
state s_pack;

using num_set = std::function<void(desc &, long)>;
using text_set = std::function<void(desc &, const std::string &)>;

// The groups both buttons share, reached in the kind's record.
pkgw::btn_com &com(desc &d)
{
    // Anything but "btn" gets the lock record, "img_num" too, which is why common() and
    // label_letters() sort that kind out before they come here.
    return d.kind == "btn" ? d.btn.com : d.lock.com;
}

// The fields every kind has: place, entrance effect, click code.
struct common_t {
    // The pointers lead into the desc handed to common(), so use them at once: a later push_back
    // on s_pack.widgets may move that desc and leave them dangling.
    int16_t *x, *y, *w, *h;
    uint8_t *load_type;
    uint16_t *load_time;
    uint8_t *load_mode;
    std::string *click_code;
};
common_t common(desc &d)
{
    if (d.kind == "img_num") {
        pkgw::img_num_rec &n = d.num;
        return {&n.x, &n.y, &n.w, &n.h, &n.load_type, &n.load_time, &n.load_mode, &n.click_code};
    }
    pkgw::btn_com &c = com(d);
    return {&c.x, &c.y, &c.w, &c.h, &c.load_type, &c.load_time, &c.load_mode, &d.btn.click_code};
}

const std::map<std::string, std::pair<std::pair<long, long>, num_set>> &numbers()
{
    // Each entry pairs an inclusive range with a setter. setting() compares the value as a long
    // before the setter narrows it, so color 0x10000 is turned down instead of wrapping to 0. The
    // lowest val is written as a subtraction because 2147483648 does not fit a 32-bit long.
    static const std::map<std::string, std::pair<std::pair<long, long>, num_set>> table = {
        {"x", {{-4096, 4096}, [](desc &d, long v) { *common(d).x = (int16_t)v; }}},
        {"y", {{-4096, 4096}, [](desc &d, long v) { *common(d).y = (int16_t)v; }}},
        {"w", {{0, 4096}, [](desc &d, long v) { *common(d).w = (int16_t)v; }}},
        {"h", {{0, 4096}, [](desc &d, long v) { *common(d).h = (int16_t)v; }}},
        {"color", {{0, 0xFFFF}, [](desc &d, long v) { com(d).bg = (uint16_t)v; }}},
        {"color2", {{0, 0xFFFF}, [](desc &d, long v) { com(d).bg2 = (uint16_t)v; }}},
        {"txt_color", {{0, 0xFFFF}, [](desc &d, long v) { com(d).txt.color = (uint16_t)v; }}},
        {"txt_color2", {{0, 0xFFFF}, [](desc &d, long v) { com(d).txt.color2 = (uint16_t)v; }}},
        {"rad", {{0, 100}, [](desc &d, long v) { (d.kind == "btn" ? d.btn.rad : d.lock.rad) = (uint8_t)v; }}},
        {"trans_type", {{0, 8}, [](desc &d, long v) { com(d).trans.type = (uint8_t)v; }}},
        {"trans_time", {{0, 65535}, [](desc &d, long v) { com(d).trans.time = (uint16_t)v; }}},
        {"trans_val", {{-1000, 1000}, [](desc &d, long v) { com(d).trans.val = (int32_t)v; }}},
        {"load_type", {{0, 13}, [](desc &d, long v) { *common(d).load_type = (uint8_t)v; }}},
        {"load_time", {{0, 65535}, [](desc &d, long v) { *common(d).load_time = (uint16_t)v; }}},
        {"load_mode", {{0, 5}, [](desc &d, long v) { *common(d).load_mode = (uint8_t)v; }}},
        {"lptime", {{0, 65535}, [](desc &d, long v) { d.btn.lptime = (uint16_t)v; }}},
        {"rptime", {{50, 65535}, [](desc &d, long v) { d.btn.rptime = (uint16_t)v; }}},
        {"val",
         {{-2147483647L - 1, 2147483647L},
          [](desc &d, long v) { d.kind == "img_num" ? d.num.val = (int32_t)v : d.lock.val = (uint8_t)v; }}},
        {"il", {{0, 11}, [](desc &d, long v) { d.num.il = (uint8_t)v; }}},
        {"fl", {{0, 8}, [](desc &d, long v) { d.num.fl = (uint8_t)v; }}},
        {"alx",
         {{0, 2}, [](desc &d, long v) { d.kind == "img_num" ? d.num.alx = (uint8_t)v : com(d).txt.alx = (uint8_t)v; }}},
    };
    return table;
}

const std::map<std::string, text_set> &texts()
{
    static const std::map<std::string, text_set> table = {
        {"txt", [](desc &d, const std::string &t) { com(d).txt.str = t; }},
        {"click_code", [](desc &d, const std::string &t) { *common(d).click_code = t; }},
        {"press_code", [](desc &d, const std::string &t) { d.btn.press_code = t; }},
        {"lp_code", [](desc &d, const std::string &t) { d.btn.lp_code = t; }},
        {"on_code", [](desc &d, const std::string &t) { d.lock.on_code = t; }},
        {"off_code", [](desc &d, const std::string &t) { d.lock.off_code = t; }},
    };
    return table;
}

// One setting of the open block; false when it is none or out of range.
bool setting(desc &d, const std::string &name, std::istringstream &words)
{
    auto text = texts().find(name);
    if (text != texts().end()) {
        std::string rest;
        // Skipping the blanks first and then reading to the end of the line keeps inner spaces:
        // "txt Lamp on" stores "Lamp on". With nothing after the name, rest stays empty and the
        // setting counts as bad.
        std::getline(words >> std::ws, rest);
        text->second(d, rest);
        return !rest.empty();
    }
    auto num = numbers().find(name);
    std::string value;
    if (num == numbers().end() || !(words >> value)) {
        return false;
    }
    char *end = nullptr;
    // Base 0 takes decimal, 0x hex and leading-0 octal, so 0x1F is 31 and 010 is 8. A leftover
    // character, as in 12px, leaves end short of the terminator and is refused below.
    long v = std::strtol(value.c_str(), &end, 0);
    if (*end != 0 || v < num->second.first.first || v > num->second.first.second) {
        return false;
    }
    num->second.second(d, v);
    return true;
}

// Digit d (10 the point, 11 the minus) drawn black on white from the built-in font, as picture `id`.
pkgw::res digit_picture(int16_t id, int d)
{
    static const char32_t letters[12] = {U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U'.', U'-'};
    pkgw::picture_src src{
        .id = id, .w = DIGIT_W, .h = DIGIT_H, .rgb = pkgw::bytes((size_t)DIGIT_W * DIGIT_H * 3, 0xFF)};
    const pkgw::glyph g = pkgw::glyphs_of_builtin(&lv_font_montserrat_16, std::u32string(1, letters[d]), 8).at(0);
    // The advance width is centred, not the inked box: an advance of 10 with ofs_x 1 gives (14 -
    // 10) / 2 + 1 = 3.
    const int left = (DIGIT_W - g.adv_w) / 2 + g.ofs_x;
    // Rows count downwards while ofs_y lifts the box above the base line: a box 12 high with ofs_y
    // 0 starts at 18 - 12 = 6 and ends on row 17, just above the base.
    const int top = DIGIT_BASE - g.box_h - g.ofs_y;
    for (int y = 0; y < g.box_h; y++) {
        for (int x = 0; x < g.box_w; x++) {
            const int px = left + x, py = top + y;
            // A glyph pixel outside the picture is dropped; written, it would land in a
            // neighbouring row or beyond the buffer.
            if (px < 0 || py < 0 || px >= DIGIT_W || py >= DIGIT_H) {
                continue;
            }
            const uint8_t ink = g.bitmap[(size_t)y * g.box_w + x];
            for (int c = 0; c < 3; c++) {
                src.rgb[((size_t)py * DIGIT_W + px) * 3 + c] = (uint8_t)(255 - ink);
            }
        }
    }
    return pkgw::picture(src);
}

// The labels' letters, for the font.
std::u32string label_letters()
{
    std::u32string out;
    for (desc &d : s_pack.widgets) {
        if (d.kind == "img_num") {
            continue;
        }
        for (unsigned char c : com(d).txt.str) {
            // Each printable ASCII letter goes in once, in order of first use: labels "OFF" and
            // "ON" give O, F, N. Other bytes, such as those of UTF-8 accents, are passed over.
            if (c >= 32 && c < 127 && out.find((char32_t)c) == std::u32string::npos) {
                out.push_back((char32_t)c);
            }
        }
    }
    return out;
}

} // namespace

bool line(int page, const std::string &name, std::istringstream &words, const std::string &path, int no)
{
    if (name == "btn" || name == "btn_lock" || name == "img_num") {
        std::string wname;
        if (page < 0 || !(words >> wname) || wname.size() > 14) {
            fprintf(stderr, "%s:%d: a %s needs a page and a name of at most 14 characters\n", path.c_str(), no,
                    name.c_str());
            s_pack.bad = true;
            return true;
        }
        desc d{.page = page, .kind = name};
        d.btn.com.name = d.lock.com.name = d.num.name = wname;
        d.num.kb = 255;
        s_pack.widgets.push_back(d);
        s_pack.open = true;
        return true;
    }
    // `open` must be tested first: it is set only after a push_back, which is what makes back()
    // valid. A line for another page or with a name in neither table closes the block, and later
    // settings are not taken until a new block begins.
    if (!s_pack.open || s_pack.widgets.back().page != page ||
        (numbers().count(name) == 0 && texts().count(name) == 0)) {
        s_pack.open = false;
        return false;
    }
    // A refused setting leaves the block open, so the lines after it are still checked and
    // reported in the same run.
    if (!setting(s_pack.widgets.back(), name, words)) {
        fprintf(stderr, "%s:%d: not a %s setting or out of range: %s\n", path.c_str(), no,
                s_pack.widgets.back().kind.c_str(), name.c_str());
        s_pack.bad = true;
    }
    return true;
}

bool add(pkgw::package *p)
{
    // A bad line fails before the package is touched; an empty description succeeds and adds
    // neither font nor pictures.
    if (s_pack.bad || s_pack.widgets.empty()) {
        return !s_pack.bad;
    }
    // Ids after every font and picture the package has so far (other pages name some ids themselves).
    int16_t font_id = 0;
    // One more than the highest id, not the count: ids 0 and 5 give 6, and no fonts give 0.
    for (const pkgw::font &f : p->fonts) {
        font_id = std::max<int16_t>(font_id, (int16_t)(f.id + 1));
    }
    const std::u32string letters = label_letters();
    if (!letters.empty()) {
        p->fonts.push_back(
            pkgw::font_from_builtin({.id = font_id, .in_ram = 1, .bpp = 4}, &lv_font_montserrat_16, letters));
    }
    int16_t digit0 = 0;
    for (const pkgw::res &r : p->pictures) {
        digit0 = std::max<int16_t>(digit0, (int16_t)(r.id + 1));
    }
    // The twelve pictures get consecutive ids in digit_picture()'s order because a number's record
    // is given just the first one: with digit0 at 20, the point is 30 and the minus 31.
    for (int d = 0; d < 12; d++) {
        p->pictures.push_back(digit_picture((int16_t)(digit0 + d), d));
    }
    for (desc &d : s_pack.widgets) {
        // The pages must already be in the package; a widget whose page is not there is left out
        // without failing add().
        if (d.page < 0 || (size_t)d.page >= p->pages.size()) {
            continue;
        }
        std::vector<pkgw::widget> &ws = p->pages[(size_t)d.page].widgets;
        // Taken before the push, so the id equals the widget's place on the page: after three
        // widgets, 0 to 2, the next is 3.
        const uint8_t id = (uint8_t)ws.size();
        d.btn.com.txt.font = d.lock.com.txt.font = (uint16_t)font_id;
        d.num.pic = (uint16_t)digit0;
        if (d.kind == "btn") {
            d.btn.com.id = id;
            ws.push_back(pkgw::btn_record(d.btn));
        } else if (d.kind == "btn_lock") {
            d.lock.com.id = id;
            ws.push_back(pkgw::btn_lock_record(d.lock));
        } else {
            d.num.id = id;
            ws.push_back(pkgw::img_num_record(d.num));
        }
    }
    return true;
}

} // namespace btnpack
