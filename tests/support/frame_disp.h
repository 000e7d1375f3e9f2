/**
 * @file frame_disp.h
 * Test support: an LVGL display of w x h that redraws the whole frame at each refresh and keeps the last
 * flushed frame. Call open() after lv_init().
 */
#pragma once

#include <vector>

#include "lvgl.h"

struct frame_disp {
    lv_coord_t w = 0, h = 0;
    lv_disp_draw_buf_t draw_buf{};
    lv_disp_drv_t drv{};
    std::vector<lv_color_t> buf, frame;

    /** Register the display; null when LVGL refuses it. The record must not move afterwards. */
    lv_disp_t *open(lv_coord_t width, lv_coord_t height)
    {
        w = width;
        h = height;
        buf.resize((size_t)w * h);
        frame.resize((size_t)w * h);
        lv_disp_draw_buf_init(&draw_buf, buf.data(), nullptr, (uint32_t)buf.size());
        lv_disp_drv_init(&drv);
        drv.hor_res = w;
        drv.ver_res = h;
        drv.draw_buf = &draw_buf;
        drv.full_refresh = 1;
        drv.user_data = this;
        drv.flush_cb = [](lv_disp_drv_t *d, const lv_area_t *a, lv_color_t *px) {
            auto *self = static_cast<frame_disp *>(d->user_data);
            for (int y = a->y1; y <= a->y2; y++)
                for (int x = a->x1; x <= a->x2; x++)
                    self->frame[(size_t)y * self->w + x] = *px++;
            lv_disp_flush_ready(d);
        };
        return lv_disp_drv_register(&drv);
    }
};
