/**
 * @file hmi_lcd.h
 * The LCD interface: shows finished frames and drives the backlight. Checked: show -1,
 * get_backlight 100 and the others nothing while no record is registered.
 */
#pragma once

#include "components/utilities/qel_def.h"

typedef struct {
    int (*show)(int arg, void *frame);
    void (*set_backlight)(u8 level);
    u8 (*get_backlight)(void);
    void (*reserved)(int arg); /**< may be null */
} hmi_lcd_ops_t;

typedef struct {
    const hmi_lcd_ops_t *ops;
    u16 width;
    u16 height;
} hmi_lcd_t;

/** Register the record; null is refused with -1. */
int hmi_lcd_register(const hmi_lcd_t *lcd);
/** The registered record, or null. */
const hmi_lcd_t *hmi_lcd_get(void);

int hmi_lcd_show(int arg, void *frame);
/** Levels above 100 are passed as 100. */
void hmi_lcd_set_backlight(u8 level);
u8 hmi_lcd_get_backlight(void);
void hmi_lcd_reserved(int arg);
