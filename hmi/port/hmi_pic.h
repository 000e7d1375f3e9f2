/**
 * @file hmi_pic.h
 * The picture-decode interface. Checked: -1 while no record is registered.
 */
#pragma once

#include "components/utilities/qel_def.h"

typedef struct {
    /** Decode `len` bytes of a picture of `type` into `out` (out_size bytes) in output format `format`;
     * 0 or an error. */
    int (*decode)(u8 type, u8 format, const void *data, u32 len, void *out, u32 out_size);
} hmi_pic_ops_t;

typedef struct {
    const hmi_pic_ops_t *ops;
} hmi_pic_t;

/** Register the record; null is refused with -1. */
int hmi_pic_register(const hmi_pic_t *pic);

int hmi_pic_decode(u8 type, u8 format, const void *data, u32 len, void *out, u32 out_size);
