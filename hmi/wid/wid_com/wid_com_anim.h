/**
 * @file wid_com_anim.h
 * The press animation (prefix "trans"): feedback while a button is held, read-only for scripts.
 *
 * This build resolves the group; the feedback itself comes later.
 */
#pragma once

#include "hmi/wid/wid_com/wid_com_attr.h"

/** Install the press feedback on obj (buttons with a colour background, last in their create slot). */
void wid_com_anim_set(lv_obj_t *obj, const wid_anim_t *anim);
/** The "trans" group's find: type, time, mode, val (all read-only). */
i32 wid_com_anim_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
