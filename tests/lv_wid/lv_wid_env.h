/**
 * @file lv_wid_env.h
 * The widget environment (320 x 240 display, fake clock, default theme, scripted pointer) with a black
 * screen and the flushed frame kept: refreshes redraw only what was invalidated, so a missing invalidation
 * leaves stale pixels in the frame.
 */
#pragma once

#include <vector>

#include "lvgl_widgets/widgets_env.h"

namespace lvwid {

class LvWidEnv : public wtest::WidgetEnv {
  protected:
    void SetUp() override
    {
        WidgetEnv::SetUp();
        frame.assign((size_t)W * H, lv_color_black());
        drv.user_data = this;
        drv.flush_cb = [](lv_disp_drv_t *d, const lv_area_t *a, lv_color_t *px) {
            auto *self = static_cast<LvWidEnv *>(d->user_data);
            for (int y = a->y1; y <= a->y2; y++)
                for (int x = a->x1; x <= a->x2; x++)
                    self->frame[(size_t)y * W + x] = *px++;
            lv_disp_flush_ready(d);
        };
        lv_obj_remove_style_all(scr);
        lv_obj_set_style_bg_opa(scr, LV_OPA_COVER, 0);
        lv_obj_set_style_bg_color(scr, lv_color_black(), 0);
        redraw_all();
    }

    /* Draw what is invalidated. */
    void refresh()
    {
        lv_refr_now(disp);
    }

    /* Draw the whole screen. */
    void redraw_all()
    {
        lv_obj_invalidate(scr);
        lv_refr_now(disp);
    }

    uint16_t px(int x, int y) const
    {
        return frame[(size_t)y * W + x].full;
    }

    /* Pixels of colour c in the rectangle. */
    int count(uint16_t c, int x1, int y1, int x2, int y2) const
    {
        int n = 0;
        for (int y = y1; y <= y2; y++)
            for (int x = x1; x <= x2; x++)
                n += px(x, y) == c;
        return n;
    }

    /* The bounding box of the pixels of colour c on the screen; false when there are none. */
    bool bbox(uint16_t c, lv_area_t *a) const
    {
        bool any = false;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (px(x, y) == c) {
                    if (!any)
                        lv_area_set(a, (lv_coord_t)x, (lv_coord_t)y, (lv_coord_t)x, (lv_coord_t)y);
                    a->x1 = LV_MIN(a->x1, (lv_coord_t)x);
                    a->y1 = LV_MIN(a->y1, (lv_coord_t)y);
                    a->x2 = LV_MAX(a->x2, (lv_coord_t)x);
                    a->y2 = LV_MAX(a->y2, (lv_coord_t)y);
                    any = true;
                }
        return any;
    }

    /* A plain object on the screen at (x, y) of w x h, made by create. */
    lv_obj_t *place(lv_obj_t *(*create)(lv_obj_t *), lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
    {
        lv_obj_t *o = create(scr);
        lv_obj_set_pos(o, x, y);
        lv_obj_set_size(o, w, h);
        lv_obj_update_layout(o);
        return o;
    }

    /* Press at (x0, y0), move in steps to (x1, y1), one read per step, and release. */
    void drag(lv_coord_t x0, lv_coord_t y0, lv_coord_t x1, lv_coord_t y1, int steps)
    {
        for (int i = 0; i <= steps; i++)
            press((lv_coord_t)(x0 + (x1 - x0) * i / steps), (lv_coord_t)(y0 + (y1 - y0) * i / steps));
        release();
    }

    std::vector<lv_color_t> frame;
};

inline const uint16_t RED = 0xF800;
inline const uint16_t GREEN = 0x07E0;
inline const uint16_t BLUE = 0x001F;
inline const uint16_t WHITE = 0xFFFF;
inline const uint16_t BLACK = 0x0000;

inline lv_color_t col(uint16_t c)
{
    lv_color_t k;
    k.full = c;
    return k;
}

/* An opaque background of colour c for the selector's part. */
inline void paint(lv_obj_t *o, lv_style_selector_t part, uint16_t c)
{
    lv_obj_set_style_bg_opa(o, LV_OPA_COVER, part);
    lv_obj_set_style_bg_color(o, col(c), part);
}

} // namespace lvwid
