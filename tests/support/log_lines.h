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
};

} // namespace log_lines
