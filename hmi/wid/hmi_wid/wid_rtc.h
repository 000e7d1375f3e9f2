/**
 * @file wid_rtc.h
 * The clock and counter widget (type 34 "rtc"): a label that shows the real-time clock in one of four
 * fixed forms or in a user format, or counts seconds up or down and runs its code once it reaches its
 * target. The clock tick hands it a new reading every second; its text is rebuilt at each one.
 *
 * Display forms ("fmt"): 0 hh:mm:ss, 1 yyyy-mm-dd, 2 the word "week" and the day character in the
 * configured encoding (logged), 3 the English weekday and a full stop, 4 the counter as hh:mm:ss, 5 as
 * mm:ss (wrapping at 3600), 6 as plain seconds (wrapping at 1000), 7 the user format ("str") with the
 * tokens %y %n %d %h %m %s %w %c.
 *
 * Everything runs on the refresh thread under the global HMI lock.
 */
#pragma once

#include <ctime>

#include "hmi/wid/wid_com/wid_com_attr.h"
#include "hmi/wid/wid_com/wid_com_event.h"
#include "lvgl.h"

/** Capacity of a shown text, with its NUL. */
#define WID_RTC_TEXT_MAX 128

/** The clock's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord; /**< only the position is used: the label fits its text */
    wid_load_t load;
    wid_event_t click_evnt;
    wid_event_t press_evnt;
    wid_event_t cmp_evnt; /**< runs when the counter reaches "cmp" (script event id 11) */
    u8 fmt;               /**< display form 0..7 */
    u16 font;             /**< project font id */
    u16 color;            /**< RGB565 text colour */
    u32 str;              /**< package: offset of the user format; after attr_init its pool address, or 0 */
    u16 len;              /**< length of the user format */
    u32 sec;              /**< counter value */
    u8 mode;              /**< 0 counts up, 1 down */
    u8 state;             /**< 1 the counter runs */
    u32 cmp;              /**< the counter's target */
} wid_rtc_t;
static_assert(sizeof(wid_rtc_t) == 70, "clock record");

void *wid_rtc_attr_init(void *attr, int flag);
lv_obj_t *wid_rtc_create(lv_obj_t *parent, void *attr);
void wid_rtc_attr_free(void *attr, lv_obj_t *obj);
i32 wid_rtc_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_rtc_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_rtc_start(void *attr, lv_obj_t *obj);
void wid_rtc_pic_cache(void *attr, u8 flag);

/** A new reading of the real-time clock for the clock widget `obj` (every second): the reading becomes
 *  the one all clocks show, a running counter takes one step, and the text is rebuilt. Nothing for a
 *  null or inert object or a null reading. */
void wid_rtc_update(lv_obj_t *obj, const struct tm *time);

/**
 * Expand a user format with the reading `now` into out (WID_RTC_TEXT_MAX bytes): tokens %y (year), %n
 * (month), %d (day), %h (hour), %m (minute), %s (second), %w (English weekday and "."), %c ("week" and
 * the day character in encoding class `enc`: 0 UTF-8, 1 GBK, 2 BIG5); every other character is copied.
 * A token is left out when the room left is too small for it; the result holds at most 127 bytes.
 * A null format gives an empty text.
 */
void wid_rtc_format(const char *fmt, const struct tm *now, u8 enc, char *out);
