/**
 * @file drv_pc_x11.h
 * Pointer input on a host's X11 window. SDL wraps a foreign X11 window without asking the X server for
 * its pointer events, so a window handed over by the host would never report touches; the frame-buffer
 * device asks for them on SDL's own display connection.
 */
#pragma once

struct SDL_Window;

/** Ask for button and motion events of an X11 window that SDL wrapped. Button presses go to one client
 * only: when the host already takes them, only motion is asked for. 0, or -1 when the window is not on
 * X11 or Xlib is not at hand. */
int pc_x11_select_pointer(struct SDL_Window *win);
