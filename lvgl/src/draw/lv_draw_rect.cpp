/**
 * @file lv_draw_rect.cpp
 * Rectangle descriptor defaults and the rectangle draw call.
 */
#include "lv_draw_rect.h"

#include "sw/lv_draw_sw.h"
#include "../misc/lv_mem.h"

// Sets up rectangle descriptors and passes drawable rectangles on to the software renderer.
// Callers initialise the descriptor, change the fields they need, then draw.
void lv_draw_rect_dsc_init(lv_draw_rect_dsc_t *dsc)
{
    lv_memset_00(dsc, sizeof(lv_draw_rect_dsc_t));
    dsc->bg_color = lv_color_white();
    dsc->bg_grad_color = lv_color_black();
    dsc->border_color = lv_color_black();
    dsc->shadow_color = lv_color_black();
    // The main stop stays 0 from the clear, so the gradient spans the full 0 to 255 range.
    dsc->bg_grad_color_stop = 0xFF;
    dsc->bg_img_symbol_font = LV_FONT_DEFAULT;
    dsc->bg_opa = LV_OPA_COVER;
    dsc->bg_img_opa = LV_OPA_COVER;
    dsc->outline_opa = LV_OPA_COVER;
    dsc->border_opa = LV_OPA_COVER;
    dsc->shadow_opa = LV_OPA_COVER;
    dsc->border_side = LV_BORDER_SIDE_FULL;
    dsc->bg_img_tiled = 0;
    dsc->bg_img_ofs_x = 0;
    dsc->bg_img_ofs_y = 0;
}

void lv_draw_rect(const lv_area_t *coords, const lv_area_t *clip, const lv_draw_rect_dsc_t *dsc)
{
    if (coords == NULL || clip == NULL || dsc == NULL)
        return;
    // Area ends are inclusive, so an inverted area has a size below 1.
    if (lv_area_get_height(coords) < 1 || lv_area_get_width(coords) < 1)
        return;
    lv_draw_sw_rect(coords, clip, dsc);
}
