/**
 * @file wid_page_load.h
 * Loading a page's screen with its page-switch effect. A load still running is finished first; the
 * effect's end, at least one LVGL step later even for time 0, makes the new screen active, deletes the
 * previous one (and the top layer's children) when asked and sends LV_EVENT_SCREEN_LOADED.
 *
 * The new screen slides in from an edge or a corner, pushes the active one out, or fades in, along the
 * path its mode chooses; types above 13 change the screen after the time without movement.
 */
#pragma once

#include "hmi/wid/wid_com/wid_com_attr.h"

/** Load scr with the effect; del_old 1 deletes the previous screen at the end. */
void wid_page_load(lv_obj_t *scr, const wid_load_t *load, u8 del_old);
