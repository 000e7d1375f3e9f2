// The stand-alone console entry's start-up and step.
#define LOG_TAG "main"

#include "board/pc/applications/standalone.h"

#include <cstdio>

#include "board/pc/applications/vs_copy_file.h"
#include "board/pc/board.h"
#include "components/utilities/mem/qel_mem.h"
#include "components/utilities/pic_decode/bmp/qel_bmp_decode.h"
#include "components/utilities/pic_decode/jpg/qel_jpg_decode.h"
#include "components/utilities/pic_decode/png/png_decode.h"
#include "components/utilities/qel_fs.h"
#include "hmi/core/hmi_core.h"
#include "hmi/core/hmi_uart.h"
#include "log/elog.h"

// Relative to the current folder at run time. The copy step writes this file, and both the board
// parameters and the runtime are then read from it.
#define MAIN_PACK_PATH "./pack_mcu.zq"
#define MAIN_SD_PATH "./SD"
#define MAIN_MEM_LOG_PASSES 2000

// The stand-alone platform start-up: the package copied beside the program, its own window, "./SD".
static int _pc_platform_init(const char *package)
{
    int r = _vs_copy_hmi_file(package, MAIN_PACK_PATH);
    if (r != 0) {
        log_e("copy hmi file error : %d", r);
        return -1;
    }
    // Must follow the copy and precede the bring-up, which sizes the frame buffers from the
    // parameters read here.
    board_prepare(MAIN_PACK_PATH);
    if (board_init_standalone() != 0) {
        log_e("boot init error!");
        return -2;
    }
    if (qel_fs_mount(0, MAIN_SD_PATH) != 0) {
        log_e("mount file system path error!");
        return -3;
    }
    return 0;
}

static void _main_uart_send(const char *data, i32 len)
{
    // The precision limits output to len bytes, so data needs no terminator, but a zero byte ends
    // the text early.
    printf("%.*s", (int)len, data);
    // A reply without a newline could otherwise sit in the stdout buffer.
    fflush(stdout);
}

int standalone_start(const char *package)
{
    int r = _pc_platform_init(package);
    // Codes -1 to -3 survive only in the log; the caller sees -1.
    if (r != 0) {
        log_e("_pc_platform_init error: %d", r);
        return -1;
    }
    qel_bmp_decode_register();
    png_decode_register();
    qel_jpg_decode_register();
    hmi_disp_init(0);
    r = hmi_init(MAIN_PACK_PATH);
    if (r != 0) {
        log_e("hmi_init error %d", r);
        return -1;
    }
    hmi_uart_set_send_cb(_main_uart_send);
    // LVGL's rotation follows the orientation and draws straight into the panel.
    hmi_start(0);
    return 0;
}

void standalone_step(u32 pass)
{
    hmi_task_handler();
    // At 1 ms or more per pass, the first line comes at pass 2000, after at least two seconds.
    if (pass % MAIN_MEM_LOG_PASSES == 0) {
        log_d("Memory size : %d (%d)", (int)qel_mem_get_remain_size(), (int)qel_mem_get_block_count());
    }
}
