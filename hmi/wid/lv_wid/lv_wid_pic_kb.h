/**
 * @file lv_wid_pic_kb.h
 * The picture keyboard of the designer-drawn keyboard pages: LVGL's button matrix with key rectangles and
 * codes from a key table in place of a text map, keys drawn as parts of a normal and a pressed picture (two
 * picture sets), a built-in one-line text area, editing commands by key code, and optional pinyin input.
 *
 * A key's value is its code when that is below 14; otherwise its set-1 char while picture set 1 is shown,
 * else its caps char while caps is on, else its code. Values 1..13 are commands (LV_WID_PIC_KB_CMD_), 14..127
 * characters; 0 and 128..255 do nothing.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "lvgl.h"

/** Commands by key value. */
enum {
    LV_WID_PIC_KB_CMD_NONE = 0,
    LV_WID_PIC_KB_CMD_CANCEL = 1,
    LV_WID_PIC_KB_CMD_ENTER = 2,
    LV_WID_PIC_KB_CMD_BACKSPACE = 3,
    LV_WID_PIC_KB_CMD_CAPS = 4,
    LV_WID_PIC_KB_CMD_PINYIN = 5,
    LV_WID_PIC_KB_CMD_PIC_SET = 6,
    LV_WID_PIC_KB_CMD_CLEAR = 7,
    LV_WID_PIC_KB_CMD_PAGE_LEFT = 8,
    LV_WID_PIC_KB_CMD_PAGE_RIGHT = 9,
    LV_WID_PIC_KB_CMD_PASSWORD = 10,
    LV_WID_PIC_KB_CMD_SIGN = 11,
    LV_WID_PIC_KB_CMD_CURSOR_LEFT = 12,
    LV_WID_PIC_KB_CMD_CURSOR_RIGHT = 13,
    LV_WID_PIC_KB_CHAR_FIRST = 14,
};

/** A key of the key table, in screen coordinates. */
typedef struct {
    i16 x, y, w, h;
    u8 code;
    u8 caps_char;
    u8 set1_char;
} lv_wid_pic_kb_key_t;

/** A key of the object: its rectangle relative to the object, then its codes. */
typedef struct {
    lv_area_t area;
    u8 code;
    u8 caps_char;
    u8 set1_char;
} lv_wid_pic_kb_btn_t;

typedef struct {
    const void *normal;
    const void *pressed;
} lv_wid_pic_kb_pics_t;

typedef struct {
    lv_obj_t obj;
    u16 *ctrl_bits;  /**< one button-matrix control word per key */
    u16 btn_cnt;
    u16 btn_id_sel;  /**< LV_BTNMATRIX_BTN_NONE for none */
    u8 one_check : 1;
    lv_wid_pic_kb_btn_t *keys;
    lv_obj_t *ta;    /**< the built-in text area */
    u8 pic_set;      /**< 0 or 1 */
    lv_wid_pic_kb_pics_t pics[2];
    i16 finger_key;  /**< key under the finger while pressing, -1 none */
    u8 caps;
    u8 english;      /**< 1: letters go to the text area even with pinyin input */
    lv_obj_t *pinyin_ta;
    lv_obj_t *cand_ta;
    u8 pinyin;       /**< pinyin input exists */
    u8 encoding;     /**< 0 UTF-8, 1 GBK */
    u16 press_mark;  /**< LV_WID_PIC_KB_PRESS_MARK while a press that began on a key is held */
} lv_wid_pic_kb_t;

#define LV_WID_PIC_KB_PRESS_MARK 32

extern const lv_obj_class_t lv_wid_pic_kb_class;

lv_obj_t *lv_wid_pic_kb_create(lv_obj_t *parent);
/**
 * Replace the key table (NULL: nothing). Rectangles become relative to the keyboard's position in its
 * parent; the control words are zeroed.
 * @return LV_RES_INV when the key arrays cannot be allocated (the keyboard then has no keys)
 */
lv_res_t lv_wid_pic_kb_set_keys(lv_obj_t *kb, const lv_wid_pic_kb_key_t *keys, u16 count);
/** Picture set 0 (normal and pressed keyboard pictures); the shown set's pictures are applied. */
void lv_wid_pic_kb_set_pics(lv_obj_t *kb, const void *normal, const void *pressed);
/** Picture set 1. */
void lv_wid_pic_kb_set_pics2(lv_obj_t *kb, const void *normal, const void *pressed);
/** Turn pinyin input on (creating the pinyin and candidate areas) or off (deleting them). */
void lv_wid_pic_kb_set_pinyin(lv_obj_t *kb, u8 on, u8 encoding);

lv_obj_t *lv_wid_pic_kb_get_textarea(const lv_obj_t *kb);
lv_obj_t *lv_wid_pic_kb_get_pinyin_ta(const lv_obj_t *kb);
lv_obj_t *lv_wid_pic_kb_get_cand_ta(const lv_obj_t *kb);
/** The value a key gives now (code, set-1 or caps char), 0 for an id out of range. */
u8 lv_wid_pic_kb_get_key_value(const lv_obj_t *kb, u16 btn_id);

/* The button matrix's accessors, on the keyboard's keys. */
void lv_wid_pic_kb_set_selected_btn(lv_obj_t *kb, u16 btn_id);
void lv_wid_pic_kb_set_btn_ctrl(lv_obj_t *kb, u16 btn_id, lv_btnmatrix_ctrl_t ctrl);
void lv_wid_pic_kb_clear_btn_ctrl(lv_obj_t *kb, u16 btn_id, lv_btnmatrix_ctrl_t ctrl);
void lv_wid_pic_kb_set_btn_ctrl_all(lv_obj_t *kb, lv_btnmatrix_ctrl_t ctrl);
void lv_wid_pic_kb_clear_btn_ctrl_all(lv_obj_t *kb, lv_btnmatrix_ctrl_t ctrl);
void lv_wid_pic_kb_set_one_check(lv_obj_t *kb, bool en);
u16 lv_wid_pic_kb_get_selected_btn(const lv_obj_t *kb);
bool lv_wid_pic_kb_has_btn_ctrl(lv_obj_t *kb, u16 btn_id, lv_btnmatrix_ctrl_t ctrl);
bool lv_wid_pic_kb_get_one_check(const lv_obj_t *kb);
