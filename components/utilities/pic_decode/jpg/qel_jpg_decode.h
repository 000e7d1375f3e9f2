/**
 * @file qel_jpg_decode.h
 * The JPEG decoder in the picture-decoder registry (picture type 2): a memory buffer decoded to
 * RGB565 at full size through the small-memory decoder, with a pool of its own per call.
 */
#pragma once

/** Enter the JPEG decoder under type 2; -1 when it is already registered. */
int qel_jpg_decode_register(void);

/** Enter the same JPEG decoder under type 3 (not used by the library); -1 when already registered. */
int qel_jpg_decode_register_type3(void);
