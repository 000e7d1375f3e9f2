// The runtime's life cycle.
#define LOG_TAG "hmi_core"

#include "hmi/core/hmi_core.h"

#include <cstddef>
#include <iterator>

#include "hmi/c_parser/c_parser.h"
#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_system_config.h"
#include "hmi/core/hmi_uart.h"
#include "hmi/port/hmi_drv.h"
#include "hmi/port/hmi_os.h"
#include "log/elog.h"

// One step of the runtime's start-up: its set-up, the tear-down that undoes it (none when it holds
// nothing), its failure code.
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

// The start-up in its order: the fonts need the package, the configuration sets the fonts' encoding,
// the page display runs the global widgets' set-up, which uses fonts and pictures.
static constexpr hmi_init_step_t s_init_steps[] = {
    {hmi_drv_init, hmi_drv_deinit, HMI_INIT_ERR_DRV},       {_c_parser_init, c_parser_deinit, HMI_INIT_ERR_PARSER},
    {_hmi_uart_init, hmi_uart_deinit, HMI_INIT_ERR_UART},   {_hmi_file_init, hmi_file_deinit, HMI_INIT_ERR_FILE},
    {hmi_system_config_init, nullptr, HMI_INIT_ERR_CONFIG},
};

// The tear-down in its order: the fonts go before the package reader, whose tables they hold.
static void (*const s_deinit_steps[])(void) = {
    c_parser_deinit,
    hmi_file_deinit,
    hmi_uart_deinit,
    hmi_drv_deinit,
};

int hmi_disp_init(u8 rotated)
{
    (void)rotated;
    return 0;
}

int hmi_init(const char *path)
{
    s_pack_path = path != nullptr ? path : "";
    for (size_t i = 0; i < std::size(s_init_steps); i++) {
        if (s_init_steps[i].init() != 0) {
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

int hmi_start(u8 rotated)
{
    (void)rotated;
    return 0;
}

u32 hmi_task_handler(void)
{
    if (hmi_os_thread_lock() != 0) {
        return HMI_TASK_MAX_SLEEP_MS;
    }
    hmi_os_thread_unlock();
    return HMI_TASK_MAX_SLEEP_MS;
}

void hmi_stop(void) {}

void hmi_disp_deinit(void) {}

void hmi_deinit(void)
{
    for (void (*deinit)(void) : s_deinit_steps) {
        deinit();
    }
}
