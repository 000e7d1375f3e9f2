// Test support: the settled page display.
#include "support/page_wait.h"

#include "hmi/core/hmi_page_dis.h"
#include "hmi/port/hmi_os.h"
#include "lvgl.h"

bool page_settled(int32_t id)
{
    hmi_os_thread_lock();
    lv_disp_t *disp = lv_disp_get_default();
    // All conditions are read under one hold of the lock. LVGL keeps `prev_scr` set during a
    // screen transition; without a display that condition passes.
    const bool settled = hmi_page_get_shown() == id && hmi_page_is_requested() == 0 && lv_anim_count_running() == 0 &&
                         (disp == nullptr || disp->prev_scr == nullptr);
    hmi_os_thread_unlock();
    return settled;
}
