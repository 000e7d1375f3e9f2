/**
 * @file aplayer_port_fs.h
 * Input port type 0: files of the storage, through the file-system layer.
 */
#pragma once

/** Register the file port with the input-port registry: its result. */
int aplayer_port_fs_register(void);
