/**
 * @file lv_theme_mono.h
 * The monochrome theme: black and white only, borders instead of shades.
 */
#pragma once

#include <stdbool.h>
#include "lv_conf.h"
#include "../lv_theme.h"
#include "../../hal/lv_hal_disp.h"

/** Initialise the mono theme for disp (null: the default display); dark_bg: white on black. */
lv_theme_t *lv_theme_mono_init(lv_disp_t *disp, bool dark_bg, const lv_font_t *font);
/** The theme, or null before lv_theme_mono_init. */
lv_theme_t *lv_theme_mono_get(void);
bool lv_theme_mono_is_inited(void);
