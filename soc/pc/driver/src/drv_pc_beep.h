/**
 * @file drv_pc_beep.h
 * The beeper of the PC: every beep plays the fixed tone file through an SDL audio device of the
 * beeper's own, opened at the first beep and kept for the process. A new beep cuts off one still playing.
 * On SDL's dummy and disk drivers, which give one output device at most, the audio output keeps that
 * device and beeps are only counted.
 */
#pragma once

#include "soc/pc/driver/inc/drv_beep.h"

/** The tone file, relative to the host process's current folder. */
#define PC_BEEP_FILE "./resource/beep_1000Hz_0.1s.wav"

/** Set the ops. Returns b, or null for null. */
drv_beep_t *drv_pc_beep_init(drv_beep_t *b);

/** The beeper's SDL audio device; 0 until a beep has opened it. */
u32 drv_pc_beep_device(void);

/** Beeps asked for since the process started. */
u32 drv_pc_beep_count(void);
