// Drawing through objects: descriptors filled from styles, and background pictures placed by the objects'
// positions on a refreshed 800 x 480 display.
#include <gtest/gtest.h>

#include <vector>

#include "lvgl.h"
#include "support/frame_disp.h"

namespace {

constexpr lv_coord_t W = 800, H = 480;

uint16_t page_px(int x, int y)
{
    // The set lowest bit keeps a picture pixel from being 0, the value of the black screen, so the
    // two can't be confused. The sum is cut to 16 bits: (200, 120) gives 1400 + 73320 = 74720,
    // with the bit 74721, stored as 9185.
    return (uint16_t)((x * 7 + y * 611) | 1);
}

// An 800 x 480 picture whose pixels all differ along rows and columns.
const lv_img_dsc_t *page_picture()
{
    static std::vector<uint8_t> data;
    static lv_img_dsc_t img;
    // Filled on the first call only. Later calls return the same address, which lets a test
    // compare the source by pointer, and the static storage outlives the objects that refer to it.
    if (data.empty()) {
        data.resize((size_t)W * H * 2);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                uint16_t v = page_px(x, y);
                data[((size_t)y * W + x) * 2] = (uint8_t)v;
                data[((size_t)y * W + x) * 2 + 1] = (uint8_t)(v >> 8);
            }
        img.header.cf = LV_IMG_CF_TRUE_COLOR;
        img.header.w = W;
        img.header.h = H;
        img.data = data.data();
        img.data_size = (uint32_t)data.size();
    }
    return &img;
}

uint32_t g_ms;

class ObjDraw : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Nothing advances this clock, so time stands still during a test and drawing happens
        // through explicit refreshes.
        g_ms = 1000;
        lv_tick_set_source([]() { return g_ms; });
        lv_init();
        disp = fd.open(W, H);
        ASSERT_NE(disp, nullptr);
        lv_obj_t *scr = lv_scr_act();
        // Without theme styles the screen is plain black, and the page adds no padding or border,
        // so a child's position equals its display coordinates.
        lv_obj_remove_style_all(scr);
        lv_obj_set_style_bg_opa(scr, LV_OPA_COVER, 0);
        lv_obj_set_style_bg_color(scr, lv_color_black(), 0);
        page = lv_obj_create(scr);
        lv_obj_remove_style_all(page);
        lv_obj_set_pos(page, 0, 0);
        lv_obj_set_size(page, W, H);
    }
    void TearDown() override
    {
        lv_deinit();
        lv_tick_set_source(nullptr);
    }
    lv_obj_t *button(uint8_t mode)
    {
        lv_obj_t *b = lv_obj_create(page);
        lv_obj_remove_style_all(b);
        lv_obj_set_pos(b, 200, 120);
        lv_obj_set_size(b, 100, 40);
        lv_obj_set_style_bg_img_src(b, page_picture(), 0);
        lv_obj_set_style_bg_img_tiled(b, mode, 0);
        return b;
    }
    uint16_t at(int x, int y) const
    {
        return frame[(size_t)y * W + x].full;
    }

    frame_disp fd;
    lv_disp_t *disp = nullptr;
    lv_obj_t *page = nullptr;
    // Bound to fd's buffer, so fd has to be declared before it.
    std::vector<lv_color_t> &frame = fd.frame;
};

TEST_F(ObjDraw, RectDescriptorCarriesThePlacementAndThePositionInTheParent)
{
    lv_obj_t *b = button(3);
    lv_obj_update_layout(b);
    lv_draw_rect_dsc_t d;
    lv_draw_rect_dsc_init(&d);
    lv_obj_init_draw_rect_dsc(b, LV_PART_MAIN, &d);
    EXPECT_EQ(d.bg_img_src, page_picture());
    EXPECT_EQ(d.bg_img_tiled, 3);
    EXPECT_EQ(d.bg_img_ofs_x, 200);
    EXPECT_EQ(d.bg_img_ofs_y, 120);

    // A symbol picture is drawn in the text colour; the offsets stay 0.
    lv_obj_set_style_bg_img_src(b, LV_SYMBOL_OK, 0);
    lv_obj_set_style_text_color(b, lv_color_make(0, 255, 0), 0);
    // Starting afresh wipes the 200 and 120 of the first fill; otherwise the zeros below would
    // prove nothing.
    lv_draw_rect_dsc_init(&d);
    lv_obj_init_draw_rect_dsc(b, LV_PART_MAIN, &d);
    EXPECT_EQ(d.bg_img_ofs_x, 0);
    EXPECT_EQ(d.bg_img_ofs_y, 0);
    EXPECT_EQ(d.bg_img_recolor.full, lv_color_make(0, 255, 0).full);
    EXPECT_EQ(d.bg_img_symbol_font, LV_FONT_DEFAULT);

    // No picture: nothing about it is filled.
    lv_obj_t *plain = lv_obj_create(page);
    lv_obj_remove_style_all(plain);
    // A position other than 0 shows that the offset is left alone, not merely copied as 0.
    lv_obj_set_pos(plain, 10, 10);
    lv_draw_rect_dsc_init(&d);
    lv_obj_init_draw_rect_dsc(plain, LV_PART_MAIN, &d);
    EXPECT_EQ(d.bg_img_src, nullptr);
    EXPECT_EQ(d.bg_img_ofs_x, 0);
}

TEST_F(ObjDraw, ButtonShowsItsPieceOfThePageForEachPlacement)
{
    struct Case {
        uint8_t mode;
        // Mode 3 pins the picture to the parent's corner, mode 2 to the button's own corner, and
        // mode 0 centres it: (800 - 100) / 2 = 350 and (480 - 40) / 2 = 220.
        int pic_x0, pic_y0; // the picture pixel shown at the button's top-left
    } cases[] = {{3, 200, 120}, {2, 0, 0}, {0, 350, 220}};
    for (const auto &c : cases) {
        lv_obj_t *b = button(c.mode);
        lv_refr_now(disp);
        // The scan takes in 10 px around the button, so a picture spilling over its edges fails
        // too.
        for (int y = 110; y < 170; y++)
            for (int x = 190; x < 310; x++) {
                bool in = x >= 200 && x < 300 && y >= 120 && y < 160;
                ASSERT_EQ(at(x, y), in ? page_px(c.pic_x0 + x - 200, c.pic_y0 + y - 120) : 0)
                    << "mode " << (int)c.mode << " at " << x << "," << y;
            }
        // The next button stands at the same place, so this one goes first.
        lv_obj_del(b);
    }
}

} // namespace
