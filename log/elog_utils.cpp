// Bounded string helpers of the logger.
#include "log/elog_utils.h"

#include "log/elog.h"

// `dst` is already the write position and `cur_len` only counts against the 512 limit: with 510
// used, "abc" gives 2.
size_t elog_strcpy(size_t cur_len, char *dst, const char *src)
{
    ELOG_ASSERT(dst, 0);
    ELOG_ASSERT(src, 0);
    size_t n = 0;
    while (src[n] != '\0' && cur_len + n < ELOG_LINE_BUF_SIZE) {
        dst[n] = src[n];
        n++;
    }
    return n;
}

size_t elog_cpyln(char *line, const char *log, size_t len)
{
    ELOG_ASSERT(line, 0);
    ELOG_ASSERT(log, 0);
    size_t n = 0;
    while (n < len) {
        line[n] = log[n];
        n++;
        // Tested after the copy, so the pair itself is kept; `n >= 2` stops `log[n - 2]` from
        // reading before the start.
        if (n >= 2 && log[n - 2] == '\r' && log[n - 1] == '\n') {
            break;
        }
    }
    return n;
}

void *elog_memcpy(void *dst, const void *src, size_t n)
{
    ELOG_ASSERT(dst, dst);
    // Even with `n` 0 a null `src` fails here, leaving `dst` unwritten.
    ELOG_ASSERT(src, dst);
    char *d = static_cast<char *>(dst);
    const char *s = static_cast<const char *>(src);
    for (size_t i = 0; i < n; i++) {
        d[i] = s[i];
    }
    return dst;
}
