/**
 * @file pc_drv_audio.h
 * The sound binding of the PC: every operation is the media-player service's with player type 1.
 */
#pragma once

/** Register the sound operations: the registry's result. */
int pc_drv_audio_init(void);
