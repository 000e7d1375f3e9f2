/**
 * @file lv_wid_env.h
 * The widget tests' started library (320 x 240, default theme, fake clock, scripted pointer), refreshed
 * whole into a frame on a black screen; and failures of single LVGL allocations.
 */
#pragma once

#include "lvgl_widgets/widgets_env.h"

namespace lvwid {

using wtest::count_events;
using wtest::g_events;
using wtest::record_cb;

/** While it lives, pool allocation number `nth` (1-based, counted from construction; reallocations
 *  included) fails; 0 only counts. */
class lv_alloc_failure {
  public:
    explicit lv_alloc_failure(int nth);
    ~lv_alloc_failure();
    lv_alloc_failure(const lv_alloc_failure &) = delete;
    lv_alloc_failure &operator=(const lv_alloc_failure &) = delete;
    int count() const;
};

/** Blocks in use in the pool. */
inline uint32_t pool_blocks()
{
    lv_mem_monitor_t m;
    lv_mem_monitor(&m);
    return m.used_cnt;
}

class WidEnv : public wtest::WidgetEnv {
  protected:
    void SetUp() override
    {
        WidgetEnv::SetUp();
        frame_buf.resize((size_t)W * H);
        frame.resize((size_t)W * H);
        lv_disp_draw_buf_init(&draw_buf, frame_buf.data(), nullptr, (uint32_t)frame_buf.size());
        drv.full_refresh = 1;
        drv.user_data = this;
        drv.flush_cb = [](lv_disp_drv_t *d, const lv_area_t *a, lv_color_t *p) {
            auto *self = static_cast<WidEnv *>(d->user_data);
            for (int y = a->y1; y <= a->y2; y++)
                for (int x = a->x1; x <= a->x2; x++)
                    self->frame[(size_t)y * W + x] = *p++;
            lv_disp_flush_ready(d);
        };
        lv_obj_remove_style_all(scr);
        lv_obj_set_style_bg_opa(scr, LV_OPA_COVER, 0);
        lv_obj_set_style_bg_color(scr, lv_color_black(), 0);
    }

    /* Draw the whole screen now. */
    void refresh()
    {
        lv_obj_update_layout(scr);
        lv_obj_invalidate(scr);
        lv_refr_now(disp);
    }

    uint16_t px(lv_coord_t x, lv_coord_t y) const
    {
        return frame[(size_t)y * W + x].full;
    }

    static uint16_t rgb(uint8_t r, uint8_t g, uint8_t b)
    {
        return lv_color_make(r, g, b).full;
    }

    std::vector<lv_color_t> frame_buf;
    std::vector<lv_color_t> frame;
};

} // namespace lvwid
