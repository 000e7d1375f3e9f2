/**
 * @file elog.h
 * The logger: one call per log line, with the caller's level, tag, file, function and line.
 * A source file defines LOG_TAG before including this header and logs with log_e() and friends.
 */
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#define ELOG_LVL_ASSERT 0
#define ELOG_LVL_ERROR 1
#define ELOG_LVL_WARN 2
#define ELOG_LVL_INFO 3
#define ELOG_LVL_DEBUG 4
#define ELOG_LVL_VERBOSE 5
#define ELOG_LVL_TOTAL_NUM 6

#define ELOG_FMT_LVL (1 << 0)
#define ELOG_FMT_TAG (1 << 1)
#define ELOG_FMT_TIME (1 << 2)
#define ELOG_FMT_P_INFO (1 << 3)
#define ELOG_FMT_T_INFO (1 << 4)
#define ELOG_FMT_DIR (1 << 5)
#define ELOG_FMT_FUNC (1 << 6)
#define ELOG_FMT_LINE (1 << 7)
#define ELOG_FMT_ALL 0xFF

/** Size of the one line buffer: no line or piece of output is longer. */
#define ELOG_LINE_BUF_SIZE 512
/** Significant characters of a filter tag and of a filter keyword. */
#define ELOG_FILTER_TAG_MAX_LEN 30
#define ELOG_FILTER_KW_MAX_LEN 16
/** Entries of the per-tag level table. */
#define ELOG_FILTER_TAG_LVL_MAX_NUM 5
/** Width of the tag column without the blank after it. */
#define ELOG_TAG_COLUMN 15

typedef int ElogErrCode;

ElogErrCode elog_init(void);
void elog_start(void);
void elog_set_output_enabled(bool enabled);
bool elog_get_output_enabled(void);
void elog_set_color_enabled(bool enabled);
bool elog_get_color_enabled(void);
void elog_set_output_lock_enabled(bool enabled);
void elog_set_fmt(uint8_t level, uint32_t set);
void elog_set_filter(uint8_t level, const char *tag, const char *keyword);
void elog_set_filter_lvl(uint8_t level);
void elog_set_filter_tag(const char *tag);
void elog_set_filter_keyword(const char *keyword);
void elog_set_filter_tag_lvl(const char *tag, uint8_t level);
uint8_t elog_get_filter_tag_lvl(const char *tag);
/** The one log call of the whole library. */
void elog_output(uint8_t level, const char *tag, const char *file, const char *func, const long line,
                 const char *format, ...) __attribute__((format(printf, 6, 7)));
void elog_raw(const char *format, ...) __attribute__((format(printf, 1, 2)));
void elog_hexdump(const char *name, uint8_t width, const void *buf, uint16_t size);
void elog_output_lock(void);
void elog_output_unlock(void);

/** Whether the flag set of `level` has any of the bits of `set`. */
bool get_fmt_enabled(uint8_t level, size_t set);
/** Level of a coloured line this logger produced, or -1. */
int8_t elog_find_lvl(const char *log);
/** Start of the tag inside a coloured line of level `lvl`, its length in *tag_len; NULL when none. */
const char *elog_find_tag(const char *log, uint8_t lvl, size_t *tag_len);

/**
 * Called by a failed check instead of the ASSERT line and the halt; the failing operation then does nothing.
 * Null removes the hook.
 */
typedef void (*elog_assert_hook_t)(const char *expr, const char *func, size_t line);
void elog_set_assert_hook(elog_assert_hook_t hook);

/**
 * What a failed check or a corrupted pool calls after its log line. The default ends the process
 * (abort); a hook that returns lets the caller give up the operation instead. Null restores the default.
 */
typedef void (*elog_halt_hook_t)(void);
void elog_set_halt_hook(elog_halt_hook_t hook);
/** Run the halt hook (abort when none is set). */
void elog_halt(void);

/**
 * Report the failed check `expr` in `func` at `file`:`line`: through the assert hook when one is set,
 * else as an ASSERT line of the tag "elog" followed by the halt.
 */
void elog_assert_failed(const char *expr, const char *file, const char *func, long line);

/** The logger's checks: on failure, report and then return `__VA_ARGS__` from the checking function. */
#define ELOG_ASSERT(EXPR, ...)                                                                                         \
    do {                                                                                                               \
        if (!(EXPR)) {                                                                                                 \
            elog_assert_failed(#EXPR, __FILE__, __func__, __LINE__);                                                   \
            return __VA_ARGS__;                                                                                        \
        }                                                                                                              \
    } while (0)

#ifndef LOG_TAG
#define LOG_TAG "NO_TAG"
#endif

#define log_a(...) elog_output(ELOG_LVL_ASSERT, LOG_TAG, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define log_e(...) elog_output(ELOG_LVL_ERROR, LOG_TAG, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define log_w(...) elog_output(ELOG_LVL_WARN, LOG_TAG, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define log_i(...) elog_output(ELOG_LVL_INFO, LOG_TAG, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define log_d(...) elog_output(ELOG_LVL_DEBUG, LOG_TAG, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define log_v(...) elog_output(ELOG_LVL_VERBOSE, LOG_TAG, __FILE__, __func__, __LINE__, __VA_ARGS__)
