/**
 * @file wid_kb2.h
 * The picture keyboard pages: widget 0 of a page of type 30 "kb_num2" (one picture set), 31 "kb_eng2"
 * (two sets) or 32 "kb_full2" (two sets and pinyin input). The record is followed in its block by the
 * text-area record, for type 32 the pinyin- and candidate-area records, and the key records; the root,
 * built on the active screen, holds the picture keyboard placed at the record's coordinates.
 *
 * The data after the record is sized by the key count: the pop-up loader checks it against the block
 * (wid_kb2_room_check) before building; the create slots build nothing that was not checked so.
 */
#pragma once

#include "hmi/core/hmi_page_dis.h"
#include "hmi/wid/wid_com/wid_com_attr.h"

/** The one-set keyboard's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord;
    u16 pic;     /**< the keyboard */
    u16 pic_pr;  /**< the keyboard with every key pressed */
    u16 key_num; /**< key records after the data */
} wid_kb_num2_t;
static_assert(sizeof(wid_kb_num2_t) == 33, "one-set picture keyboard record");

/** The two-set keyboards' record. */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord;
    u16 pic;
    u16 pic_pr;
    u16 pic1;    /**< set 1: the keyboard */
    u16 pic1_pr; /**< set 1: every key pressed */
    u16 key_num;
} wid_kb_eng2_t;
static_assert(sizeof(wid_kb_eng2_t) == 37, "two-set picture keyboard record");

typedef wid_kb_eng2_t wid_kb_full2_t;

/** Sizes of the records after the attribute record. */
#define WID_KB2_TA_SIZE 15
#define WID_KB2_AREA_SIZE 10
#define WID_KB2_KEY_SIZE 11

void *wid_kb_num2_attr_init(void *attr, int flag);
lv_obj_t *wid_kb_num2_create(lv_obj_t *parent, void *attr);
void wid_kb_num2_attr_free(void *attr, lv_obj_t *obj);
i32 wid_kb_num2_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_kb_num2_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_kb_num2_start(void *attr, lv_obj_t *obj);
void wid_kb_num2_pic_cache(void *attr, u8 flag);

void *wid_kb_eng2_attr_init(void *attr, int flag);
lv_obj_t *wid_kb_eng2_create(lv_obj_t *parent, void *attr);
void wid_kb_eng2_attr_free(void *attr, lv_obj_t *obj);
i32 wid_kb_eng2_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_kb_eng2_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_kb_eng2_start(void *attr, lv_obj_t *obj);
void wid_kb_eng2_pic_cache(void *attr, u8 flag);

void *wid_kb_full2_attr_init(void *attr, int flag);
lv_obj_t *wid_kb_full2_create(lv_obj_t *parent, void *attr);
void wid_kb_full2_attr_free(void *attr, lv_obj_t *obj);
i32 wid_kb_full2_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_kb_full2_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_kb_full2_start(void *attr, lv_obj_t *obj);
void wid_kb_full2_pic_cache(void *attr, u8 flag);

/** Bytes of widget 0's record and the data after it that type `type` (30..32) reads; 0 for other types. */
u32 wid_kb2_data_size(u8 type, const void *attr);
/**
 * Check that widget 0's data of a loaded picture keyboard page lies inside its block and allow the build
 * of that record (only) to read it. 0, or -1 with an error line.
 */
int wid_kb2_room_check(const hmi_page_t *page);
/** Withdraw what the check allowed: every create slot refuses until the next check. */
void wid_kb2_room_clear(void);
/** The text area of a picture keyboard page's root, or null. */
lv_obj_t *wid_kb2_get_ta(lv_obj_t *root);
