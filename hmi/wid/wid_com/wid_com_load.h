/**
 * @file wid_com_load.h
 * The load group ("load": effect type, time, mode) and the animation paths its mode chooses.
 *
 * This build resolves and re-clamps the group; entrance effects and moves come later.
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
