/**
 * @file fake_devs.h
 * Test support: recording stand-ins for the sound player, the video state, the backlight, the clock,
 * the beeper and the touch device, installed over a running library (in-process) and removed again.
 */
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace fake_devs {

/** One call of the sound player: the operation, the source's bytes (empty for none), an argument. */
struct audio_call {
    std::string op; /**< "play", "stop", "pause", "seek", "loop" */
    std::string src;
    uint32_t arg = 0;
    bool operator==(const audio_call &) const = default;
};

/** Register the fakes (sound and video players, LCD) and put the clock and the beeper into the board's
 * device table (the beep service is restarted to use it). Every record is cleared. */
void install();
/** Stop the beep service and put the board's own clock, beeper and touch device back in the table
 * (before the library is torn down; its next start-up starts the service again). */
void uninstall();

std::vector<audio_call> audio_calls();
void clear_audio_calls();
/** What the sound player's state query answers (0 stopped, 1 playing, 2 paused); 0 at install. */
void set_audio_state(uint8_t state);
/** The result of the sound player's play (0 at install). */
void set_audio_play_result(int result);
/** What the video player's state query answers. */
void set_video_state(uint8_t state);

/** The last volume the sound player was given; -1 when none since install. */
int volume();

/** The last backlight level set; -1 when none since install. */
int backlight();
/** Levels set since install, in order. */
std::vector<int> backlight_levels();

/** The clock's time, or no clock device at all (nullopt); also without install. Clears rtc_sets. */
void set_rtc(std::optional<struct tm> now);
/** The time the clock holds (after sets). */
struct tm rtc_time();
/** Set operations since install or set_rtc. */
int rtc_sets();

/** The touch device's state: pressed at (x, y), or released (installed in place of the window's). */
void set_touch(bool pressed, int x = 0, int y = 0);

/** Beeps started since install, and the last frequency set. */
int beeps();
uint32_t beep_freq();

/** A date, months and years as people write them. */
struct tm date(int y, int mon, int d, int h = 0, int min = 0, int s = 0, int wday = 0);

} // namespace fake_devs
