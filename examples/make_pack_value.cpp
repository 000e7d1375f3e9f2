// The demo's value widget page: check boxes, switches, bars, sliders, arcs, gauges and clocks, with the
// pictures and the font they use.
#include "make_pack_value.h"

#include <string>

#include "support/pkg_font.h"
#include "support/pkg_writer_value.h"

namespace {

// Colours are RGB565, five bits of red, six of green, five of blue. GREY 0x8410 is 16, 32, 16,
// about half of each range; LIGHT 0xC618 is 24, 48, 24, about three quarters.
constexpr uint16_t GREY = 0x8410, LIGHT = 0xC618, RED = 0xF800, GREEN = 0x07E0, BLUE = 0x001F, WHITE = 0xFFFF;

// A picture of one colour.
int16_t solid_picture(pkgw::package *p, uint16_t w, uint16_t h, uint8_t r, uint8_t g, uint8_t b)
{
    // The id is the position the picture will take, so it is read before the push; the records
    // later refer to the picture by it.
    const int16_t id = (int16_t)p->pictures.size();
    pkgw::picture_src src{.id = id, .w = w, .h = h, .rgb = pkgw::bytes((size_t)w * h * 3)};
    for (size_t i = 0; i < src.rgb.size(); i += 3) {
        src.rgb[i] = r;
        src.rgb[i + 1] = g;
        src.rgb[i + 2] = b;
    }
    p->pictures.push_back(pkgw::picture(src));
    return id;
}

// A square outline: the stand-in glyph of the clock's week characters.
pkgw::glyph box_glyph(uint32_t letter)
{
    // 144 one-bit pixels fill exactly 18 bytes. Rows are 12 bits long and follow each other
    // without padding.
    pkgw::bytes bits(12 * 12 / 8, 0);
    for (int y = 0; y < 12; y++) {
        for (int x = 0; x < 12; x++) {
            // Besides the four edges, x == y draws the diagonal from the top left to the bottom
            // right corner.
            if (x == 0 || y == 0 || x == 11 || y == 11 || x == y) {
                const int bit = y * 12 + x;
                // The first pixel is the highest bit of a byte: x 1, y 1 is bit 13, so byte 1 gets
                // 0x80 >> 5, which is 0x04.
                bits[(size_t)bit / 8] |= (uint8_t)(0x80 >> (bit % 8));
            }
        }
    }
    // An advance of 14 for a box of 12 leaves two pixels between neighbouring characters.
    return {.letter = letter, .adv_w = 14, .box_w = 12, .box_h = 12, .bitmap = bits};
}

// The clocks' font: digits, the separators and the weekday names, and the week characters as boxes.
int16_t clock_font(pkgw::package *p)
{
    const int16_t id = (int16_t)p->fonts.size();
    std::vector<pkgw::glyph> g =
        pkgw::glyphs_of_builtin(&lv_font_montserrat_14, U" 0123456789:-/.%SMTWFadehinorstu", 1);
    for (char32_t c : std::u32string(U"星期日一二三四五六")) {
        g.push_back(box_glyph(c));
    }
    // box_glyph packs one bit per pixel, so bpp has to stay 1 for the bitmaps in this font to be
    // read properly.
    p->fonts.push_back(pkgw::font_from_glyphs({.id = id, .line_h = 16, .base_line = 3, .bpp = 1}, g));
    return id;
}

} // namespace

void value_page_fill(pkgw::package *p, pkgw::page *page)
{
    // The font and pictures are made first because the records below hold their ids.
    const uint16_t font = (uint16_t)clock_font(p);
    // Track and fill have the 180 by 24 size of "picslider", and the knob is as high as the
    // slider; a change of the widget's size needs the same change here.
    const uint16_t track = (uint16_t)solid_picture(p, 180, 24, 0x80, 0x80, 0x80);
    const uint16_t fill = (uint16_t)solid_picture(p, 180, 24, 0x20, 0xC0, 0x40);
    const uint16_t knob = (uint16_t)solid_picture(p, 24, 24, 0x20, 0x40, 0xE0);
    const uint16_t ring = (uint16_t)solid_picture(p, 90, 90, 0xC0, 0xC0, 0xC0);
    const uint16_t ring_fill = (uint16_t)solid_picture(p, 90, 90, 0xE0, 0x30, 0x30);
    // knob_r of "picarc" goes with this size: 37 plus half the dot, 8, makes 45, half the width of
    // the 90-pixel ring.
    const uint16_t dot = (uint16_t)solid_picture(p, 16, 16, 0x20, 0x40, 0xE0);
    // Where bg_type is 1, color, color1 and color2 are given picture ids instead of RGB565 values.
    // The value codes address other widgets by name: "slider" drives the bar "left" and "arc"
    // drives "up". Each pair starts at the same value, 60 and 70, so the bars match before
    // anything is moved. Renaming one of these widgets means changing the code texts too.
    const std::vector<pkgw::widget> widgets = {
        pkgw::checkbox_record({.name = "round", .x = 10, .y = 10, .color = LIGHT, .color2 = BLUE, .val = 1}),
        pkgw::checkbox_record({.name = "square", .x = 50, .y = 10, .color = LIGHT, .color2 = RED,
                               .off_code = "prints(\"unchecked\");", .on_code = "prints(\"checked\");", .shape = 1}),
        pkgw::switch_record({.name = "across", .x = 90, .y = 10, .off_code = "prints(\"off\");",
                             .on_code = "prints(\"on\");", .val = 1}),
        pkgw::switch_record({.name = "upright", .x = 160, .y = 10, .w = 30, .h = 60}),
        pkgw::bar_record({.name = "left", .x = 200, .y = 10, .w = 120, .color = LIGHT, .color2 = GREEN, .val = 60}),
        pkgw::bar_record({.name = "right", .x = 200, .y = 40, .w = 120, .color = LIGHT, .color2 = RED, .dir = 1,
                          .val = 30}),
        pkgw::bar_record({.name = "up", .x = 330, .y = 10, .w = 20, .h = 80, .color = LIGHT, .color2 = BLUE,
                          .rad = 100, .val = 70}),
        pkgw::slider_record({.name = "slider", .x = 10, .y = 90, .w = 180, .h = 24, .color = LIGHT,
                             .color2 = RED, .value_code = "left.val=slider.val; prints(\"%d\", slider.val);", .val = 60}),
        pkgw::slider_record({.name = "picslider", .x = 10, .y = 130, .w = 180, .h = 24, .bg_type = 1, .color = track,
                             .color1 = fill, .color2 = knob, .val = 40}),
        pkgw::arc_record({.name = "arc", .x = 200, .y = 95, .w = 90, .h = 90, .color = LIGHT, .color1 = BLUE,
                          .color2 = WHITE, .value_code = "up.val=arc.val;", .rad = 1, .val = 70}),
        pkgw::arc_record({.name = "picarc", .x = 295, .y = 95, .w = 90, .h = 90, .bg_type = 1, .color = ring,
                          .color1 = ring_fill, .color2 = dot, .knob_r = 37, .val = 50}),
        pkgw::guage_record({.name = "needle", .x = 390, .y = 10, .w = 80, .h = 80, .bg = LIGHT, .wid = 36,
                            .rofs = 4, .color = RED, .val = 45, .start = 270}),
        pkgw::guage_record({.name = "seconds", .x = 390, .y = 100, .w = 80, .h = 80, .bg = GREY, .wid = 36,
                            .hig = 2, .color = WHITE, .start = 270, .rtc = 3}),
        pkgw::rtc_record({.name = "time", .x = 10, .y = 200, .font = font}),
        pkgw::rtc_record({.name = "date", .x = 100, .y = 200, .fmt = 1, .font = font}),
        pkgw::rtc_record({.name = "week", .x = 200, .y = 200, .fmt = 2, .font = font}),
        pkgw::rtc_record({.name = "count", .x = 300, .y = 200, .cmp_code = "prints(\"a minute\");", .fmt = 4,
                          .font = font, .color = RED, .state = 1, .cmp = 60}),
        pkgw::rtc_record({.name = "stamp", .x = 10, .y = 230, .fmt = 7, .font = font, .color = BLUE,
                          .str = "%y/%n/%d %h:%m:%s %w"}),
    };
    // The records are built without an id, and the list is const, so each one is copied and
    // patched. Byte 16 gets the position on the page: with one widget already there, "round"
    // becomes 1 and "stamp", the last, 18. Adding to the middle of the list shifts the ids after
    // it.
    for (pkgw::widget w : widgets) {
        w.attr.at(16) = (uint8_t)page->widgets.size();
        page->widgets.push_back(w);
    }
}
