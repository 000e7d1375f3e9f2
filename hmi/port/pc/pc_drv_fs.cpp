// The file-system binding: handles carry a pool holder with the driver's open file.
#include "hmi/port/pc/pc_drv_fs.h"

#include <cstring>

#include "components/utilities/qel_fs.h"
#include "hmi/port/hmi_fs.h"
#include "hmi/port/hmi_mem.h"

// Implements the file-system table on top of the qel_fs driver. A caller's handle variable points
// to a holder, a one-pointer block from hmi_malloc, and the driver keeps its open file or
// directory in that holder. Open creates the holder, the other calls look it up and pass it on,
// and close frees it and clears the handle. A memory binding must therefore be registered before
// the first open, or every open fails.
static int _pc_fs_open(void **h, const char *path, int mode);
static int _pc_fs_close(void **h);
static int _pc_fs_read(void **h, void *buf, int len);
static int _pc_fs_write(void **h, const void *data, int len);
static int _pc_fs_seek(void **h, int offset);
static int _pc_fs_tell(void **h);
static int _pc_fs_size(void **h);
static int _pc_fs_opendir(void **d, const char *path);
static int _pc_fs_closedir(void **d);
static int _pc_fs_readdir(void **d, qel_fs_dirent_t *out);

// Filled by position: the leading null is the reserved slot. The last four entries are driver
// functions used directly, since they take paths and need no holder.
static constexpr hmi_fs_ops_t s_pc_fs_ops = {
    nullptr,        _pc_fs_open,      _pc_fs_close,     _pc_fs_read,    _pc_fs_write,
    _pc_fs_seek,    _pc_fs_tell,      _pc_fs_size,      _pc_fs_opendir, _pc_fs_closedir,
    _pc_fs_readdir, qel_fs_path_op_a, qel_fs_path_op_b, qel_fs_remove,  qel_fs_rename,
};

int pc_drv_fs_init(void)
{
    return hmi_fs_register(&s_pc_fs_ops);
}

// The holder behind a handle, or null.
static void **holder_of(void **h)
{
    // Null covers both a missing handle variable and one already cleared by close.
    return h != nullptr ? (void **)*h : nullptr;
}

static void **holder_new(void)
{
    void **holder = (void **)hmi_malloc(sizeof(void *));
    // Starts empty so that the driver does not find a stray value in the fresh block.
    if (holder != nullptr) {
        *holder = nullptr;
    }
    return holder;
}

static void holder_free(void **h)
{
    // Needs a non-null h. Clearing the handle after the free makes a second close return -1
    // instead of freeing the block twice.
    hmi_free(*h, __FILE__, __LINE__);
    *h = nullptr;
}

static int _pc_fs_open(void **h, const char *path, int mode)
{
    if (h == nullptr) {
        return -1;
    }
    void **holder = holder_new();
    *h = holder;
    if (holder == nullptr) {
        return -1;
    }
    if (qel_fs_open(holder, path, mode) != 0) {
        // Callers do not close a failed open: the holder goes now.
        holder_free(h);
        return -1;
    }
    return 0;
}

static int _pc_fs_close(void **h)
{
    void **holder = holder_of(h);
    if (holder == nullptr) {
        return -1;
    }
    // The driver closes first because it reaches its file through the holder. The holder then goes
    // even if closing failed, so a failed close cannot be repeated.
    int res = qel_fs_close(holder);
    holder_free(h);
    return res;
}

static int _pc_fs_read(void **h, void *buf, int len)
{
    void **holder = holder_of(h);
    // A null handle counts as nothing transferred, while seek, tell and size report it as -1.
    return holder != nullptr ? qel_fs_read(holder, buf, len) : 0;
}

static int _pc_fs_write(void **h, const void *data, int len)
{
    void **holder = holder_of(h);
    return holder != nullptr ? qel_fs_write(holder, data, len) : 0;
}

static int _pc_fs_seek(void **h, int offset)
{
    void **holder = holder_of(h);
    return holder != nullptr ? qel_fs_seek(holder, offset) : -1;
}

static int _pc_fs_tell(void **h)
{
    void **holder = holder_of(h);
    return holder != nullptr ? qel_fs_tell(holder) : -1;
}

static int _pc_fs_size(void **h)
{
    void **holder = holder_of(h);
    return holder != nullptr ? qel_fs_size(holder) : -1;
}

static int _pc_fs_opendir(void **d, const char *path)
{
    if (d == nullptr) {
        return -1;
    }
    void **holder = holder_new();
    *d = holder;
    if (holder == nullptr) {
        return -1;
    }
    // As with files, a failed open leaves no holder behind and the handle null.
    if (qel_fs_opendir(holder, path) != 0) {
        holder_free(d);
        return -1;
    }
    return 0;
}

static int _pc_fs_closedir(void **d)
{
    void **holder = holder_of(d);
    if (holder == nullptr) {
        return -1;
    }
    int res = qel_fs_closedir(holder);
    holder_free(d);
    return res;
}

static int _pc_fs_readdir(void **d, qel_fs_dirent_t *out)
{
    void **holder = holder_of(d);
    qel_fs_dirent_t entry;
    // The driver fills a local entry, so out keeps its old contents when the read fails.
    if (holder == nullptr || out == nullptr || qel_fs_readdir(holder, &entry) != 0) {
        return -1;
    }
    std::memcpy(out->name, entry.name, sizeof(out->name));
    // Ends the name even if the driver filled the whole array; a name that long loses its last
    // character.
    out->name[sizeof(out->name) - 1] = '\0';
    out->type = entry.type;
    out->size = entry.size;
    return 0;
}
