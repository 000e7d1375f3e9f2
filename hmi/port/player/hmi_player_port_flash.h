/**
 * @file hmi_player_port_flash.h
 * Input port type 1 of the players: the data of a package resource of the audio section (mode 0) or the
 * video section (mode 1), read at a position of its own. The id travels in the path argument.
 */
#pragma once

#include "components/utilities/qel_def.h"

/** Register the port with the input-port registry: its result. */
int hmi_player_port_flash_register(void);

/** Handle for that resource id (not checked for existence), or null without memory. */
void *hmi_player_port_open(u8 type, const char *path, u8 mode);
/** -1 for null, else 0 after freeing. */
int hmi_player_port_close(void *handle);
/** Bytes read from the position, which moves on (also when the read fails); 0 past the end, for an unknown
 * id or a failed read. */
int hmi_player_port_read(void *handle, void *buf, u32 len);
/** 0 when the resource exists and pos is below its size, else -1. */
int hmi_player_port_seek(void *handle, u32 pos);
/** The position; 0 for null. */
u32 hmi_player_port_tell(void *handle);
/** The resource's data size; 0 for null, an unknown id or another mode. */
u32 hmi_player_port_size(void *handle);
