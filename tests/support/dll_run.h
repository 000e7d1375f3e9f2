/**
 * @file dll_run.h
 * Test support: the library started through its exports on a root, as a host starts it, with the serial
 * replies caught by uart_capture and the recording device stand-ins installed; and taken down again.
 *
 *   ASSERT_TRUE(dll_run::up(root));   // page 0 shown and announced
 *   ...
 *   dll_run::down();
 */
#pragma once

#include <string>

#include "board/pc/dll_api/dll_main.h"
#include "support/fake_devs.h"
#include "support/uart_capture.h"

namespace dll_run {

/** Captures registered, the library initialised on root, the fakes installed, the display started; true
 *  once page 0's notice came (the capture is then cleared). */
inline bool up(const std::string &root)
{
    uart_capture::clear();
    dll_uart_send_register(uart_capture::ch1);
    dll_uart2_send_register(uart_capture::ch2);
    if (dll_main_init(root.c_str(), 0) != 0) {
        return false;
    }
    fake_devs::install();
    if (dll_page_dis_start(0) != 0 || !uart_capture::wait_for("-pid:0\r\n", 2)) {
        return false;
    }
    uart_capture::clear();
    return true;
}

/** The fakes removed, the library destroyed, the captures unregistered. */
inline void down()
{
    fake_devs::uninstall();
    dll_main_destroy();
    dll_uart_send_register(nullptr);
    dll_uart2_send_register(nullptr);
}

} // namespace dll_run
