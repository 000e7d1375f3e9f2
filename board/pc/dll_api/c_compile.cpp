// The compile check: the interpreter's check mode on a widget's code in the scope of one page, which
// stays loaded in a record of the check's own between checks.
#define LOG_TAG "c_compile"

#include "board/pc/dll_api/c_compile.h"

#include <cstdio>

#include "hmi/c_parser/c_parser.h"
#include "hmi/core/hmi_page_dis.h"
#include "hmi/core/hmi_var_find.h"
#include "hmi/port/hmi_os.h"
#include "log/elog.h"

// Room of the error text handed to the host; the interpreter's texts are shorter.
#define C_COMPILE_MSG_MAX 256
// The interpreter's out-of-memory code, also given for a page that cannot be loaded.
#define C_COMPILE_ERR_PAGE C_PARSER_ERR_MEMORY

typedef struct {
    int cached_id;               // page loaded for checks, -1 none
    hmi_page_t page;             // its records (no objects are built)
    char msg[C_COMPILE_MSG_MAX]; // the last check's error text, valid until the next check
} c_compile_t;

static c_compile_t s_compile = {-1, {}, ""};

// Free the check's page record; the caller holds the global lock.
static void _c_compile_page_free(void)
{
    if (s_compile.page.wid_num != 0) {
        hmi_page_one_page_free(&s_compile.page, 0);
    }
    s_compile.page = {};
    s_compile.cached_id = -1;
}

// Make page_id the checked page: loaded once, kept until another page is checked. A page that cannot
// be loaded leaves the cache as it was.
static int _c_compile_page_load(int page_id)
{
    if (s_compile.cached_id != -1 && s_compile.cached_id == page_id) {
        return 0;
    }
    hmi_page_t page = {};
    if (hmi_page_one_page_malloc((u16)page_id, &page, 0) != 0) {
        log_e("dll_c_compile page malloc error!");
        return -1;
    }
    _c_compile_page_free();
    s_compile.page = page;
    s_compile.cached_id = page_id;
    return 0;
}

// The check runs under the global lock: the sys.* getters read LVGL, the finder's context is shared
// with the refresh thread for the duration.
extern "C" __attribute__((visibility("default"))) dll_c_compile_res_t dll_c_compile(int page_id, const char *code,
                                                                                    uint8_t widget_id)
{
    hmi_os_thread_lock();
    if (_c_compile_page_load(page_id) != 0) {
        hmi_os_thread_unlock();
        return {-1, nullptr, C_COMPILE_ERR_PAGE};
    }
    hmi_page_t *context = hmi_var_find_get_page();
    hmi_var_find_use_page(&s_compile.page);
    const i32 error = c_parser_check(code != nullptr ? code : "", (u16)page_id, widget_id);
    hmi_var_find_use_page(context);
    c_parser_err_t report;
    c_parser_get_err(&report);
    snprintf(s_compile.msg, sizeof(s_compile.msg), "%s", report.msg != nullptr ? report.msg : "");
    hmi_os_thread_unlock();
    return {error != 0 ? (int)report.line : 0, s_compile.msg, (int)error};
}

void c_compile_cache_reset(void)
{
    hmi_os_thread_lock();
    _c_compile_page_free();
    hmi_os_thread_unlock();
}

void c_compile_deinit(void)
{
    hmi_os_thread_lock();
    _c_compile_page_free();
    hmi_os_thread_unlock();
}
