// The media-player service: requests from any thread, one task that plays.
#define LOG_TAG "hmi_player"

#include "hmi/port/player/hmi_player.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "board/board_dev.h"
#include "components/utilities/aplayer/qel_aplayer.h"
#include "components/utilities/vplayer/qel_vplayer.h"
#include "hmi/core/hmi_system_config.h"
#include "hmi/port/hmi_mem.h"
#include "hmi/port/hmi_os.h"
#include "hmi/port/player/hmi_player_port_flash.h"
#include "log/elog.h"
#include "soc/pc/driver/src/drv_pc_video.h"

#define PLAYER_STACK 5120
#define PLAYER_PRIO 0
#define PLAYER_POLL_MS 3
#define PLAYER_AUDIO_DIR "/QEL_HMI/AUDIO/"
#define PLAYER_VIDEO_DIR "/QEL_HMI/VIDEO/"
#define PLAYER_DIR_LEN 15
#define PLAYER_HEAD_READ 12
#define PLAYER_HEAD_DIR 5

#define PLAYER_STATE_STOP 0
#define PLAYER_STATE_PLAY 1
#define PLAYER_STATE_PAUSE 2

// Source lines the log reports for each of the service's lines.
enum {
    LINE_AUDIO_ERR_PATH = 209,
    LINE_AUDIO_ERR_ID = 211,
    LINE_VIDEO_DIR = 294,
    LINE_VIDEO_ERR_PATH = 305,
    LINE_VIDEO_ERR_ID = 307,
    LINE_AUDIO_END = 553,
    LINE_VIDEO_END = 630,
    LINE_FILE_PATH = 655,
    LINE_FILE_ID = 657,
};

#define player_log(level, func, line, ...) elog_output(level, LOG_TAG, __FILE__, func, line, __VA_ARGS__)

// A source the service holds: an owned copy of a file name (kind 0) or a resource id (kind 1).
typedef struct {
    u8 kind;
    char *name;
    u16 id;
} player_src_t;

static struct {
    // The type of the command being executed and of the file that plays (the task writes it).
    std::atomic<i32> type;
    i32 req_type;
    std::atomic<i32> state;
    std::atomic<i32> loop;
    player_src_t req; // under the mutex
    u32 req_gen;      // under the mutex: counts the requests recorded and withdrawn
    player_src_t cur; // under the mutex
    hmi_os_task_t task;
    hmi_os_queue_t queue;
    hmi_os_mutex_t mutex;
    i16 x, y;
    u16 w, h;
    hmi_media_end_cb_t end_cb; // under the mutex, with end_arg and end_type
    void *end_arg;
    i32 end_type;
    std::atomic<hmi_player_err_cb_t> err_hook;
    // Published by the task after each start, step, seek and stop.
    std::atomic<u32> total_time;
    std::atomic<u32> cur_time;
    // Task only: a started file waits for its seek; a resume swallows the next seek.
    bool start_seek_pending;
    bool swallow_next_seek;
    // Stops posted and stops the task has executed with every player released.
    std::atomic<u32> stops_posted;
    std::atomic<u32> stops_lost; // posts the full queue refused
    std::atomic<u32> stops_done;
    u32 stops_seen; // task only
    // Moves on whenever one of the two counts above does; waited on by hmi_player_wait_idle. (Atomics only:
    // the task outlives the static objects at exit.)
    std::atomic<u32> idle_epoch;
    std::atomic<std::thread::id> task_thread;
} s_player;

static struct {
    std::mutex mx;
    std::atomic<bool> done{false};
} s_player_init;

static void _hmi_task_player(void *arg);

static void _player_idle_moved(void)
{
    s_player.idle_epoch.fetch_add(1);
    s_player.idle_epoch.notify_all();
}

// ---- request records

static void _player_lock(void)
{
    hmi_os_mutex_lock(s_player.mutex);
}

static void _player_unlock(void)
{
    hmi_os_mutex_unlock(s_player.mutex);
}

struct player_guard {
    player_guard()
    {
        _player_lock();
    }
    ~player_guard()
    {
        _player_unlock();
    }
    player_guard(const player_guard &) = delete;
    player_guard &operator=(const player_guard &) = delete;
};

static u16 _src_id(const hmi_media_src_t *src)
{
    return src == nullptr ? 0 : (u16)((u8)src[2] | (u8)src[3] << 8);
}

static void _src_free(player_src_t *s)
{
    if (s->kind == 0 && s->name != nullptr) {
        hmi_free(s->name, __FILE__, __LINE__);
    }
    *s = player_src_t{1, nullptr, 0};
}

static char *_str_dup(const char *text)
{
    const size_t n = strlen(text);
    char *copy = (char *)hmi_malloc((u32)n + 1);
    if (copy != nullptr) {
        std::memcpy(copy, text, n + 1);
    }
    return copy;
}

// Replace *dst by a copy of a media source; the new copy is made first. No memory: *dst becomes
// resource id 0 and the result is -1.
static int _src_set(player_src_t *dst, const hmi_media_src_t *src)
{
    player_src_t n{1, nullptr, 0};
    if (hmi_media_src_is_id(src)) {
        n.id = _src_id(src);
    } else {
        n.kind = 0;
        n.name = _str_dup(src);
    }
    _src_free(dst);
    if (n.kind == 0 && n.name == nullptr) {
        return -1;
    }
    *dst = n;
    return 0;
}

// Copy a held source (the task's copies of the request).
static int _src_copy(player_src_t *dst, const player_src_t *src)
{
    player_src_t n = *src;
    if (src->kind == 0 && src->name != nullptr) {
        n.name = _str_dup(src->name);
    }
    _src_free(dst);
    if (n.kind == 0 && src->name != nullptr && n.name == nullptr) {
        return -1;
    }
    *dst = n;
    return 0;
}

static bool _src_equal(const player_src_t *held, const hmi_media_src_t *src)
{
    const u8 kind = (u8)hmi_media_src_is_id(src);
    if (kind != held->kind) {
        return false;
    }
    if (kind == 1) {
        return _src_id(src) == held->id;
    }
    return held->name != nullptr && strcmp(held->name, src) == 0;
}

// Under the mutex.
static bool _player_req_match(int type, const hmi_media_src_t *src)
{
    return (u8)type == s_player.req_type && _src_equal(&s_player.req, src);
}

static bool _player_cur_match(int type, const hmi_media_src_t *src)
{
    return (u8)type == s_player.req_type && s_player.state.load() != PLAYER_STATE_STOP &&
           _src_equal(&s_player.cur, src);
}

// Under the mutex: record a play request.
static int _player_play(int type, const hmi_media_src_t *src)
{
    const int r = _src_set(&s_player.req, src);
    if (r != 0) {
        return -1;
    }
    s_player.req_type = type;
    s_player.req_gen++;
    s_player.end_cb = nullptr;
    s_player.end_arg = nullptr;
    s_player.end_type = s_player.type.load();
    return 0;
}

// No source, or one that `match` accepts under the mutex (never before the start).
static bool _player_src_passes(int type, const hmi_media_src_t *src, bool (*match)(int, const hmi_media_src_t *))
{
    if (src == nullptr) {
        return true;
    }
    if (!s_player_init.done.load()) {
        return false;
    }
    player_guard g;
    return match(type, src);
}

static int _player_cmd_send(int type, int cmd, uintptr_t arg)
{
    const hmi_player_cmd_t c = {type, cmd, arg};
    return hmi_os_queue_send(s_player.queue, &c, HMI_OS_WAIT_FOREVER);
}

static int _player_cmd_send_front(int type, int cmd, uintptr_t arg)
{
    const hmi_player_cmd_t c = {type, cmd, arg};
    return hmi_os_queue_send_front(s_player.queue, &c, HMI_OS_WAIT_FOREVER);
}

static int _player_cmd_recv(hmi_player_cmd_t *c, int timeout_ms)
{
    return hmi_os_queue_recv(s_player.queue, c, timeout_ms) == HMI_OS_QUEUE_OK ? 0 : -1;
}

// ---- requests

int hmi_player_init(void)
{
    std::lock_guard<std::mutex> once(s_player_init.mx);
    if (s_player_init.done.load()) {
        return 0;
    }
    s_player.err_hook.store(nullptr);
    s_player.cur = player_src_t{1, nullptr, 0};
    s_player.req = player_src_t{1, nullptr, 0};
    s_player.mutex = hmi_os_mutex_create();
    if (s_player.mutex == nullptr) {
        return -1;
    }
    s_player.queue = hmi_os_queue_create(HMI_PLAYER_QUEUE_LEN, sizeof(hmi_player_cmd_t));
    int r = 0;
    if (s_player.queue == nullptr) {
        r = -2;
    } else if (hmi_player_port_flash_register() != 0) {
        r = -3;
    } else {
        s_player.task = hmi_os_task_create(_hmi_task_player, &s_player, PLAYER_STACK, PLAYER_PRIO);
        if (s_player.task == nullptr) {
            r = -4;
        }
    }
    if (r != 0) {
        hmi_os_queue_delete(s_player.queue);
        s_player.queue = nullptr;
        hmi_os_mutex_delete(s_player.mutex);
        s_player.mutex = nullptr;
        return r;
    }
    // A stop request also ends the video player's retries of a busy sound output.
    qel_vplayer_set_stop_check(hmi_player_stop_pending);
    s_player_init.done.store(true);
    return 0;
}

void hmi_player_deinit(void)
{
    s_player.err_hook.store(nullptr);
    if (s_player_init.done.load()) {
        hmi_player_stop(HMI_PLAYER_AUDIO, nullptr);
        hmi_player_stop(HMI_PLAYER_VIDEO, nullptr);
    }
}

void hmi_player_wait_idle(void)
{
    if (!s_player_init.done.load() || std::this_thread::get_id() == s_player.task_thread.load()) {
        return;
    }
    const u32 target = s_player.stops_posted.load();
    for (;;) {
        const u32 epoch = s_player.idle_epoch.load();
        if ((i32)(s_player.stops_done.load() + s_player.stops_lost.load() - target) >= 0) {
            return;
        }
        s_player.idle_epoch.wait(epoch);
    }
}

bool hmi_player_stop_pending(void)
{
    return s_player.stops_posted.load() != s_player.stops_done.load() + s_player.stops_lost.load();
}

int hmi_player_play(int type, const hmi_media_src_t *src)
{
    if (!s_player_init.done.load()) {
        return -1;
    }
    if (src == nullptr) {
        return _player_cmd_send(type, HMI_PLAYER_CMD_RESUME, 0);
    }
    _player_lock();
    if (s_player.state.load() == PLAYER_STATE_PAUSE && s_player.type.load() == type && _player_req_match(type, src)) {
        _player_unlock();
        return _player_cmd_send(type, HMI_PLAYER_CMD_RESUME, 0);
    }
    const int r = _player_play(type, src);
    const u32 gen = s_player.req_gen;
    _player_unlock();
    if (r != 0) {
        return -1;
    }
    // The command names the request it was posted for: one that a later play or stop replaced is not started.
    return _player_cmd_send(type, HMI_PLAYER_CMD_PLAY, gen);
}

// Cut a frame's pacing wait of the board's video output short, so that the stop is taken at once.
static void _player_cut_waits(void)
{
    if (s_player.type.load() == HMI_PLAYER_VIDEO && s_player.state.load() != PLAYER_STATE_STOP) {
        drv_pc_video_cut(board_dev_get()->video);
    }
}

int hmi_player_stop(int type, const hmi_media_src_t *src)
{
    if (!s_player_init.done.load()) {
        return 0;
    }
    {
        player_guard g;
        if (src != nullptr && !(s_player.type.load() == type && _player_req_match(type, src))) {
            return 0;
        }
        _src_free(&s_player.req);
        s_player.req_gen++;
        // The caller may delete what the end callback refers to once its stop went ahead.
        s_player.end_cb = nullptr;
        s_player.end_arg = nullptr;
    }
    s_player.stops_posted.fetch_add(1);
    _player_cut_waits();
    const int r = _player_cmd_send(type, HMI_PLAYER_CMD_STOP, 0);
    if (r != 0) {
        s_player.stops_lost.fetch_add(1);
        _player_idle_moved();
    }
    return r;
}

int hmi_player_pause(int type, const hmi_media_src_t *src)
{
    if (!s_player_init.done.load()) {
        return 0;
    }
    if (src == nullptr) {
        return _player_cmd_send(type, HMI_PLAYER_CMD_PAUSE, 0);
    }
    bool go;
    {
        player_guard g;
        go = s_player.type.load() == type && _player_req_match(type, src);
    }
    return go ? _player_cmd_send(type, HMI_PLAYER_CMD_PAUSE, (uintptr_t)src) : 0;
}

int hmi_player_seek(int type, const hmi_media_src_t *src, u32 seconds)
{
    if (!s_player_init.done.load()) {
        return 0;
    }
    type = (u8)type;
    if (!_player_src_passes(type, src, _player_req_match)) {
        return 0;
    }
    return _player_cmd_send(type, HMI_PLAYER_CMD_SEEK, seconds);
}

void hmi_player_set_loop(int type, const hmi_media_src_t *src, u8 on)
{
    if (src == nullptr) {
        s_player.loop.store(on);
        return;
    }
    if (!s_player_init.done.load()) {
        return;
    }
    player_guard g;
    if (_player_req_match(type, src)) {
        s_player.loop.store(on);
    }
}

void hmi_player_set_end_cb(int type, hmi_media_end_cb_t cb, void *arg)
{
    if (!s_player_init.done.load()) {
        return;
    }
    player_guard g;
    s_player.end_cb = cb;
    s_player.end_arg = arg;
    s_player.end_type = type;
}

void hmi_player_set_err_cb(hmi_player_err_cb_t cb)
{
    s_player.err_hook.store(cb);
}

void hmi_player_set_volume(u8 volume)
{
    qel_aplayer_set_volume(volume > 100 ? 100 : volume);
}

u8 hmi_player_get_volume(void)
{
    return (u8)qel_aplayer_get_volume();
}

u8 hmi_player_get_loop(void)
{
    return (u8)s_player.loop.load();
}

u8 hmi_player_get_state(int type, const hmi_media_src_t *src)
{
    if (s_player.type.load() != type || !_player_src_passes(type, src, _player_req_match)) {
        return 0;
    }
    return (u8)s_player.state.load();
}

u32 hmi_player_get_total_time(int type, const hmi_media_src_t *src)
{
    return _player_src_passes(type, src, _player_req_match) ? s_player.total_time.load() : 0;
}

u32 hmi_player_get_cur_time(int type, const hmi_media_src_t *src)
{
    return _player_src_passes(type, src, _player_cur_match) ? s_player.cur_time.load() : 0;
}

void hmi_player_set_area(i16 x, i16 y, u16 w, u16 h)
{
    if (s_player_init.done.load()) {
        player_guard g;
        s_player.x = x;
        s_player.y = y;
        s_player.w = w;
        s_player.h = h;
    }
    qel_vplayer_set_area(x, y, w, h);
}

// ---- the task

static void _player_publish_times(void)
{
    const bool video = s_player.type.load() == HMI_PLAYER_VIDEO;
    s_player.total_time.store(video ? qel_vplayer_get_total_time() : qel_aplayer_get_total_time());
    s_player.cur_time.store(video ? qel_vplayer_get_cur_time() : qel_aplayer_get_cur_time());
}

// A path in a new block: the folder of the kind, then the name. Null without memory.
static char *_player_compose(const char *dir, const char *name)
{
    const size_t n = strlen(name);
    char *path = (char *)hmi_malloc((u32)(PLAYER_DIR_LEN + n + 1));
    if (path != nullptr) {
        std::memcpy(path, dir, PLAYER_DIR_LEN);
        std::memcpy(path + PLAYER_DIR_LEN, name, n + 1);
    }
    return path;
}

// For a file name, the composed path in *path (0, or -2 without memory); for an id, nothing.
static int _player_make_path(const player_src_t *src, const char *dir, char **path)
{
    *path = nullptr;
    if (src->kind != 0) {
        return 0;
    }
    *path = _player_compose(dir, src->name != nullptr ? src->name : "");
    return *path != nullptr ? 0 : -2;
}

static void _player_free_path(char *path)
{
    if (path != nullptr) {
        hmi_free(path, __FILE__, __LINE__);
    }
}

// The port's path argument for a held source: the composed path, or the id.
static const char *_player_port_path(const player_src_t *src, const char *path)
{
    return src->kind == 0 ? path : aplayer_port_id_path(src->id);
}

static int _audio_play(const player_src_t *src)
{
    if (s_player.type.load() != HMI_PLAYER_AUDIO) {
        return -1;
    }
    char *path = nullptr;
    if (_player_make_path(src, PLAYER_AUDIO_DIR, &path) != 0) {
        return -2;
    }
    const int r = qel_aplayer_start(src->kind, _player_port_path(src, path));
    if (r != 0) {
        if (src->kind == 0) {
            player_log(ELOG_LVL_INFO, "_audio_play", LINE_AUDIO_ERR_PATH, "aplayer error path :(%s): %d", path, r);
        } else {
            player_log(ELOG_LVL_INFO, "_audio_play", LINE_AUDIO_ERR_ID, "aplayer error id :(%d): %d", (int)src->id, r);
        }
        qel_aplayer_stop();
        s_player.state.store(PLAYER_STATE_STOP);
        const hmi_player_err_cb_t hook = s_player.err_hook.load();
        if (hook != nullptr) {
            hook();
        }
    }
    _player_free_path(path);
    return r;
}

// 0 when the video's head was made for the screen's direction; -1 cannot open, -2 short head, -3 other.
static int _video_check_dir(const player_src_t *src, const char *path)
{
    void *h = aplayer_port_open(src->kind, _player_port_path(src, path), APLAYER_PORT_MODE_VIDEO);
    if (h == nullptr) {
        return -1;
    }
    u8 head[PLAYER_HEAD_READ] = {};
    int r = 0;
    if (aplayer_port_seek(h, 0) != 0 || aplayer_port_read(h, head, PLAYER_HEAD_READ) < PLAYER_HEAD_READ) {
        r = -2;
    } else if (head[PLAYER_HEAD_DIR] != hmi_system_config_get_dir()) {
        r = -3;
    }
    aplayer_port_close(h);
    return r;
}

static int _video_play(const player_src_t *src)
{
    if (s_player.type.load() != HMI_PLAYER_VIDEO) {
        return -1;
    }
    char *path = nullptr;
    if (_player_make_path(src, PLAYER_VIDEO_DIR, &path) != 0) {
        return -2;
    }
    int r = 0;
    if (_video_check_dir(src, path) != 0) {
        player_log(ELOG_LVL_INFO, "_video_play", LINE_VIDEO_DIR, "video dir not supported");
        r = -5;
    } else {
        i16 x, y;
        u16 w, h;
        {
            player_guard g;
            x = s_player.x;
            y = s_player.y;
            w = s_player.w;
            h = s_player.h;
        }
        r = qel_vplayer_start(src->kind, x, y, w, h, _player_port_path(src, path));
        if (r != 0) {
            if (src->kind == 0) {
                player_log(ELOG_LVL_INFO, "_video_play", LINE_VIDEO_ERR_PATH, "vplayer error path :(%s): %d", path, r);
            } else {
                player_log(ELOG_LVL_INFO, "_video_play", LINE_VIDEO_ERR_ID, "vplayer error id :(%d): %d",
                           (int)src->id, r);
            }
            qel_vplayer_stop();
            s_player.state.store(PLAYER_STATE_STOP);
        }
    }
    _player_free_path(path);
    return r;
}

static void _player_stop_all(void)
{
    qel_aplayer_stop();
    qel_vplayer_stop();
}

// The request's source, copied under the mutex: 0, 1 when the request is no longer the one of `gen`, -1
// without memory.
static int _player_take_request(player_src_t *out, u32 gen)
{
    player_guard g;
    if (gen != s_player.req_gen) {
        return 1;
    }
    return _src_copy(out, &s_player.req);
}

// Start the recorded request; 1 started, 2 failed or withdrawn, -1 no memory for the copies.
static int _player_start(int type, u32 gen)
{
    player_src_t src{1, nullptr, 0};
    const int taken = _player_take_request(&src, gen);
    if (taken != 0) {
        s_player.state.store(PLAYER_STATE_STOP);
        return taken > 0 ? 2 : -1;
    }
    int r;
    if (type == HMI_PLAYER_AUDIO) {
        qel_aplayer_stop();
        r = _audio_play(&src);
    } else if (type == HMI_PLAYER_VIDEO) {
        qel_vplayer_stop();
        r = _video_play(&src);
    } else {
        r = -1;
    }
    if (r != 0) {
        _src_free(&src);
        s_player.state.store(PLAYER_STATE_STOP);
        return 2;
    }
    {
        player_guard g;
        _src_free(&s_player.cur);
        s_player.cur = src;
    }
    _player_publish_times();
    s_player.start_seek_pending = true;
    return 1;
}

static void _player_seek(int type, u32 seconds)
{
    if (type == HMI_PLAYER_AUDIO) {
        qel_aplayer_seek(seconds);
    } else if (type == HMI_PLAYER_VIDEO) {
        qel_vplayer_seek(seconds);
        qel_vplayer_task();
    }
    _player_publish_times();
}

// Take and execute one command: 0 nothing (time-out, a dropped or swallowed seek, an unknown code), 1 a file
// started, 2 stopped or a new play pending, 3 paused, 4 resumed, 5 sought, -1 no memory.
static int _player_cmd_step(int timeout_ms)
{
    hmi_player_cmd_t c;
    if (_player_cmd_recv(&c, timeout_ms) != 0) {
        return 0;
    }
    switch (c.cmd) {
        case HMI_PLAYER_CMD_PLAY:
            s_player.type.store(c.type);
            s_player.start_seek_pending = false;
            s_player.swallow_next_seek = false;
            if (s_player.state.load() != PLAYER_STATE_STOP) {
                s_player.state.store(PLAYER_STATE_STOP);
                _player_cmd_send_front(c.type, HMI_PLAYER_CMD_PLAY, c.arg);
                return 2;
            }
            s_player.state.store(PLAYER_STATE_PLAY);
            return _player_start(c.type, (u32)c.arg);
        case HMI_PLAYER_CMD_STOP:
            s_player.state.store(PLAYER_STATE_STOP);
            s_player.start_seek_pending = false;
            s_player.swallow_next_seek = false;
            {
                player_guard g;
                s_player.end_type = s_player.type.load();
            }
            s_player.stops_seen++;
            return 2;
        case HMI_PLAYER_CMD_PAUSE:
            s_player.state.store(PLAYER_STATE_PAUSE);
            return 3;
        case HMI_PLAYER_CMD_RESUME:
            s_player.swallow_next_seek = true;
            s_player.state.store(PLAYER_STATE_PLAY);
            return 4;
        case HMI_PLAYER_CMD_SEEK:
            // Any seek ends a started file's wait for its start position.
            s_player.start_seek_pending = false;
            if (s_player.swallow_next_seek) {
                s_player.swallow_next_seek = false;
                return 0;
            }
            if (s_player.state.load() == PLAYER_STATE_STOP) {
                return 0;
            }
            _player_seek(s_player.type.load(), (u32)c.arg);
            return 5;
        default:
            return 0;
    }
}

static void _player_end_notify(void)
{
    if (hmi_os_thread_lock() != 0) {
        return;
    }
    hmi_media_end_cb_t cb = nullptr;
    void *arg = nullptr;
    {
        player_guard g;
        if (s_player.end_cb != nullptr && s_player.end_type == s_player.type.load()) {
            cb = s_player.end_cb;
            arg = s_player.end_arg;
        }
    }
    // Under the global lock: what the callback refers to cannot be deleted meanwhile.
    if (cb != nullptr) {
        cb(arg);
    }
    hmi_os_thread_unlock();
}

// A file that ended: loop it or stop, and tell the end callback either way.
static void _player_file_ended(int type)
{
    if (s_player.loop.load() == 1) {
        if (type == HMI_PLAYER_AUDIO) {
            qel_aplayer_stop();
            // The file that played starts again, whatever a request queued meanwhile records. Without memory
            // for the copy nothing restarts, and the next pass ends the loop.
            player_src_t src{1, nullptr, 0};
            int copied;
            {
                player_guard g;
                copied = _src_copy(&src, &s_player.cur);
            }
            if (copied == 0) {
                _audio_play(&src);
            }
            _src_free(&src);
        } else {
            qel_vplayer_seek(0);
        }
        s_player.state.store(PLAYER_STATE_PLAY);
    } else {
        s_player.state.store(PLAYER_STATE_STOP);
    }
    _player_publish_times();
    _player_end_notify();
}

// The loop of a started file, until it stops.
static void _player_pump(int type)
{
    const bool audio = type == HMI_PLAYER_AUDIO;
    while (s_player.state.load() != PLAYER_STATE_STOP) {
        const int r = _player_cmd_step(s_player.start_seek_pending ? HMI_OS_WAIT_FOREVER : PLAYER_POLL_MS);
        if (r == 2 || r > 5 || r < 0) {
            if (audio || r != 2) {
                s_player.state.store(PLAYER_STATE_STOP);
            }
            break;
        }
        if (r == 3) {
            int p;
            do {
                p = _player_cmd_step(HMI_OS_WAIT_FOREVER);
            } while (p != 1 && p != 2 && p != 4);
            continue;
        }
        if (s_player.start_seek_pending) {
            continue;
        }
        const int p = audio ? qel_aplayer_process() : qel_vplayer_task();
        if (p == 1) {
            _player_file_ended(type);
        } else if (p != 0) {
            s_player.state.store(PLAYER_STATE_STOP);
        } else {
            s_player.cur_time.store(audio ? qel_aplayer_get_cur_time() : qel_vplayer_get_cur_time());
        }
    }
    if (audio) {
        qel_aplayer_stop();
        player_log(ELOG_LVL_DEBUG, "_hmi_audio_play", LINE_AUDIO_END, "aplayer end");
    } else {
        qel_vplayer_stop();
        player_log(ELOG_LVL_DEBUG, "_hmi_video_play", LINE_VIDEO_END, "vplayer end");
    }
    _player_publish_times();
}

static void _player_log_start(void)
{
    player_guard g;
    if (s_player.cur.kind == 0) {
        player_log(ELOG_LVL_INFO, "_hmi_task_player", LINE_FILE_PATH, "player file path : %s",
                   s_player.cur.name != nullptr ? s_player.cur.name : "");
    } else {
        player_log(ELOG_LVL_INFO, "_hmi_task_player", LINE_FILE_ID, "player file id   : %d", (int)s_player.cur.id);
    }
}

// Every player released: the stops taken so far are done.
static void _player_idle(void)
{
    s_player.stops_done.store(s_player.stops_seen);
    _player_idle_moved();
}

static void _hmi_task_player(void *)
{
    s_player.task_thread.store(std::this_thread::get_id());
    s_player.state.store(PLAYER_STATE_STOP);
    while (!hmi_os_task_should_stop()) {
        _player_idle();
        const int r = _player_cmd_step(HMI_OS_WAIT_FOREVER);
        if (r != 1) {
            if (r < 0) {
                _player_stop_all();
            }
            s_player.state.store(PLAYER_STATE_STOP);
            continue;
        }
        _player_log_start();
        const int type = s_player.type.load();
        if (type == HMI_PLAYER_AUDIO || type == HMI_PLAYER_VIDEO) {
            _player_pump(type);
        } else {
            s_player.type.store(0);
        }
    }
}
