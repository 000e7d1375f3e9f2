// The press animation group.
#include "hmi/wid/wid_com/wid_com_anim.h"

void wid_com_anim_set(lv_obj_t *obj, const wid_anim_t *anim)
{
    (void)obj;
    (void)anim;
}

i32 wid_com_anim_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(wid_com_anim_tab, WID_TAB_LEN(wid_com_anim_tab), group, name, ref);
}
