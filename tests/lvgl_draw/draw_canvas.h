// A display record with one draw buffer, set as the display being refreshed, for drawing tests and the
// draw benchmark; plus the standard full-frame scenes.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "lvgl.h"

// The renderer draws into the refreshing display's buffer; a canvas is that display.
struct DrawCanvas {
    // These records point at one another: disp.driver at drv, drv.draw_buf at draw_buf, and
    // draw_buf at the pixels in px. The links are addresses inside this object, so it has to stay
    // where it was built.
    lv_disp_drv_t drv{};
    lv_disp_draw_buf_t draw_buf{};
    lv_disp_t disp{};
    std::vector<lv_color_t> px;
    lv_area_t area{}; // the buffer's area on the screen
    lv_coord_t w = 0, h = 0;

    // A w x h buffer at (x0, y0) of a screen of hor_res x ver_res (0: the buffer's own size).
    DrawCanvas(lv_coord_t w_, lv_coord_t h_, lv_coord_t x0 = 0, lv_coord_t y0 = 0, lv_coord_t hor_res = 0,
               lv_coord_t ver_res = 0)
        : px((size_t)w_ * h_), w(w_), h(h_)
    {
        // LVGL areas include both end coordinates, hence the minus one: a buffer 800 wide at x0 =
        // 0 ends at x2 = 799.
        lv_area_set(&area, x0, y0, (lv_coord_t)(x0 + w_ - 1), (lv_coord_t)(y0 + h_ - 1));
        // By default the screen ends exactly where the buffer ends, so no buffer pixel lies off
        // the screen. A smaller explicit size leaves a strip of buffer beyond the screen edge,
        // which lets a test check clipping to the screen.
        drv.hor_res = hor_res ? hor_res : (lv_coord_t)(x0 + w_);
        drv.ver_res = ver_res ? ver_res : (lv_coord_t)(y0 + h_);
        drv.antialiasing = 1;
        drv.draw_buf = &draw_buf;
        draw_buf.buf1 = px.data();
        draw_buf.buf_act = px.data();
        // The size is counted in pixels, not bytes.
        draw_buf.size = (uint32_t)px.size();
        draw_buf.area = area;
        disp.driver = &drv;
        // The refreshing display is global state in LVGL, so drawing goes to the canvas
        // constructed last. It is set after the links above, when the record is complete.
        _lv_refr_set_disp_refreshing(&disp);
        // Black has the pixel value 0, so a test can take a non-zero pixel as one that was drawn.
        fill(lv_color_black());
    }
    ~DrawCanvas()
    {
        // This clears the global pointer and does not bring back an earlier canvas. After a canvas
        // is destroyed, a new one has to be built before anything else is drawn.
        _lv_refr_set_disp_refreshing(nullptr);
    }
    // A copy would keep pointers into the source object's driver, draw buffer and pixels.
    DrawCanvas(const DrawCanvas &) = delete;
    DrawCanvas &operator=(const DrawCanvas &) = delete;

    void fill(lv_color_t c)
    {
        for (auto &p : px)
            p = c;
    }
    // Pixel at screen coordinates.
    lv_color_t at(lv_coord_t x, lv_coord_t y) const
    {
        // There is no bounds check, so the point must lie in area, which in() tells. With a 40
        // wide buffer at (10, 20), the point (12, 21) is index 1 * 40 + 2 = 42.
        return px[(size_t)(y - area.y1) * w + (x - area.x1)];
    }
    uint16_t raw(lv_coord_t x, lv_coord_t y) const
    {
        return at(x, y).full;
    }
    bool in(lv_coord_t x, lv_coord_t y) const
    {
        return x >= area.x1 && x <= area.x2 && y >= area.y1 && y <= area.y2;
    }
    // FNV-1a over the pixel words.
    uint64_t hash() const
    {
        uint64_t h64 = 1469598103934665603ULL;
        for (auto p : px) {
            // The low byte goes in before the high byte by arithmetic, so the result does not
            // depend on the host's byte order. The product wraps modulo 2^64. Another start value
            // or byte order would change the recorded golden hashes.
            h64 = (h64 ^ (p.full & 0xFF)) * 1099511628211ULL;
            h64 = (h64 ^ (p.full >> 8)) * 1099511628211ULL;
        }
        return h64;
    }
};

// Standard scenes of full 800 x 480 frames, shared by the golden frames and the benchmark.
namespace scenes {

constexpr lv_coord_t W = 800, H = 480;

inline lv_area_t screen()
{
    lv_area_t a;
    lv_area_set(&a, 0, 0, W - 1, H - 1);
    return a;
}

inline void background(const lv_area_t *clip, lv_color_t c)
{
    lv_draw_rect_dsc_t d;
    lv_draw_rect_dsc_init(&d);
    d.bg_color = c;
    // The area is the full screen whatever the clip is; the clip alone limits what gets painted.
    // The scenes call this first, so that half-transparent and smoothed pixels blend with a known
    // colour.
    lv_area_t s = screen();
    lv_draw_rect(&s, clip, &d);
}

inline void solid_rects()
{
    lv_area_t clip = screen();
    lv_draw_rect_dsc_t d;
    lv_draw_rect_dsc_init(&d);
    // Eight columns of 100 and six rows of 80 cover 800 x 480 without gap or overlap. The largest
    // colour terms are 7 * 32 = 224 and 5 * 40 = 200, and the smallest blue is 255 - 140 = 115, so
    // no cast wraps.
    for (int r = 0; r < 6; r++) {
        for (int c = 0; c < 8; c++) {
            d.bg_color = lv_color_make((uint8_t)(c * 32), (uint8_t)(r * 40), (uint8_t)(255 - c * 20));
            lv_area_t a;
            lv_area_set(&a, (lv_coord_t)(c * 100), (lv_coord_t)(r * 80), (lv_coord_t)(c * 100 + 99),
                        (lv_coord_t)(r * 80 + 79));
            lv_draw_rect(&a, &clip, &d);
        }
    }
}

inline void buttons()
{
    lv_area_t clip = screen();
    background(&clip, lv_color_hex(0xe8ecf0));
    lv_draw_rect_dsc_t d;
    lv_draw_rect_dsc_init(&d);
    d.radius = 10;
    d.bg_color = lv_color_hex(0x2196f3);
    d.border_width = 2;
    d.border_color = lv_color_hex(0x0d47a1);
    d.shadow_width = 16;
    d.shadow_ofs_y = 4;
    d.shadow_color = lv_color_hex(0x404040);
    d.shadow_opa = LV_OPA_50;
    // Each button is 120 x 50. The last one starts at (30 + 4 * 155, 20 + 5 * 76) = (650, 400) and
    // ends at (769, 449). The gaps of 35 and 26 pixels leave room for the shadows to show.
    for (int r = 0; r < 6; r++) {
        for (int c = 0; c < 5; c++) {
            lv_area_t a;
            lv_area_set(&a, (lv_coord_t)(30 + c * 155), (lv_coord_t)(20 + r * 76), (lv_coord_t)(30 + c * 155 + 119),
                        (lv_coord_t)(20 + r * 76 + 49));
            lv_draw_rect(&a, &clip, &d);
        }
    }
}

inline const char *text_page()
{
    // The capitals such as AVAWTo are pairs that kerning moves together, and the symbols are UTF-8
    // text joined in at compile time. The closing newline puts each repeat on a new line.
    return "The quick brown fox jumps over the lazy dog. 0123456789 AVAWTo Ty, \"kerning\" & symbols: " LV_SYMBOL_OK
           " " LV_SYMBOL_CLOSE " " LV_SYMBOL_LEFT " " LV_SYMBOL_RIGHT "\n";
}

inline void text_screen()
{
    lv_area_t clip = screen();
    background(&clip, lv_color_white());
    lv_draw_label_dsc_t d;
    lv_draw_label_dsc_init(&d);
    d.font = &lv_font_montserrat_14;
    d.color = lv_color_hex(0x202020);
    static char buf[4096];
    // The buffer is static and strcat appends, so a second call would go on after the first call's
    // text without this reset. Twenty repeats of 104 bytes take 2080 of the 4096 bytes.
    buf[0] = '\0';
    for (int i = 0; i < 20; i++)
        strcat(buf, text_page());
    lv_area_t a;
    lv_area_set(&a, 10, 5, W - 11, H - 6);
    lv_draw_label(&a, &clip, &d, buf, nullptr);
}

// A 64 x 64 picture with colour gradients and a round alpha fall-off.
inline const lv_img_dsc_t *alpha_img()
{
    static uint8_t data[64 * 64 * 3];
    static lv_img_dsc_t img;
    // The picture is built on the first call only. A null data pointer marks it as not yet built,
    // so data is assigned last. The static descriptor keeps one address, by which the image cache
    // recognises it in later draws.
    if (img.data == nullptr) {
        for (int y = 0; y < 64; y++) {
            for (int x = 0; x < 64; x++) {
                lv_color_t c = lv_color_make((uint8_t)(x * 4), (uint8_t)(y * 4), (uint8_t)(255 - x * 2));
                int dx = x - 32, dy = y - 32, d2 = dx * dx + dy * dy;
                // Alpha falls with the squared distance from (32, 32): 255 at the centre, 255 - 63
                // = 192 at (48, 32), and 0 from a distance of 32 outwards, where the formula would
                // go negative.
                int a = d2 >= 1024 ? 0 : 255 - d2 * 255 / 1024;
                uint8_t *p = &data[(y * 64 + x) * 3];
                p[0] = (uint8_t)(c.full & 0xFF);
                p[1] = (uint8_t)(c.full >> 8);
                p[2] = (uint8_t)a;
            }
        }
        img.header.cf = LV_IMG_CF_TRUE_COLOR_ALPHA;
        img.header.w = 64;
        img.header.h = 64;
        img.data_size = sizeof(data);
        img.data = data;
    }
    return &img;
}

// A 200 x 150 opaque picture.
inline const lv_img_dsc_t *photo_img()
{
    static uint8_t data[200 * 150 * 2];
    static lv_img_dsc_t img;
    if (img.data == nullptr) {
        for (int y = 0; y < 150; y++) {
            for (int x = 0; x < 200; x++) {
                // The parity of x / 20 + y / 15 gives a checkerboard of 20 x 15 cells. At (25, 5)
                // the sum is 1, which takes the first colour; at (25, 20) it is 2, which takes the
                // second.
                lv_color_t c = ((x / 20 + y / 15) & 1) ? lv_color_make((uint8_t)x, (uint8_t)(y + 80), 40)
                                                       : lv_color_make(230, (uint8_t)(x / 2), (uint8_t)y);
                data[(y * 200 + x) * 2] = (uint8_t)(c.full & 0xFF);
                data[(y * 200 + x) * 2 + 1] = (uint8_t)(c.full >> 8);
            }
        }
        img.header.cf = LV_IMG_CF_TRUE_COLOR;
        img.header.w = 200;
        img.header.h = 150;
        img.data_size = sizeof(data);
        img.data = data;
    }
    return &img;
}

inline void alpha_images()
{
    lv_area_t clip = screen();
    background(&clip, lv_color_hex(0x303030));
    lv_draw_img_dsc_t d;
    lv_draw_img_dsc_init(&d);
    // Twelve columns and seven rows of 64 x 64 pictures, with gaps of 2 and 3 pixels, end at (797,
    // 471). The pictures don't overlap, so each blends with the plain background alone.
    for (int r = 0; r < 7; r++) {
        for (int c = 0; c < 12; c++) {
            lv_area_t a;
            lv_area_set(&a, (lv_coord_t)(8 + c * 66), (lv_coord_t)(6 + r * 67), (lv_coord_t)(8 + c * 66 + 63),
                        (lv_coord_t)(6 + r * 67 + 63));
            lv_draw_img(&a, &clip, alpha_img(), &d);
        }
    }
}

inline void rotated_image()
{
    lv_area_t clip = screen();
    background(&clip, lv_color_white());
    lv_draw_img_dsc_t d;
    lv_draw_img_dsc_init(&d);
    // The angle is in tenths of a degree and a zoom of 256 is the natural size, so this is 30
    // degrees at 1.5 times. The pivot is the middle of the 200 x 150 picture, which the area below
    // puts at the screen's centre, (400, 240).
    d.angle = 300;
    d.zoom = 384;
    d.pivot.x = 100;
    d.pivot.y = 75;
    lv_area_t a;
    lv_area_set(&a, 300, 165, 499, 314);
    lv_draw_img(&a, &clip, photo_img(), &d);
}

inline void arcs()
{
    lv_area_t clip = screen();
    background(&clip, lv_color_white());
    lv_draw_arc_dsc_t d;
    lv_draw_arc_dsc_init(&d);
    for (int k = 0; k < 8; k++) {
        d.color = lv_color_make((uint8_t)(30 * k), 100, (uint8_t)(255 - 30 * k));
        d.width = (lv_coord_t)(4 + k * 3);
        d.rounded = k & 1;
        lv_coord_t cx = (lv_coord_t)(100 + (k % 4) * 200), cy = (lv_coord_t)(120 + (k / 4) * 240);
        // The span grows from 100 to 275 degrees, and the end may pass 360: k = 5 runs from 200 to
        // 425, across the zero angle. The widest arc reaches in to radius 90 - 25 = 65, clear of
        // the ring of radius 50.
        lv_draw_arc(cx, cy, 90, (uint16_t)(k * 40), (uint16_t)(k * 40 + 100 + k * 25), &clip, &d);
        lv_draw_arc(cx, cy, 50, 0, 360, &clip, &d);
    }
}

struct Scene {
    // The golden test looks up the recorded hash by this name, so a renamed or added scene needs a
    // matching entry there.
    const char *name;
    void (*draw)();
};

inline const Scene all[] = {
    {"solid_rects", solid_rects},     {"buttons", buttons}, {"text", text_screen}, {"alpha_images", alpha_images},
    {"rotated_image", rotated_image}, {"arcs", arcs},
};

} // namespace scenes
