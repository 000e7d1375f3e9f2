/**
 * @file c_compile.h
 * The compile check the designer runs on a widget's event code, and the page it keeps loaded for it.
 */
#pragma once

#include <cstdint>

/** The outcome of a check: the line of the first error, its message and its code (0: none). */
typedef struct {
    int line;
    const char *message;
    int error;
} dll_c_compile_res_t;

/** Check `code` in the scope of page `page_id` and widget `widget_id`. */
extern "C" dll_c_compile_res_t dll_c_compile(int page_id, const char *code, uint8_t widget_id);
/** Forget the cached page without freeing it (after a successful start-up). */
void c_compile_cache_reset(void);
/** Forget the cached page and free it (tear-down). */
void c_compile_deinit(void);
