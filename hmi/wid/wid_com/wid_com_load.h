/**
 * @file wid_com_load.h
 * The load group ("load": effect type, time, mode), the animation paths its mode chooses, and the
 * animations built on it: a widget's entrance (a slide in from outside the screen, or a fade in) and the
 * move of a widget from one point to another, which keeps the widget's record up to date at its end.
 *
 * Everything runs on the refresh thread or under the global lock.
 */
#pragma once

#include "hmi/wid/wid_com/wid_com_attr.h"

/** Number of animation paths a mode chooses from. */
#define WID_COM_LOAD_PATH_NUM 6

/** The paths by mode: linear, ease in, ease out, ease in and out, overshoot, bounce. */
extern const lv_anim_path_cb_t wid_com_load_paths[WID_COM_LOAD_PATH_NUM];

/** The path of a mode; linear for a mode above 5. */
lv_anim_path_cb_t wid_com_anim_path_get(u8 mode);
/** The load group's find: type, time, mode. */
i32 wid_com_load_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
/** The load group's set: re-clamps the group and does nothing more. */
void wid_com_load_var_set(lv_obj_t *obj, void *group, void *changed_field);

/** Animation setters of an object (var): its x, its y, its opacity style (selector 0). */
void wid_com_load_anim_x(void *var, int32_t v);
void wid_com_load_anim_y(void *var, int32_t v);
void wid_com_load_anim_opa(void *var, int32_t v);

/** Move obj from `from` to `to` (relative to its parent) with the load group's time and mode (its type is
 *  ignored). The object jumps to `from` at once; equal points change nothing, not even a running
 *  animation. Every other animation of the object ends. At the end an object with an attribute record
 *  has its position stored into the record's coordinates; until then the record keeps the old ones. */
void wid_com_load_move(lv_obj_t *obj, lv_point_t from, lv_point_t to, const wid_load_t *load);
/** The ready callback of both halves of a move: the position into the record, when there is one. */
void wid_com_load_move_ready(lv_anim_t *a);
/** Fade obj in from transparent to `opa` with the load group's time and mode, ending every other
 *  animation of the object first. */
void wid_com_load_fade(lv_obj_t *obj, u8 opa, const wid_load_t *load);
/** Where the entrance of `type` starts for a widget whose record says `coord`: types 1..8 just outside
 *  an edge or a corner of the default display; any other type where obj stands now. */
lv_point_t wid_com_load_start_pos(lv_obj_t *obj, const wid_coord_t *coord, u8 type);

/** The entrance effect of a widget whose page is on screen (its start slot): nothing for type 0; a fade
 *  in to `opa` for type 13; types 1..8 slide in from their start point to the record's position; any
 *  other type goes to the record's position at the next animation step. The record is not changed. */
void wid_com_load_start(lv_obj_t *obj, const wid_coord_t *coord, u8 opa, const wid_load_t *load);
