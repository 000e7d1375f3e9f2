// The stand-alone console entry: the same system without a host, on a window of its own.
//   hmisim_standalone PACKAGE
#define LOG_TAG "main"

#include <chrono>
#include <thread>

#include "board/pc/applications/standalone.h"
#include "board/pc/board.h"
#include "log/elog.h"

int main(int argc, char **argv)
{
    board_log_init();
    if (argc < 2) {
        log_e("usage: %s PACKAGE", argv[0]);
        return -1;
    }
    if (standalone_start(argv[1]) != 0) {
        return -1;
    }
    for (u32 pass = 1;; pass++) {
        standalone_step(pass);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
