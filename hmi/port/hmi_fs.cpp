// The file-system interface: registry and checked wrappers.
#include "hmi/port/hmi_fs.h"

#include <atomic>

// Routes file and directory calls to one registered table of functions, held as a bare pointer
// that must stay valid while calls can arrive. Each call loads the pointer once, so the null check
// and the call use the same table even if another is registered meanwhile. Handles pass through
// untouched, so a handle must go back to the binding that opened it.
static std::atomic<const hmi_fs_ops_t *> s_fs_ops{nullptr};

int hmi_fs_register(const hmi_fs_ops_t *ops)
{
    if (ops == nullptr) {
        return -1;
    }
    s_fs_ops.store(ops, std::memory_order_release);
    return 0;
}

static const hmi_fs_ops_t *fs_ops(void)
{
    return s_fs_ops.load(std::memory_order_acquire);
}

// Calls slot `op` of the registered record, or gives -1 when there is none.
#define FS_CALL(op, ...)                                                                                               \
    do {                                                                                                               \
        const hmi_fs_ops_t *ops = fs_ops();                                                                            \
        return (ops != nullptr && ops->op != nullptr) ? ops->op(__VA_ARGS__) : -1;                                     \
    } while (0)

int hmi_fs_open(void **file, const char *path, int mode)
{
    const hmi_fs_ops_t *ops = fs_ops();
    // Written out instead of using FS_CALL because a missing binding must also clear the handle,
    // so that a caller's uninitialised variable does not look open.
    if (ops == nullptr || ops->open == nullptr) {
        if (file != nullptr) {
            *file = nullptr;
        }
        return -1;
    }
    return ops->open(file, path, mode);
}

int hmi_fs_close(void **file)
{
    // FS_CALL contains the return statement, so code placed after it in a wrapper would not run.
    FS_CALL(close, file);
}

int hmi_fs_read(void **file, void *buf, int len)
{
    // The 0 for a null handle comes from the binding; without a binding the result is -1 whatever
    // the handle is.
    FS_CALL(read, file, buf, len);
}

int hmi_fs_write(void **file, const void *data, int len)
{
    FS_CALL(write, file, data, len);
}

int hmi_fs_seek(void **file, int offset)
{
    FS_CALL(seek, file, offset);
}

int hmi_fs_tell(void **file)
{
    FS_CALL(tell, file);
}

int hmi_fs_size(void **file)
{
    FS_CALL(size, file);
}

int hmi_fs_opendir(void **dir, const char *path)
{
    FS_CALL(opendir, dir, path);
}

int hmi_fs_closedir(void **dir)
{
    FS_CALL(closedir, dir);
}

int hmi_fs_readdir(void **dir, qel_fs_dirent_t *out)
{
    FS_CALL(readdir, dir, out);
}

int hmi_fs_path_op_a(const char *arg)
{
    FS_CALL(path_op_a, arg);
}

int hmi_fs_path_op_b(const char *arg)
{
    FS_CALL(path_op_b, arg);
}

int hmi_fs_remove(const char *path)
{
    FS_CALL(remove, path);
}

int hmi_fs_rename(const char *from, const char *to)
{
    FS_CALL(rename, from, to);
}
