/**
 * @file uart_capture.h
 * Test support: what the screen sends to the host on channel 1 (replies) and channel 2 (page notices),
 * recorded call by call from the link's callbacks.
 */
#pragma once

#include <string>
#include <vector>

namespace uart_capture {

/** The callbacks to hand to hmi_uart_set_send_cb / dll_uart_send_register (and the channel-2 ones). */
void ch1(const char *data, int len);
void ch2(const void *data, int len);

/** Forget everything recorded. */
void clear();
/** All bytes of a channel so far, in order. */
std::string text(int channel = 1);
/** The calls of a channel so far, one string per call. */
std::vector<std::string> calls(int channel = 1);
/** Wait (generously) until the channel's bytes hold `needle`; false when they never do. */
bool wait_for(const std::string &needle, int channel = 1);
/** Wait until the channel's bytes end with `suffix` and nothing more arrives for a short while (a
 * marker line sent last); false when they never do. */
bool wait_end(const std::string &suffix, int channel = 1);
/** Hand a line (CR LF added) to the library's serial input, as the host does. */
void send(const std::string &line);
/** Channel 1's bytes for one line: recorded from the line until the reply of a marker line sent after it,
 *  which is left out. When the marker's reply never comes, what arrived after "no marker reply: ". */
std::string reply(const std::string &line);
/** Microseconds each channel-1 call takes (a slow host); 0 by default. */
void set_delay_us(int us);
/** Calls of channel 1 that overlapped another one. */
int overlaps();

} // namespace uart_capture
