/**
 * @file lv_wid_qrencode.h
 * The QR class: keeps a copy of a text and draws it as a QR code (byte mode, level Q raised as far as the
 * version allows, automatic mask), module by module in the dark colour over the object's background, at
 * the largest whole scale that fits the object's width and centred; optionally a package picture centred
 * over it as a logo. The code is encoded anew at every draw.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "lvgl.h"

/** Most bytes of text the object keeps. */
#define LV_WID_QRENCODE_CAPACITY_MAX 1000u

typedef struct {
    lv_obj_t obj;
    u8 *data;        /**< text buffer (LVGL memory), null until a capacity is set */
    u16 length;      /**< bytes of text to encode */
    u16 capacity;    /**< size of the buffer, at most LV_WID_QRENCODE_CAPACITY_MAX */
    lv_color_t dark; /**< colour of the dark modules */
    u8 logo_show;    /**< 1: draw the logo */
    u16 logo_id;     /**< package picture id of the logo */
} lv_wid_qrencode_t;

extern const lv_obj_class_t lv_wid_qrencode_class;

/** A QR object on parent, without text; null without memory. */
lv_obj_t *lv_wid_qrencode_create(lv_obj_t *parent);
/** A new zeroed buffer of min(n, 1000) bytes, the text emptied; without memory nothing changes. */
void lv_wid_qrencode_set_capacity(lv_obj_t *obj, u16 n);
/** Copy len bytes (cut to the capacity) as the text; nothing without a buffer or for len 0. */
void lv_wid_qrencode_set_data(lv_obj_t *obj, const u8 *data, u16 len);
/** Colour of the dark modules. */
void lv_wid_qrencode_set_dark_color(lv_obj_t *obj, lv_color_t c);
/** 1: draw the logo picture over the code. */
void lv_wid_qrencode_set_logo_show(lv_obj_t *obj, u8 on);
/** Package picture id of the logo (found through the picture-source table at every draw). */
void lv_wid_qrencode_set_logo_id(lv_obj_t *obj, i16 id);
