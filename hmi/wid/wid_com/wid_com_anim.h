/**
 * @file wid_com_anim.h
 * The press animation (prefix "trans"): feedback while a button is held, read-only for scripts.
 *
 * The feedback is a pair of styles with transitions: a pressed style that the object animates into in
 * the group's time, and a default style that it animates back with in a fifth of it. Types: 1 grow,
 * 2 shift down by "val", 3 a fading outline, 4 squash; 0 and 5..8 give none.
 */
#pragma once

#include "hmi/wid/wid_com/wid_com_attr.h"

/** The press feedback of one object, owned by it (freed with it by wid_com_anim_free). */
typedef struct {
    lv_style_transition_dsc_t pressed_tr; /**< into the pressed look */
    lv_style_t pressed;                   /**< for LV_STATE_PRESSED */
    lv_style_transition_dsc_t def_tr;     /**< back to the default look */
    lv_style_t def;                       /**< for the default state */
} wid_com_anim_block_t;

/** Install the press feedback on obj (buttons with a colour background, last in their create slot). Its
 *  values are taken now: the object's size and main radius, and for the outline its background colour. */
void wid_com_anim_set(lv_obj_t *obj, const wid_anim_t *anim);
/** LV_EVENT_DELETE handler whose user data is the object's block: takes the styles off the object and
 *  frees them with the block. */
void wid_com_anim_free(lv_event_t *e);
/** The "trans" group's find: type, time, mode, val (all read-only). */
i32 wid_com_anim_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
/** The radius of the grow (squash 0) and squash (1) types for an object of w x h with radius r grown by
 *  val percent: 2 r min(w + w val / 100, h +- h val / 100) / min(w, h); r itself when min(w, h) <= 0,
 *  0 when the result leaves 0..32767. */
lv_coord_t wid_com_anim_radius(i16 w, i16 h, lv_coord_t r, i32 val, u8 squash);
