/**
 * @file wid_com_load.h
 * The load group ("load": effect type, time, mode) and the animation paths its mode chooses.
 *
 * This build resolves and re-clamps the group; entrance effects come later, and a move takes the object
 * to its end point at once.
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

/** Move obj from `from` to `to` with the load group's time and mode (its type is ignored); an object with
 *  an attribute record keeps the position in its coordinates. For now the object goes to `to` at once. */
void wid_com_load_move(lv_obj_t *obj, lv_point_t from, lv_point_t to, const wid_load_t *load);

/** The entrance effect of a widget whose page is on screen: slides in from outside the screen to the
 *  record's coordinates, or fades in to `opa`. For now the widget is shown at its place at once. */
void wid_com_load_start(lv_obj_t *obj, const wid_coord_t *coord, u8 opa, const wid_load_t *load);
