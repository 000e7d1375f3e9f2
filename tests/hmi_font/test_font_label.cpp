// Labels in project fonts made of a built-in font's glyphs draw the built-in font's pixels (kerning off).
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "font_fixture.h"
#include "lvgl_draw/draw_canvas.h"
#include "src/font/lv_font_fmt_txt.h"

namespace {

constexpr lv_coord_t W = 240, H = 64;
const char *const TEXT = "Hello, World! 0123456789 The quick brown fox jumps (tq) AVAWTo";

// Montserrat 14 without its kerning: the same glyphs and advances that a project font carries.
struct unkerned {
    lv_font_t font;
    lv_font_fmt_txt_dsc_t dsc;
    unkerned()
    {
        font = lv_font_montserrat_14;
        dsc = *(const lv_font_fmt_txt_dsc_t *)font.dsc;
        dsc.kern_dsc = nullptr;
        dsc.cache = nullptr;
        font.dsc = &dsc;
    }
};

std::u32string letters_of(const char *text)
{
    std::u32string s;
    for (const char *p = text; *p != '\0'; p++) {
        s.push_back((char32_t)(uint8_t)*p);
    }
    return s;
}

// The text drawn black on white into a W x H canvas, wrapped at the canvas's width.
std::vector<lv_color_t> draw_text(const lv_font_t *font)
{
    DrawCanvas cv(W, H);
    cv.fill(lv_color_white());
    lv_draw_label_dsc_t d;
    lv_draw_label_dsc_init(&d);
    d.font = font;
    d.color = lv_color_black();
    lv_area_t a;
    lv_area_set(&a, 2, 2, W - 3, H - 3);
    lv_draw_label(&a, &cv.area, &d, TEXT, nullptr);
    return cv.px;
}

class FontLabel : public FontTest, public testing::WithParamInterface<std::tuple<uint8_t, uint8_t>> {
  protected:
    void SetUp() override
    {
        // LVGL keeps its drawing buffers once made: make them before the pool's figure is taken.
        lv_draw_init();
        draw_text(&builtin.font);
        FontTest::SetUp();
    }
    unkerned builtin;
};

TEST_P(FontLabel, AProjectFontOfMontserratGlyphsDrawsTheBuiltInPixels)
{
    const auto [bpp, in_ram] = GetParam();
    pkgw::font f =
        pkgw::font_from_builtin({.id = 7, .in_ram = in_ram, .bpp = bpp}, &lv_font_montserrat_14, letters_of(TEXT));
    ASSERT_EQ(load(with_fonts({f})), 0);
    const lv_font_t *project = hmi_font_get(7);
    ASSERT_NE(project, nullptr);
    const std::vector<lv_color_t> want = draw_text(&builtin.font), got = draw_text(project);
    int ink = 0;
    for (size_t i = 0; i < want.size(); i++) {
        ink += want[i].full != lv_color_white().full;
        // One bit per pixel keeps the glyph where the built-in font covers more than half.
        const lv_color_t expect = bpp != 1                             ? want[i]
                                  : lv_color_brightness(want[i]) < 128 ? lv_color_black()
                                                                       : lv_color_white();
        ASSERT_EQ(got[i].full, expect.full) << "pixel " << i % W << "," << i / W;
    }
    EXPECT_GT(ink, 500) << "the text was drawn";
}

INSTANTIATE_TEST_SUITE_P(Depths, FontLabel,
                         testing::Combine(testing::Values<uint8_t>(1, 4, 8), testing::Values<uint8_t>(0, 1)),
                         [](const testing::TestParamInfo<std::tuple<uint8_t, uint8_t>> &i) {
                             return "Bpp" + std::to_string(std::get<0>(i.param)) +
                                    (std::get<1>(i.param) ? "Loaded" : "OnDemand");
                         });

} // namespace
