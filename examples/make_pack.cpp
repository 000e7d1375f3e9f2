// Builds a project package from its readable description.
//   hmisim_make_pack DESCRIPTION ROOT    writes ROOT/Debug/pack.zq and makes ROOT/SD
// Its sounds are made here, at build time.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "support/media_writer.h"
#include "support/pkg_writer.h"

namespace {

// Sound 1: one second of a sine tone at `hz`, as a 16-bit mono WAV at 22050 Hz.
void add_tone(pkgw::package &p, long hz)
{
    constexpr uint32_t rate = 22050;
    pkgw::bytes pcm(rate * 2);
    for (uint32_t i = 0; i < rate; i++) {
        const auto s = (int16_t)(12000 * std::sin(2 * M_PI * (double)hz * i / rate));
        pcm[2 * i] = (uint8_t)s;
        pcm[2 * i + 1] = (uint8_t)((uint16_t)s >> 8);
    }
    p.sounds.push_back({.id = 1, .type = 0, .data = mediaw::wav({.channels = 1, .rate = rate}, pcm)});
}

// Every setting with the field it fills and its range.
struct setting {
    long min, max;
    std::function<void(pkgw::package &, long)> set;
};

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
              p.pages.assign((size_t)v, pkgw::page{});
              for (pkgw::page &pg : p.pages) {
                  pg.widgets.push_back(pkgw::page_widget());
              }
          }}},
    };
    return table;
}

bool parse(const std::string &path, pkgw::package *out)
{
    std::ifstream in(path);
    if (!in) {
        fprintf(stderr, "%s: cannot be read\n", path.c_str());
        return false;
    }
    *out = pkgw::minimal();
    std::string line;
    for (int no = 1; std::getline(in, line); no++) {
        std::istringstream words(line);
        std::string name;
        if (!(words >> name) || name[0] == '#') {
            continue;
        }
        long value = 0;
        auto it = settings().find(name);
        if (it == settings().end() || !(words >> value) || value < it->second.min || value > it->second.max) {
            fprintf(stderr, "%s:%d: not a setting or out of range: %s\n", path.c_str(), no, line.c_str());
            return false;
        }
        it->second.set(*out, value);
    }
    return true;
}

} // namespace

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
    std::filesystem::create_directories(root + "/Debug");
    std::filesystem::create_directories(root + "/SD");
    if (!p.write(root + "/Debug/pack.zq")) {
        fprintf(stderr, "%s/Debug/pack.zq: cannot be written\n", root.c_str());
        return 1;
    }
    return 0;
}
