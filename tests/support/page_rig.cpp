// Page display without a test framework.
#include "support/page_rig.h"

#include "hmi/c_parser/c_parser.h"
#include "hmi/core/hmi_api.h"
#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_page_dis.h"
#include "hmi/core/hmi_system_config.h"
#include "hmi/core/hmi_var_find.h"
#include "log/elog.h"
#include "lv_driver/lvgl_port_disp.h"
#include "lv_driver/lvgl_port_img_decoder.h"
#include "support/fakes.h"

namespace page_rig {

touch_state touch;
u32 ms = 0;

namespace {

u32 tick(void)
{
    return ms;
}

void touch_read(lv_indev_drv_t *, lv_indev_data_t *data)
{
    data->state = touch.pressed ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
    data->point = {touch.x, touch.y};
}

} // namespace

// The bindings come first so that `before_lvgl` can rely on them, and LVGL must be initialised
// before the display and the pointer are registered.
void lvgl_up(lv_coord_t w, lv_coord_t h, void (*before_lvgl)(void))
{
    fakes::use_pc_bindings();
    elog_set_output_enabled(false);
    if (before_lvgl != nullptr) {
        before_lvgl();
    }
    lv_tick_set_source(tick);
    lv_init();
    lvgl_port_img_decoder_init(w, h);
    lvgl_port_disp_init(w, h);
    // Static because LVGL keeps a pointer to the driver after registration.
    static lv_indev_drv_t drv;
    lv_indev_drv_init(&drv);
    drv.type = LV_INDEV_TYPE_POINTER;
    drv.read_cb = touch_read;
    lv_indev_drv_register(&drv);
}

void run(u32 span)
{
    // A span that is no multiple of 5 is rounded up: 12 advances the clock by 15 ms.
    for (u32 t = 0; t < span; t += 5) {
        ms += 5;
        lv_timer_handler();
    }
}

int modules_up(const std::vector<uint8_t> &file, const char *name)
{
    fakes::mem_flash_install(file);
    // The chain stops at the first failure, leaving later modules unstarted.
    if (c_parser_init() != 0 || hmi_api_init() != 0 || hmi_file_init(name) != 0 || hmi_system_config_init() != 0 ||
        hmi_page_dis_init() != 0) {
        return -1;
    }
    hmi_var_find_init();
    return 0;
}

void modules_down(void)
{
    // The page is released while the modules are still up; they then go down in reverse order of
    // their start.
    hmi_page_free_cur();
    hmi_page_dis_deinit();
    hmi_file_deinit();
    hmi_api_deinit();
    c_parser_deinit();
}

} // namespace page_rig
