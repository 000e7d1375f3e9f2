/**
 * @file elog_port.h
 * The logger's binding to the platform: output, lock and the fixed texts of the line prefix.
 */
#pragma once

#include <cstddef>

/** Prepare the port. The lock is static and cannot fail. @return 0 */
int elog_port_init(void);
/** Write `len` bytes: to the host's log sink when one is registered, else to standard output. */
void elog_port_output(const char *log, size_t size);
/** Take and release the output lock (recursive for its owner). */
void elog_port_lock(void);
void elog_port_unlock(void);
/** The library's build date, "Mmm d yyyy" with single blanks (e.g. "Dec 7 2025", "Nov 27 2025"). */
const char *elog_port_get_time(void);
/** Fixed process and thread texts: "id:0" and "thread:0". */
const char *elog_port_get_p_info(void);
const char *elog_port_get_t_info(void);
/**
 * Turn a compiler build date ("Dec  7 2025", day padded with a blank) into "Dec 7 2025".
 * @param date the build date text; @param out at least 12 bytes
 */
void elog_port_format_date(const char *date, char *out);
