/**
 * @file temp_root.h
 * Test support: a fresh temporary project root for the library, as a host lays it out.
 */
#pragma once

#include <string>

/**
 * Make "/tmp/<name>-XXXXXX" with its "Debug" (where the package goes, as "Debug/pack.zq") and "SD"
 * folders, and choose SDL's dummy video and audio drivers unless the environment names others.
 * Returns the root's path, empty when none could be made. The caller removes it.
 */
std::string temp_lib_root(const char *name);
