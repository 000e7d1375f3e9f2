/**
 * @file lv_btnmatrix.h
 * Button matrix: rows of virtual buttons from a text map, with per-button control bits.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include "lv_conf.h"
#include "../core/lv_obj.h"

#define LV_BTNMATRIX_BTN_NONE 0xFFFF

/** Control bits of one button; the low three bits are its relative width (0 counts as 1). */
enum {
    _LV_BTNMATRIX_WIDTH = 0x0007,
    LV_BTNMATRIX_CTRL_HIDDEN = 0x0008,
    LV_BTNMATRIX_CTRL_NO_REPEAT = 0x0010, /**< no VALUE_CHANGED on long-press repeat */
    LV_BTNMATRIX_CTRL_DISABLED = 0x0020,
    LV_BTNMATRIX_CTRL_CHECKABLE = 0x0040, /**< a release toggles CHECKED */
    LV_BTNMATRIX_CTRL_CHECKED = 0x0080,
    LV_BTNMATRIX_CTRL_CLICK_TRIG = 0x0100, /**< VALUE_CHANGED on release instead of press */
    LV_BTNMATRIX_CTRL_POPOVER = 0x0200,    /**< drawn raised by its height while pressed; VALUE_CHANGED on release */
    LV_BTNMATRIX_CTRL_RECOLOR = 0x0400,    /**< the text may hold colour commands */
    _LV_BTNMATRIX_CTRL_RESERVED_1 = 0x0800,
    _LV_BTNMATRIX_CTRL_RESERVED_2 = 0x1000,
    LV_BTNMATRIX_CTRL_CUSTOM_1 = 0x4000,
    LV_BTNMATRIX_CTRL_CUSTOM_2 = 0x8000,
};
typedef uint16_t lv_btnmatrix_ctrl_t;

/** The type of the DRAW_PART_BEGIN/END descriptors the matrix sends for its buttons. */
typedef enum {
    LV_BTNMATRIX_DRAW_PART_BTN, /**< a button: rect_dsc, label_dsc, draw_area, id */
} lv_btnmatrix_draw_part_type_t;

typedef bool (*lv_btnmatrix_btn_draw_cb_t)(lv_obj_t *btnm, uint32_t btn_id, const lv_area_t *draw_area,
                                           const lv_area_t *clip_area);

typedef struct {
    lv_obj_t obj;
    const char **map_p;             /**< the caller's map, rows split by "\n", ended by "" or null */
    lv_area_t *button_areas;        /**< per button, relative to the object */
    lv_btnmatrix_ctrl_t *ctrl_bits; /**< per button */
    uint16_t btn_cnt;
    uint16_t row_cnt;
    uint16_t btn_id_sel;   /**< pressed or focused button, LV_BTNMATRIX_BTN_NONE */
    uint8_t one_check : 1; /**< at most one button is checked */
} lv_btnmatrix_t;

extern const lv_obj_class_t lv_btnmatrix_class;

lv_obj_t *lv_btnmatrix_create(lv_obj_t *parent);

/** Set the map (kept by reference); the buttons are laid out again. */
void lv_btnmatrix_set_map(lv_obj_t *obj, const char *map[]);
/** Copy one control word per button and lay out again. */
void lv_btnmatrix_set_ctrl_map(lv_obj_t *obj, const lv_btnmatrix_ctrl_t ctrl_map[]);
void lv_btnmatrix_set_selected_btn(lv_obj_t *obj, uint16_t btn_id);
void lv_btnmatrix_set_btn_ctrl(lv_obj_t *obj, uint16_t btn_id, lv_btnmatrix_ctrl_t ctrl);
void lv_btnmatrix_clear_btn_ctrl(lv_obj_t *obj, uint16_t btn_id, lv_btnmatrix_ctrl_t ctrl);
void lv_btnmatrix_set_btn_ctrl_all(lv_obj_t *obj, lv_btnmatrix_ctrl_t ctrl);
void lv_btnmatrix_clear_btn_ctrl_all(lv_obj_t *obj, lv_btnmatrix_ctrl_t ctrl);
/** Relative width 1..7 of a button. */
void lv_btnmatrix_set_btn_width(lv_obj_t *obj, uint16_t btn_id, uint8_t width);
/** One-checked mode: checking a button unchecks the others. */
void lv_btnmatrix_set_one_check(lv_obj_t *obj, bool en);

const char **lv_btnmatrix_get_map(const lv_obj_t *obj);
uint16_t lv_btnmatrix_get_selected_btn(const lv_obj_t *obj);
/** The text of a button, null for LV_BTNMATRIX_BTN_NONE or an id out of range. */
const char *lv_btnmatrix_get_btn_text(const lv_obj_t *obj, uint16_t btn_id);
/** Whether every bit of ctrl is set on the button. */
bool lv_btnmatrix_has_btn_ctrl(lv_obj_t *obj, uint16_t btn_id, lv_btnmatrix_ctrl_t ctrl);
bool lv_btnmatrix_get_one_check(const lv_obj_t *obj);
/** The button under an absolute point (with the touch margin of the gaps), or LV_BTNMATRIX_BTN_NONE. */
uint16_t lv_btnmatrix_get_btn_at(lv_obj_t *obj, const lv_point_t *p);
