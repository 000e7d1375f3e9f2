// The library as a host sees it: loaded with dlopen, every export looked up by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "board/pc/dll_api/dll_main.h"

namespace dll {

struct api {
    decltype(&::dll_main_init) main_init;
    decltype(&::dll_main_destroy) main_destroy;
    decltype(&::dll_page_dis_start) page_dis_start;
    decltype(&::dll_start_ref) start_ref;
    decltype(&::dll_stop_ref) stop_ref;
    decltype(&::dll_get_mem_remain_size) get_mem_remain_size;
    decltype(&::dll_get_code) get_code;
    decltype(&::dll_c_compile) c_compile;
    decltype(&::dll_uart_recv) uart_recv;
    decltype(&::dll_uart_send_register) uart_send_register;
    decltype(&::dll_uart2_send_register) uart2_send_register;
    decltype(&::dll_uart2_recv) uart2_recv;
    decltype(&::dll_msg_download) msg_download;
    decltype(&::dll_msg_recive_cb_register) msg_recive_cb_register;
    decltype(&::dll_debug_log_out_register) debug_log_out_register;
    decltype(&::dll_qrcodegen_encodeBinary) qrcodegen_encodeBinary;
    decltype(&::dll_qrcodegen_getSize) qrcodegen_getSize;
    decltype(&::dll_qrcodegen_getModule) qrcodegen_getModule;
};

/** The names the library must export, and nothing else. */
extern const std::vector<std::string> export_names;

/** The library of this process, loaded on first use (the test fails when it cannot be). */
const api &lib();
/** The handle dlopen gave. */
void *handle();

/** Log lines the library wrote to the sink that capture() registers. */
class log_sink {
  public:
    /** Register the sink with the library. */
    static void capture();
    /** Everything received since the last clear. */
    static std::string text();
    static void clear();
};

/** A root folder with the package at Debug/pack.zq and the storage folder SD, removed on destruction. */
class root_dir {
  public:
    /** A folder below the system's temporary folder; `pad` makes the path that long when it is longer. */
    explicit root_dir(const std::vector<uint8_t> &package, size_t pad = 0);
    ~root_dir();
    root_dir(const root_dir &) = delete;
    root_dir &operator=(const root_dir &) = delete;
    const std::string &path() const;
    /** Size of a file below the root, -1 when it does not exist. */
    long file_size(const std::string &rel) const;

  private:
    std::string base_;
    std::string path_;
};

/** A valid package: one page, 320 x 240 unless told otherwise. */
std::vector<uint8_t> demo_package(uint16_t w = 320, uint16_t h = 240);

/** Open file descriptors and threads of the process. */
size_t open_fds();
size_t thread_count();
/** The thread count once it equals `expected`, or the last reading after a few seconds. */
size_t thread_count_awaiting(size_t expected);

} // namespace dll
