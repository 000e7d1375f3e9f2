/**
 * @file wid_gif.h
 * The animation widget (type 35 "gif"): a package animation played frame by frame at a speed in
 * percent, with play, loop, an entrance effect, and click, press and end code.
 */
#pragma once

#include "hmi/wid/wid_com/wid_com_attr.h"
#include "hmi/wid/wid_com/wid_com_event.h"

/** The animation widget's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord; /**< x, y writable; w, h follow the object's size */
    wid_load_t load;
    wid_event_t click_evnt;
    wid_event_t press_evnt;
    wid_event_t end_evnt; /**< the animation reached its end */
    u16 num;              /**< animation id */
    u8 play;              /**< 0 stop, 1 play, 2 pause */
    u8 loop;              /**< 1: start over at the end */
    u16 speed;            /**< percent, 10..1000 */
} wid_gif_t;
static_assert(sizeof(wid_gif_t) == 55, "gif record");

void *wid_gif_attr_init(void *attr, int flag);
lv_obj_t *wid_gif_create(lv_obj_t *parent, void *attr);
void wid_gif_attr_free(void *attr, lv_obj_t *obj);
i32 wid_gif_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_gif_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_gif_start(void *attr, lv_obj_t *obj);
void wid_gif_pic_cache(void *attr, u8 flag);
