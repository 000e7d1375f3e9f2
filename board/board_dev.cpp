// The board device table.
#include "board/board_dev.h"

#include <cstring>

static board_dev_t s_board_dev;

// Returns the one shared table, so writes through it reach every caller.
board_dev_t *board_dev_get(void)
{
    return &s_board_dev;
}

void board_dev_clear(void)
{
    // Zeroes only the pointers; the device records stay untouched.
    std::memset(&s_board_dev, 0, sizeof(s_board_dev));
}
