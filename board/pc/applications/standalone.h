/**
 * @file standalone.h
 * The stand-alone console entry's start-up and step: the system without a host, on a window of its own,
 * LVGL drawing straight into the panel's orientation.
 */
#pragma once

#include "components/utilities/qel_def.h"

/**
 * Copy the package beside the program as "./pack_mcu.zq", bring up the board with its own window, mount
 * "./SD", register the picture decoders, set up the display at the package's size (never swapped), the
 * runtime and the console replies, and start the display with LVGL's rotation following the orientation.
 * The logger is set up by the caller. 0, or -1 after the failing step's log line.
 */
int standalone_start(const char *package);
/** One pass of the entry's loop: one LVGL step; pass (counted from 1) decides the periodic memory line. */
void standalone_step(u32 pass);
