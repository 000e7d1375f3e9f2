/*
 * Loads the library under test at run time and gives the tests typed access to it, along with the
 * log capture, scratch roots and resource counts they check. The first call to lib() opens the
 * library and resolves the exports into one table, which later calls reuse. Log lines arrive
 * through a registered callback and collect in a mutex-guarded string until cleared. Descriptor
 * and thread counts are meant to be compared between two readings, not taken as absolute figures.
 */
#include "dll/dll_lib.h"

#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "support/pkg_writer.h"
#include "support/thread_count.h"

namespace dll {

// Kept in step by hand with the bind calls in load(): a new export needs an entry in both.
const std::vector<std::string> export_names = {
    "dll_main_init",
    "dll_main_destroy",
    "dll_page_dis_start",
    "dll_start_ref",
    "dll_stop_ref",
    "dll_get_mem_remain_size",
    "dll_get_code",
    "dll_c_compile",
    "dll_uart_recv",
    "dll_uart_send_register",
    "dll_uart2_send_register",
    "dll_uart2_recv",
    "dll_msg_download",
    "dll_msg_recive_cb_register",
    "dll_debug_log_out_register",
    "dll_qrcodegen_encodeBinary",
    "dll_qrcodegen_getSize",
    "dll_qrcodegen_getModule",
};

static void *s_handle = nullptr;

template <typename T> static void bind(T &fn, const char *name)
{
    // The function type comes from the field passed in, so a wrong name paired with a field of
    // another type is not noticed here.
    fn = reinterpret_cast<T>(dlsym(s_handle, name));
    if (fn == nullptr) {
        ADD_FAILURE() << "missing export " << name;
        // ADD_FAILURE only records the failure and goes on; aborting keeps a test from calling
        // through a null pointer.
        std::abort();
    }
}

static api load()
{
    // Headless: the board devices run on SDL's dummy drivers unless the caller chose others.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    s_handle = dlopen(HMISIM_LIB_PATH, RTLD_LAZY | RTLD_LOCAL);
    if (s_handle == nullptr) {
        ADD_FAILURE() << dlerror();
        std::abort();
    }
    api a{};
    bind(a.main_init, "dll_main_init");
    bind(a.main_destroy, "dll_main_destroy");
    bind(a.page_dis_start, "dll_page_dis_start");
    bind(a.start_ref, "dll_start_ref");
    bind(a.stop_ref, "dll_stop_ref");
    bind(a.get_mem_remain_size, "dll_get_mem_remain_size");
    bind(a.get_code, "dll_get_code");
    bind(a.c_compile, "dll_c_compile");
    bind(a.uart_recv, "dll_uart_recv");
    bind(a.uart_send_register, "dll_uart_send_register");
    bind(a.uart2_send_register, "dll_uart2_send_register");
    bind(a.uart2_recv, "dll_uart2_recv");
    bind(a.msg_download, "dll_msg_download");
    bind(a.msg_recive_cb_register, "dll_msg_recive_cb_register");
    bind(a.debug_log_out_register, "dll_debug_log_out_register");
    bind(a.qrcodegen_encodeBinary, "dll_qrcodegen_encodeBinary");
    bind(a.qrcodegen_getSize, "dll_qrcodegen_getSize");
    bind(a.qrcodegen_getModule, "dll_qrcodegen_getModule");
    return a;
}

const api &lib()
{
    // A function-local static is initialised once even when threads race here, so load() runs a
    // single time.
    static const api a = load();
    return a;
}

void *handle()
{
    // Forces the load first; s_handle is null until then.
    lib();
    return s_handle;
}

static std::mutex s_log_mx;
static std::string s_log;

static void sink(const char *line, int len)
{
    std::lock_guard<std::mutex> lk(s_log_mx);
    s_log.append(line, (size_t)len);
    s_log.push_back('\n');
}

void log_sink::capture()
{
    // A local is enough: the library reads the variable during registration and does not go back
    // to it.
    dll_log_out_t fn = sink;
    lib().debug_log_out_register(&fn);
}

std::string log_sink::text()
{
    std::lock_guard<std::mutex> lk(s_log_mx);
    return s_log;
}

void log_sink::clear()
{
    std::lock_guard<std::mutex> lk(s_log_mx);
    s_log.clear();
}

root_dir::root_dir(const std::vector<uint8_t> &package, size_t pad)
{
    char tmpl[] = "/tmp/hmisim-dll-XXXXXX";
    base_ = mkdtemp(tmpl);
    path_ = base_;
    // Pad with nested folders of at most 200 characters each, so that every name stays a valid one.
    while (path_.size() < pad) {
        // One character goes to the slash. With pad 1024 and a 22-character base, four rounds of
        // 201 reach 826, then 197 letters and a slash give 1024.
        const size_t n = std::min<size_t>(200, pad - path_.size() - 1);
        path_ += "/" + std::string(n == 0 ? 1 : n, 'd');
    }
    std::filesystem::create_directories(path_ + "/Debug");
    std::filesystem::create_directories(path_ + "/SD");
    if (!pkgw::write_file(path_ + "/Debug/pack.zq", package)) {
        ADD_FAILURE() << "cannot write the package below " << base_;
    }
}

root_dir::~root_dir()
{
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
}

const std::string &root_dir::path() const
{
    return path_;
}

long root_dir::file_size(const std::string &rel) const
{
    struct stat st;
    return stat((path_ + "/" + rel).c_str(), &st) == 0 ? (long)st.st_size : -1;
}

std::vector<uint8_t> demo_package(uint16_t w, uint16_t h)
{
    pkgw::package p = pkgw::minimal();
    p.width = w;
    p.height = h;
    return p.build();
}

static size_t count_entries(const char *path)
{
    size_t n = 0;
    DIR *d = opendir(path);
    if (d == nullptr) {
        return 0;
    }
    while (dirent *e = readdir(d)) {
        if (e->d_name[0] != '.') {
            n++;
        }
    }
    closedir(d);
    return n;
}

size_t open_fds()
{
    // The count includes the descriptor opendir holds while listing, the same in every reading.
    return count_entries("/proc/self/fd");
}

size_t thread_count()
{
    return settled_thread_count();
}

size_t thread_count_awaiting(size_t expected)
{
    // The leading :: picks the global helper; without it the function would call itself.
    return ::thread_count_awaiting(expected);
}

} // namespace dll
