/**
 * @file wid_value_com.h
 * What the value widget types share: the checked state of toggles and their two codes, and opening
 * pictures in the image cache.
 */
#pragma once

#include "hmi/wid/wid_com/wid_com_attr.h"
#include "hmi/wid/wid_com/wid_com_event.h"

/** A toggle's "val" from its object's checked state (nothing without an object). */
void wid_value_val_refresh(lv_obj_t *obj, u8 *val);
/** "val" 1 checks the object, else unchecks it. */
void wid_value_val_apply(lv_obj_t *obj, u8 val);
/** After a toggle: "val" := the checked state, then the on code (script event id 1) or the off code (0). */
void wid_value_toggled(lv_obj_t *obj, u8 *val, const wid_event_t *off_evnt, const wid_event_t *on_evnt);
/** Open each of the pictures that exists in LVGL's image cache. */
void wid_value_pics_cache(const u16 *ids, u8 count);
