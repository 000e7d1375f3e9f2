/**
 * @file wid_kb.h
 * The soft keyboard pages: widget 0 of a page of type 27 "kb_num" (a movable number pad), 28 "kb_full"
 * (the full keyboard with pinyin input) or 36 "kb_eng" (the English keyboard). Each builds a root holding
 * a one-line text area, the soft keyboard bound to it and a close button; the pop-up keyboard loader fills
 * the text area and hangs the request on it.
 */
#pragma once

#include "hmi/wid/wid_com/wid_com_attr.h"

/** The number pad's and the English keyboard's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord; /**< "x", "y": where the number pad's panel starts */
} wid_kb_num_t;
static_assert(sizeof(wid_kb_num_t) == 27, "number pad record");

typedef wid_kb_num_t wid_kb_eng_t;

/** The full keyboard's record. */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord;
    u16 font; /**< project font of the keys, the text and the pinyin pop-up */
} wid_kb_full_t;
static_assert(sizeof(wid_kb_full_t) == 29, "full keyboard record");

void *wid_kb_num_attr_init(void *attr, int flag);
lv_obj_t *wid_kb_num_create(lv_obj_t *parent, void *attr);
void wid_kb_num_attr_free(void *attr, lv_obj_t *obj);
i32 wid_kb_num_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_kb_num_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_kb_num_start(void *attr, lv_obj_t *obj);
void wid_kb_num_pic_cache(void *attr, u8 flag);

void *wid_kb_full_attr_init(void *attr, int flag);
lv_obj_t *wid_kb_full_create(lv_obj_t *parent, void *attr);
void wid_kb_full_attr_free(void *attr, lv_obj_t *obj);
i32 wid_kb_full_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_kb_full_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_kb_full_start(void *attr, lv_obj_t *obj);
void wid_kb_full_pic_cache(void *attr, u8 flag);

void *wid_kb_eng_attr_init(void *attr, int flag);
lv_obj_t *wid_kb_eng_create(lv_obj_t *parent, void *attr);
void wid_kb_eng_attr_free(void *attr, lv_obj_t *obj);
i32 wid_kb_eng_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_kb_eng_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_kb_eng_start(void *attr, lv_obj_t *obj);
void wid_kb_eng_pic_cache(void *attr, u8 flag);

/** The text area of a number pad's root (the panel's first child), or null. */
lv_obj_t *wid_kb_num_get_ta(lv_obj_t *root);
/** The text area of a full or English keyboard's root (its first child), or null. */
lv_obj_t *wid_kb_full_get_ta(lv_obj_t *root);
lv_obj_t *wid_kb_eng_get_ta(lv_obj_t *root);

/** The slots of a keyboard page type that keeps its record as it is and has nothing to start or cache:
 *  attr_init, attr_free, var_find and var_set over `groups`, start, pic_cache. */
#define WID_KB_SLOTS(t, groups)                                                                                   \
    void *wid_##t##_attr_init(void *attr, int flag)                                                               \
    {                                                                                                             \
        (void)flag;                                                                                               \
        return attr;                                                                                              \
    }                                                                                                             \
    void wid_##t##_attr_free(void *attr, lv_obj_t *obj)                                                           \
    {                                                                                                             \
        (void)attr;                                                                                               \
        (void)obj;                                                                                                \
    }                                                                                                             \
    i32 wid_##t##_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)                       \
    {                                                                                                             \
        return wid_com_attr_group_find(groups, WID_TAB_LEN(groups), attr, obj, name, ref);                        \
    }                                                                                                             \
    void wid_##t##_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)                                         \
    {                                                                                                             \
        wid_com_attr_group_set(groups, WID_TAB_LEN(groups), attr, obj, ref);                                      \
    }                                                                                                             \
    void wid_##t##_start(void *attr, lv_obj_t *obj)                                                               \
    {                                                                                                             \
        (void)attr;                                                                                               \
        (void)obj;                                                                                                \
    }                                                                                                             \
    void wid_##t##_pic_cache(void *attr, u8 flag)                                                                 \
    {                                                                                                             \
        (void)attr;                                                                                               \
        (void)flag;                                                                                               \
    }
