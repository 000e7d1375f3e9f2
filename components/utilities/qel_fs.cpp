// The file-system layer: argument checks in front of the one registered driver.
#include "components/utilities/qel_fs.h"

// Each file or directory call checks its own pointers, then passes its arguments to the matching
// slot of the one registered driver and returns that slot's result unchanged. This pointer is
// shared by all the calls and is null until qel_fs_register, so before that even valid arguments
// give -1. Mounting goes through the driver's separate mnt table, the rest through ops. Handles
// travel as the address of a void pointer, whose content is left to the driver.
static qel_fs_drv_t *s_fs_drv;

int qel_fs_register(qel_fs_drv_t *drv)
{
    if (drv == nullptr) {
        return -1;
    }
    // Only the pointer is kept, so the driver must outlive its use here. A later registration
    // replaces it, and handles already open then go to the new driver.
    s_fs_drv = drv;
    return 0;
}

qel_fs_drv_t *qel_fs_get_drv(void)
{
    return s_fs_drv;
}

static const qel_fs_ops_t *fs_ops(void)
{
    // A driver with a null ops table counts as no driver.
    return s_fs_drv != nullptr ? s_fs_drv->ops : nullptr;
}

int qel_fs_mount(int arg, const char *root)
{
    // Tested from the outside in, so a driver may leave out mnt or a single slot and still serve
    // files.
    if (s_fs_drv == nullptr || s_fs_drv->mnt == nullptr || s_fs_drv->mnt->mount == nullptr) {
        return -1;
    }
    return s_fs_drv->mnt->mount(s_fs_drv, arg, root);
}

int qel_fs_unmount(int arg)
{
    if (s_fs_drv == nullptr || s_fs_drv->mnt == nullptr || s_fs_drv->mnt->unmount == nullptr) {
        return -1;
    }
    return s_fs_drv->mnt->unmount(s_fs_drv, arg);
}

// Calls slot `op` of the driver, or gives `none` when there is no driver or no such slot.
#define FS_DRV_CALL(none, op, ...)                                                                                     \
    do {                                                                                                               \
        const qel_fs_ops_t *ops = fs_ops();                                                                            \
        return (ops != nullptr && ops->op != nullptr) ? ops->op(__VA_ARGS__) : none;                                   \
    } while (0)

int qel_fs_open(void **file, const char *path, int mode)
{
    if (file == nullptr || path == nullptr) {
        return -1;
    }
    // The macro returns from this function itself, so argument checks must stand before it.
    FS_DRV_CALL(-1, open, file, path, mode);
}

int qel_fs_close(void **file)
{
    if (file == nullptr) {
        return -1;
    }
    FS_DRV_CALL(-1, close, file);
}

int qel_fs_read(void **file, void *buf, int len)
{
    // Null arguments give 0, while a missing driver or slot gives -1.
    if (file == nullptr || buf == nullptr) {
        return 0;
    }
    FS_DRV_CALL(-1, read, file, buf, len);
}

int qel_fs_write(void **file, const void *data, int len)
{
    if (file == nullptr || data == nullptr) {
        return 0;
    }
    FS_DRV_CALL(-1, write, file, data, len);
}

int qel_fs_seek(void **file, int offset)
{
    if (file == nullptr) {
        return -1;
    }
    // The offset goes on unchecked, negative values included.
    FS_DRV_CALL(-1, seek, file, offset);
}

int qel_fs_size(void **file)
{
    if (file == nullptr) {
        return 0;
    }
    FS_DRV_CALL(-1, size, file);
}

int qel_fs_tell(void **file)
{
    if (file == nullptr) {
        return 0;
    }
    FS_DRV_CALL(-1, tell, file);
}

int qel_fs_opendir(void **dir, const char *path)
{
    if (dir == nullptr || path == nullptr) {
        return -1;
    }
    FS_DRV_CALL(-1, opendir, dir, path);
}

int qel_fs_closedir(void **dir)
{
    if (dir == nullptr) {
        return -1;
    }
    FS_DRV_CALL(-1, closedir, dir);
}

int qel_fs_readdir(void **dir, qel_fs_dirent_t *out)
{
    if (dir == nullptr) {
        return -1;
    }
    // Only dir is checked; out reaches the driver as given, even when null.
    FS_DRV_CALL(-1, readdir, dir, out);
}

int qel_fs_path_op_a(const char *arg)
{
    if (arg == nullptr) {
        return -1;
    }
    FS_DRV_CALL(-1, path_op_a, arg);
}

int qel_fs_path_op_b(const char *arg)
{
    if (arg == nullptr) {
        return -1;
    }
    FS_DRV_CALL(-1, path_op_b, arg);
}

int qel_fs_remove(const char *path)
{
    if (path == nullptr) {
        return -1;
    }
    FS_DRV_CALL(-1, remove, path);
}

int qel_fs_rename(const char *from, const char *to)
{
    if (from == nullptr || to == nullptr) {
        return -1;
    }
    FS_DRV_CALL(-1, rename, from, to);
}
