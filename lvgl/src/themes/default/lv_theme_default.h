/**
 * @file lv_theme_default.h
 * The default theme: card-like objects, filled buttons, button matrices and keyboards, text areas with a
 * line cursor, and thick rounded arcs, in a primary and a secondary colour.
 */
#pragma once

#include <stdbool.h>
#include "lv_conf.h"
#include "../lv_theme.h"
#include "../../hal/lv_hal_disp.h"

/**
 * Initialise the default theme for disp (null: the default display) and return it. Calling it again
 * re-initialises the one theme with the new values.
 */
lv_theme_t *lv_theme_default_init(lv_disp_t *disp, lv_color_t color_primary, lv_color_t color_secondary, bool dark,
                                  const lv_font_t *font);
/** The theme, or null before lv_theme_default_init. */
lv_theme_t *lv_theme_default_get(void);
bool lv_theme_default_is_inited(void);
/** Release the theme's styles (objects styled by it must be gone). */
void lv_theme_default_deinit(void);
