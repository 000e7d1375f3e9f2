// The text type: the text setter's entry point.
#include "hmi/wid/hmi_wid/wid_txt.h"

void wid_txt_set_text(lv_obj_t *obj, const char *text, u32 len)
{
    (void)obj;
    (void)text;
    (void)len;
}
