/**
 * @file wid_guage.h
 * The gauge widget (type 7 "guage"): a dial (its background) with one needle pointing at the angle of its
 * value, a line or a picture turned about a pivot. As a clock hand ("rtc" 1 hour, 2 minute, 3 second) the
 * clock's reading sets the value.
 */
#pragma once

#include <ctime>

#include "hmi/wid/wid_com/wid_com_attr.h"
#include "hmi/wid/wid_com/wid_com_event.h"

/** The gauge's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord;
    wid_bg_t bg; /**< the dial */
    wid_load_t load;
    wid_event_t click_evnt;
    wid_event_t press_evnt;
    u8 style;  /**< 0 line needle, 1 picture needle */
    i16 wid;   /**< line: length; picture: pivot x ("px") */
    i16 hig;   /**< line: width; picture: pivot y ("py") */
    i16 rofs;  /**< line: distance from the centre at which it starts */
    u16 color; /**< line: colour; picture: the needle picture ("pic") */
    u16 val;   /**< needle angle value 0..360 */
    u16 start; /**< angle at which value 0 points */
    u8 rtc;    /**< 0 none, 1 hour, 2 minute, 3 second hand */
} wid_guage_t;
static_assert(sizeof(wid_guage_t) == 60, "gauge record");

void *wid_guage_attr_init(void *attr, int flag);
lv_obj_t *wid_guage_create(lv_obj_t *parent, void *attr);
void wid_guage_attr_free(void *attr, lv_obj_t *obj);
i32 wid_guage_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_guage_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_guage_start(void *attr, lv_obj_t *obj);
void wid_guage_pic_cache(void *attr, u8 flag);
/** A clock hand follows the reading: hour (mod 12) · 30 + minute / 2, minute · 6 + second / 10, or
 * second · 6 into "val" and onto the needle. Nothing for "rtc" 0, a null gauge or an inert one. */
void wid_guage_rtc_update(lv_obj_t *gauge, const struct tm *now);
