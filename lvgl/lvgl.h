/**
 * @file lvgl.h
 * The single public include of the LVGL work-alike.
 */
#pragma once

/* Gives the version as three separate numbers, 8.2.0, and then gathers the library's interface.
   The configuration is included ahead of the module headers so that settings such as
   LV_COLOR_DEPTH are already defined when those are read. The modules follow from basic types and
   utilities through the hardware layer, objects, fonts and drawing to themes and widgets, and a
   new header belongs after the ones it relies on. */
#define LVGL_VERSION_MAJOR 8
#define LVGL_VERSION_MINOR 2
#define LVGL_VERSION_PATCH 0
#define LVGL_VERSION_INFO ""

#include "lv_conf.h"

#include "src/misc/lv_types.h"
#include "src/misc/lv_log.h"
#include "src/misc/lv_assert.h"
#include "src/misc/lv_mem.h"
#include "src/misc/lv_math.h"
#include "src/misc/lv_area.h"
#include "src/misc/lv_color.h"
#include "src/misc/lv_ll.h"
#include "src/misc/lv_timer.h"
#include "src/misc/lv_anim.h"
#include "src/misc/lv_txt.h"
#include "src/misc/lv_bidi.h"
#include "src/misc/lv_style.h"
#include "src/misc/lv_async.h"

#include "src/hal/lv_hal.h"

#include "src/core/lv_obj.h"
#include "src/core/lv_group.h"
#include "src/core/lv_indev.h"
#include "src/core/lv_refr.h"
#include "src/core/lv_disp.h"

#include "src/font/lv_font.h"
#include "src/font/lv_symbol_def.h"

#include "src/draw/lv_draw.h"
#include "src/draw/lv_img_buf.h"
#include "src/draw/lv_img_decoder.h"
#include "src/draw/lv_img_cache.h"

#include "src/themes/lv_theme.h"
#include "src/themes/default/lv_theme_default.h"
#include "src/themes/basic/lv_theme_basic.h"
#include "src/themes/mono/lv_theme_mono.h"

#include "src/widgets/lv_label.h"
#include "src/widgets/lv_img.h"
#include "src/widgets/lv_btn.h"
#include "src/widgets/lv_btnmatrix.h"
#include "src/widgets/lv_textarea.h"
#include "src/widgets/lv_keyboard.h"
#include "src/widgets/lv_arc.h"
#include "src/widgets/lv_switch.h"
#include "src/widgets/lv_chart.h"
