/**
 * @file pc_drv_lcd.h
 * The LCD binding over the board's frame-buffer device.
 */
#pragma once

/** Register the LCD record over the frame-buffer device of the board table; -1 without one. */
int pc_drv_lcd_init(void);
