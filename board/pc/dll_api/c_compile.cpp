// The compile check: no interpreter check mode is bound yet, so every text passes.
#include "board/pc/dll_api/c_compile.h"

#include <atomic>

static std::atomic<int> s_cached_page{-1};

extern "C" __attribute__((visibility("default"))) dll_c_compile_res_t dll_c_compile(int page_id, const char *code,
                                                                                    uint8_t widget_id)
{
    (void)page_id;
    (void)code;
    (void)widget_id;
    return {0, "", 0};
}

void c_compile_cache_reset(void)
{
    s_cached_page.store(-1);
}

void c_compile_deinit(void)
{
    s_cached_page.store(-1);
}
