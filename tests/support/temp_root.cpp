/*
 * Prepares headless SDL and a unique directory tree for a run of the library.
 */
#include "support/temp_root.h"

#include <cstdlib>
#include <filesystem>

std::string temp_lib_root(const char *name)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string tmpl = std::string("/tmp/") + name + "-XXXXXX";
    // mkdtemp replaces the X's in place, so tmpl holds the real path afterwards.
    if (mkdtemp(tmpl.data()) == nullptr) {
        return {};
    }
    std::filesystem::create_directories(tmpl + "/Debug");
    std::filesystem::create_directories(tmpl + "/SD");
    return tmpl;
}
