/**
 * @file c_compile.h
 * The compile check the designer runs on a widget's event code, and the page it keeps loaded for it in
 * a record of its own (never the page on screen).
 */
#pragma once

#include <cstdint>

/** The outcome of a check: the line of the first error, its message and its code (0: none). */
typedef struct {
    int line;
    const char *message;
    int error;
} dll_c_compile_res_t;

/** Check `code` (null counts as the empty text) in the scope of page `page_id` and widget `widget_id`,
 * under the global HMI lock. The message stays valid until the next check; a page that cannot be
 * loaded gives {-1, null, 13} and leaves the cached page as it was. */
extern "C" dll_c_compile_res_t dll_c_compile(int page_id, const char *code, uint8_t widget_id);
/** Free the cached page (after a successful start-up; the tear-down freed it already). */
void c_compile_cache_reset(void);
/** Free the cached page (tear-down, before the package reader goes). */
void c_compile_deinit(void);
