/**
 * @file wid_checkbox.h
 * The check box widget (type 3 "checkbox"): a square box that a touch checks and unchecks, running one
 * event code when it becomes checked and another when it becomes unchecked. It draws no text.
 */
#pragma once

#include "hmi/wid/wid_com/wid_com_attr.h"
#include "hmi/wid/wid_com/wid_com_event.h"

/** The box's two colours ("bg": "color" the box, "color2" the check mark). */
typedef struct __attribute__((packed)) {
    u16 color;
    u16 color2;
} wid_color2_t;
static_assert(sizeof(wid_color2_t) == 4, "two-colour group");

/** The check box's record (package layout). */
typedef struct __attribute__((packed)) {
    wid_base_attr_t base;
    wid_coord_t coord; /**< made square at creation */
    wid_color2_t bg;
    wid_load_t load;
    wid_event_t off_evnt; /**< runs when the box becomes unchecked (script event id 0) */
    wid_event_t on_evnt;  /**< runs when it becomes checked (script event id 1) */
    u8 shape;             /**< 0 round, 1 square */
    u8 val;               /**< 1 checked */
} wid_checkbox_t;
static_assert(sizeof(wid_checkbox_t) == 49, "check box record");

/** The two-colour group's rows: "color", "color2", writable, no range. */
extern const wid_attr_dsc_t wid_color2_tab[2];
/** Find in a two-colour group. */
i32 wid_color2_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);

void *wid_checkbox_attr_init(void *attr, int flag);
lv_obj_t *wid_checkbox_create(lv_obj_t *parent, void *attr);
void wid_checkbox_attr_free(void *attr, lv_obj_t *obj);
i32 wid_checkbox_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
void wid_checkbox_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref);
void wid_checkbox_start(void *attr, lv_obj_t *obj);
void wid_checkbox_pic_cache(void *attr, u8 flag);
