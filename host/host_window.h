// The host's X11 window, which the library draws into.
#pragma once

#include <string>

namespace host {

class window {
  public:
    /** Open the display and map a window of w x h; check ok(). */
    window(unsigned w, unsigned h, const std::string &title);
    ~window();
    window(const window &) = delete;
    window &operator=(const window &) = delete;

    bool ok() const;
    /** The X11 window id the library wraps. */
    unsigned long id() const;
    /** The connection's file descriptor, for waiting on events. */
    int fd() const;
    /** Handle queued events; false once the window was asked to close. */
    bool pump();
    /** Save the window's pixels as a PNG; false on failure. */
    bool screenshot(const std::string &path) const;

  private:
    struct impl;
    impl *p_;
};

} // namespace host
