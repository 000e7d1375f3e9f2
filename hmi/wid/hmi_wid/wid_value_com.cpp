// What the value widget types share.
#include "hmi/wid/hmi_wid/wid_value_com.h"

#include "hmi/wid/wid_com/wid_com_util.h"

// Keeps a toggle's stored val and its object's checked state in step: refresh and toggled copy the
// state into val, apply writes val to the object, and toggled then runs the event code that
// belongs to the new state.
void wid_value_val_refresh(lv_obj_t *obj, u8 *val)
{
    if (obj != nullptr) {
        *val = lv_obj_has_state(obj, LV_STATE_CHECKED) ? 1 : 0;
    }
}

void wid_value_val_apply(lv_obj_t *obj, u8 val)
{
    if (val == 1) {
        lv_obj_add_state(obj, LV_STATE_CHECKED);
    } else {
        lv_obj_clear_state(obj, LV_STATE_CHECKED);
    }
}

void wid_value_toggled(lv_obj_t *obj, u8 *val, const wid_event_t *off_evnt, const wid_event_t *on_evnt)
{
    if (lv_obj_has_state(obj, LV_STATE_CHECKED)) {
        *val = 1;
        wid_com_event_exec(obj, on_evnt, WID_EVENT_ID_PRESS);
    } else {
        *val = 0;
        wid_com_event_exec(obj, off_evnt, WID_EVENT_ID_CLICK);
    }
}

void wid_value_pics_cache(const u16 *ids, u8 count)
{
    for (u8 i = 0; i < count; i++) {
        const wid_pic_src_t *src = wid_com_pic_src((i16)ids[i]);
        // An id without a picture is passed over and the ones after it are still opened.
        if (src != nullptr) {
            _lv_img_cache_open(src, lv_color_white(), 0);
        }
    }
}
