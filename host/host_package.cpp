#include "host/host_package.h"

#include <cstdio>

namespace host {

static bool read_at(FILE *f, long ofs, void *buf, size_t len)
{
    return fseek(f, ofs, SEEK_SET) == 0 && fread(buf, 1, len, f) == len;
}

static uint32_t le32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

bool read_screen(const std::string &path, screen *out)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    // The header holds the size and the section table's offset; the configuration block, found through
    // the section table, holds the rotation.
    uint8_t header[128], table[144], cfg[64];
    bool ok = read_at(f, 0, header, sizeof(header)) && read_at(f, (long)le32(header + 32), table, sizeof(table)) &&
              read_at(f, (long)le32(table + 80), cfg, sizeof(cfg));
    fclose(f);
    if (ok) {
        out->width = (uint16_t)(header[74] | header[75] << 8);
        out->height = (uint16_t)(header[76] | header[77] << 8);
        out->dir = cfg[5];
    }
    return ok;
}

void window_size(const screen &s, unsigned *w, unsigned *h)
{
    const bool turned = s.dir == 1 || s.dir == 3;
    *w = turned ? s.height : s.width;
    *h = turned ? s.width : s.height;
}

} // namespace host
