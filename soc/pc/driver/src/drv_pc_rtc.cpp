// The real-time clock of the PC.
#include "soc/pc/driver/src/drv_pc_rtc.h"

#include <ctime>

// Installs a two-entry table on the caller's clock; a get asks the host for its time on each call,
// and a set reports success without storing anything.
static int _pc_rtc_set(drv_rtc_t *r, const struct tm *time);
static int _pc_rtc_get(drv_rtc_t *r, struct tm *out);

static constexpr drv_rtc_ops_t s_pc_rtc_ops = {_pc_rtc_set, _pc_rtc_get};

drv_rtc_t *drv_pc_rtc_init(drv_rtc_t *r)
{
    if (r == nullptr) {
        return nullptr;
    }
    r->ops = &s_pc_rtc_ops;
    return r;
}

// The host's clock is never set.
static int _pc_rtc_set(drv_rtc_t *, const struct tm *)
{
    return 0;
}

static int _pc_rtc_get(drv_rtc_t *, struct tm *out)
{
    if (out == nullptr) {
        return -1;
    }
    const time_t now = time(nullptr);
    // localtime_r writes straight into the caller's struct, not a static buffer.
    return localtime_r(&now, out) != nullptr ? 0 : -1;
}
