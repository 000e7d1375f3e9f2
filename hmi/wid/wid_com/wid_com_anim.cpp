// The press animation: a pressed and a default style with transitions, made once per object.
#include "hmi/wid/wid_com/wid_com_anim.h"

#include "hmi/port/hmi_mem.h"

/** The press types with feedback. */
enum {
    WID_ANIM_GROW = 1,
    WID_ANIM_SHIFT = 2,
    WID_ANIM_OUTLINE = 3,
    WID_ANIM_SQUASH = 4,
};

// The animated properties by type; transitions keep pointers to these lists.
static const lv_style_prop_t s_props_size[] = {LV_STYLE_TRANSFORM_WIDTH, LV_STYLE_TRANSFORM_HEIGHT, LV_STYLE_RADIUS,
                                               LV_STYLE_PROP_INV};
static const lv_style_prop_t s_props_shift[] = {LV_STYLE_TRANSLATE_Y, LV_STYLE_PROP_INV};
static const lv_style_prop_t s_props_outline[] = {LV_STYLE_OUTLINE_WIDTH, LV_STYLE_OUTLINE_OPA, LV_STYLE_PROP_INV};

// By type 1..4: the property list and the fixed path.
static const struct {
    const lv_style_prop_t *props;
    lv_anim_path_cb_t path;
} s_types[] = {
    {s_props_size, lv_anim_path_ease_in_out},
    {s_props_shift, lv_anim_path_ease_out},
    {s_props_outline, lv_anim_path_linear},
    {s_props_size, lv_anim_path_overshoot},
};

/** The outline's width at the end of a press. */
#define WID_ANIM_OUTLINE_W 20

// A share of a size in percent, truncated toward zero.
static i64 _anim_share(i16 size, i32 val)
{
    return (i64)size * val / 100;
}

lv_coord_t wid_com_anim_radius(i16 w, i16 h, lv_coord_t r, i32 val, u8 squash)
{
    const i16 side = w < h ? w : h;
    if (side <= 0) {
        return r;
    }
    const i16 gw = (i16)(w + _anim_share(w, val));
    const i16 gh = (i16)(squash ? h - _anim_share(h, val) : h + _anim_share(h, val));
    const i16 m = gw < gh ? gw : gh;
    const u16 radius = (u16)((i64)2 * r * m / side);
    return radius > INT16_MAX ? 0 : (lv_coord_t)radius;
}

// The pressed and default looks of types 1..4.
static void _anim_fill(wid_com_anim_block_t *b, lv_obj_t *obj, u8 type, i32 val)
{
    const i16 w = (i16)lv_obj_get_width(obj);
    const i16 h = (i16)lv_obj_get_height(obj);
    const lv_coord_t r = lv_obj_get_style_radius(obj, LV_PART_MAIN);
    switch (type) {
        case WID_ANIM_GROW:
        case WID_ANIM_SQUASH: {
            const u8 squash = type == WID_ANIM_SQUASH;
            const lv_coord_t radius = wid_com_anim_radius(w, h, r, val, squash);
            lv_style_set_transform_width(&b->pressed, (lv_coord_t)_anim_share(w, val));
            lv_style_set_transform_height(&b->pressed, (lv_coord_t)(squash ? -_anim_share(h, val) : _anim_share(h, val)));
            lv_style_set_radius(&b->pressed, radius);
            lv_style_set_radius(&b->def, radius);
            break;
        }
        case WID_ANIM_SHIFT:
            lv_style_set_translate_y(&b->pressed, (i16)val);
            break;
        case WID_ANIM_OUTLINE:
            lv_style_set_outline_opa(&b->pressed, LV_OPA_TRANSP);
            lv_style_set_outline_width(&b->pressed, WID_ANIM_OUTLINE_W);
            lv_style_set_outline_color(&b->def, lv_obj_get_style_bg_color(obj, LV_PART_MAIN));
            lv_style_set_outline_opa(&b->def, LV_OPA_COVER);
            lv_style_set_outline_width(&b->def, 0);
            break;
        default:
            break;
    }
}

void wid_com_anim_set(lv_obj_t *obj, const wid_anim_t *anim)
{
    if (obj == nullptr || anim == nullptr || anim->type == 0) {
        return;
    }
    auto *b = static_cast<wid_com_anim_block_t *>(hmi_malloc(sizeof(wid_com_anim_block_t)));
    if (b == nullptr) {
        return;
    }
    // Both styles are valid from here on: the delete handler resets them whatever happens next.
    lv_style_init(&b->pressed);
    lv_style_init(&b->def);
    lv_obj_add_event_cb(obj, wid_com_anim_free, LV_EVENT_DELETE, b);
    wid_anim_t a = *anim;
    wid_com_attr_clamp(wid_com_anim_tab, WID_TAB_LEN(wid_com_anim_tab), &a);
    if (a.time == 0 || a.type < WID_ANIM_GROW || a.type > WID_ANIM_SQUASH) {
        return;
    }
    lv_obj_update_layout(obj);
    _anim_fill(b, obj, a.type, a.val);
    const auto &t = s_types[a.type - 1];
    lv_style_transition_dsc_init(&b->pressed_tr, t.props, t.path, a.time, 0, nullptr);
    lv_style_transition_dsc_init(&b->def_tr, t.props, t.path, a.type == WID_ANIM_OUTLINE ? 0u : a.time / 5u, 0,
                                 nullptr);
    lv_style_set_transition(&b->pressed, &b->pressed_tr);
    lv_style_set_transition(&b->def, &b->def_tr);
    lv_obj_add_style(obj, &b->pressed, LV_STATE_PRESSED);
    lv_obj_add_style(obj, &b->def, 0);
}

void wid_com_anim_free(lv_event_t *e)
{
    // Only the object's own deletion, not a child's bubbling up.
    lv_obj_t *obj = lv_event_get_current_target(e);
    if (lv_event_get_target(e) != obj) {
        return;
    }
    auto *b = static_cast<wid_com_anim_block_t *>(lv_event_get_user_data(e));
    if (b == nullptr) {
        return;
    }
    // Off the object first: the rest of the deletion must not read the freed styles. The object is going, so
    // neither it nor its children are restyled (as the deletion itself does not).
    lv_obj_enable_style_refresh(false);
    lv_obj_remove_style(obj, &b->pressed, LV_STATE_PRESSED);
    lv_obj_remove_style(obj, &b->def, 0);
    lv_obj_enable_style_refresh(true);
    lv_style_reset(&b->pressed);
    lv_style_reset(&b->def);
    hmi_free(b, __FILE__, __LINE__);
}

i32 wid_com_anim_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(wid_com_anim_tab, WID_TAB_LEN(wid_com_anim_tab), group, name, ref);
}
