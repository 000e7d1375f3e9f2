/**
 * @file lv_btnmatrix_keys.h
 * The button matrix's key logic for a caller's own key areas and control words, so that widgets drawing
 * their keys differently (a keyboard of pictures) handle input exactly as the matrix does. Internal.
 */
#pragma once

#include "lv_btnmatrix.h"
#include "../core/lv_obj_draw.h"
#include "../draw/lv_draw_rect.h"

/** The keys of an object: an lv_area_t (relative to the object) at the start of every key element. */
typedef struct {
    lv_obj_t *obj;
    const void *areas;      /**< the first key's area */
    uint32_t area_stride;   /**< bytes from one key's area to the next */
    lv_btnmatrix_ctrl_t *ctrl_bits;
    uint16_t btn_cnt;
    uint16_t *btn_id_sel;   /**< the selected key, LV_BTNMATRIX_BTN_NONE */
    bool one_check;
} _lv_btnmatrix_keys_t;

/** The area of key i, relative to the object. */
static inline const lv_area_t *_lv_btnmatrix_keys_area(const _lv_btnmatrix_keys_t *k, uint16_t i)
{
    return (const lv_area_t *)((const uint8_t *)k->areas + (size_t)i * k->area_stride);
}

/** The first key whose area, widened into the gaps and paddings (at most LV_DPI_DEF / 10), holds the
 * absolute point; LV_BTNMATRIX_BTN_NONE for none. */
uint16_t _lv_btnmatrix_keys_at(const _lv_btnmatrix_keys_t *k, const lv_point_t *p);
/** Invalidate a key (with the space above a raised LV_BTNMATRIX_CTRL_POPOVER key); NONE: nothing. */
void _lv_btnmatrix_keys_invalidate(const _lv_btnmatrix_keys_t *k, uint16_t id);

/**
 * Input as the button matrix handles it: LV_EVENT_PRESSED, PRESSING, RELEASED, LONG_PRESSED_REPEAT,
 * PRESS_LOST, FOCUSED, DEFOCUSED and LEAVE (other codes: nothing). Selection, VALUE_CHANGED with the key's
 * index (on press, or on release for click-triggered and popover keys), NO_REPEAT and checkable toggles.
 * @return LV_RES_INV when a handler deleted the object
 */
lv_res_t _lv_btnmatrix_keys_event(const _lv_btnmatrix_keys_t *k, lv_event_t *e);

/**
 * Before a key is drawn: fill the part descriptor (LV_PART_ITEMS, id, area), trim the border sides on the
 * object's edges for LV_BORDER_SIDE_INTERNAL, raise a pressed popover key by its height, and send
 * LV_EVENT_DRAW_PART_BEGIN. area is the key's absolute area, moved when raised.
 */
void _lv_btnmatrix_keys_draw_begin(const _lv_btnmatrix_keys_t *k, uint16_t id, lv_state_t state, lv_area_t *area,
                                   lv_draw_rect_dsc_t *rect, lv_obj_draw_part_dsc_t *part);
/** After a key is drawn: LV_EVENT_DRAW_PART_END. */
void _lv_btnmatrix_keys_draw_end(const _lv_btnmatrix_keys_t *k, lv_obj_draw_part_dsc_t *part);

/** The matrix's control-bit setters on the keys (one-checked mode honoured, the key invalidated). */
void _lv_btnmatrix_keys_set_ctrl(const _lv_btnmatrix_keys_t *k, uint16_t id, lv_btnmatrix_ctrl_t ctrl);
void _lv_btnmatrix_keys_clear_ctrl(const _lv_btnmatrix_keys_t *k, uint16_t id, lv_btnmatrix_ctrl_t ctrl);
void _lv_btnmatrix_keys_set_ctrl_all(const _lv_btnmatrix_keys_t *k, lv_btnmatrix_ctrl_t ctrl);
void _lv_btnmatrix_keys_clear_ctrl_all(const _lv_btnmatrix_keys_t *k, lv_btnmatrix_ctrl_t ctrl);
/** Keep only key id checked, if it was. */
void _lv_btnmatrix_keys_make_one_checked(const _lv_btnmatrix_keys_t *k, uint16_t id);
/** Select a key (NONE: none); ids out of range are ignored. */
void _lv_btnmatrix_keys_set_selected(const _lv_btnmatrix_keys_t *k, uint16_t id);
