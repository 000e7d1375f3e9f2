// The timer widget's class: no timers yet.
#include "hmi/wid/lv_wid/lv_wid_timer.h"

void lv_wid_timer_del(lv_obj_t *obj)
{
    (void)obj;
}
