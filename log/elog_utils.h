/**
 * @file elog_utils.h
 * Bounded string helpers of the logger.
 */
#pragma once

#include <cstddef>

/**
 * Copy the characters of `src` (not its terminator) to `dst` while `cur_len` plus the characters
 * copied so far stays below the line buffer's size.
 * @return the number of characters copied
 */
size_t elog_strcpy(size_t cur_len, char *dst, const char *src);
/** Copy at most `len` bytes of `log` into `line`, stopping right after the first "\r\n". @return count copied */
size_t elog_cpyln(char *line, const char *log, size_t len);
/** Plain byte copy. @return dst */
void *elog_memcpy(void *dst, const void *src, size_t n);
