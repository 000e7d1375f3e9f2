// Names from scripts and serial lines joined to the storage root: whatever is accepted stays below it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "components/utilities/qel_fs.h"
#include "soc/pc/driver/src/drv_pc_fs.h"

static const char kRoot[] = "/srv/hmi/SD";

// Depth below the root of a lexically walked name; negative once it climbs out.
static int lowest_depth(const std::string &name)
{
    int depth = 0, lowest = 0;
    size_t i = 0;
    while (i <= name.size()) {
        size_t j = name.find_first_of("/\\", i);
        if (j == std::string::npos) {
            j = name.size();
        }
        std::string seg = name.substr(i, j - i);
        if (seg == "..") {
            depth--;
        } else if (!seg.empty() && seg != ".") {
            depth++;
        }
        lowest = depth < lowest ? depth : lowest;
        i = j + 1;
    }
    return lowest;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static qel_fs_drv_t drv;
    static bool ready = false;
    if (!ready) {
        drv_pc_fs_init(&drv);
        qel_fs_mount(0, kRoot);
        ready = true;
    }
    std::string name(reinterpret_cast<const char *>(data), strnlen(reinterpret_cast<const char *>(data), size));
    char out[QEL_FS_ROOT_SIZE + 256];
    if (drv_pc_fs_join(name.c_str(), out, sizeof(out)) != 0) {
        return 0;
    }
    std::string joined(out);
    // The root comes first, the name follows after a separator, and the walk never leaves the root.
    if (joined.compare(0, sizeof(kRoot) - 1, kRoot) != 0 || joined.size() == sizeof(kRoot) - 1 ||
        (joined[sizeof(kRoot) - 1] != '/' && joined[sizeof(kRoot) - 1] != '\\') ||
        lowest_depth(joined.substr(sizeof(kRoot) - 1)) < 0) {
        std::abort();
    }
    return 0;
}
