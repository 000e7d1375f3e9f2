// The runtime's life cycle.
#define LOG_TAG "hmi_core"

#include "hmi/core/hmi_core.h"

#include <cstddef>
#include <iterator>

#include "board/pc/applications/board_param.h"
#include "hmi/c_parser/c_parser.h"
#include "hmi/core/hmi_api.h"
#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_font.h"
#include "hmi/core/hmi_page_dis.h"
#include "hmi/core/hmi_rtc.h"
#include "hmi/core/hmi_screen_sleep.h"
#include "hmi/core/hmi_sys_var.h"
#include "hmi/core/hmi_system_config.h"
#include "hmi/core/hmi_uart.h"
#include "hmi/core/hmi_var_find.h"
#include "hmi/port/hmi_drv.h"
#include "hmi/port/hmi_os.h"
#include "log/elog.h"
#include "lv_driver/lvgl_port_disp.h"
#include "lv_driver/lvgl_port_img_decoder.h"
#include "lv_driver/lvgl_port_indev.h"
#include "lvgl.h"

// One step of the runtime's start-up: its set-up, the tear-down that undoes it (none when it holds
// nothing), its failure code (0: the result is not examined).
typedef struct {
    int (*init)(void);
    void (*deinit)(void);
    int code;
} hmi_init_step_t;

static int _hmi_uart_init(void)
{
    return hmi_uart_init();
}

static int _c_parser_init(void)
{
    return c_parser_init();
}

// The package reader opens the path the runtime was given.
static const char *s_pack_path = "";

static int _hmi_file_init(void)
{
    return hmi_file_init(s_pack_path);
}

static int _hmi_api_init(void)
{
    return hmi_api_init();
}

// The system variables' finder cannot fail (a restart finds it registered, which is no failure).
static int _hmi_sys_var_init(void)
{
    hmi_sys_var_init();
    return 0;
}

// A restart finds the finder registered already, which the interpreter refuses: that is no failure.
static int _hmi_var_find_init(void)
{
    return hmi_var_find_init();
}

// The start-up in its order: the fonts need the package, the configuration sets the fonts' encoding,
// the page display runs the global widgets' set-up, which uses fonts and pictures.
static constexpr hmi_init_step_t s_init_steps[] = {
    {hmi_drv_init, hmi_drv_deinit, HMI_INIT_ERR_DRV},
    {_c_parser_init, c_parser_deinit, HMI_INIT_ERR_PARSER},
    {_hmi_api_init, hmi_api_deinit, HMI_INIT_ERR_API},
    {_hmi_sys_var_init, nullptr, 0},
    {_hmi_uart_init, hmi_uart_deinit, HMI_INIT_ERR_UART},
    {_hmi_file_init, hmi_file_deinit, HMI_INIT_ERR_FILE},
    {hmi_font_init, hmi_font_deinit, HMI_INIT_ERR_FONT},
    {hmi_system_config_init, nullptr, HMI_INIT_ERR_CONFIG},
    {hmi_page_dis_init, hmi_page_dis_deinit, HMI_INIT_ERR_PAGE_DIS},
    {_hmi_var_find_init, nullptr, 0},
};

// The tear-down in its order: the modules that hold the package reader's tables go before it.
static void (*const s_deinit_steps[])(void) = {
    hmi_page_dis_deinit,
    hmi_api_deinit,
    c_parser_deinit,
    hmi_font_deinit,
    hmi_file_deinit,
    hmi_uart_deinit,
    hmi_drv_deinit,
};

static void _hmi_scr_white(void)
{
    lv_obj_t *scr = lv_scr_act();
    if (scr != nullptr) {
        lv_obj_set_style_bg_color(scr, lv_color_white(), 0);
    }
}

int hmi_disp_init(u8 rotated)
{
    u16 w = board_param_get_width();
    u16 h = board_param_get_height();
    const u8 dir = board_param_get_dir();
    if (rotated == 1 && (dir == 1 || dir == 3)) {
        const u16 t = w;
        w = h;
        h = t;
    }
    lv_init();
    lvgl_port_img_decoder_deinit();
    lvgl_port_indev_deinit();
    // The display port is not torn down first: it replaces its buffers only once both new ones are had,
    // so a display that exists never points at released ones.
    if (lvgl_port_img_decoder_init((i16)w, (i16)h) == nullptr || lvgl_port_disp_init(w, h) != 0 ||
        lvgl_port_indev_init() == nullptr) {
        return -1;
    }
    lvgl_port_indev_set_enable(1);
    _hmi_scr_white();
    return 0;
}

int hmi_init(const char *path)
{
    s_pack_path = path != nullptr ? path : "";
    for (size_t i = 0; i < std::size(s_init_steps); i++) {
        if (s_init_steps[i].init() != 0 && s_init_steps[i].code != 0) {
            for (size_t j = i; j-- > 0;) {
                if (s_init_steps[j].deinit != nullptr) {
                    s_init_steps[j].deinit();
                }
            }
            return s_init_steps[i].code;
        }
    }
    return 0;
}

// Orientation and touch: with rotated 1 the display was created turned and LVGL draws unrotated;
// otherwise LVGL's rotation turns the picture (180 degrees counts as 0).
static void _hmi_disp_rotation_apply(u8 rotated)
{
    lv_disp_rot_t rot = LV_DISP_ROT_NONE;
    if (rotated == 1) {
        lvgl_port_disp_set_rotated(0);
    } else {
        const u8 dir = hmi_system_config_get_dir();
        rot = (dir == 2 || dir > 3) ? LV_DISP_ROT_NONE : (lv_disp_rot_t)dir;
        lvgl_port_disp_set_rotated(1);
    }
    lv_disp_t *disp = lv_disp_get_default();
    if (disp != nullptr) {
        lv_disp_set_rotation(disp, rot);
    }
    lvgl_port_indev_set_enable(hmi_system_config_get_ten() != 0 ? 1 : 0);
    lv_obj_t *scr = lv_scr_act();
    if (scr != nullptr) {
        lv_obj_clean(scr);
    }
    _hmi_scr_white();
}

int hmi_start(u8 rotated)
{
    _hmi_disp_rotation_apply(rotated);
    hmi_screen_sleep_init();
    hmi_rtc_init();
    hmi_page_request(hmi_system_config_get_pid());
    hmi_screen_sleep_trig_set();
    return 0;
}

u32 hmi_task_handler(void)
{
    if (hmi_os_thread_lock() != 0) {
        return HMI_TASK_MAX_SLEEP_MS;
    }
    const u32 t = lv_timer_handler();
    hmi_os_thread_unlock();
    return t;
}

void hmi_stop(void)
{
    hmi_screen_sleep_deinit();
    hmi_rtc_deinit();
    hmi_page_free_cur();
}

void hmi_disp_deinit(void)
{
    lv_disp_t *disp = lv_disp_get_default();
    if (disp != nullptr) {
        for (lv_obj_t *layer : {lv_disp_get_layer_top(disp), lv_disp_get_scr_act(disp), lv_disp_get_layer_sys(disp)}) {
            if (layer != nullptr) {
                lv_obj_clean(layer);
            }
        }
        if (disp->prev_scr != nullptr) {
            lv_obj_del(disp->prev_scr);
            disp->prev_scr = nullptr;
        }
    }
    lvgl_port_img_decoder_deinit();
    lvgl_port_disp_deinit();
    lvgl_port_indev_deinit();
}

void hmi_deinit(void)
{
    for (void (*deinit)(void) : s_deinit_steps) {
        deinit();
    }
}
