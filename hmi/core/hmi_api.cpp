// The command table, the lookup and invoke hooks and the command-event queue.
#define LOG_TAG "hmi_api"

#include "hmi/core/hmi_api.h"

#include <cstring>
#include <iterator>

#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_page_dis.h"
#include "hmi/core/hmi_screen_sleep.h"
#include "hmi/port/hmi_os.h"
#include "log/elog.h"

static const hmi_api_cmd_t s_api_tab[] = {
    {"page", hmi_api_page, {HMI_API_ARG_NUM | HMI_API_ARG_PAGE}},
};

static struct {
    hmi_os_queue_t queue;
} s_api;

static u8 _hmi_api_type_bit(u8 type)
{
    if (type <= C_PARSER_TYPE_U32) {
        return HMI_API_ARG_NUM;
    }
    switch (type) {
        case C_PARSER_TYPE_STR:
            return HMI_API_ARG_STR;
        case C_PARSER_TYPE_WID:
            return HMI_API_ARG_WID;
        case C_PARSER_TYPE_PAGE:
            return HMI_API_ARG_PAGE;
        case C_PARSER_TYPE_BYTES:
            return HMI_API_ARG_BYTES;
        default:
            return 0;
    }
}

// The arguments against the row's masks, parameter by parameter; the first rule that applies decides.
static void _hmi_api_args_check(const hmi_api_cmd_t *cmd, const c_parser_val_t args[C_PARSER_ARGS], u8 count)
{
    for (u8 j = 0; j < C_PARSER_ARGS; j++) {
        const u8 mask = cmd->mask[j];
        if (args[j].type == C_PARSER_TYPE_ANY || mask == HMI_API_ARG_ANY) {
            return;
        }
        if (mask == 0) {
            if (count != j) {
                c_parser_err(C_PARSER_ERR_ARG_COUNT, "%s", cmd->name);
            }
            return;
        }
        if ((mask & _hmi_api_type_bit(args[j].type)) == 0) {
            c_parser_err(C_PARSER_ERR_ARG_TYPE, "%s", cmd->name);
        }
    }
}

static i32 _hmi_api_lookup(const char *name, c_parser_val_t args[C_PARSER_ARGS], u8 count, u8 *row)
{
    for (u8 i = 0; i < std::size(s_api_tab); i++) {
        if (strcmp(s_api_tab[i].name, name) == 0) {
            _hmi_api_args_check(&s_api_tab[i], args, count);
            *row = i;
            return 0;
        }
    }
    c_parser_err(C_PARSER_ERR_NAME, "%s", name);
}

static i32 _hmi_api_invoke(c_parser_val_t args[C_PARSER_ARGS], u8 row)
{
    if (row < std::size(s_api_tab)) {
        s_api_tab[row].handler(args);
    }
    return 0;
}

// After every run: carry out the queued events.
static void _hmi_api_evt_handle(i32 result)
{
    (void)result;
    if (s_api.queue == nullptr) {
        return;
    }
    hmi_api_evt_t evt;
    while (hmi_os_queue_recv(s_api.queue, &evt, 0) == 0) {
        if (evt.handler == hmi_api_page) {
            hmi_page_request((u16)evt.data[0]);
        }
    }
}

static const c_parser_api_t s_api_hooks = {_hmi_api_lookup, _hmi_api_invoke};

i32 hmi_api_init(void)
{
    hmi_api_deinit();
    c_parser_api_register(&s_api_hooks);
    c_parser_set_run_end_cb(_hmi_api_evt_handle);
    s_api.queue = hmi_os_queue_create(HMI_API_EVT_NUM, sizeof(hmi_api_evt_t));
    return s_api.queue != nullptr ? 0 : -1;
}

void hmi_api_deinit(void)
{
    if (s_api.queue != nullptr) {
        hmi_os_queue_delete(s_api.queue);
        s_api.queue = nullptr;
    }
}

i32 hmi_api_evt_put(const hmi_api_evt_t *evt)
{
    if (s_api.queue == nullptr || evt == nullptr) {
        return -1;
    }
    return hmi_os_queue_send(s_api.queue, evt, 0) == 0 ? 0 : -1;
}

void hmi_api_page(c_parser_val_t args[C_PARSER_ARGS])
{
    const hmi_file_sec_t *sec = hmi_file_get_sec(HMI_FILE_SEC_PAGE);
    const u32 count = sec != nullptr ? (sec->num & 0xFFFFu) : 0;
    const i32 id = args[0].val;
    if (id < 0 || (u32)id >= count || hmi_screen_sleep_page_check((u16)id) == 0) {
        c_parser_war(HMI_API_WAR_PAGE);
    } else {
        hmi_api_evt_t evt{};
        evt.handler = hmi_api_page;
        evt.data[0] = (uintptr_t)id;
        hmi_api_evt_put(&evt);
    }
    c_parser_err(C_PARSER_STOP, "page");
}
