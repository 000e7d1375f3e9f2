/**
 * @file hmi_screen_sleep.h
 * The sleep screen: after a time without activity the project's sleep page (widget 0 of type 26) is
 * shown on the top layer; a touch or a command line, as the page allows, takes it away again.
 *
 * This build has no sleep page yet: waking does nothing, entering and the checks refuse, the sleep page
 * is always empty.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "hmi/core/hmi_page_dis.h"

/** The sleep state. */
typedef struct {
    u8 trig;                 /**< wake sources: bit 0 touch, bit 1 command line */
    u16 time;                /**< seconds without activity before sleeping, at least 10 */
    u8 bl;                   /**< backlight while sleeping; 255 keeps it */
    u8 page_id;              /**< the sleep page, 255 for none */
    lv_timer_t *sleep_timer; /**< the countdown */
    lv_timer_t *check_timer; /**< the media check, every second */
    hmi_page_t page;         /**< the sleep page while shown */
    u8 sleeping;             /**< 1 while shown */
} hmi_screen_sleep_t;

/** Find the sleep page and set up the timers. 0, or -1 when the project has none. */
int hmi_screen_sleep_init(void);
/** Leave sleep, delete the timers, release the page. Safe twice. */
void hmi_screen_sleep_deinit(void);
/** Install the wake sources and restart the countdown. 0. */
int hmi_screen_sleep_trig_set(void);
/** Wake when sleeping; restart the countdown. */
void hmi_screen_sleep_wake(int flag);
/** Show the sleep screen now. 0 / -1. */
int hmi_screen_sleep_enter(u16 page_id);
/** 0 while the sleep screen is shown, -1 otherwise. */
int hmi_screen_sleep_check(void);
/** The sleep page's record (wid_num 0 when not shown). */
hmi_page_t *hmi_screen_sleep_get_page(void);
/** The type of obj when it belongs to the shown sleep page, 255 otherwise. */
u8 hmi_screen_sleep_wid_type(const lv_obj_t *obj);
/** 0 when attr is one of the shown sleep page's records, -1 otherwise. */
int hmi_screen_sleep_attr_check(const void *attr);
/** 0 when the id is the sleep page's, -1 otherwise. */
int hmi_screen_sleep_page_check(u16 page_id);
