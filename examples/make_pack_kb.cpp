// The demo's keyboard pages and the pictures of its picture keyboards.
#include "make_pack_kb.h"

#include <map>

#include "support/pkg_writer_kb.h"

namespace {

// Keyboard type by page name.
std::map<std::string, long> &kb_pages()
{
    // Filled by make_pack_kb_line() and looked up by make_pack_kb_page(), so a page's keyboard
    // line has to be read before the page is built.
    static std::map<std::string, long> pages;
    return pages;
}

// The picture number pad: 4 columns x 3 rows of keys over the lower part of the screen.
constexpr int kCols = 4;
constexpr int kRows = 3;
// Rows run top to bottom as in pad_record(). The bare 3 and 2 are code values, not the characters
// '3' and '2'.
constexpr uint8_t kCodes[kRows][kCols] = {{'1', '2', '3', 3}, {'4', '5', '6', '0'}, {'7', '8', '9', 2}};

// The keyboard picture: grey keys on dark grey with a lighter frame, or every key lit (pressed).
pkgw::res pad_picture(int16_t id, uint16_t w, uint16_t h, bool pressed)
{
    pkgw::picture_src src{.id = id, .w = w, .h = h, .rgb = pkgw::bytes((size_t)w * h * 3)};
    // Same whole-number division as in pad_record(), so the drawn keys match the key rectangles. w
    // must be at least 4 and h at least 3, or the remainders below divide by zero.
    const int kw = w / kCols, kh = h / kRows;
    for (uint16_t y = 0; y < h; y++) {
        for (uint16_t x = 0; x < w; x++) {
            const int kx = x % kw, ky = y % kh;
            const bool edge = kx < 3 || ky < 3 || kx >= kw - 3 || ky >= kh - 3;
            const uint8_t v = edge ? 60 : pressed ? 230 : 150;
            uint8_t *px = &src.rgb[((size_t)y * w + x) * 3];
            px[0] = v;
            px[1] = v;
            px[2] = (uint8_t)(pressed && !edge ? 120 : v);
        }
    }
    return pkgw::picture(src);
}

pkgw::widget pad_record(pkgw::package *out, const pkgw::page_rec &rec, uint8_t type)
{
    const uint16_t w = out->width, h = out->height;
    // The top third is left for the text area and the rest is the pad; subtracting gives the pad
    // the rows lost to rounding: height 320 makes top 106 and pad_h 214.
    const int16_t top = (int16_t)(h / 3);
    const uint16_t pad_h = (uint16_t)(h - top);
    // The list's size serves as the picture id, so it must be read before the two pushes; the
    // pressed picture takes the next id.
    const int16_t pic = (int16_t)out->pictures.size();
    out->pictures.push_back(pad_picture(pic, w, pad_h, false));
    out->pictures.push_back(pad_picture((int16_t)(pic + 1), w, pad_h, true));
    pkgw::kb_pic_rec k{.type = type, .name = rec.name, .x = 0, .y = top, .w = (int16_t)w, .h = (int16_t)pad_h};
    k.pic = (uint16_t)pic;
    k.pic_pr = (uint16_t)(pic + 1);
    k.pic1 = k.pic;
    k.pic1_pr = k.pic_pr;
    k.ta = {.x = 20, .y = (int16_t)(top / 4), .w = (int16_t)(w - 40), .h = (int16_t)(top / 2), .align = 1,
            .color = 0xFFFF, .cursor_color = 0xFFE0};
    k.pinyin = {.x = 20, .y = 2, .w = (int16_t)(w / 2), .h = 16, .color = 0xFFFF};
    k.cand = {.x = 0, .y = 0, .w = (int16_t)w, .h = 16, .color = 0xFFE0};
    const int16_t kw = (int16_t)(w / kCols), kh = (int16_t)(pad_h / kRows);
    for (int r = 0; r < kRows; r++) {
        for (int c = 0; c < kCols; c++) {
            // Keys are placed in the same coordinates as the widget itself, hence the added top:
            // with top 106 and kh 71, the last row starts at 106 + 2 * 71 = 248.
            k.keys.push_back({.x = (int16_t)(c * kw), .y = (int16_t)(top + r * kh), .w = kw, .h = kh,
                              .code = kCodes[r][c], .caps = kCodes[r][c], .set1 = kCodes[r][c]});
        }
    }
    return pkgw::kb_pic_record(k);
}

} // namespace

bool make_pack_kb_line(const std::string &page, const std::string &name, std::istringstream &words)
{
    long type = 0;
    if (name != "keyboard" || !(words >> type) ||
        (type != 27 && type != 28 && type != 36 && (type < 30 || type > 32))) {
        return false;
    }
    kb_pages()[page] = type;
    return true;
}

bool make_pack_kb_page(pkgw::package *out, const pkgw::page_rec &rec)
{
    auto it = kb_pages().find(rec.name);
    if (it == kb_pages().end()) {
        return false;
    }
    const uint8_t type = (uint8_t)it->second;
    // Types 30 to 32 go through pad_record(), which also adds two pictures; the others get a soft
    // keyboard record the size of the screen and leave the picture list alone.
    pkgw::widget w = type >= 30 && type <= 32
                         ? pad_record(out, rec, type)
                         : pkgw::kb_soft_record({.type = type, .name = rec.name, .w = (int16_t)out->width,
                                                 .h = (int16_t)out->height, .font = 0xFFFF});
    out->pages.push_back(pkgw::page{.widgets = {w}});
    return true;
}
