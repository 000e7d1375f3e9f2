// The gauge widget type: the clock tick's entry, with no hand to move yet.
#include "hmi/wid/hmi_wid/wid_guage.h"

void wid_guage_rtc_update(lv_obj_t *obj, const struct tm *time)
{
    (void)obj;
    (void)time;
}
