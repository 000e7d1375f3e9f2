// Input port type 0: files of the storage through the file-system layer.
#include "components/utilities/aplayer/aplayer_port_fs.h"

#include "components/utilities/aplayer/qel_aplayer.h"
#include "components/utilities/mem/qel_mem.h"
#include "components/utilities/qel_fs.h"

// Serves files to the audio player as an input port. An open allocates two blocks: the handle that
// the registry sees, and a holder for the file-system layer's own pointer, through which the other
// operations reach the file. The registry finds these operations again by the type stored in the
// handle, so open must fill it in.
static void *_fs_open(u8 type, const char *path, u8 mode);
static int _fs_close(void *handle);
static int _fs_read(void *handle, void *buf, u32 len);
static int _fs_seek(void *handle, u32 pos);
static u32 _fs_tell(void *handle);
static u32 _fs_size(void *handle);

static constexpr aplayer_port_ops_t s_fs_ops = {_fs_open, _fs_close, _fs_read, _fs_seek, _fs_tell, _fs_size};

static aplayer_port_t s_fs_port = {&s_fs_ops, APLAYER_PORT_FS, nullptr};

int aplayer_port_fs_register(void)
{
    return aplayer_port_register(&s_fs_port);
}

// The file-system layer's holder, kept in the handle's context.
static void **_fs_holder(void *handle)
{
    return (void **)((aplayer_port_handle_t *)handle)->ctx;
}

static void *_fs_open(u8 type, const char *path, u8 mode)
{
    if (path == nullptr) {
        return nullptr;
    }
    aplayer_port_handle_t *h = (aplayer_port_handle_t *)qel_malloc(sizeof(aplayer_port_handle_t));
    if (h == nullptr) {
        return nullptr;
    }
    void **holder = (void **)qel_malloc(sizeof(void *));
    if (holder == nullptr) {
        qel_free(h, __FILE__, __LINE__);
        return nullptr;
    }
    *holder = nullptr;
    // The file is opened for reading whatever mode says; mode is just recorded in the handle.
    if (qel_fs_open(holder, path, QEL_FS_MODE_READ) != 0) {
        qel_free(holder, __FILE__, __LINE__);
        qel_free(h, __FILE__, __LINE__);
        return nullptr;
    }
    h->ctx = holder;
    h->type = type;
    h->mode = mode;
    return h;
}

static int _fs_close(void *handle)
{
    if (handle == nullptr) {
        return -1;
    }
    // Fetched before anything is freed, since the handle holds the one pointer to it. Both blocks
    // go even when the close reports an error, so the handle is invalid afterwards in either case.
    void **holder = _fs_holder(handle);
    const int r = qel_fs_close(holder);
    qel_free(holder, __FILE__, __LINE__);
    qel_free(handle, __FILE__, __LINE__);
    return r;
}

static int _fs_read(void *handle, void *buf, u32 len)
{
    return qel_fs_read(_fs_holder(handle), buf, (int)len);
}

static int _fs_seek(void *handle, u32 pos)
{
    return qel_fs_seek(_fs_holder(handle), (int)pos);
}

static u32 _fs_tell(void *handle)
{
    const int r = qel_fs_tell(_fs_holder(handle));
    // A negative error code would turn into a huge unsigned position, so errors read as 0.
    return r > 0 ? (u32)r : 0;
}

static u32 _fs_size(void *handle)
{
    const int r = qel_fs_size(_fs_holder(handle));
    return r > 0 ? (u32)r : 0;
}
