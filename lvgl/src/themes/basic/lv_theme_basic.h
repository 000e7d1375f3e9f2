/**
 * @file lv_theme_basic.h
 * The basic theme: plain light backgrounds, dark buttons and thin scrollbars, few styles.
 */
#pragma once

#include <stdbool.h>
#include "lv_conf.h"
#include "../lv_theme.h"
#include "../../hal/lv_hal_disp.h"

/** Initialise the basic theme for disp (null: the default display) and return it. */
lv_theme_t *lv_theme_basic_init(lv_disp_t *disp);
/** The theme, or null before lv_theme_basic_init. */
lv_theme_t *lv_theme_basic_get(void);
bool lv_theme_basic_is_inited(void);
