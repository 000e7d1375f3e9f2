/**
 * @file board_param.h
 * The board parameters: screen width, height and rotation, read from the working copy of the project
 * package before the package reader exists. The getters return whatever the last read left in the copies.
 */
#pragma once

#include "components/utilities/qel_def.h"

/** Read the header, the section table and the configuration block of the package at path.
 * 0; -1 the file cannot be opened for reading and writing; -2 short header or wrong header checksum (the
 * header copy keeps the bytes read); -3 short section table; -4 short configuration block. */
int board_param_init(const char *path);
/** The header's screen width in pixels. */
u16 board_param_get_width(void);
/** The header's screen height in pixels. */
u16 board_param_get_height(void);
/** The configuration block's rotation: 0, 1, 2, 3 for 0, 90, 180, 270 degrees. */
u8 board_param_get_dir(void);
/** The set-model hook: this board stores nothing; the model number is passed back as the result. */
int board_param_set_model(int model);
