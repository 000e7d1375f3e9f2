/**
 * @file page_wait.h
 * Test support: whether the page display has settled on a page.
 */
#pragma once

#include <cstdint>

/** True when page `id` is shown, no switch is pending, no animation runs and the screen it replaced is
 * gone (takes the global lock). */
bool page_settled(int32_t id);
