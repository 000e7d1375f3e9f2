// The exported interface: start-up, refresh thread, restart and tear-down.
#define LOG_TAG "dll_main"

#include "board/pc/dll_api/dll_main.h"

#include <qrcodegen.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "board/pc/applications/crash_dump.h"
#include "board/pc/applications/vs_copy_file.h"
#include "board/pc/board.h"
#include "components/utilities/mem/qel_mem.h"
#include "components/utilities/pic_decode/bmp/qel_bmp_decode.h"
#include "components/utilities/pic_decode/jpg/qel_jpg_decode.h"
#include "components/utilities/pic_decode/png/png_decode.h"
#include "components/utilities/qel_fs.h"
#include "hmi/c_parser/c_parser.h"
#include "hmi/core/hmi_core.h"
#include "hmi/core/hmi_system_config.h"
#include "hmi/core/hmi_uart.h"
#include "hmi/port/hmi_audio.h"
#include "hmi/port/hmi_os.h"
#include "hmi/port/hmi_video.h"
#include "hmi/port/pc/pc_drv_os.h"
#include "hmi/port/player/hmi_player.h"
#include "log/dll_debug_log.h"
#include "log/elog.h"

#define DLL_EXPORT extern "C" __attribute__((visibility("default")))

/** Every buffer that holds the root with a suffix fits the longest root with the longest suffix. */
#define DLL_PATH_MAX (DLL_ROOT_MAX + 32)

#define DLL_IDLE_SLEEP_MS 100u

static const char s_pack_suffix[] = "/Debug/pack.zq";
static const char s_pack_sim_suffix[] = "/Debug/pack_sim.zq";
static const char s_sd_suffix[] = "/SD";

// The library's state. The lifecycle mutex serialises init, destroy, display start and the restart; the
// "up" flags say which of the board, the display and the runtime need tearing down, so that a failed
// start-up leaves nothing behind and the next init or destroy finds a clean state. The record lives for
// the process (never destroyed): the refresh thread may still run while static objects are destroyed.
typedef struct dll_state {
    std::mutex lifecycle;
    std::atomic<bool> initialised{false};
    bool board_up = false;
    bool disp_up = false;
    bool runtime_up = false;
    char root[DLL_ROOT_MAX + 1] = "";

    std::once_flag log_once;
    std::thread refresh;
    std::atomic<bool> thread_created{false};
    std::atomic<bool> refresh_on{false};
    std::atomic<bool> restart_requested{false};
    // Wakes the refresh thread's sleep early: at the library's unload, when the refresh is switched on or a
    // restart is asked for.
    std::mutex wake_mx;
    std::condition_variable wake_cv;
    bool woken = false;
    bool quit = false;
} dll_state_t;

alignas(dll_state_t) static unsigned char s_dll_storage[sizeof(dll_state_t)];
static dll_state_t &s_dll = *new (s_dll_storage) dll_state_t();

static void _dll_task_refresh(void);

// Sleep up to ms; returns early when the library is unloaded or the refresh is switched on.
static void _dll_sleep(u32 ms)
{
    std::unique_lock<std::mutex> lk(s_dll.wake_mx);
    s_dll.wake_cv.wait_for(lk, std::chrono::milliseconds(ms), [] { return s_dll.quit || s_dll.woken; });
    s_dll.woken = false;
}

static void _dll_wake(void)
{
    std::lock_guard<std::mutex> lk(s_dll.wake_mx);
    s_dll.woken = true;
    s_dll.wake_cv.notify_all();
}

static bool _dll_quitting(void)
{
    std::lock_guard<std::mutex> lk(s_dll.wake_mx);
    return s_dll.quit;
}

static int _dll_thread_create(void)
{
    try {
        s_dll.refresh = std::thread(_dll_task_refresh);
    } catch (...) {
        return -1;
    }
    return 0;
}

// root + suffix into out (DLL_PATH_MAX bytes); the root is at most DLL_ROOT_MAX characters.
static void _dll_path(char *out, const char *root, const char *suffix)
{
    snprintf(out, DLL_PATH_MAX, "%s%s", root, suffix);
}

// The platform start-up: the working copy of the package, the board parameters read from it, the board
// devices and the storage. The board counts as up from its bring-up on, even a failed one: the devices
// made before the failing step are released with it.
static int _pc_platform_init(const char *root, int hwnd)
{
    if (root == nullptr) {
        log_e("no root path!");
        return -10;
    }
    if (strlen(root) > DLL_ROOT_MAX) {
        log_e("root path len > %d!!", DLL_ROOT_MAX);
        return -10;
    }
    char src[DLL_PATH_MAX], dst[DLL_PATH_MAX], sd[DLL_PATH_MAX];
    _dll_path(src, root, s_pack_suffix);
    _dll_path(dst, root, s_pack_sim_suffix);
    _dll_path(sd, root, s_sd_suffix);
    int r = _vs_copy_hmi_file(src, dst);
    if (r < 0) {
        log_e("copy hmi file error : %d", r);
        return -1;
    }
    board_prepare(dst);
    s_dll.board_up = true;
    r = board_init(hwnd);
    if (r != 0) {
        log_e("boot init error! : %d", r);
        return -2;
    }
    if (qel_fs_mount(0, sd) != 0) {
        log_e("mount file system path error!");
        return -3;
    }
    return 0;
}

// Tear down whatever is up. The board devices go only when full. Playback is stopped before the global
// lock is taken: the player's task takes that lock to report the end of a play.
static int _dll_main_deinit(bool full)
{
    const bool board = full && s_dll.board_up;
    if (!s_dll.initialised.load() && !s_dll.disp_up && !s_dll.runtime_up && !board) {
        return 0;
    }
    s_dll.initialised.store(false);
    s_dll.refresh_on.store(false);
    c_parser_abort();
    hmi_audio_stop(nullptr);
    hmi_video_stop(nullptr);
    // What the board and the runtime free below must no longer be in the players' hands.
    hmi_player_wait_idle();
    hmi_os_thread_lock();
    // The page records refer to the page's objects: they are released before the objects are deleted.
    if (s_dll.runtime_up) {
        hmi_stop();
        c_compile_deinit();
    }
    if (s_dll.disp_up) {
        hmi_disp_deinit();
        s_dll.disp_up = false;
    }
    if (s_dll.runtime_up) {
        hmi_deinit();
        s_dll.runtime_up = false;
    }
    if (board) {
        board_deinit();
        s_dll.board_up = false;
    }
    hmi_os_thread_unlock();
    return 1;
}

// The start-up from the platform to the runtime, under the global lock: the serial task and the player's end callback
// wait until the runtime is complete.
static int _dll_main_init_locked(const char *root, int hwnd, bool full)
{
    if (full) {
        const int r = _pc_platform_init(root, hwnd);
        if (r != 0) {
            log_e("_pc_platform_init error: %d", r);
            return -1;
        }
    }
    // A repeated registration is refused by the registry; the first one stays.
    qel_bmp_decode_register();
    png_decode_register();
    qel_jpg_decode_register();
    // The display counts as up from its set-up on, even a failed one: the tear-down releases its ports.
    s_dll.disp_up = true;
    const int d = hmi_disp_init(1);
    if (d != 0) {
        log_e("hmi_disp_init error %d", d);
        return -1;
    }
    char pack[DLL_PATH_MAX];
    _dll_path(pack, s_dll.root, s_pack_sim_suffix);
    const int r = hmi_init(pack);
    if (r != 0) {
        log_e("hmi_init error %d", r);
        return -2;
    }
    s_dll.runtime_up = true;
    c_compile_cache_reset();
    s_dll.initialised.store(true);
    return 0;
}

// The start-up; the caller holds the lifecycle mutex.
static int _dll_main_init(const char *root, int hwnd)
{
    crash_dump_init(nullptr);
    if (root != nullptr && strlen(root) <= DLL_ROOT_MAX) {
        snprintf(s_dll.root, sizeof(s_dll.root), "%s", root);
    }
    if (!s_dll.thread_created.load()) {
        std::call_once(s_dll.log_once, board_log_init);
        if (_dll_thread_create() != 0) {
            log_e("hmi_os_task_create failed");
            return -1;
        }
        s_dll.refresh_on.store(false);
        s_dll.thread_created.store(true);
    }
    s_dll.restart_requested.store(false);
    const bool full = root != nullptr || hwnd != 0;
    _dll_main_deinit(full);
    // The global lock exists once the operating-system binding is set up.
    pc_drv_os_init();
    hmi_os_thread_lock();
    const int r = _dll_main_init_locked(root, hwnd, full);
    if (r != 0) {
        _dll_main_deinit(full);
    }
    hmi_os_thread_unlock();
    return r;
}

// The display start; the caller holds the lifecycle mutex.
static void _dll_page_dis_start(void)
{
    if (!s_dll.initialised.load()) {
        return;
    }
    hmi_os_thread_lock();
    hmi_start(1);
    hmi_os_thread_unlock();
    s_dll.refresh_on.store(true);
    _dll_wake();
}

// The restart that the "reset" command asks for: the runtime and the display anew, on the working copy.
static void _dll_restart(void)
{
    std::lock_guard<std::mutex> lk(s_dll.lifecycle);
    const int r = _dll_main_init(nullptr, 0);
    if (r != 0) {
        log_e("restart: init error %d, display not started", r);
        return;
    }
    _dll_page_dis_start();
    log_i("restart done");
}

// One LVGL step, only while the library is initialised and the refresh is on, both decided under the
// global lock: the tear-down holds it, so a refresh switched on during a tear-down never steps a torn-down
// display, and once a stop is followed by the lock no further step begins.
static u32 _dll_step(void)
{
    u32 t = HMI_TASK_MAX_SLEEP_MS;
    if (hmi_os_thread_lock() != 0) {
        return t;
    }
    if (s_dll.initialised.load() && s_dll.refresh_on.load()) {
        t = hmi_task_handler();
    }
    hmi_os_thread_unlock();
    return t < HMI_TASK_MAX_SLEEP_MS ? t : HMI_TASK_MAX_SLEEP_MS;
}

static void _dll_task_refresh(void)
{
    while (!_dll_quitting()) {
        if (!s_dll.refresh_on.load()) {
            _dll_sleep(DLL_IDLE_SLEEP_MS);
            continue;
        }
        if (s_dll.restart_requested.exchange(false)) {
            _dll_restart();
            continue;
        }
        _dll_sleep(_dll_step());
    }
}

// The refresh thread ends with the library, before the static state it uses goes.
__attribute__((destructor)) static void _dll_unload(void)
{
    {
        std::lock_guard<std::mutex> lk(s_dll.wake_mx);
        s_dll.quit = true;
        s_dll.wake_cv.notify_all();
    }
    if (s_dll.refresh.joinable()) {
        s_dll.refresh.join();
    }
}

void dll_main_request_restart(void)
{
    s_dll.restart_requested.store(true);
    _dll_wake();
}

DLL_EXPORT int dll_main_init(const char *root, int hwnd)
{
    std::lock_guard<std::mutex> lk(s_dll.lifecycle);
    return _dll_main_init(root, hwnd);
}

DLL_EXPORT int dll_main_destroy(void)
{
    std::lock_guard<std::mutex> lk(s_dll.lifecycle);
    return _dll_main_deinit(true);
}

DLL_EXPORT int dll_page_dis_start(int unused)
{
    (void)unused;
    std::lock_guard<std::mutex> lk(s_dll.lifecycle);
    _dll_page_dis_start();
    return 0;
}

DLL_EXPORT void dll_start_ref(void)
{
    if (s_dll.initialised.load()) {
        s_dll.refresh_on.store(true);
        _dll_wake();
    }
}

DLL_EXPORT void dll_stop_ref(void)
{
    hmi_audio_stop(nullptr);
    hmi_video_stop(nullptr);
    s_dll.refresh_on.store(false);
}

DLL_EXPORT uint32_t dll_get_mem_remain_size(void)
{
    return qel_mem_get_remain_size();
}

DLL_EXPORT int dll_get_code(void)
{
    return hmi_system_config_get_code();
}

DLL_EXPORT void dll_uart_recv(const uint8_t *data, uint32_t len)
{
    if (data == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < len; i++) {
        hmi_uart_recv(data[i]);
    }
}

DLL_EXPORT void dll_uart_send_register(dll_uart_send_t send)
{
    hmi_uart_set_send_cb(send);
}

DLL_EXPORT void dll_uart2_send_register(dll_uart2_send_t send)
{
    hmi_uart2_set_send_cb(send);
}

DLL_EXPORT void dll_uart2_recv(void) {}

DLL_EXPORT void dll_msg_download(void) {}

DLL_EXPORT void dll_msg_recive_cb_register(void) {}

DLL_EXPORT void dll_debug_log_out_register(dll_log_out_t *sink)
{
    if (sink != nullptr) {
        dll_debug_log_out_set(*sink);
    }
}

DLL_EXPORT bool dll_qrcodegen_encodeBinary(uint8_t dataAndTemp[], size_t dataLen, uint8_t qrcode[], int ecl,
                                           int minVersion, int maxVersion, int mask, bool boostEcl)
{
    return qrcodegen_encodeBinary(dataAndTemp, dataLen, qrcode, (enum qrcodegen_Ecc)ecl, minVersion, maxVersion,
                                  (enum qrcodegen_Mask)mask, boostEcl);
}

DLL_EXPORT int dll_qrcodegen_getSize(const uint8_t qrcode[])
{
    return qrcodegen_getSize(qrcode);
}

DLL_EXPORT bool dll_qrcodegen_getModule(const uint8_t qrcode[], int x, int y)
{
    return qrcodegen_getModule(qrcode, x, y);
}
