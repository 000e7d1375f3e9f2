/**
 * @file kb_env.h
 * The widget test display, with helpers that press keyboard keys by their text and read the pool figure.
 */
#pragma once

#include <string>
#include <vector>

#include "lvgl_widgets/widgets_env.h"

namespace kbtest {

/* The index of the key with that text in a button matrix's map, or LV_BTNMATRIX_BTN_NONE. */
inline uint16_t key_id(lv_obj_t *btnm, const std::string &txt)
{
    for (uint16_t i = 0; i < ((lv_btnmatrix_t *)btnm)->btn_cnt; i++) {
        const char *t = lv_btnmatrix_get_btn_text(btnm, i);
        if (t && txt == t)
            return i;
    }
    return LV_BTNMATRIX_BTN_NONE;
}

/* A key pressed as the button matrix reports it: selected, then VALUE_CHANGED with its index. */
inline void send_key(lv_obj_t *btnm, uint16_t id)
{
    ((lv_btnmatrix_t *)btnm)->btn_id_sel = id;
    uint32_t v = id;
    lv_event_send(btnm, LV_EVENT_VALUE_CHANGED, &v);
}

inline uint32_t pool_used()
{
    lv_mem_monitor_t m;
    lv_mem_monitor(&m);
    return m.total_size - m.free_size;
}

/* The last frame flushed, one RGB565 word per pixel. */
inline std::vector<uint16_t> g_frame;

inline void capture_flush(lv_disp_drv_t *d, const lv_area_t *a, lv_color_t *px)
{
    for (lv_coord_t y = a->y1; y <= a->y2; y++)
        for (lv_coord_t x = a->x1; x <= a->x2; x++)
            g_frame[(size_t)y * d->hor_res + x] = (px++)->full;
    lv_disp_flush_ready(d);
}

/* Flush into g_frame from now on. */
inline void capture_frames(lv_disp_drv_t *drv)
{
    g_frame.assign((size_t)drv->hor_res * drv->ver_res, 0);
    drv->flush_cb = capture_flush;
}

} // namespace kbtest
