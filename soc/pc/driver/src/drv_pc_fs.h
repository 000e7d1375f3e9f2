/**
 * @file drv_pc_fs.h
 * The PC file driver: host files below the mount root. Every name is joined to the root only after a
 * check; a name with a ".." segment or one that does not begin with a separator is refused.
 */
#pragma once

#include "components/utilities/qel_fs.h"

/** Bind drv to this driver (root "./") and register it with the file-system layer; -1 for null. */
int drv_pc_fs_init(qel_fs_drv_t *drv);

/** Join the mount root and `path` into out (out_size bytes). 0, or -1 when the name would leave the
 * root or does not fit. */
int drv_pc_fs_join(const char *path, char *out, u32 out_size);
