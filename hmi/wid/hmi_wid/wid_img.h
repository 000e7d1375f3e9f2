/**
 * @file wid_img.h
 * The picture widget (type 19 "img"): a plain object whose background is one package picture, placed
 * from the widget's top-left corner (mode 0) or as the part of a page-placed picture that lies under
 * the widget (mode 1), with click and press code.
 */
#pragma once

#include "hmi/wid/wid_com/wid_com_attr.h"
#include "hmi/wid/wid_com/wid_com_event.h"

/** The picture widget's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord;
    wid_load_t load;
    wid_event_t click_evnt;
    wid_event_t press_evnt;
    u8 mode; /**< 0 from the widget's corner, 1 a window onto the page-placed picture; read-only */
    u16 pic; /**< package picture id */
} wid_img_t;
static_assert(sizeof(wid_img_t) == 46, "picture record");

void *wid_img_attr_init(void *attr, int flag);
lv_obj_t *wid_img_create(lv_obj_t *parent, void *attr);
void wid_img_attr_free(void *attr, lv_obj_t *obj);
i32 wid_img_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_img_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_img_start(void *attr, lv_obj_t *obj);
void wid_img_pic_cache(void *attr, u8 flag);
