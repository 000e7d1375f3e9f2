/**
 * @file wid_bar.h
 * The bar widget (type 6 "bar"): a progress bar filled 0 to 100 % along its longer side, from the left or
 * bottom (from the right or top with "dir" 1), in colours or pictures, with click and press code.
 */
#pragma once

#include "hmi/wid/wid_com/wid_com_attr.h"
#include "hmi/wid/wid_com/wid_com_event.h"

/** The bar's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord;
    wid_bg2_t bg; /**< first value the track, second the indicator */
    wid_load_t load;
    wid_event_t click_evnt;
    wid_event_t press_evnt;
    u8 dir; /**< 0 from the left or bottom, 1 from the right or top */
    u8 rad; /**< radius in percent of half the shorter side */
    u8 val; /**< percent */
} wid_bar_t;
static_assert(sizeof(wid_bar_t) == 51, "bar record");

void *wid_bar_attr_init(void *attr, int flag);
lv_obj_t *wid_bar_create(lv_obj_t *parent, void *attr);
void wid_bar_attr_free(void *attr, lv_obj_t *obj);
i32 wid_bar_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_bar_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_bar_start(void *attr, lv_obj_t *obj);
void wid_bar_pic_cache(void *attr, u8 flag);
