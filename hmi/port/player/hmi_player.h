/**
 * @file hmi_player.h
 * The media-player service. For now only its error hook, which nothing calls yet.
 */
#pragma once

#include "components/utilities/qel_def.h"

/** Called on the player task (without a lock) when a sound cannot be started. */
typedef void (*hmi_player_err_cb_t)(void);

/** The hook for failed sound starts (null removes it). */
void hmi_player_set_err_cb(hmi_player_err_cb_t cb);
