/**
 * @file hmi_fs.h
 * The file-system interface of the runtime. Handles are pointers to a handle variable that open sets
 * and close clears. Without a registered record every operation fails (-1).
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "components/utilities/qel_fs.h"

#define HMI_FS_MODE_READ 1
#define HMI_FS_MODE_WRITE 2

typedef struct {
    void *reserved;
    int (*open)(void **file, const char *path, int mode);
    int (*close)(void **file);
    int (*read)(void **file, void *buf, int len);
    int (*write)(void **file, const void *data, int len);
    int (*seek)(void **file, int offset);
    int (*tell)(void **file);
    int (*size)(void **file);
    int (*opendir)(void **dir, const char *path);
    int (*closedir)(void **dir);
    int (*readdir)(void **dir, qel_fs_dirent_t *out);
    int (*path_op_a)(const char *arg);
    int (*path_op_b)(const char *arg);
    int (*remove)(const char *path);
    int (*rename)(const char *from, const char *to);
} hmi_fs_ops_t;

/** Register the binding; null is refused with -1. */
int hmi_fs_register(const hmi_fs_ops_t *ops);

/** Open `path` below the storage root; on failure *file is null. 0 or -1. */
int hmi_fs_open(void **file, const char *path, int mode);
/** Close and clear *file; 0 or -1. */
int hmi_fs_close(void **file);
/** Bytes read / written, 0 for a null handle, -1 on failure. */
int hmi_fs_read(void **file, void *buf, int len);
int hmi_fs_write(void **file, const void *data, int len);
int hmi_fs_seek(void **file, int offset);
int hmi_fs_tell(void **file);
int hmi_fs_size(void **file);
int hmi_fs_opendir(void **dir, const char *path);
int hmi_fs_closedir(void **dir);
int hmi_fs_readdir(void **dir, qel_fs_dirent_t *out);
int hmi_fs_path_op_a(const char *arg);
int hmi_fs_path_op_b(const char *arg);
int hmi_fs_remove(const char *path);
int hmi_fs_rename(const char *from, const char *to);
