/**
 * @file wid_btn.h
 * The button and lock-button types.
 *
 * This build only has the text setter's entry point, which changes nothing yet.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "lvgl.h"

/** Show `len` bytes of `text` (at most the record's text size, whole characters) as the widget's text. */
void wid_btn_set_text(lv_obj_t *obj, const char *text, u32 len);
