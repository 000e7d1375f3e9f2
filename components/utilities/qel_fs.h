/**
 * @file qel_fs.h
 * The file-system layer: one registered driver with a mount root. A file handle is a pointer to a
 * variable that holds the driver's open file.
 */
#pragma once

#include "components/utilities/qel_def.h"

#define QEL_FS_MODE_READ 1  /**< read an existing file */
#define QEL_FS_MODE_WRITE 2 /**< create or empty the file; reading allowed too */

#define QEL_FS_ROOT_SIZE 1024 /**< at most 1022 characters plus the terminator are mounted */

typedef struct {
    char name[256];
    u8 type;
    u32 size;
} qel_fs_dirent_t;

typedef struct qel_fs_drv qel_fs_drv_t;

typedef struct {
    int (*mount)(qel_fs_drv_t *drv, int arg, const char *root);
    int (*unmount)(qel_fs_drv_t *drv, int arg);
} qel_fs_mnt_ops_t;

typedef struct {
    int (*open)(void **file, const char *path, int mode);
    int (*close)(void **file);
    int (*read)(void **file, void *buf, int len);
    int (*write)(void **file, const void *data, int len);
    int (*seek)(void **file, int offset);
    int (*size)(void **file);
    int (*tell)(void **file);
    int (*opendir)(void **dir, const char *path);
    int (*closedir)(void **dir);
    int (*readdir)(void **dir, qel_fs_dirent_t *out);
    int (*path_op_a)(const char *arg);
    int (*path_op_b)(const char *arg);
    int (*remove)(const char *path);
    int (*rename)(const char *from, const char *to);
} qel_fs_ops_t;

struct qel_fs_drv {
    u32 reserved;
    const qel_fs_mnt_ops_t *mnt;
    const qel_fs_ops_t *ops;
    char root[QEL_FS_ROOT_SIZE]; /**< "./" until mounted */
};

/** Keep drv as the driver of the process; null -1. */
int qel_fs_register(qel_fs_drv_t *drv);
/** The registered driver, or null. */
qel_fs_drv_t *qel_fs_get_drv(void);
int qel_fs_mount(int arg, const char *root);
int qel_fs_unmount(int arg);
/** Open `path` (below the mount root) in QEL_FS_MODE_READ or QEL_FS_MODE_WRITE; 0 or -1. */
int qel_fs_open(void **file, const char *path, int mode);
/** 0, or -1 for a null handle or a failing close; the handle's variable is cleared either way. */
int qel_fs_close(void **file);
/** Bytes read or written; 0 for a null handle or buffer, -1 without an open file. */
int qel_fs_read(void **file, void *buf, int len);
int qel_fs_write(void **file, const void *data, int len);
/** Position `offset` bytes from the start; 0 or -1. */
int qel_fs_seek(void **file, int offset);
/** Size in bytes (the position is kept) or the position; 0 for a null handle, -1 without a file. */
int qel_fs_size(void **file);
int qel_fs_tell(void **file);
int qel_fs_opendir(void **dir, const char *path);
int qel_fs_closedir(void **dir);
int qel_fs_readdir(void **dir, qel_fs_dirent_t *out);
int qel_fs_path_op_a(const char *arg);
int qel_fs_path_op_b(const char *arg);
/** Remove or rename files below the mount root; 0 or -1. */
int qel_fs_remove(const char *path);
int qel_fs_rename(const char *from, const char *to);
