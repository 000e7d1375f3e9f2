// Builds a project package from its readable description.
//   hmisim_make_pack DESCRIPTION ROOT    writes ROOT/Debug/pack.zq and makes ROOT/SD
// Its sounds and pictures are made here, at build time.
//
// The description: one setting per line, "name value". "page NAME" begins a page (in page-id order); the
// lines after it set that page's page widget, code settings take the rest of the line as script text.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "make_pack_btn.h"
#include "make_pack_list.h"
#include "make_pack_txt.h"
#include "make_pack_value.h"
#include "make_pack_kb.h"
#include "make_pack_misc.h"
#include "make_pack_media.h"
#include "support/media_writer.h"
#include "support/pkg_writer.h"

namespace {

// Sound 1: one second of a sine tone at `hz`, as a 16-bit mono WAV at 22050 Hz.
void add_tone(pkgw::package &p, long hz)
{
    constexpr uint32_t rate = 22050;
    // Two bytes for each sample, so one second takes 44100 bytes.
    pkgw::bytes pcm(rate * 2);
    for (uint32_t i = 0; i < rate; i++) {
        // The peak of 12000 stays well inside the 16-bit range of 32767, so the cast cannot
        // overflow.
        const auto s = (int16_t)(12000 * std::sin(2 * M_PI * (double)hz * i / rate));
        pcm[2 * i] = (uint8_t)s;
        // Low byte first, as WAV wants it. The cast to unsigned makes the shift take the plain bit
        // pattern of a negative sample.
        pcm[2 * i + 1] = (uint8_t)((uint16_t)s >> 8);
    }
    p.sounds.push_back({.id = 1, .type = 0, .data = mediaw::wav({.channels = 1, .rate = rate}, pcm)});
}

// Every setting with the field it fills and its range.
struct setting {
    // Both limits are allowed values. parse() tests them before it calls set, so the narrowing
    // casts in the table never cut a value.
    long min, max;
    std::function<void(pkgw::package &, long)> set;
};

// Settings of the whole project, looked up by exact name. The table is built on the first call and
// shared by later ones. These lines must stand before the first "page" or "sleep" line, since
// after it a line is read as part of that page.
const std::map<std::string, setting> &settings()
{
    static const std::map<std::string, setting> table = {
        {"width", {1, 4096, [](pkgw::package &p, long v) { p.width = (uint16_t)v; }}},
        {"height", {1, 4096, [](pkgw::package &p, long v) { p.height = (uint16_t)v; }}},
        {"dir", {0, 3, [](pkgw::package &p, long v) { p.cfg.dir = (uint8_t)v; }}},
        {"backlight", {0, 100, [](pkgw::package &p, long v) { p.cfg.bl = (uint8_t)v; }}},
        {"touch", {0, 1, [](pkgw::package &p, long v) { p.cfg.ten = (uint8_t)v; }}},
        {"volume", {0, 100, [](pkgw::package &p, long v) { p.cfg.vol = (uint8_t)v; }}},
        {"code", {0, 5, [](pkgw::package &p, long v) { p.cfg.code = (uint8_t)v; }}},
        {"start_page", {0, 254, [](pkgw::package &p, long v) { p.cfg.pid = (uint8_t)v; }}},
        {"tone", {20, 20000, [](pkgw::package &p, long v) { add_tone(p, v); }}},
        {"pages",
         {1, 254,
          [](pkgw::package &p, long v) {
              // Replaces the page list with v pages that hold just a page widget. The widgets take
              // the width and height known at this moment, so those two lines must come before
              // "pages"; a later "width" does not resize them. The list is dropped again when the
              // description has pages of its own.
              p.pages.assign((size_t)v, pkgw::page{});
              for (pkgw::page &pg : p.pages) {
                  pg.widgets.push_back(pkgw::page_widget((int16_t)p.width, (int16_t)p.height));
              }
          }}},
    };
    return table;
}

// A generated full-screen picture: a diagonal colour gradient.
pkgw::res gradient(int16_t id, uint16_t w, uint16_t h)
{
    // Three bytes a pixel, in the order the loop fills them: px[0] grows to the right, px[1]
    // downwards.
    pkgw::picture_src src{.id = id, .w = w, .h = h, .rgb = pkgw::bytes((size_t)w * h * 3)};
    for (uint16_t y = 0; y < h; y++) {
        for (uint16_t x = 0; x < w; x++) {
            uint8_t *px = &src.rgb[((size_t)y * w + x) * 3];
            // Dividing by w - 1 makes the last column reach exactly 255: with w = 480, x = 479
            // gives 255. A width of 1 would divide by zero, so 1 stands in; the rows below do the
            // same.
            px[0] = (uint8_t)(x * 255 / (w > 1 ? w - 1 : 1));
            px[1] = (uint8_t)(y * 255 / (h > 1 ? h - 1 : 1));
            // The halves add up to at most 127 + 127 = 254, so the result stays between 1 and 255.
            px[2] = (uint8_t)(255 - px[0] / 2 - px[1] / 2);
        }
    }
    return pkgw::picture(src);
}

// A page being described, made into its page widget at the end; a sleep page into a screen widget.
struct page_desc {
    // Collects the page's own settings. A sleep page also uses it, but only for its name and
    // background.
    pkgw::page_rec rec;
    // Asks for a generated background, which takes the place of the "color" setting.
    bool picture = false;
    bool sleep = false;
    // Filled by "trig", "time", "bl", "enter_code" and "exit_code". Those lines are accepted on
    // every page, but pages_make() reads the record for a sleep page only.
    pkgw::screen_rec scr;
    std::vector<pkgw::chart_rec> charts; /**< the page's charts; the last one takes the lines after "chart" */
    std::vector<pkgw::widget> widgets;   /**< the page's other widgets, after its charts */
    bool values = false;                 /**< the value widgets' page */
};

// Page settings: numbers with their ranges, and the codes, which take the rest of the line.
using page_num_set = std::function<void(page_desc &, long)>;
using page_text_set = std::function<void(page_desc &, const std::string &)>;

// Each entry pairs an inclusive range with the setter that gets the checked number. Negative x and
// y are allowed, so an overlay can be described as starting outside the screen.
const std::map<std::string, std::pair<std::pair<long, long>, page_num_set>> &page_numbers()
{
    static const std::map<std::string, std::pair<std::pair<long, long>, page_num_set>> table = {
        {"color", {{0, 0xFFFF}, [](page_desc &d, long v) { d.rec.bg = (uint16_t)v; }}},
        {"overlay", {{0, 1}, [](page_desc &d, long v) { d.rec.overlay = (uint8_t)v; }}},
        {"bgbl", {{0, 1}, [](page_desc &d, long v) { d.rec.bgbl = (uint8_t)v; }}},
        {"close", {{0, 1}, [](page_desc &d, long v) { d.rec.close = (uint8_t)v; }}},
        {"x", {{-4096, 4096}, [](page_desc &d, long v) { d.rec.x = (int16_t)v; }}},
        {"y", {{-4096, 4096}, [](page_desc &d, long v) { d.rec.y = (int16_t)v; }}},
        {"w", {{0, 4096}, [](page_desc &d, long v) { d.rec.w = (int16_t)v; }}},
        {"h", {{0, 4096}, [](page_desc &d, long v) { d.rec.h = (int16_t)v; }}},
        {"picture", {{0, 1}, [](page_desc &d, long v) { d.picture = v != 0; }}},
        {"values", {{0, 1}, [](page_desc &d, long v) { d.values = v != 0; }}},
        {"trig", {{0, 3}, [](page_desc &d, long v) { d.scr.trig = (uint8_t)v; }}},
        {"time", {{0, 65535}, [](page_desc &d, long v) { d.scr.time = (uint16_t)v; }}},
        {"bl", {{0, 255}, [](page_desc &d, long v) { d.scr.bl = (uint8_t)v; }}},
        {"effect", {{0, 255}, [](page_desc &d, long v) { d.rec.load_type = (uint8_t)v; }}},
        {"effect_time", {{0, 65535}, [](page_desc &d, long v) { d.rec.load_time = (uint16_t)v; }}},
        {"effect_mode", {{0, 255}, [](page_desc &d, long v) { d.rec.load_mode = (uint8_t)v; }}},
        {"top", {{0, 255}, [](page_desc &d, long v) { d.rec.tid = (uint8_t)v; }}},
        {"bottom", {{0, 255}, [](page_desc &d, long v) { d.rec.bid = (uint8_t)v; }}},
        {"left", {{0, 255}, [](page_desc &d, long v) { d.rec.lid = (uint8_t)v; }}},
        {"right", {{0, 255}, [](page_desc &d, long v) { d.rec.rid = (uint8_t)v; }}},
    };
    return table;
}

// Script texts by setting name. page_line() looks here before the numbers, since these values may
// hold spaces and must not be split into words.
const std::map<std::string, page_text_set> &page_texts()
{
    static const std::map<std::string, page_text_set> table = {
        {"load_code", [](page_desc &d, const std::string &t) { d.rec.load_code = t; }},
        {"loaded_code", [](page_desc &d, const std::string &t) { d.rec.loaded_code = t; }},
        {"leave_code", [](page_desc &d, const std::string &t) { d.rec.leave_code = t; }},
        {"click_code", [](page_desc &d, const std::string &t) { d.rec.click_code = t; }},
        {"enter_code", [](page_desc &d, const std::string &t) { d.scr.enter_code = t; }},
        {"exit_code", [](page_desc &d, const std::string &t) { d.scr.exit_code = t; }},
    };
    return table;
}

// The next word as a number (decimal, 0x hex or 0 octal) within range; false when it is none.
bool number_in(std::istringstream &words, const std::pair<long, long> &range, long *out)
{
    std::string value;
    if (!(words >> value)) {
        return false;
    }
    // Base 0 lets the prefix choose: "0x10" is 16, "010" is 8, "10" is 10. The end pointer must
    // reach the end of the word, so "12px" is refused. A number too large for long is clamped by
    // strtol and then fails the range test. *out is written even when the result is false, so
    // callers must test the result first.
    char *end = nullptr;
    *out = std::strtol(value.c_str(), &end, 0);
    return *end == 0 && *out >= range.first && *out <= range.second;
}

// Chart settings: the lines after "chart NAME" until the next page.
using chart_set = std::function<void(pkgw::chart_rec &, long)>;

// Several names, such as "x", "color" and "dir", also exist for pages or for the project. Which
// table is asked depends on where the line stands, as decided in parse().
const std::map<std::string, std::pair<std::pair<long, long>, chart_set>> &chart_numbers()
{
    static const std::map<std::string, std::pair<std::pair<long, long>, chart_set>> table = {
        {"x", {{-4096, 4096}, [](pkgw::chart_rec &c, long v) { c.x = (int16_t)v; }}},
        {"y", {{-4096, 4096}, [](pkgw::chart_rec &c, long v) { c.y = (int16_t)v; }}},
        {"w", {{0, 4096}, [](pkgw::chart_rec &c, long v) { c.w = (int16_t)v; }}},
        {"h", {{0, 4096}, [](pkgw::chart_rec &c, long v) { c.h = (int16_t)v; }}},
        {"color", {{0, 0xFFFF}, [](pkgw::chart_rec &c, long v) { c.bg = (uint16_t)v; }}},
        {"ch", {{1, 4}, [](pkgw::chart_rec &c, long v) { c.ch = (uint8_t)v; }}},
        {"color0", {{0, 0xFFFF}, [](pkgw::chart_rec &c, long v) { c.color[0] = (uint16_t)v; }}},
        {"color1", {{0, 0xFFFF}, [](pkgw::chart_rec &c, long v) { c.color[1] = (uint16_t)v; }}},
        {"color2", {{0, 0xFFFF}, [](pkgw::chart_rec &c, long v) { c.color[2] = (uint16_t)v; }}},
        {"color3", {{0, 0xFFFF}, [](pkgw::chart_rec &c, long v) { c.color[3] = (uint16_t)v; }}},
        {"wid", {{1, 10}, [](pkgw::chart_rec &c, long v) { c.wid = (uint8_t)v; }}},
        {"hor", {{2, 65535}, [](pkgw::chart_rec &c, long v) { c.hor = (uint16_t)v; }}},
        {"ver", {{2, 65535}, [](pkgw::chart_rec &c, long v) { c.ver = (uint16_t)v; }}},
        {"gcolor", {{0, 0xFFFF}, [](pkgw::chart_rec &c, long v) { c.gcolor = (uint16_t)v; }}},
        {"gtype", {{0, 1}, [](pkgw::chart_rec &c, long v) { c.gtype = (uint8_t)v; }}},
        {"dir", {{0, 2}, [](pkgw::chart_rec &c, long v) { c.dir = (uint8_t)v; }}},
        {"xnum", {{10, 1024}, [](pkgw::chart_rec &c, long v) { c.xnum = (uint16_t)v; }}},
        {"xzoom", {{10, 200}, [](pkgw::chart_rec &c, long v) { c.xzoom = (int16_t)v; }}},
        {"yzoom", {{10, 200}, [](pkgw::chart_rec &c, long v) { c.yzoom = (int16_t)v; }}},
    };
    return table;
}

// One line of a chart's description; false when it is none.
bool chart_line(pkgw::chart_rec &c, const std::string &name, std::istringstream &words)
{
    auto num = chart_numbers().find(name);
    long v = 0;
    // The lookup is tested first, because num may only be dereferenced when the name was found. A
    // failing line leaves the chart unchanged.
    if (num == chart_numbers().end() || !number_in(words, num->second.first, &v)) {
        return false;
    }
    // Setting a name twice is no error; the later value replaces the earlier one.
    num->second.second(c, v);
    return true;
}

// One line of a page's description; false when it is none.
bool page_line(page_desc &d, const std::string &name, std::istringstream &words)
{
    // The keyboard helper is asked first and gets the page's name with the line; a line it accepts
    // never reaches the tables below.
    if (make_pack_kb_line(d.rec.name, name, words)) {
        return true;
    }
    auto text = page_texts().find(name);
    if (text != page_texts().end()) {
        std::string rest;
        // Skips the blanks after the name, then takes everything to the end of the line, inner
        // spaces included.
        std::getline(words >> std::ws, rest);
        text->second(d, rest);
        // A code setting without text counts as an error. The empty text is already stored by
        // then, but parse() gives up on a false result, so it is not used.
        return !rest.empty();
    }
    auto num = page_numbers().find(name);
    long v = 0;
    if (num == page_numbers().end() || !number_in(words, num->second.first, &v)) {
        return false;
    }
    num->second.second(d, v);
    return true;
}

// The described pages become the package's pages; a picture page gets a generated picture of the screen.
void pages_make(pkgw::package *out, std::vector<page_desc> &pages)
{
    // Without described pages the package keeps the ones it has, from the minimal package or from
    // "pages".
    if (pages.empty()) {
        return;
    }
    // From here on the position in the description decides the order of the pages.
    out->pages.clear();
    for (size_t i = 0; i < pages.size(); i++) {
        page_desc &d = pages[i];
        d.rec.id = 0;
        // A normal page always covers the screen, whatever "w" and "h" said; only an overlay keeps
        // its described size.
        if (d.rec.overlay == 0) {
            d.rec.w = (int16_t)out->width;
            d.rec.h = (int16_t)out->height;
        }
        if (d.picture) {
            // The id is the index the picture is about to get, so it must be taken before the
            // push: with two pictures present, the new one is number 2.
            const int16_t pic_id = (int16_t)out->pictures.size();
            out->pictures.push_back(gradient(pic_id, out->width, out->height));
            // With this background type, bg holds the picture's id instead of a colour.
            d.rec.bg_type = 1;
            d.rec.bg = (uint16_t)pic_id;
        }
        // Asked after size and background are settled, because it gets the finished record. A page
        // it takes skips everything below, the charts and other widgets included.
        if (make_pack_kb_page(out, d.rec)) {
            continue;
        }
        if (d.sleep) {
            // Name and background were read into the page record by the shared lines and are
            // carried over here. The size is always that of the screen.
            d.scr.name = d.rec.name;
            d.scr.w = (int16_t)out->width;
            d.scr.h = (int16_t)out->height;
            d.scr.bg = d.rec.bg;
            out->pages.push_back(pkgw::page{.widgets = {pkgw::screen_record(d.scr)}});
            continue;
        }
        // The page widget goes in first; charts, the other widgets and then the value widgets
        // follow it.
        out->pages.push_back(pkgw::page{.widgets = {pkgw::page_record(d.rec)}});
        for (size_t k = 0; k < d.charts.size(); k++) {
            // Widget ids count within the page: the page widget has 0, so the first chart gets 1.
            d.charts[k].id = (uint8_t)(k + 1);
            out->pages.back().widgets.push_back(pkgw::chart_record(d.charts[k]));
        }
        out->pages.back().widgets.insert(out->pages.back().widgets.end(), d.widgets.begin(), d.widgets.end());
        if (d.values) {
            value_page_fill(out, &out->pages.back());
        }
    }
}

// Offers each line to the readers in a fixed order, and the first one that knows it takes it. The
// readers behind misc_widget_line, txt_desc_line and list_widget_line answer 0 for a line that is
// not theirs, a positive value when taken and a negative one for an error. The first error is
// reported on stderr with its line number and ends the parse, so *out may then be half filled.
bool parse(const std::string &path, pkgw::package *out)
{
    std::ifstream in(path);
    if (!in) {
        fprintf(stderr, "%s: cannot be read\n", path.c_str());
        return false;
    }
    *out = pkgw::minimal();
    std::vector<page_desc> pages;
    std::string line;
    for (int no = 1; std::getline(in, line); no++) {
        std::istringstream words(line);
        std::string name;
        // Blank lines and lines whose first word starts with # are skipped; they still count for
        // the line numbers in messages.
        if (!(words >> name) || name[0] == '#') {
            continue;
        }
        if (name == "page" || name == "sleep") {
            std::string page_name;
            if (!(words >> page_name) || page_name.size() > 14) {
                fprintf(stderr, "%s:%d: a page needs a name of at most 14 characters\n", path.c_str(), no);
                return false;
            }
            // Both kinds of page share one list. The newest entry is the open page, and the lines
            // that follow apply to it.
            pages.push_back(page_desc{});
            pages.back().rec.name = page_name;
            pages.back().sleep = name == "sleep";
            continue;
        }
        // The index of the open page is size - 1. The test for an empty list comes first because
        // that subtraction would wrap around on an unsigned size.
        if (const int m = pages.empty() ? 0 : misc_widget_line(pages.size() - 1, name, words); m != 0) {
            if (m > 0) {
                continue;
            }
            fprintf(stderr, "%s:%d: %s\n", path.c_str(), no, line.c_str());
            return false;
        }
        // Before the texts: "txt" is a button's label setting while a button is open.
        if (btnpack::line((int)pages.size() - 1, name, words, path, no)) {
            continue;
        }
        if (const int t = pages.empty() ? 0 : txt_desc_line(pages.size() - 1, name, words); t != 0) {
            if (t < 0) {
                fprintf(stderr, "%s:%d: not a text widget setting or out of range: %s\n", path.c_str(), no,
                        line.c_str());
                return false;
            }
            continue;
        }
        // A sleep page takes no charts, since it becomes a single screen widget.
        if (name == "chart" && !pages.empty() && !pages.back().sleep) {
            std::string chart_name;
            if (!(words >> chart_name) || chart_name.size() > 14) {
                fprintf(stderr, "%s:%d: a chart needs a name of at most 14 characters\n", path.c_str(), no);
                return false;
            }
            // The name is all that is set now; the chart becomes the open one and gets its values
            // from the lines after it.
            pages.back().charts.push_back(pkgw::chart_rec{.name = chart_name});
            continue;
        }
        // This reader also gets the open page's widget list, which pages_make() later places after
        // the charts.
        if (int r = pages.empty() ? 0 : list_widget_line(*out, pages.back().widgets, name, words); r != 0) {
            if (r < 0) {
                fprintf(stderr, "%s:%d: not a list or roller setting: %s\n", path.c_str(), no, line.c_str());
                return false;
            }
            continue;
        }
        // Once a page has a chart, its last chart takes every line that gets this far. Page
        // settings therefore belong before the first "chart": an "x 10" after it moves the chart
        // and not the page.
        if (!pages.empty() && !pages.back().charts.empty()) {
            if (!chart_line(pages.back().charts.back(), name, words)) {
                fprintf(stderr, "%s:%d: not a chart setting or out of range: %s\n", path.c_str(), no, line.c_str());
                return false;
            }
            continue;
        }
        if (!pages.empty()) {
            if (!page_line(pages.back(), name, words)) {
                fprintf(stderr, "%s:%d: not a page setting or out of range: %s\n", path.c_str(), no, line.c_str());
                return false;
            }
            continue;
        }
        // Reached only before the first page. Numbers are read as decimal here, unlike the page
        // and chart settings.
        long value = 0;
        auto it = settings().find(name);
        if (it == settings().end() || !(words >> value) || value < it->second.min || value > it->second.max) {
            fprintf(stderr, "%s:%d: not a setting or out of range: %s\n", path.c_str(), no, line.c_str());
            return false;
        }
        it->second.set(*out, value);
    }
    // Must run before the three calls after it: it empties and rebuilds the page list, so widgets
    // placed in the pages earlier would be lost.
    pages_make(out, pages);
    txt_desc_make(out);
    misc_widgets_place(out);
    // The buttons come last, and their result decides whether the whole parse succeeded.
    return btnpack::add(out);
}

} // namespace

// Exit codes: 0 when the package is written, 1 when a step fails, 2 for a wrong number of
// arguments.
int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s DESCRIPTION ROOT\n", argv[0]);
        return 2;
    }
    pkgw::package p;
    if (!parse(argv[1], &p)) {
        return 1;
    }
    const std::string root = argv[2];
    // Made only after a successful parse, so a faulty description creates no directories. Missing
    // parents are created too, and directories that already exist are no error.
    std::filesystem::create_directories(root + "/Debug");
    std::filesystem::create_directories(root + "/SD");
    if (!media_page_add(p, root)) {
        return 1;
    }
    // The last step, so that the pack is written only once the description and the media page have
    // both succeeded.
    if (!p.write(root + "/Debug/pack.zq")) {
        fprintf(stderr, "%s/Debug/pack.zq: cannot be written\n", root.c_str());
        return 1;
    }
    return 0;
}
