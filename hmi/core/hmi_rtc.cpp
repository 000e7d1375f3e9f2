// The clock tick: the board clock read every second and handed to the clock widgets.
#include "hmi/core/hmi_rtc.h"

#include "board/board_dev.h"
#include "hmi/core/hmi_page_dis.h"
#include "hmi/core/hmi_screen_sleep.h"
#include "hmi/core/hmi_var_find.h"
#include "hmi/wid/hmi_wid/wid_guage.h"
#include "hmi/wid/hmi_wid/wid_rtc.h"
#include "lvgl.h"

// The widget types that show the clock.
#define HMI_RTC_WID_GUAGE 7
#define HMI_RTC_WID_RTC 34

typedef struct {
    lv_timer_t *timer;
    struct tm time;
} hmi_rtc_t;

static hmi_rtc_t s_rtc;

static void _hmi_rtc_tick(lv_timer_t *timer);

// The board's clock with its read operation, or null.
static drv_rtc_t *_hmi_rtc_dev(void)
{
    drv_rtc_t *rtc = board_dev_get()->rtc;
    return rtc != nullptr && rtc->ops != nullptr && rtc->ops->get != nullptr ? rtc : nullptr;
}

// Only the year, the month and the range of the day are checked: 30 February passes.
static bool _hmi_rtc_date_valid(const struct tm *t)
{
    return t->tm_year >= 0 && t->tm_year + 1900 < 2100 && t->tm_mon >= 0 && t->tm_mon <= 11 && t->tm_mday >= 1 &&
           t->tm_mday <= 31;
}

static void _hmi_rtc_repair(drv_rtc_t *rtc, struct tm *t)
{
    t->tm_year = 100;
    t->tm_mon = 0;
    t->tm_mday = 1;
    t->tm_hour = 0;
    t->tm_min = 0;
    t->tm_sec = 0;
    if (rtc->ops->set != nullptr) {
        rtc->ops->set(rtc, t);
    }
}

int hmi_rtc_init(void)
{
    hmi_rtc_deinit();
    s_rtc.timer = lv_timer_create(_hmi_rtc_tick, HMI_RTC_TICK_MS, nullptr);
    if (s_rtc.timer == nullptr) {
        return -1;
    }
    drv_rtc_t *rtc = _hmi_rtc_dev();
    if (rtc != nullptr) {
        rtc->ops->get(rtc, &s_rtc.time);
        if (!_hmi_rtc_date_valid(&s_rtc.time)) {
            _hmi_rtc_repair(rtc, &s_rtc.time);
        }
    }
    return 0;
}

void hmi_rtc_deinit(void)
{
    if (s_rtc.timer != nullptr) {
        lv_timer_del(s_rtc.timer);
    }
    s_rtc = {};
}

struct tm hmi_rtc_get_time(void)
{
    return s_rtc.time;
}

// Hand the reading to the clock widgets and clock-hand gauges of a page, in type-list order.
static void _hmi_rtc_page_update(const hmi_page_t *page)
{
    hmi_page_walk_t walk;
    hmi_page_walk_begin(&walk, page);
    while (hmi_page_walk_next(&walk) == 1) {
        if (walk.obj == nullptr) {
            continue;
        }
        if (walk.type == HMI_RTC_WID_RTC) {
            wid_rtc_update(walk.obj, &s_rtc.time);
        } else if (walk.type == HMI_RTC_WID_GUAGE) {
            wid_guage_rtc_update(walk.obj, &s_rtc.time);
        }
    }
}

// Without a clock device the reading keeps its last value.
static void _hmi_rtc_tick(lv_timer_t *timer)
{
    (void)timer;
    drv_rtc_t *rtc = _hmi_rtc_dev();
    if (rtc != nullptr) {
        rtc->ops->get(rtc, &s_rtc.time);
    }
    if (hmi_screen_sleep_check() == 0) {
        _hmi_rtc_page_update(hmi_var_find_use_sleep_page());
        hmi_var_find_use_cur_page();
    }
    _hmi_rtc_page_update(hmi_page_get_cur());
}
