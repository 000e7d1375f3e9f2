// The sleep screen: the countdown, the media check, entering (the sleep page on the top layer) and
// waking (one wake timer at a time, the exit handler on the sleep page's first object).
#include "hmi/core/hmi_screen_sleep.h"

#include <cstring>

#include "hmi/core/hmi_file.h"
#include "hmi/core/hmi_system_config.h"
#include "hmi/core/hmi_uart.h"
#include "hmi/port/hmi_audio.h"
#include "hmi/port/hmi_lcd.h"
#include "hmi/port/hmi_video.h"
#include "hmi/wid/hmi_wid/wid_screen.h"
#include "hmi/wid/wid_com/wid_com_event.h"
#include "lv_driver/lvgl_port_indev.h"

// In seconds: a record whose time is 3 still gives a countdown of 10 s, or 10000 ms.
#define SLEEP_TIME_MIN 10
// A bl of 255 leaves the backlight alone, both on entering and on waking.
#define SLEEP_BL_KEEP 255
#define SLEEP_CHECK_MS 1000
#define SLEEP_WAKE_MS 10
// Bits of trig, tested separately in hmi_screen_sleep_trig_set, so 3 selects both.
#define SLEEP_TRIG_TOUCH 0x01
#define SLEEP_TRIG_CMD 0x02

// A null sleep_timer marks the sleep screen as not set up: trig_set, wake and the countdown then
// do nothing.
static hmi_screen_sleep_t s_sleep = {0, 0, 0, HMI_PAGE_NONE, nullptr, nullptr, {}, 0};
// The pending wake, at most one.
static lv_timer_t *s_wake_timer = nullptr;

static void _sleep_timer_cb(lv_timer_t *timer);
static void _check_timer_cb(lv_timer_t *timer);
static void _wake_timer_cb(lv_timer_t *timer);
static void _exit_cb(lv_event_t *e);

// Copy trig, time (at least 10 s) and bl from a screen record.
static void _sleep_cfg_copy(const wid_screen_t *rec)
{
    s_sleep.trig = rec->trig;
    s_sleep.time = rec->time < SLEEP_TIME_MIN ? SLEEP_TIME_MIN : rec->time;
    s_sleep.bl = rec->bl;
}

// The first page whose first widget is a screen, with widget 0's record read into rec; 255 when none
// (also when that record is shorter than a screen record).
static u8 _sleep_page_find(wid_screen_t *rec)
{
    const hmi_file_sec_t *sec = hmi_file_get_sec(HMI_FILE_SEC_PAGE);
    const u16 pages = sec != nullptr ? (u16)sec->num : 0;
    // Ids stop at 254, because the result is a byte and 255 means no page.
    for (u16 id = 0; id < pages && id < HMI_PAGE_NONE; id++) {
        const hmi_file_page_t *p = hmi_file_page_get(id);
        u16 first;
        // Only the first type-list entry is read. Its low byte is the type id, so 0x1A there (26)
        // is a screen, whatever the flag bits above it say.
        if (p == nullptr || p->wid_num == 0 || hmi_file_page_read(p->seq_ofs, sizeof(first), &first) != 0 ||
            (first & 0xFF) != HMI_WID_TYPE_SCREEN) {
            continue;
        }
        // Widget 0 is first in the type list, so its record starts its block, and no walk over the
        // other records is needed.
        if ((first & HMI_FILE_WID_GLOBAL) != 0) {
            const void *pub = hmi_file_page_get_pub(id);
            if (pub == nullptr || p->pub_size < sizeof(*rec)) {
                return HMI_PAGE_NONE;
            }
            memcpy(rec, pub, sizeof(*rec));
        } else if (p->pri_size < sizeof(*rec) || hmi_file_page_read(p->pri_ofs, sizeof(*rec), rec) != 0) {
            return HMI_PAGE_NONE;
        }
        return (u8)id;
    }
    return HMI_PAGE_NONE;
}

// Pause, set the period, count from now, resume.
static void _countdown_restart(void)
{
    lv_timer_t *t = s_sleep.sleep_timer;
    if (t == nullptr) {
        return;
    }
    lv_timer_pause(t);
    lv_timer_set_period(t, (u32)s_sleep.time * 1000u);
    // Without the reset, the time already elapsed would count against the new period.
    lv_timer_reset(t);
    lv_timer_resume(t);
}

static void _wake_timer_del(void)
{
    if (s_wake_timer != nullptr) {
        lv_timer_del(s_wake_timer);
        s_wake_timer = nullptr;
    }
}

// The top layer takes every touch while the sleep page shows, none otherwise.
static void _top_layer_take_touches(bool take)
{
    lv_obj_t *top = lv_layer_top();
    if (top == nullptr) {
        return;
    }
    if (!take) {
        lv_obj_clear_flag(top, LV_OBJ_FLAG_CLICKABLE);
        return;
    }
    lv_obj_add_flag(top, LV_OBJ_FLAG_CLICKABLE);
    // LVGL offers a press to children before their parent, so the layer's direct children lose the
    // flag to let the press fall through to the layer itself.
    for (u32 i = 0; i < lv_obj_get_child_cnt(top); i++) {
        lv_obj_clear_flag(lv_obj_get_child(top, (i32)i), LV_OBJ_FLAG_CLICKABLE);
    }
}

// Widget 0's record of the loaded sleep page, or null.
static const wid_screen_t *_sleep_rec(void)
{
    return static_cast<const wid_screen_t *>(hmi_page_get_page_attr(&s_sleep.page));
}

// The enter or the exit code of the loaded sleep page.
static void _sleep_event_run(bool enter)
{
    const wid_screen_t *rec = _sleep_rec();
    if (rec != nullptr) {
        wid_com_event_run(enter ? &rec->enter_evnt : &rec->exit_evnt, s_sleep.page_id, 0,
                          enter ? WID_EVENT_ID_SLEEP : WID_EVENT_ID_WAKE);
    }
}

// Frees the record but not the objects; deleting those is up to the caller. A wid_num of 0 means
// nothing is loaded, so a second call is harmless.
static void _sleep_page_release(void)
{
    if (s_sleep.page.wid_num != 0) {
        hmi_page_one_page_free(&s_sleep.page, 0);
    }
    s_sleep.page = {};
}

// The hooks' shapes: the input port's feedback and the command line's post hook.
static void _wake_on_touch(void *arg)
{
    (void)arg;
    hmi_screen_sleep_wake(0);
}

static void _wake_on_line(i32 arg)
{
    hmi_screen_sleep_wake(arg);
}

static void _activity(void *arg)
{
    (void)arg;
    // While the page sleeps the countdown stays as it is; restarting it here would make it run out
    // and enter sleep again.
    if (!s_sleep.sleeping) {
        _countdown_restart();
    }
}

int hmi_screen_sleep_init(void)
{
    hmi_screen_sleep_deinit();
    s_sleep.page_id = HMI_PAGE_NONE;
    _top_layer_take_touches(false);
    wid_screen_t rec;
    const u8 id = _sleep_page_find(&rec);
    if (id == HMI_PAGE_NONE) {
        return -1;
    }
    _sleep_cfg_copy(&rec);
    s_sleep.page_id = id;
    s_sleep.check_timer = lv_timer_create(_check_timer_cb, SLEEP_CHECK_MS, nullptr);
    s_sleep.sleep_timer = lv_timer_create(_sleep_timer_cb, (u32)s_sleep.time * 1000u, nullptr);
    if (s_sleep.check_timer == nullptr || s_sleep.sleep_timer == nullptr) {
        hmi_screen_sleep_deinit();
        return -1;
    }
    // Created paused: the countdown first runs when something calls _countdown_restart, such as
    // hmi_screen_sleep_trig_set or the media check.
    lv_timer_pause(s_sleep.sleep_timer);
    lv_timer_resume(s_sleep.check_timer);
    return 0;
}

void hmi_screen_sleep_deinit(void)
{
    // Waking comes first, since it runs the exit code and restarts the countdown through _exit_cb;
    // the timers may only be deleted after that.
    if (s_sleep.sleeping) {
        _wake_timer_cb(nullptr);
    }
    _wake_timer_del();
    if (s_sleep.check_timer != nullptr) {
        lv_timer_del(s_sleep.check_timer);
    }
    if (s_sleep.sleep_timer != nullptr) {
        lv_timer_del(s_sleep.sleep_timer);
    }
    _sleep_page_release();
    s_sleep = hmi_screen_sleep_t{0, 0, 0, HMI_PAGE_NONE, nullptr, nullptr, {}, 0};
}

int hmi_screen_sleep_trig_set(void)
{
    if (s_sleep.sleep_timer == nullptr) {
        return 0;
    }
    _countdown_restart();
    if ((s_sleep.trig & SLEEP_TRIG_CMD) != 0) {
        lvgl_port_indev_set_feedback_cb(_activity, nullptr);
        hmi_cmd_set_post_cb(_wake_on_line, 0);
    }
    // With both bits set this hook is registered last. It serves as activity too, because
    // hmi_screen_sleep_wake restarts the countdown even when awake.
    if ((s_sleep.trig & SLEEP_TRIG_TOUCH) != 0) {
        lvgl_port_indev_set_feedback_cb(_wake_on_touch, nullptr);
    }
    return 0;
}

// Does not wake at once: it arms a one-shot timer, so the sleep page is deleted from the timer run
// and not inside the touch or command hook that called. Further calls before that run find
// s_wake_timer set and add no second timer.
void hmi_screen_sleep_wake(int flag)
{
    (void)flag;
    if (s_sleep.sleep_timer == nullptr) {
        return;
    }
    if (s_sleep.sleeping) {
        lv_indev_t *indev = lvgl_port_indev_get();
        if (indev != nullptr) {
            // The touch that wakes is ignored until released, so it does not also click the page
            // beneath.
            lv_indev_wait_release(indev);
        }
        if (s_wake_timer == nullptr) {
            s_wake_timer = lv_timer_create(_wake_timer_cb, SLEEP_WAKE_MS, nullptr);
            if (s_wake_timer != nullptr) {
                // After one run LVGL deletes the timer itself, which is why _wake_timer_cb drops
                // the pointer.
                lv_timer_set_repeat_count(s_wake_timer, 1);
                lv_timer_ready(s_wake_timer);
            }
        }
    }
    _countdown_restart();
}

// Undo a failed enter: the widgets built so far, the record, the paused sound.
static int _enter_fail(bool was_playing)
{
    // Objects go before the record, because the release frees the wid_obj array. The validity test
    // skips those already deleted along with a parent. _exit_cb is not attached yet, so no exit
    // code runs.
    for (u32 i = 0; s_sleep.page.wid_obj != nullptr && i < s_sleep.page.wid_num; i++) {
        lv_obj_t *obj = s_sleep.page.wid_obj[i];
        if (obj != nullptr && lv_obj_is_valid(obj)) {
            lv_obj_del(obj);
        }
    }
    _sleep_page_release();
    if (was_playing) {
        hmi_audio_play(nullptr);
    }
    return -1;
}

int hmi_screen_sleep_enter(u16 page_id)
{
    if (page_id >= HMI_PAGE_NONE) {
        return -1;
    }
    // Wake the old page synchronously before page_id changes, as its exit code is run with the old
    // id.
    if (s_sleep.sleeping) {
        _wake_timer_cb(nullptr);
    }
    s_sleep.page_id = (u8)page_id;
    // Remembered only for a failed enter, which resumes the sound; a successful one leaves it
    // paused.
    const bool was_playing = hmi_audio_get_state(nullptr) == 1;
    hmi_audio_pause(nullptr);
    _sleep_page_release();
    if (hmi_page_one_page_malloc(page_id, &s_sleep.page, 0) != 0) {
        return _enter_fail(was_playing);
    }
    if (hmi_page_wid_create(lv_layer_top(), &s_sleep.page, 1) != 0 || s_sleep.page.wid_obj == nullptr ||
        s_sleep.page.wid_obj[0] == nullptr || _sleep_rec() == nullptr) {
        return _enter_fail(was_playing);
    }
    hmi_page_wid_start(&s_sleep.page);
    _top_layer_take_touches(true);
    lv_obj_add_event_cb(s_sleep.page.wid_obj[0], _exit_cb, LV_EVENT_DELETE, nullptr);
    lv_refr_now(nullptr);
    const wid_screen_t *rec = _sleep_rec();
    if (rec->bl != SLEEP_BL_KEEP) {
        hmi_lcd_set_backlight(rec->bl);
    }
    // Set before the enter code runs, so that a wake requested by that code is acted on.
    s_sleep.sleeping = 1;
    _sleep_event_run(true);
    // The enter code may have woken the screen already.
    if ((rec = _sleep_rec()) != nullptr) {
        // The new time applies from the next countdown restart, the new trig from the next
        // hmi_screen_sleep_trig_set.
        _sleep_cfg_copy(rec);
    }
    return 0;
}

int hmi_screen_sleep_check(void)
{
    return s_sleep.sleeping ? 0 : -1;
}

hmi_page_t *hmi_screen_sleep_get_page(void)
{
    return &s_sleep.page;
}

u8 hmi_screen_sleep_wid_type(const lv_obj_t *obj)
{
    const hmi_page_t *p = &s_sleep.page;
    if (!s_sleep.sleeping || obj == nullptr || p->wid_obj == nullptr || p->seq == nullptr) {
        return 255;
    }
    for (u32 i = 0; i < p->wid_num; i++) {
        if (p->wid_obj[i] == obj) {
            return (u8)(p->seq[i] & 0xFF);
        }
    }
    return 255;
}

// Inside one of the sleep page's blocks; a page without a private block takes every record.
int hmi_screen_sleep_attr_check(const void *attr)
{
    if (!s_sleep.sleeping) {
        return -1;
    }
    const hmi_file_page_t *rec = hmi_file_page_get(s_sleep.page_id);
    if (s_sleep.page.wid_ptr_pri == nullptr) {
        return 0;
    }
    const u8 *a = static_cast<const u8 *>(attr);
    const u8 *pri = static_cast<const u8 *>(s_sleep.page.wid_ptr_pri);
    const u8 *pub = static_cast<const u8 *>(s_sleep.page.wid_ptr_pub);
    // The end is exclusive: with a pri_size of 100, pri + 99 is inside and pri + 100 is not.
    if (rec != nullptr && a >= pri && a < pri + rec->pri_size) {
        return 0;
    }
    return rec != nullptr && pub != nullptr && a >= pub && a < pub + rec->pub_size ? 0 : -1;
}

// Also matches while awake, since page_id keeps the configured page; 255 never matches.
int hmi_screen_sleep_page_check(u16 page_id)
{
    return s_sleep.page_id != HMI_PAGE_NONE && page_id == s_sleep.page_id ? 0 : -1;
}

static void _sleep_timer_cb(lv_timer_t *timer)
{
    // Makes the countdown one-shot: it stays paused until the next _countdown_restart.
    lv_timer_pause(timer);
    hmi_screen_sleep_enter(s_sleep.page_id);
}

static void _check_timer_cb(lv_timer_t *timer)
{
    (void)timer;
    // Checked every second against a countdown of at least 10 s, so playing media keeps pushing
    // sleep back.
    if (hmi_video_get_state(nullptr) == 1) {
        _countdown_restart();
    }
    if (hmi_audio_get_state(nullptr) == 1) {
        _countdown_restart();
    }
}

// The wake: the whole top layer goes, which runs the exit handler.
static void _wake_timer_cb(lv_timer_t *timer)
{
    // Cleared before the clean below, otherwise _exit_cb would delete the timer that is running
    // now. Direct callers pass null.
    if (timer != nullptr && timer == s_wake_timer) {
        s_wake_timer = nullptr;
    }
    if (s_sleep.sleep_timer != nullptr) {
        // Must precede the clean, whose exit handler starts the countdown again; pausing
        // afterwards would leave it stopped.
        lv_timer_pause(s_sleep.sleep_timer);
    }
    lv_obj_t *top = lv_layer_top();
    if (top != nullptr) {
        lv_obj_clean(top);
    }
    lv_refr_now(nullptr);
}

static void _exit_cb(lv_event_t *e)
{
    (void)e;
    _top_layer_take_touches(false);
    if (s_sleep.bl != SLEEP_BL_KEEP) {
        hmi_lcd_set_backlight(hmi_system_config_get_bl());
    }
    _countdown_restart();
    s_sleep.sleeping = 0;
    _wake_timer_del();
    // The exit code lives in the page's record, so it has to run before the release.
    _sleep_event_run(false);
    _sleep_page_release();
}
