/**
 * @file lv_draw.h
 * The draw API: every drawing goes through these calls with a clip area.
 */
#pragma once

#include "lv_conf.h"
#include "lv_draw_rect.h"
#include "lv_draw_label.h"
#include "lv_draw_img.h"
#include "lv_draw_line.h"
#include "lv_draw_arc.h"
#include "lv_draw_mask.h"
#include "lv_draw_blend.h"
#include "lv_img_buf.h"
#include "lv_img_decoder.h"
#include "lv_img_cache.h"

/** Initialise the renderer (decoders, caches). */
void lv_draw_init(void);
