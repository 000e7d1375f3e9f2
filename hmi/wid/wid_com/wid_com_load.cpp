// The load group and the animation paths.
#include "hmi/wid/wid_com/wid_com_load.h"

const lv_anim_path_cb_t wid_com_load_paths[WID_COM_LOAD_PATH_NUM] = {
    lv_anim_path_linear,      lv_anim_path_ease_in,   lv_anim_path_ease_out,
    lv_anim_path_ease_in_out, lv_anim_path_overshoot, lv_anim_path_bounce,
};

lv_anim_path_cb_t wid_com_anim_path_get(u8 mode)
{
    return mode < WID_COM_LOAD_PATH_NUM ? wid_com_load_paths[mode] : lv_anim_path_linear;
}

i32 wid_com_load_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(wid_com_load_tab, WID_TAB_LEN(wid_com_load_tab), group, name, ref);
}

void wid_com_load_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)obj;
    (void)changed_field;
    if (group != nullptr) {
        wid_com_attr_clamp(wid_com_load_tab, WID_TAB_LEN(wid_com_load_tab), group);
    }
}

void wid_com_load_move(lv_obj_t *obj, lv_point_t from, lv_point_t to, const wid_load_t *load)
{
    (void)load;
    if (obj == nullptr || (from.x == to.x && from.y == to.y)) {
        return;
    }
    lv_obj_set_pos(obj, to.x, to.y);
    // Every visible widget's record has its coordinates right after the base group.
    u8 *attr = static_cast<u8 *>(lv_obj_get_user_data(obj));
    if (attr != nullptr) {
        lv_obj_update_layout(obj);
        wid_coord_t *coord = reinterpret_cast<wid_coord_t *>(attr + sizeof(wid_base_attr_t));
        coord->x = (i16)lv_obj_get_x(obj);
        coord->y = (i16)lv_obj_get_y(obj);
    }
}

void wid_com_load_start(lv_obj_t *obj, const wid_coord_t *coord, u8 opa, const wid_load_t *load)
{
    (void)opa;
    if (obj == nullptr || coord == nullptr || load == nullptr || load->type == 0) {
        return;
    }
    // Created off screen for a slide-in: put it where the record says.
    lv_obj_set_pos(obj, coord->x, coord->y);
}
