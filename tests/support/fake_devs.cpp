// Test support: recording device stand-ins.
#include "support/fake_devs.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "board/board_dev.h"
#include "hmi/port/hmi_audio.h"
#include "hmi/port/hmi_beep.h"
#include "hmi/port/hmi_lcd.h"
#include "hmi/port/hmi_os.h"
#include "hmi/port/hmi_video.h"

namespace fake_devs {

namespace {

struct {
    std::mutex mx;
    std::vector<audio_call> audio;
    std::atomic<uint8_t> audio_state{0};
    std::atomic<int> play_result{0};
    std::atomic<uint8_t> video_state{0};
    std::vector<int> levels;
    struct tm now {};
    bool rtc_on = false;
    int rtc_sets = 0;
    std::atomic<int> beeps{0};
    std::atomic<uint32_t> freq{0};
    std::atomic<int> volume{-1};
    std::atomic<int> touch_x{0}, touch_y{0};
    std::atomic<bool> touch_down{false};
    drv_touch_t *saved_touch = nullptr;
    drv_rtc_t *saved_rtc = nullptr;
    drv_beep_t *saved_beep = nullptr;
} s;

std::string src_bytes(const hmi_media_src_t *src)
{
    if (src == nullptr) {
        return {};
    }
    // The explicit length keeps all four bytes of an id even if one of them is zero; any other
    // source is read up to its terminator.
    return hmi_media_src_is_id(src) ? std::string(src, 4) : std::string(src);
}

void audio_log(const char *op, const hmi_media_src_t *src, uint32_t arg)
{
    std::lock_guard<std::mutex> lk(s.mx);
    // The source is copied into the record, so the entry does not depend on the caller's buffer
    // afterwards.
    s.audio.push_back({op, src_bytes(src), arg});
}

int a_play(const hmi_media_src_t *src)
{
    // Logged before the result is returned, so a play made to fail by set_audio_play_result()
    // still appears in the list.
    audio_log("play", src, 0);
    return s.play_result.load();
}
int a_stop(const hmi_media_src_t *src)
{
    audio_log("stop", src, 0);
    return 0;
}
int a_pause(const hmi_media_src_t *src)
{
    audio_log("pause", src, 0);
    return 0;
}
void a_set_end_cb(hmi_media_end_cb_t, void *) {}
void a_set_volume(u8 v)
{
    s.volume = v;
}
void a_set_loop(const hmi_media_src_t *src, u8 on)
{
    audio_log("loop", src, on);
}
int a_seek(const hmi_media_src_t *src, u32 seconds)
{
    audio_log("seek", src, seconds);
    return 0;
}
u8 a_zero()
{
    return 0;
}
u8 a_state(const hmi_media_src_t *)
{
    return s.audio_state.load();
}
u32 a_time(const hmi_media_src_t *)
{
    return 0;
}

// The entries are positional: a_zero and a_time each fill two neighbouring slots.
constexpr hmi_audio_ops_t kAudio = {a_play, a_stop, a_pause, a_set_end_cb, a_set_volume, a_set_loop,
                                    a_seek, a_zero, a_zero,  a_state,      a_time,       a_time};

int v_play(i16, i16, u16, u16, const hmi_media_src_t *)
{
    return 0;
}
int v_op(const hmi_media_src_t *)
{
    return 0;
}
void v_area(int, int, u16, u16) {}
u8 v_state(const hmi_media_src_t *)
{
    return s.video_state.load();
}

// Loop, seek and volume are shared with the sound player, so they land in the same records: a
// video seek to 5 seconds shows up in audio_calls() as "seek" with argument 5.
constexpr hmi_video_ops_t kVideo = {v_play,       v_op,   v_op,   a_set_end_cb, v_area, a_set_loop, a_seek,
                                    a_set_volume, a_zero, a_zero, v_state,      a_time, a_time};

int l_show(int, void *)
{
    return 0;
}
void l_backlight(u8 level)
{
    std::lock_guard<std::mutex> lk(s.mx);
    s.levels.push_back(level);
}
u8 l_get_backlight()
{
    std::lock_guard<std::mutex> lk(s.mx);
    // The library is told 100 until a level has been set, whereas backlight() reports -1 to the
    // test in that case.
    return s.levels.empty() ? 100 : (u8)s.levels.back();
}

constexpr hmi_lcd_ops_t kLcdOps = {l_show, l_backlight, l_get_backlight, nullptr};
hmi_lcd_t g_lcd = {&kLcdOps, 0, 0};

int r_get(drv_rtc_t *, struct tm *out)
{
    std::lock_guard<std::mutex> lk(s.mx);
    *out = s.now;
    return 0;
}
int r_set(drv_rtc_t *, const struct tm *t)
{
    std::lock_guard<std::mutex> lk(s.mx);
    s.now = *t;
    s.rtc_sets++;
    return 0;
}

constexpr drv_rtc_ops_t kRtcOps = {r_set, r_get};
drv_rtc_t g_rtc = {&kRtcOps};

void b_on(drv_beep_t *)
{
    s.beeps++;
}
void b_off(drv_beep_t *) {}
void b_set(drv_beep_t *, u32 freq)
{
    s.freq.store(freq);
}

constexpr drv_beep_ops_t kBeepOps = {b_on, b_off, b_set};
drv_beep_t g_beep = {&kBeepOps};

int t_reserved(drv_touch_t *)
{
    return -1;
}
int t_read(drv_touch_t *, drv_touch_point_t *out, int count)
{
    // Exactly one point is served per read; another count is refused before out is touched.
    if (count != 1) {
        return -1;
    }
    out->state = s.touch_down ? DRV_TOUCH_STATE_PRESSED : DRV_TOUCH_STATE_RELEASED;
    out->x = (i16)s.touch_x.load();
    out->y = (i16)s.touch_y.load();
    return 0;
}

constexpr drv_touch_ops_t kTouchOps = {t_reserved, t_read};
drv_touch_t g_touch = {&kTouchOps, 0, 0, 0};

} // namespace

void install()
{
    {
        // This scope ends before the global lock is taken. Holding mx across hmi_os_thread_lock()
        // would invert the lock order kept by the clock's readers and could deadlock.
        std::lock_guard<std::mutex> lk(s.mx);
        s.audio.clear();
        s.levels.clear();
        s.now = {};
        s.rtc_on = true;
        s.rtc_sets = 0;
    }
    s.audio_state = 0;
    s.play_result = 0;
    s.video_state = 0;
    s.beeps = 0;
    s.freq = 0;
    s.volume = -1;
    // The beep service reads its device when it starts; the refresh thread reads the bindings and the
    // device table under the global lock.
    hmi_beep_deinit();
    hmi_os_thread_lock();
    hmi_audio_register(&kAudio);
    hmi_video_register(&kVideo);
    g_lcd.width = hmi_lcd_get() != nullptr ? hmi_lcd_get()->width : 0;
    g_lcd.height = hmi_lcd_get() != nullptr ? hmi_lcd_get()->height : 0;
    hmi_lcd_register(&g_lcd);
    board_dev_t *dev = board_dev_get();
    s.saved_rtc = dev->rtc;
    s.saved_beep = dev->beep;
    s.saved_touch = dev->touch;
    s.touch_down = false;
    dev->touch = &g_touch;
    dev->rtc = &g_rtc;
    dev->beep = &g_beep;
    hmi_os_thread_unlock();
    hmi_beep_init();
}

void uninstall()
{
    // The service is stopped before its device is swapped back. The sound, video and LCD bindings
    // are not restored here; only the device table is.
    hmi_beep_deinit();
    hmi_os_thread_lock();
    board_dev_t *dev = board_dev_get();
    dev->rtc = s.saved_rtc;
    dev->beep = s.saved_beep;
    dev->touch = s.saved_touch;
    hmi_os_thread_unlock();
}

void set_touch(bool pressed, int x, int y)
{
    // The position is stored before the pressed flag, and t_read() loads the flag first, so a
    // reader that sees a new press also sees its position.
    s.touch_x = x;
    s.touch_y = y;
    s.touch_down = pressed;
}

std::vector<audio_call> audio_calls()
{
    std::lock_guard<std::mutex> lk(s.mx);
    return s.audio;
}

void clear_audio_calls()
{
    std::lock_guard<std::mutex> lk(s.mx);
    s.audio.clear();
}

void set_audio_state(uint8_t state)
{
    s.audio_state = state;
}

void set_audio_play_result(int result)
{
    s.play_result = result;
}

void set_video_state(uint8_t state)
{
    s.video_state = state;
}

int backlight()
{
    std::lock_guard<std::mutex> lk(s.mx);
    return s.levels.empty() ? -1 : s.levels.back();
}

std::vector<int> backlight_levels()
{
    std::lock_guard<std::mutex> lk(s.mx);
    return s.levels;
}

void set_rtc(std::optional<struct tm> now)
{
    {
        std::lock_guard<std::mutex> lk(s.mx);
        s.rtc_on = now.has_value();
        s.rtc_sets = 0;
        // With nullopt the stored time stays as it was; only the device disappears from the table.
        if (now) {
            s.now = *now;
        }
    }
    // The clock's readers hold the global lock and then take the record's mutex: not the other way round.
    hmi_os_thread_lock();
    board_dev_get()->rtc = s.rtc_on ? &g_rtc : nullptr;
    hmi_os_thread_unlock();
}

struct tm rtc_time()
{
    std::lock_guard<std::mutex> lk(s.mx);
    return s.now;
}

int rtc_sets()
{
    std::lock_guard<std::mutex> lk(s.mx);
    return s.rtc_sets;
}

int beeps()
{
    return s.beeps.load();
}

int volume()
{
    return s.volume.load();
}

uint32_t beep_freq()
{
    return s.freq.load();
}

struct tm date(int y, int mon, int d, int h, int min, int sec, int wday)
{
    // struct tm counts years from 1900 and months from 0: date(2024, 3, 5) gives tm_year 124 and
    // tm_mon 2. The weekday is taken as given, not worked out from the date.
    struct tm t {};
    t.tm_year = y - 1900;
    t.tm_mon = mon - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = min;
    t.tm_sec = sec;
    t.tm_wday = wday;
    return t;
}

} // namespace fake_devs
