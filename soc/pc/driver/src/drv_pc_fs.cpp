// The PC file driver: host files below the mount root.
#define LOG_TAG "drv_pc_fs"

#include "soc/pc/driver/src/drv_pc_fs.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "components/utilities/mem/qel_mem.h"
#include "log/elog.h"

// Serves file calls by turning a name into a host path below one root and handing it to C stdio.
// Init remembers the driver whose root the joins read and registers it with its two operation
// tables; a mount later replaces the root text in the driver it is given. Open, remove and rename
// get their host path from join_alloc, which has drv_pc_fs_join check the name, and they free that
// block once the host call is done. An open file's handle is the FILE pointer itself, kept in the
// caller's slot until close clears it.
#define PC_FS_ROOT_MAX 1022

static int _pc_fs_mount(qel_fs_drv_t *drv, int arg, const char *root);
static int _pc_fs_unmount(qel_fs_drv_t *drv, int arg);
static int _pc_fs_open(void **file, const char *path, int mode);
static int _pc_fs_close(void **file);
static int _pc_fs_read(void **file, void *buf, int len);
static int _pc_fs_write(void **file, const void *data, int len);
static int _pc_fs_seek(void **file, int offset);
static int _pc_fs_size(void **file);
static int _pc_fs_tell(void **file);
static int _pc_fs_opendir(void **dir, const char *path);
static int _pc_fs_closedir(void **dir);
static int _pc_fs_readdir(void **dir, qel_fs_dirent_t *out);
static int _pc_fs_path_op(const char *arg);
static int _pc_fs_remove(const char *path);
static int _pc_fs_rename(const char *from, const char *to);

static constexpr qel_fs_mnt_ops_t s_pc_fs_mnt = {_pc_fs_mount, _pc_fs_unmount};
// Filled by position, so the order must follow the members of qel_fs_ops_t. _pc_fs_path_op stands
// twice because two slots share the same refusal.
static constexpr qel_fs_ops_t s_pc_fs_ops = {
    _pc_fs_open,    _pc_fs_close,    _pc_fs_read,    _pc_fs_write,   _pc_fs_seek,    _pc_fs_size,   _pc_fs_tell,
    _pc_fs_opendir, _pc_fs_closedir, _pc_fs_readdir, _pc_fs_path_op, _pc_fs_path_op, _pc_fs_remove, _pc_fs_rename,
};

// The driver whose root every name is joined to.
static qel_fs_drv_t *s_pc_fs_drv;

int drv_pc_fs_init(qel_fs_drv_t *drv)
{
    if (drv == nullptr) {
        return -1;
    }
    // Joins read the root through this pointer, so drv must stay alive as long as names are
    // joined. A second init makes the later drv the one that counts.
    s_pc_fs_drv = drv;
    drv->mnt = &s_pc_fs_mnt;
    drv->ops = &s_pc_fs_ops;
    // Tables and default root are in place before the registration, so the layer is not handed a
    // half-filled driver.
    std::strcpy(drv->root, "./");
    return qel_fs_register(drv);
}

static bool is_sep(char c)
{
    return c == '/' || c == '\\';
}

// A name stays below the root when it begins with a separator (the join adds none) and no segment
// is "..". Both separators count, since project files come from hosts that use either.
static bool path_stays_in_root(std::string_view path)
{
    if (path.empty() || !is_sep(path[0])) {
        return false;
    }
    size_t start = 0;
    // With <= an empty last segment is still looked at; then start becomes size + 1 and the loop
    // ends. "/a/../b" splits into "", "a" and "..", and the third refuses it. "/a..b" passes,
    // since only a whole segment counts.
    while (start <= path.size()) {
        size_t end = start;
        while (end < path.size() && !is_sep(path[end])) {
            end++;
        }
        if (path.substr(start, end - start) == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

int drv_pc_fs_join(const char *path, char *out, u32 out_size)
{
    if (path == nullptr || out == nullptr || s_pc_fs_drv == nullptr) {
        return -1;
    }
    if (!path_stays_in_root(path)) {
        log_e("file name leaves the storage root, refused: %s", path);
        return -1;
    }
    size_t root_len = std::strlen(s_pc_fs_drv->root);
    size_t path_len = std::strlen(path);
    // The 1 is the terminating zero: "./" and "/a.txt" need 2 + 6 + 1 = 9 bytes and give
    // ".//a.txt". out is untouched when the name does not fit.
    if (root_len + path_len + 1 > out_size) {
        return -1;
    }
    std::memcpy(out, s_pc_fs_drv->root, root_len);
    std::memcpy(out + root_len, path, path_len + 1);
    return 0;
}

// The joined name in a pool block, or null (refused, or no memory).
static char *join_alloc(const char *path)
{
    // Tested here as well because strlen below runs before drv_pc_fs_join could refuse a null.
    if (path == nullptr || s_pc_fs_drv == nullptr) {
        return nullptr;
    }
    // Exactly the size that drv_pc_fs_join asks for, so a failure of the join below means a
    // refused name. The caller owns the returned block.
    u32 n = (u32)(std::strlen(s_pc_fs_drv->root) + std::strlen(path) + 1);
    char *full = (char *)qel_malloc(n);
    if (full == nullptr) {
        return nullptr;
    }
    if (drv_pc_fs_join(path, full, n) != 0) {
        qel_free(full, __FILE__, __LINE__);
        return nullptr;
    }
    return full;
}

static int _pc_fs_mount(qel_fs_drv_t *drv, int, const char *root)
{
    // The length is checked before the copy: at most 1022 characters and the terminator go into
    // drv->root. The root needs no separator at its end, since a name brings its own.
    if (drv == nullptr || root == nullptr || std::strlen(root) > PC_FS_ROOT_MAX) {
        return -1;
    }
    std::strcpy(drv->root, root);
    return 0;
}

static int _pc_fs_unmount(qel_fs_drv_t *, int)
{
    return 0;
}

// A null slot and an empty one both come out as null, so callers need a single test for "no open
// file".
static FILE *file_of(void **file)
{
    return file != nullptr ? (FILE *)*file : nullptr;
}

static int _pc_fs_open(void **file, const char *path, int mode)
{
    if (file == nullptr) {
        return -1;
    }
    *file = nullptr;
    // The slot is already null at this point, so after a failed open the other calls find no file
    // and return -1.
    if (mode != QEL_FS_MODE_READ && mode != QEL_FS_MODE_WRITE) {
        return -1;
    }
    char *full = join_alloc(path);
    if (full == nullptr) {
        return -1;
    }
    // Write mode creates the file or empties an existing one; read mode needs one that exists.
    // Binary mode keeps the bytes as they are.
    FILE *fp = std::fopen(full, mode == QEL_FS_MODE_WRITE ? "wb+" : "rb");
    qel_free(full, __FILE__, __LINE__);
    if (fp == nullptr) {
        return -1;
    }
    if (mode == QEL_FS_MODE_WRITE) {
        std::fseek(fp, 0, SEEK_SET);
    }
    *file = fp;
    return 0;
}

static int _pc_fs_close(void **file)
{
    FILE *fp = file_of(file);
    if (fp == nullptr) {
        return -1;
    }
    // The handle is cleared whatever fclose says: the stream is gone either way.
    *file = nullptr;
    return std::fclose(fp) == 0 ? 0 : -1;
}

static int _pc_fs_read(void **file, void *buf, int len)
{
    FILE *fp = file_of(file);
    if (fp == nullptr || buf == nullptr || len < 0) {
        return -1;
    }
    // A count below len means end of file or a read error; the caller can't tell the two apart
    // from the result.
    return (int)std::fread(buf, 1, (size_t)len, fp);
}

static int _pc_fs_write(void **file, const void *data, int len)
{
    FILE *fp = file_of(file);
    if (fp == nullptr || data == nullptr || len < 0) {
        return -1;
    }
    return (int)std::fwrite(data, 1, (size_t)len, fp);
}

static int _pc_fs_seek(void **file, int offset)
{
    FILE *fp = file_of(file);
    if (fp == nullptr) {
        return -1;
    }
    // Offsets count from the start of the file; a negative one makes fseek fail and gives -1.
    return std::fseek(fp, offset, SEEK_SET) == 0 ? 0 : -1;
}

static int _pc_fs_size(void **file)
{
    FILE *fp = file_of(file);
    if (fp == nullptr) {
        return -1;
    }
    // The size is found by moving to the end, so the position is noted first and put back
    // afterwards for the next read or write.
    long pos = std::ftell(fp);
    if (pos < 0 || std::fseek(fp, 0, SEEK_END) != 0) {
        return -1;
    }
    long end = std::ftell(fp);
    std::fseek(fp, pos, SEEK_SET);
    return end < 0 ? -1 : (int)end;
}

static int _pc_fs_tell(void **file)
{
    FILE *fp = file_of(file);
    if (fp == nullptr) {
        return -1;
    }
    long pos = std::ftell(fp);
    return pos < 0 ? -1 : (int)pos;
}

// Directory listing and the two further path operations are not supported on this board.
static int _pc_fs_opendir(void **, const char *)
{
    return -1;
}

static int _pc_fs_closedir(void **)
{
    return -1;
}

static int _pc_fs_readdir(void **, qel_fs_dirent_t *)
{
    return -1;
}

static int _pc_fs_path_op(const char *)
{
    return -1;
}

static int _pc_fs_remove(const char *path)
{
    char *full = join_alloc(path);
    if (full == nullptr) {
        return -1;
    }
    int res = std::remove(full) == 0 ? 0 : -1;
    qel_free(full, __FILE__, __LINE__);
    return res;
}

static int _pc_fs_rename(const char *from, const char *to)
{
    char *full_from = join_alloc(from);
    // The second name is joined only when the first was accepted. If either is null, rename is not
    // called, res stays -1 and the block that exists is still freed.
    char *full_to = full_from != nullptr ? join_alloc(to) : nullptr;
    int res = -1;
    if (full_from != nullptr && full_to != nullptr) {
        res = std::rename(full_from, full_to) == 0 ? 0 : -1;
    }
    if (full_to != nullptr) {
        qel_free(full_to, __FILE__, __LINE__);
    }
    if (full_from != nullptr) {
        qel_free(full_from, __FILE__, __LINE__);
    }
    return res;
}
