/**
 * @file dll_debug_log.h
 * The host's log sink: registered through the exported interface at any time, from any host thread,
 * and called by the logger's port for every output line.
 */
#pragma once

/** The host's receiver of log lines: the line's bytes (not zero-terminated) and their length. */
typedef void (*dll_debug_log_out_t)(const char *line, int len);

/** Install `sink` as the log sink; null removes it. */
void dll_debug_log_out_set(dll_debug_log_out_t sink);
/** Whether a log sink is registered. */
bool dll_debug_log_out_is_set(void);
/**
 * Hand one line to the log sink registered at this moment.
 * @return 1 when a sink received the line, 0 when none is registered
 */
int dll_debug_log_out(const char *line, int len);
