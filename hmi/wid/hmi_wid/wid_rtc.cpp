// The clock and counter widget type: the clock tick's entry, with nothing to show yet.
#include "hmi/wid/hmi_wid/wid_rtc.h"

void wid_rtc_update(lv_obj_t *obj, const struct tm *time)
{
    (void)obj;
    (void)time;
}
