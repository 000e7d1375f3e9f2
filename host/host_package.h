// What the host reads from the designer's package before it opens its window: the screen's size.
#pragma once

#include <cstdint>
#include <string>

namespace host {

struct screen {
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t dir = 0; /**< 0..3: 0, 90, 180, 270 degrees */
};

/** Read the screen of the package at path; false when the file is too short to hold it. */
bool read_screen(const std::string &path, screen *out);

/** The window's size: width and height exchanged at 90 and 270 degrees. */
void window_size(const screen &s, unsigned *w, unsigned *h);

} // namespace host
