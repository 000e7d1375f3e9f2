/**
 * @file crash_dump.h
 * The crash dump: once per process, a handler for the fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
 * SIGABRT) that writes a short text report (signal, address, backtrace) to the kept path, then hands the
 * signal on to the handler that was there before.
 */
#pragma once

/** Install the handler; path null means "./dump.dmp" (relative to the current folder at crash time).
 * Only the first call in a process installs it and keeps its path. The calling thread gets an
 * alternate signal stack, so that a stack overflow can still be reported. */
void crash_dump_init(const char *path);
