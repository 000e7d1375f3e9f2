// Builds a screen of the base widgets with the default theme, renders it once without a window and writes
// it as a PNG (default name lvgl_widgets_demo.png).
#include <lodepng.h>

#include <cstdio>
#include <vector>

#include "lvgl.h"

namespace {

constexpr lv_coord_t W = 480;
constexpr lv_coord_t H = 320;

// The whole screen, row by row: pixel (x, y) lies at y * W + x. The draw buffer holds only part of
// the screen, so the picture is put together here from the flushes.
std::vector<lv_color_t> frame(W *H);
std::vector<uint8_t> rgba((size_t)W *H * 4);

// LVGL hands over one rendered rectangle at a time. Both corners belong to it, hence the <= in the
// loops, and its pixels follow each other without gaps between rows.
void flush_cb(lv_disp_drv_t *drv, const lv_area_t *area, lv_color_t *color_p)
{
    for (lv_coord_t y = area->y1; y <= area->y2; y++) {
        for (lv_coord_t x = area->x1; x <= area->x2; x++) {
            frame[(size_t)y * W + x] = *color_p++;
        }
    }
    // Gives the draw buffer back; LVGL waits for this before it renders the next strip into it.
    lv_disp_flush_ready(drv);
}

/* A 48 x 48 colour wheel-like gradient as a true-colour image. */
std::vector<uint8_t> img_px(48 * 48 * 2);
// Global because the image widget keeps a pointer to this descriptor, which in turn points into
// img_px.
lv_img_dsc_t img_dsc;

// Stores each pixel as 16 bits, low byte first, which suits a true-colour image at 16-bit colour
// depth.
void make_image()
{
    for (int y = 0; y < 48; y++) {
        for (int x = 0; x < 48; x++) {
            // The factors keep each channel within a byte: the last pixel, x = y = 47, gives 235,
            // 235 and 255 - 94 - 94 = 67.
            lv_color_t c = lv_color_make((uint8_t)(x * 5), (uint8_t)(y * 5), (uint8_t)(255 - x * 2 - y * 2));
            uint16_t v = lv_color_to16(c);
            img_px[(size_t)(y * 48 + x) * 2] = (uint8_t)(v & 0xFF);
            img_px[(size_t)(y * 48 + x) * 2 + 1] = (uint8_t)(v >> 8);
        }
    }
    img_dsc.header.cf = LV_IMG_CF_TRUE_COLOR;
    img_dsc.header.w = 48;
    img_dsc.header.h = 48;
    img_dsc.data_size = (uint32_t)img_px.size();
    img_dsc.data = img_px.data();
}

void build_screen(lv_obj_t *scr)
{
    lv_obj_t *title = lv_label_create(scr);
    lv_label_set_text(title, "Base widgets " LV_SYMBOL_OK);
    lv_obj_set_style_text_font(title, &lv_font_montserrat_16, 0);
    lv_obj_align(title, LV_ALIGN_TOP_LEFT, 10, 8);

    lv_obj_t *btn = lv_btn_create(scr);
    lv_obj_align(btn, LV_ALIGN_TOP_LEFT, 10, 36);
    lv_obj_t *bl = lv_label_create(btn);
    lv_label_set_text(bl, "Button");

    lv_obj_t *chk = lv_btn_create(scr);
    lv_obj_add_flag(chk, LV_OBJ_FLAG_CHECKABLE);
    chk->skip_trans = 1; /* shown at once, without the state transition */
    lv_obj_add_state(chk, LV_STATE_CHECKED);
    // Put back so that later state changes take their transition again.
    chk->skip_trans = 0;
    lv_obj_align(chk, LV_ALIGN_TOP_LEFT, 120, 36);
    lv_obj_t *cl = lv_label_create(chk);
    lv_label_set_text(cl, "Checked");

    lv_obj_t *wrap = lv_label_create(scr);
    // Dots appear only when the text overflows a fixed box, so the size set next is part of the
    // effect.
    lv_label_set_long_mode(wrap, LV_LABEL_LONG_DOT);
    lv_obj_set_size(wrap, 140, 36);
    lv_label_set_text(wrap, "A long text that wraps at a fixed width and ends with dots");
    lv_obj_align(wrap, LV_ALIGN_TOP_LEFT, 240, 36);

    lv_obj_t *img = lv_img_create(scr);
    lv_img_set_src(img, &img_dsc);
    lv_obj_align(img, LV_ALIGN_TOP_RIGHT, -10, 8);

    lv_obj_t *ta = lv_textarea_create(scr);
    lv_obj_set_size(ta, 220, 44);
    lv_textarea_set_one_line(ta, true);
    lv_textarea_set_text(ta, "Text area");
    // No input device sets the focus here, so the state is given by hand to get the focused look.
    lv_obj_add_state(ta, LV_STATE_FOCUSED);
    lv_obj_align(ta, LV_ALIGN_TOP_LEFT, 10, 90);

    lv_obj_t *pwd = lv_textarea_create(scr);
    lv_obj_set_size(pwd, 200, 44);
    lv_textarea_set_one_line(pwd, true);
    // With a show time of 0 the characters are masked at once; a delayed masking could miss the
    // single render.
    lv_textarea_set_password_show_time(pwd, 0);
    lv_textarea_set_password_mode(pwd, true);
    lv_textarea_set_text(pwd, "secret");
    lv_obj_align(pwd, LV_ALIGN_TOP_LEFT, 250, 90);

    // Static because the button matrix keeps the pointer instead of copying the map. "\n" starts a
    // new row and is not a button.
    static const char *map[] = {"1", "2", "3", "\n", "A", "B", LV_SYMBOL_OK, ""};
    lv_obj_t *m = lv_btnmatrix_create(scr);
    lv_btnmatrix_set_map(m, map);
    lv_btnmatrix_set_btn_ctrl_all(m, LV_BTNMATRIX_CTRL_CHECKABLE);
    lv_btnmatrix_set_one_check(m, true);
    // Indexes count buttons from 0, so 1 is the button "2".
    lv_btnmatrix_set_btn_ctrl(m, 1, LV_BTNMATRIX_CTRL_CHECKED);
    lv_obj_set_size(m, 200, 150);
    lv_obj_align(m, LV_ALIGN_BOTTOM_LEFT, 10, -10);

    lv_obj_t *kb = lv_keyboard_create(scr);
    lv_obj_set_size(kb, 250, 150);
    lv_obj_align(kb, LV_ALIGN_BOTTOM_RIGHT, -10, -10);
    lv_keyboard_set_textarea(kb, ta);
}

} // namespace

int main(int argc, char **argv)
{
    const char *out = argc > 1 ? argv[1] : "lvgl_widgets_demo.png";
    lv_init();

    // The buffer descriptor and the driver are static because LVGL keeps pointers to them after
    // registration.
    static lv_disp_draw_buf_t draw_buf;
    // 40 of the 320 rows, so a full refresh takes at least 8 flushes. One buffer is enough since
    // flush_cb copies before it returns.
    static std::vector<lv_color_t> buf((size_t)W * 40);
    lv_disp_draw_buf_init(&draw_buf, buf.data(), nullptr, (uint32_t)buf.size());
    static lv_disp_drv_t drv;
    lv_disp_drv_init(&drv);
    drv.hor_res = W;
    drv.ver_res = H;
    drv.flush_cb = flush_cb;
    drv.draw_buf = &draw_buf;
    lv_disp_t *disp = lv_disp_drv_register(&drv);
    if (disp == nullptr) {
        fprintf(stderr, "no display\n");
        return 1;
    }
    // Set before any widget is created, because a widget takes its theme styles at creation.
    lv_disp_set_theme(disp, lv_theme_default_init(disp, lv_palette_main(LV_PALETTE_BLUE),
                                                  lv_palette_main(LV_PALETTE_RED), false, LV_FONT_DEFAULT));
    // Must come before build_screen: setting the image source reads the size from the descriptor.
    make_image();
    lv_obj_t *scr = lv_obj_create(NULL);
    lv_disp_load_scr(scr);
    build_screen(scr);

    lv_obj_update_layout(scr);
    lv_obj_invalidate(scr);
    // Renders at once instead of waiting for the timer handler, so the frame is complete when this
    // returns.
    lv_refr_now(disp);

    for (size_t i = 0; i < frame.size(); i++) {
        // Widens 5, 6 and 5 bits to 8 by scaling, so full intensity stays full: 31 * 255 / 31 =
        // 255, and a red of 16 becomes 131.
        uint16_t v = lv_color_to16(frame[i]);
        rgba[i * 4 + 0] = (uint8_t)(((v >> 11) & 0x1F) * 255 / 31);
        rgba[i * 4 + 1] = (uint8_t)(((v >> 5) & 0x3F) * 255 / 63);
        rgba[i * 4 + 2] = (uint8_t)((v & 0x1F) * 255 / 31);
        rgba[i * 4 + 3] = 255;
    }
    unsigned err = lodepng_encode32_file(out, rgba.data(), W, H);
    lv_deinit();
    if (err) {
        fprintf(stderr, "cannot write %s: %s\n", out, lodepng_error_text(err));
        return 1;
    }
    printf("%s\n", out);
    return 0;
}
