/**
 * @file log_lines.h
 * Test support: collects the log lines written while it lives, through the log sink.
 */
#pragma once

#include <string>

namespace log_lines {

class capture {
  public:
    capture();
    ~capture();
    capture(const capture &) = delete;
    capture &operator=(const capture &) = delete;
    /** Every line so far, as the sink received them. */
    const std::string &text() const;
    /** A copy of it, safe while other threads log. */
    std::string copy() const;
    /** Whether the lines so far hold `part`; safe while other threads log. */
    bool has(const std::string &part) const;
};

} // namespace log_lines
