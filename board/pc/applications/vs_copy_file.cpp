// The whole-file copy of the project package.
#include "board/pc/applications/vs_copy_file.h"

#include <cstdio>
#include <cstdlib>
#include <sys/types.h>

#include "log/elog.h"

static void _vs_close(FILE *fp)
{
    if (fp != nullptr) {
        std::fclose(fp);
    }
}

// Read n bytes of src and write them to dst, flushed; true when every byte arrived.
static bool _vs_transfer(FILE *src, FILE *dst, void *buf, size_t n)
{
    if (fseeko(src, 0, SEEK_SET) != 0 || std::fread(buf, 1, n, src) != n) {
        return false;
    }
    return std::fwrite(buf, 1, n, dst) == n && std::fflush(dst) == 0;
}

int _vs_copy_hmi_file(const char *src, const char *dst)
{
    FILE *out = dst != nullptr ? std::fopen(dst, "wb+") : nullptr;
    FILE *in = src != nullptr ? std::fopen(src, "rb+") : nullptr;
    if (out == nullptr || in == nullptr) {
        _vs_close(in);
        _vs_close(out);
        return -1;
    }
    off_t end = fseeko(in, 0, SEEK_END) == 0 ? ftello(in) : -1;
    // The copy is taken from the standard heap, not from the pool; an empty file still gets a buffer.
    void *buf = end >= 0 ? std::malloc(end > 0 ? (size_t)end : 1) : nullptr;
    if (buf == nullptr) {
        _vs_close(in);
        _vs_close(out);
        return -2;
    }
    int ret = 0;
    if (!_vs_transfer(in, out, buf, (size_t)end)) {
        log_e("hmi file move error");
        ret = -4;
    }
    _vs_close(in);
    _vs_close(out);
    std::free(buf);
    return ret;
}
