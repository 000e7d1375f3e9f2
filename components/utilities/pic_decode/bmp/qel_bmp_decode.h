/**
 * @file qel_bmp_decode.h
 * The BMP decoder (picture type 0): uncompressed 16, 24 and 32-bit files, bottom-up or top-down,
 * to RGB565 or 32-bit words.
 */
#pragma once

#include "components/utilities/qel_def.h"

/** Enter the BMP decoder under type 0; -1 when it is already registered. */
int qel_bmp_decode_register(void);
/** Pixel rows the conversions have walked since start-up, a figure of the work done. */
u64 qel_bmp_decode_rows_walked(void);
