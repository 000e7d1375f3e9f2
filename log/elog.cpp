// Interim logger so that modules can be built before the real logger lands.
#include "log/elog.h"

#include <cstdio>

void elog_output(uint8_t level, const char *tag, const char *, const char *, const long line, const char *format, ...)
{
    static const char letters[] = "AEWIDV";
    va_list ap;
    va_start(ap, format);
    std::fprintf(stdout, "%c/%s %ld: ", letters[level % 6], tag, line);
    std::vfprintf(stdout, format, ap);
    std::fputs("\r\n", stdout);
    va_end(ap);
}
