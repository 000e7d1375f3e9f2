/**
 * @file page_rig.h
 * Test support for programs without a test framework (benchmarks, fuzz targets): LVGL on the port's
 * display of W x H on a fake clock, a scripted pointer, and the runtime's modules from the interpreter to
 * the variable finder on a package served from memory.
 *
 *   page_rig::lvgl_up(800, 480);
 *   if (page_rig::modules_up(file, "bench.zq") == 0) { hmi_page_request(0); page_rig::run(100); }
 */
#pragma once

#include <cstdint>
#include <vector>

#include "components/utilities/qel_def.h"
#include "lvgl.h"

namespace page_rig {

/** The pointer's state, read by LVGL at each input read. */
struct touch_state {
    bool pressed = false;
    lv_coord_t x = 0, y = 0;
};
extern touch_state touch;

/** Milliseconds of the fake clock. */
extern u32 ms;

/** The platform bindings with the log silenced, then `before_lvgl` (when given), then LVGL on the fake
 * clock with the port's display and picture decoder of w x h and the pointer. Once per program. */
void lvgl_up(lv_coord_t w, lv_coord_t h, void (*before_lvgl)(void) = nullptr);
/** `ms` of the fake clock in steps of 5 ms, running the timers at each step. */
void run(u32 ms);
/** Serve the package from memory under `name` and start the runtime's modules on it, in the runtime's
 * order. 0, or -1 at the first that fails (the ones before it stay up: modules_down takes them down). */
int modules_up(const std::vector<uint8_t> &file, const char *name);
/** The current page released and the modules down again. */
void modules_down(void);

} // namespace page_rig
