/**
 * @file set_text_wrap.h
 * The text and button types' text setters as the linker wraps them for this program: every call is
 * recorded (widget, text, length), then passed on.
 */
#pragma once

#include <string>
#include <vector>

#include "lvgl.h"

namespace listtest {

struct set_text_call {
    int type; /**< 12 text, 1 button */
    lv_obj_t *obj;
    std::string text; /**< the `len` bytes handed over */
    unsigned len;
};

/** The calls since the last clear. */
extern std::vector<set_text_call> g_set_text;

} // namespace listtest
