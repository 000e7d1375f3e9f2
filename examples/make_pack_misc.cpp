// The demo's QR-code, picture, timer, variable and touch-area widgets, each described on one line.
#include "make_pack_misc.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

#include "support/pkg_writer_misc.h"

namespace {

// A widget described, with the name of the picture it shows and where its record holds the id; the
// pictures are made when the widgets are placed, after the pages' own.
struct described_widget {
    pkgw::widget w;
    // Empty when the widget names no picture; misc_widgets_place then leaves the record's bytes
    // alone.
    std::string pic = {};
    // Offset in w.attr of the two-byte picture id, set together with `pic`.
    size_t pic_at = 0;
};

// The widgets described so far, by page index, in order.
std::map<size_t, std::vector<described_widget>> &described()
{
    // The one store between misc_widget_line, which fills it, and misc_widgets_place, which reads
    // it without emptying it. Placing twice would therefore add every widget twice.
    static std::map<size_t, std::vector<described_widget>> widgets;
    return widgets;
}

// Pictures a widget may name: made when first named, then found by name.
pkgw::res make_picture(const std::string &name, int16_t id, const pkgw::package &p)
{
    // A logo keeps this default of 24 by 24. A checker covers the whole screen, so the package's
    // width and height must be set before pictures are made.
    uint16_t w = 24, h = 24;
    if (name == "badge") {
        w = 80;
        h = 50;
    } else if (name == "checker") {
        w = p.width;
        h = p.height;
    }
    pkgw::picture_src src{.id = id, .w = w, .h = h, .rgb = pkgw::bytes((size_t)w * h * 3)};
    for (uint16_t y = 0; y < h; y++) {
        for (uint16_t x = 0; x < w; x++) {
            uint8_t *px = &src.rgb[((size_t)y * w + x) * 3];
            if (name == "logo") {
                // A red disc on white.
                const int dx = x - w / 2, dy = y - h / 2;
                // Comparing squares needs no root. For the 24-pixel logo the radius is 10, so the
                // pixel at x 22, y 12 (dx 10, dy 0) is still red, which leaves a narrow white
                // margin.
                const bool in = dx * dx + dy * dy <= (w / 2 - 2) * (w / 2 - 2);
                px[0] = 255;
                px[1] = px[2] = in ? 0 : 255;
            } else if (name == "badge") {
                // Four colour bars.
                static const uint8_t bars[4][3] = {{230, 40, 40}, {40, 200, 60}, {40, 90, 230}, {240, 200, 30}};
                // The integer division maps the width onto indexes 0 to 3: in the 80-pixel badge x
                // 19 gives 0, x 20 gives 1 and x 79 gives 3.
                const uint8_t *c = bars[x * 4 / w];
                px[0] = c[0];
                px[1] = c[1];
                px[2] = c[2];
            } else {
                // 16 px squares of dark and light grey.
                const uint8_t v = ((x / 16 + y / 16) % 2) != 0 ? 60 : 200;
                px[0] = px[1] = px[2] = v;
            }
        }
    }
    return pkgw::picture(src);
}

// Two widgets naming the same picture share one resource, because the name is looked up before
// anything is made. The ids are remembered for the whole run and are positions in one package's
// picture list, so this works for a single package only.
int16_t picture_id(pkgw::package *out, const std::string &name)
{
    static std::map<std::string, int16_t> ids;
    auto it = ids.find(name);
    if (it != ids.end()) {
        return it->second;
    }
    // The id is the position the picture is about to take, so it must be read before the push.
    const auto id = (int16_t)out->pictures.size();
    out->pictures.push_back(make_picture(name, id, *out));
    ids[name] = id;
    return id;
}

// The fields a line may set, by kind: numbers and texts; "pic" names a picture where `pic_at` is set.
struct fields {
    // The setters write straight into the caller's record through references, so a `fields` must
    // not outlive that record.
    std::map<std::string, std::function<void(long)>> num;
    std::map<std::string, std::function<void(const std::string &)>> text;
    size_t pic_at = 0;
};

// Reads key and value pairs until the line ends. A line with no settings is good and leaves the
// record's defaults; an unknown key or a number without a value makes the whole line bad.
bool read_fields(std::istringstream &words, const fields &f, described_widget *d)
{
    std::string key;
    while (words >> key) {
        auto t = f.text.find(key);
        if (t != f.text.end()) {
            std::string rest;
            // A text swallows everything to the end of the line, spaces and key names included,
            // which is why it ends the loop and must come last.
            std::getline(words >> std::ws, rest);
            t->second(rest);
            return true;
        }
        std::string value;
        if (!(words >> value)) {
            return false;
        }
        // For a kind without a picture this test fails, and "pic" is then rejected below as an
        // unknown number key.
        if (key == "pic" && f.pic_at != 0) {
            if (value != "logo" && value != "badge" && value != "checker") {
                return false;
            }
            d->pic = value;
            d->pic_at = f.pic_at;
            continue;
        }
        auto n = f.num.find(key);
        char *end = nullptr;
        // Base 0 takes decimal, hexadecimal and octal: 0x1F is 31 and 010 is 8.
        const long v = std::strtol(value.c_str(), &end, 0);
        // A word with trailing characters, such as 12a, is rejected. The lookup result must also
        // be checked here, before n is used to call the setter.
        if (n == f.num.end() || *end != 0) {
            return false;
        }
        n->second(v);
    }
    return true;
}

// The coordinates and codes every visible kind has.
template <typename R> void coord_fields(fields &f, R &r)
{
    f.num["x"] = [&r](long v) { r.x = (int16_t)v; };
    f.num["y"] = [&r](long v) { r.y = (int16_t)v; };
    f.num["w"] = [&r](long v) { r.w = (int16_t)v; };
    f.num["h"] = [&r](long v) { r.h = (int16_t)v; };
    f.text["click_code"] = [&r](const std::string &t) { r.click_code = t; };
    f.text["press_code"] = [&r](const std::string &t) { r.press_code = t; };
}

bool qrcode_line(const std::string &name, std::istringstream &words, described_widget *d)
{
    pkgw::qrcode_rec r{.name = name};
    fields f;
    coord_fields(f, r);
    f.num["color"] = [&r](long v) { r.color = (uint16_t)v; };
    f.num["color2"] = [&r](long v) { r.color2 = (uint16_t)v; };
    f.num["size"] = [&r](long v) { r.size = (uint16_t)v; };
    f.num["show"] = [&r](long v) { r.show = (uint8_t)v; };
    // Byte offset of the picture id within the attr that qrcode_record builds; it has to follow
    // any change of that layout.
    f.pic_at = 56;
    f.text["str"] = [&r](const std::string &t) { r.str = t; };
    // The record is built only after every setter has run, so it holds the final settings; on a
    // bad line d->w is left alone.
    return read_fields(words, f, d) && (d->w = pkgw::qrcode_record(r), true);
}

bool img_line(const std::string &name, std::istringstream &words, described_widget *d)
{
    pkgw::img_rec r{.name = name};
    fields f;
    coord_fields(f, r);
    f.num["mode"] = [&r](long v) { r.mode = (uint8_t)v; };
    // An image record holds its picture id at another offset than a QR code's, so each kind gives
    // its own.
    f.pic_at = 44;
    return read_fields(words, f, d) && (d->w = pkgw::img_record(r), true);
}

// Timers do not call coord_fields, so x, y and the touch codes are refused as unknown keys here,
// as they are for value_line.
bool timer_line(const std::string &name, std::istringstream &words, described_widget *d)
{
    pkgw::timer_rec r{.name = name};
    fields f;
    f.num["time"] = [&r](long v) { r.time = (uint32_t)v; };
    f.num["mode"] = [&r](long v) { r.mode = (uint8_t)v; };
    f.num["en"] = [&r](long v) { r.en = (uint8_t)v; };
    f.text["code"] = [&r](const std::string &t) { r.code = t; };
    return read_fields(words, f, d) && (d->w = pkgw::timer_record(r), true);
}

bool value_line(const std::string &name, std::istringstream &words, described_widget *d)
{
    pkgw::value_rec r{.name = name};
    fields f;
    f.num["type"] = [&r](long v) { r.type = (uint8_t)v; };
    f.num["val"] = [&r](long v) { r.val = (int32_t)v; };
    f.num["size"] = [&r](long v) { r.size = (uint16_t)v; };
    f.text["str"] = [&r](const std::string &t) { r.str = t; };
    return read_fields(words, f, d) && (d->w = pkgw::value_record(r), true);
}

bool touch_line(const std::string &name, std::istringstream &words, described_widget *d)
{
    pkgw::touch_rec r{.name = name};
    fields f;
    coord_fields(f, r);
    return read_fields(words, f, d) && (d->w = pkgw::touch_record(r), true);
}

using kind_line = bool (*)(const std::string &, std::istringstream &, described_widget *);

// A new kind needs its reader here and nothing else in misc_widget_line, since the lookup alone
// decides whether a line belongs to these widgets.
const std::map<std::string, kind_line> &kinds()
{
    static const std::map<std::string, kind_line> table = {
        {"qrcode", qrcode_line}, {"img", img_line}, {"timer", timer_line},
        {"value", value_line},   {"touch", touch_line},
    };
    return table;
}

} // namespace

int misc_widget_line(size_t page_index, const std::string &kind, std::istringstream &words)
{
    auto k = kinds().find(kind);
    // No word has been taken from the stream yet, so the caller can offer the same line to another
    // reader.
    if (k == kinds().end()) {
        return 0;
    }
    std::string name;
    described_widget d;
    // The order matters: the name must be read and its length checked before the kind's reader
    // takes the rest of the words. When any step fails, nothing is stored.
    if (!(words >> name) || name.size() > 14 || !k->second(name, words, &d)) {
        fprintf(stderr, "a %s needs a name of at most 14 characters and known settings\n", kind.c_str());
        return -1;
    }
    described()[page_index].push_back(d);
    return 1;
}

void misc_widgets_place(pkgw::package *out)
{
    for (auto &[index, widgets] : described()) {
        // Widgets described for a page the package does not have are passed over silently.
        if (index >= out->pages.size()) {
            continue;
        }
        std::vector<pkgw::widget> &on = out->pages[index].widgets;
        // Each widget is copied, so the id and picture bytes are patched into the copy and the
        // stored description stays as it was read.
        for (described_widget d : widgets) {
            // Byte 16 of the record is the widget's id, equal to the position it is about to take,
            // so it is set before the push. at() throws if a record is too short to hold it.
            d.w.attr.at(16) = (uint8_t)on.size();
            if (!d.pic.empty()) {
                const uint16_t id = (uint16_t)picture_id(out, d.pic);
                // The id is stored low byte first: 300 becomes 0x2C, then 0x01.
                d.w.attr.at(d.pic_at) = (uint8_t)id;
                d.w.attr.at(d.pic_at + 1) = (uint8_t)(id >> 8);
            }
            on.push_back(d.w);
        }
    }
}
