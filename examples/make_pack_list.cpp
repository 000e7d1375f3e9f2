// The demo description's list and roller widgets.
#include "make_pack_list.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <variant>

#include "support/pkg_font.h"
#include "support/pkg_writer_list.h"

namespace {

// The widget the lines after "list" or "roller" describe, and where its record stands.
struct current {
    // Compared only, never followed: it tells whether a line is for the same widget list. The slot
    // is kept as an index because a growing vector moves its elements.
    std::vector<pkgw::widget> *widgets = nullptr;
    size_t index = 0;
    std::variant<pkgw::list_rec, pkgw::roller_rec> rec;
};
current s_cur;

// Both kinds share most fields; the list's and the roller's own ones are set where the kind has them.
template <class R> bool set_common(R &r, const std::string &name, long v)
{
    // Each record type gets its own table. Mind the names: "color" sets bg, while "line" sets the
    // field called color.
    static const std::map<std::string, std::function<void(R &, long)>> table = {
        {"id", [](R &x, long n) { x.id = (uint8_t)n; }},
        {"x", [](R &x, long n) { x.x = (int16_t)n; }},
        {"y", [](R &x, long n) { x.y = (int16_t)n; }},
        {"w", [](R &x, long n) { x.w = (int16_t)n; }},
        {"h", [](R &x, long n) { x.h = (int16_t)n; }},
        {"color", [](R &x, long n) { x.bg = (uint16_t)n; }},
        {"font", [](R &x, long n) { x.font = (uint16_t)n; }},
        {"txt_color", [](R &x, long n) { x.txt_color = (uint16_t)n; }},
        {"txt_color2", [](R &x, long n) { x.txt_color2 = (uint16_t)n; }},
        {"val", [](R &x, long n) { x.val = (uint8_t)n; }},
        {"show", [](R &x, long n) { x.show = (uint8_t)n; }},
        {"line", [](R &x, long n) { x.color = (uint16_t)n; }},
    };
    auto it = table.find(name);
    if (it == table.end()) {
        return false;
    }
    it->second(r, v);
    return true;
}

// The record type picks the overload, so "space" on a list finds no match here and set_line()
// reports -1.
bool set_own(pkgw::list_rec &r, const std::string &name, long v)
{
    if (name == "color2") {
        r.bg2 = (uint16_t)v;
    } else if (name == "hid") {
        r.hid = (uint8_t)v;
    } else if (name == "btnid") {
        r.btnid = (uint8_t)v;
    } else if (name == "txtid") {
        r.txtid = (uint8_t)v;
    } else {
        return false;
    }
    return true;
}

bool set_own(pkgw::roller_rec &r, const std::string &name, long v)
{
    if (name == "space") {
        r.space = (uint8_t)v;
    } else if (name == "mode") {
        r.mode = (uint8_t)v;
    } else {
        return false;
    }
    return true;
}

// Text settings take the rest of the line; the options use "|" between options.
template <class R> bool set_text(R &r, const std::string &name, const std::string &rest)
{
    if (name == "options") {
        r.options = rest;
        // "Low|Mid|High" is stored as three lines, so an option's text cannot contain a bar.
        for (char &c : r.options) {
            c = c == '|' ? '\n' : c;
        }
    } else if (name == "click_code") {
        r.click_code = rest;
    } else if (name == "press_code") {
        r.press_code = rest;
    } else {
        return false;
    }
    return !rest.empty();
}

// A widget's project font: Montserrat 14's printable ASCII letters, once per id.
void font_add(pkgw::package &p, long id)
{
    // An id already in the package is left as it is, so several widgets can share a font and a
    // repeated line adds nothing.
    for (const pkgw::font &f : p.fonts) {
        if (f.id == id) {
            return;
        }
    }
    std::u32string letters;
    for (char32_t c = 32; c < 127; c++) {
        letters += c;
    }
    p.fonts.push_back(pkgw::font_from_builtin({.id = (int16_t)id, .bpp = 4}, &lv_font_montserrat_14, letters));
}

int set_line(pkgw::package &p, const std::string &name, std::istringstream &words)
{
    // The lambda is compiled once per record type, so the calls in it bind to the list or the
    // roller versions; the result is 1 for a stored setting and -1 for a bad one.
    return std::visit(
        [&](auto &r) {
            std::string rest;
            std::getline(words >> std::ws, rest);
            if (name == "options" || name == "click_code" || name == "press_code") {
                return set_text(r, name, rest) ? 1 : -1;
            }
            char *end = nullptr;
            const long v = std::strtol(rest.c_str(), &end, 0);
            // The empty test is needed because strtol() on an empty string gives 0 with end at the
            // terminator, which would pass as a number. The range spans negative coordinates and
            // 16-bit colours.
            if (rest.empty() || *end != 0 || v < -4096 || v > 0xFFFF) {
                return -1;
            }
            if (name == "font") {
                font_add(p, v);
            }
            // set_own() is tried only when set_common() does not know the name.
            return set_common(r, name, v) || set_own(r, name, v) ? 1 : -1;
        },
        s_cur.rec);
}

} // namespace

int list_widget_line(pkgw::package &p, std::vector<pkgw::widget> &widgets, const std::string &name, std::istringstream &words)
{
    if (name == "list" || name == "roller") {
        std::string wid_name;
        if (!(words >> wid_name) || wid_name.size() > 14) {
            return -1;
        }
        s_cur.widgets = &widgets;
        // Noted before emplace_back() below, so it names the new, still empty slot.
        s_cur.index = widgets.size();
        if (name == "list") {
            s_cur.rec = pkgw::list_rec{.name = wid_name};
        } else {
            s_cur.rec = pkgw::roller_rec{.name = wid_name};
        }
        widgets.emplace_back();
    } else if (s_cur.widgets != &widgets || s_cur.index >= widgets.size()) {
        // 0 says that the line is not for a list or roller, as none is current in this widget
        // list. While one is, an unknown name gives -1 instead.
        return 0;
    } else if (int r = set_line(p, name, words); r != 1) {
        return r;
    }
    // The record is rebuilt after each accepted line, so the slot is up to date without a closing
    // call; a change made to the slot elsewhere is lost at the next setting.
    widgets[s_cur.index] = std::visit(
        [](const auto &r) {
            if constexpr (std::is_same_v<std::decay_t<decltype(r)>, pkgw::list_rec>) {
                return pkgw::list_record(r);
            } else {
                return pkgw::roller_record(r);
            }
        },
        s_cur.rec);
    return 1;
}
