// The button types: the text setter's entry point.
#include "hmi/wid/hmi_wid/wid_btn.h"

void wid_btn_set_text(lv_obj_t *obj, const char *text, u32 len)
{
    (void)obj;
    (void)text;
    (void)len;
}
