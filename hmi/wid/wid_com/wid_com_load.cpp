// The load group, the animation paths, the entrance effects and the move animation.
#include "hmi/wid/wid_com/wid_com_load.h"

/** The last load type with a start point outside the screen. */
#define WID_LOAD_SLIDE_MAX 8

const lv_anim_path_cb_t wid_com_load_paths[WID_COM_LOAD_PATH_NUM] = {
    lv_anim_path_linear,      lv_anim_path_ease_in,   lv_anim_path_ease_out,
    lv_anim_path_ease_in_out, lv_anim_path_overshoot, lv_anim_path_bounce,
};

// One coordinate of a start point: the record's, the widget's size before the screen's near edge (just
// out of sight), or the screen's far edge.
enum { EDGE_KEEP = 0, EDGE_BEFORE = 1, EDGE_AFTER = 2 };

// By type 1..8: where x and y start.
static constexpr struct {
    u8 x, y;
} s_start_edges[WID_LOAD_SLIDE_MAX] = {
    {EDGE_KEEP, EDGE_BEFORE},   {EDGE_KEEP, EDGE_AFTER},   {EDGE_BEFORE, EDGE_KEEP}, {EDGE_AFTER, EDGE_KEEP},
    {EDGE_BEFORE, EDGE_BEFORE}, {EDGE_AFTER, EDGE_BEFORE}, {EDGE_BEFORE, EDGE_AFTER}, {EDGE_AFTER, EDGE_AFTER},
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

void wid_com_load_anim_x(void *var, int32_t v)
{
    lv_obj_set_x(static_cast<lv_obj_t *>(var), (lv_coord_t)v);
}

void wid_com_load_anim_y(void *var, int32_t v)
{
    lv_obj_set_y(static_cast<lv_obj_t *>(var), (lv_coord_t)v);
}

void wid_com_load_anim_opa(void *var, int32_t v)
{
    lv_obj_set_style_opa(static_cast<lv_obj_t *>(var), (lv_opa_t)v, 0);
}

void wid_com_load_move(lv_obj_t *obj, lv_point_t from, lv_point_t to, const wid_load_t *load)
{
    if (obj == nullptr || load == nullptr || (from.x == to.x && from.y == to.y)) {
        return;
    }
    lv_anim_del(obj, nullptr);
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, obj);
    lv_anim_set_time(&a, load->time);
    lv_anim_set_path_cb(&a, wid_com_anim_path_get(load->mode));
    lv_anim_set_ready_cb(&a, wid_com_load_move_ready);
    // Both halves run side by side; each applies its start value at once.
    lv_anim_set_exec_cb(&a, wid_com_load_anim_x);
    lv_anim_set_values(&a, from.x, to.x);
    lv_anim_start(&a);
    lv_anim_set_exec_cb(&a, wid_com_load_anim_y);
    lv_anim_set_values(&a, from.y, to.y);
    lv_anim_start(&a);
}

void wid_com_load_move_ready(lv_anim_t *a)
{
    lv_obj_t *obj = static_cast<lv_obj_t *>(a->var);
    // Every visible widget's record has its coordinates right after the base group.
    u8 *attr = static_cast<u8 *>(lv_obj_get_user_data(obj));
    if (attr == nullptr) {
        return;
    }
    lv_obj_update_layout(obj);
    wid_coord_t *coord = reinterpret_cast<wid_coord_t *>(attr + sizeof(wid_base_attr_t));
    coord->x = (i16)lv_obj_get_x(obj);
    coord->y = (i16)lv_obj_get_y(obj);
}

void wid_com_load_fade(lv_obj_t *obj, u8 opa, const wid_load_t *load)
{
    if (obj == nullptr || load == nullptr) {
        return;
    }
    lv_anim_del(obj, nullptr);
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, obj);
    lv_anim_set_exec_cb(&a, wid_com_load_anim_opa);
    lv_anim_set_values(&a, 0, opa);
    lv_anim_set_time(&a, load->time);
    lv_anim_set_path_cb(&a, wid_com_anim_path_get(load->mode));
    lv_anim_start(&a);
}

static lv_coord_t _load_edge(u8 edge, i16 pos, i16 size, lv_coord_t screen)
{
    switch (edge) {
        case EDGE_BEFORE:
            return (lv_coord_t)-(i32)size;
        case EDGE_AFTER:
            return screen;
        default:
            return pos;
    }
}

lv_point_t wid_com_load_start_pos(lv_obj_t *obj, const wid_coord_t *coord, u8 type)
{
    if (type >= 1 && type <= WID_LOAD_SLIDE_MAX) {
        const auto &e = s_start_edges[type - 1];
        return {_load_edge(e.x, coord->x, coord->w, lv_disp_get_hor_res(NULL)),
                _load_edge(e.y, coord->y, coord->h, lv_disp_get_ver_res(NULL))};
    }
    // No start point of its own (types 9 to 12 name page switches): from where the build left it.
    lv_obj_update_layout(obj);
    return {lv_obj_get_x(obj), lv_obj_get_y(obj)};
}

void wid_com_load_start(lv_obj_t *obj, const wid_coord_t *coord, u8 opa, const wid_load_t *load)
{
    if (obj == nullptr || coord == nullptr || load == nullptr || load->type == 0) {
        return;
    }
    if (load->type == WID_LOAD_FADE) {
        wid_com_load_fade(obj, opa, load);
        return;
    }
    wid_load_t move = *load;
    if (move.type > WID_LOAD_SLIDE_MAX) {
        // Without a start point the widget goes to its place at the next step, in a zero-time move.
        move.time = 0;
    }
    wid_com_load_move(obj, wid_com_load_start_pos(obj, coord, move.type), {coord->x, coord->y}, &move);
}
