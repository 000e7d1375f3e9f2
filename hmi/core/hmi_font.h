/**
 * @file hmi_font.h
 * Interim project-font module so that modules can be built before the real fonts land: only the
 * text-encoding setter, which does nothing yet.
 */
#pragma once

#include "components/utilities/qel_def.h"

/** Set the text encoding the project fonts look glyphs up by (0..5). */
void hmi_font_set_code(u8 code);
