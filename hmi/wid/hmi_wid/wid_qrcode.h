/**
 * @file wid_qrcode.h
 * The QR-code widget (type 9 "qrcode"): a square that shows its text as a QR code in the "color2" colour
 * over the "color" background, optionally with a package picture centred over it as a logo, with click
 * and press code. The text is a pool buffer of the record; the object keeps its own copy of at most
 * 1000 bytes and encodes it at every draw.
 */
#pragma once

#include "hmi/wid/hmi_wid/wid_checkbox.h"
#include "hmi/wid/wid_com/wid_com_attr.h"
#include "hmi/wid/wid_com/wid_com_event.h"

/** The QR widget's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord; /**< made square at creation */
    wid_color2_t bg;   /**< "color" the background (light modules), "color2" the dark modules */
    wid_load_t load;
    wid_event_t click_evnt;
    wid_event_t press_evnt;
    wid_str_t str; /**< the text; its `size` (10..65535, read-only) is the capacity */
    u8 show;       /**< 1: draw the logo */
    u16 pic;       /**< package picture id of the logo */
} wid_qrcode_t;
static_assert(sizeof(wid_qrcode_t) == 58, "QR record");

void *wid_qrcode_attr_init(void *attr, int flag);
lv_obj_t *wid_qrcode_create(lv_obj_t *parent, void *attr);
void wid_qrcode_attr_free(void *attr, lv_obj_t *obj);
i32 wid_qrcode_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_qrcode_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_qrcode_start(void *attr, lv_obj_t *obj);
void wid_qrcode_pic_cache(void *attr, u8 flag);
