/**
 * @file hmi_flash.h
 * The package-file interface ("flash": on the device the package lies in flash memory). Checked: open,
 * read and write -1, close nothing while no record is registered. The package reader serialises its
 * calls with its own mutex.
 */
#pragma once

#include "components/utilities/qel_def.h"

typedef struct {
    int (*open)(const char *path);
    int (*read)(void *buf, u32 len, u32 offset);
    int (*write)(const void *data, u32 len, u32 offset);
    void (*close)(void);
} hmi_flash_ops_t;

typedef struct {
    const hmi_flash_ops_t *ops;
} hmi_flash_t;

/** Register the record; null is refused with -1. */
int hmi_flash_register(const hmi_flash_t *flash);

/** Open the package file for reading and writing (it must exist); an open file is closed first. */
int hmi_flash_open(const char *path);
/** Read exactly len bytes at offset; 0 or -1. */
int hmi_flash_read(void *buf, u32 len, u32 offset);
/** Write exactly len bytes at offset; 0 or -1. */
int hmi_flash_write(const void *data, u32 len, u32 offset);
void hmi_flash_close(void);
