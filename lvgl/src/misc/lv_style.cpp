/**
 * @file lv_style.cpp
 * Styles: a growable array of (property, value) pairs in one pool block.
 */
#include "lv_style.h"
#include "lv_mem.h"

/* Ids of registered properties continue after the built-in ones. */
static uint16_t last_custom_prop_id = _LV_STYLE_LAST_BUILT_IN_PROP;

// Nothing is freed here, so a style that already owns pairs must go through lv_style_reset
// instead.
void lv_style_init(lv_style_t *style)
{
    lv_memset_00(style, sizeof(lv_style_t));
}

void lv_style_reset(lv_style_t *style)
{
    // A constant table does not come from the pool and must not be freed. The clearing below also
    // drops is_const, so the style can be set again afterwards.
    if (!style->is_const)
        lv_mem_free(style->props);
    lv_memset_00(style, sizeof(lv_style_t));
}

// The counter is raised before it is returned, so the first registered id is 112, one past the
// last built-in id.
lv_style_prop_t lv_style_register_prop(void)
{
    last_custom_prop_id++;
    return last_custom_prop_id;
}

/* Index of prop in the style, or -1. */
static int find_prop(const lv_style_t *style, lv_style_prop_t prop)
{
    // Flags are ignored in the comparison, so plain and filtered variants share one entry:
    // LV_STYLE_BG_COLOR_FILTERED is 32 with the filter flag added, and masks back to 32.
    uint16_t id = prop & LV_STYLE_PROP_ID_MASK;
    if (style->is_const) {
        // Constant tables are searched up to their terminator; prop_cnt is not consulted for them.
        for (int i = 0; style->props && style->props[i].prop != LV_STYLE_PROP_INV; i++)
            if ((style->props[i].prop & LV_STYLE_PROP_ID_MASK) == id)
                return i;
        return -1;
    }
    for (int i = 0; i < style->prop_cnt; i++)
        if ((style->props[i].prop & LV_STYLE_PROP_ID_MASK) == id)
            return i;
    return -1;
}

bool lv_style_remove_prop(lv_style_t *style, lv_style_prop_t prop)
{
    if (style->is_const)
        return false;
    int i = find_prop(style, prop);
    if (i < 0)
        return false;
    // Closes the gap while keeping the order of the remaining pairs. The block itself is not
    // shrunk here.
    for (int k = i; k + 1 < style->prop_cnt; k++)
        style->props[k] = style->props[k + 1];
    style->prop_cnt--;
    // An empty style holds no block. The pointer must become null, because the next
    // lv_style_set_prop passes it to lv_mem_realloc, which then allocates afresh.
    if (style->prop_cnt == 0) {
        lv_mem_free(style->props);
        style->props = NULL;
    }
    return true;
}

void lv_style_set_prop(lv_style_t *style, lv_style_prop_t prop, lv_style_value_t value)
{
    if (style->is_const || prop == LV_STYLE_PROP_INV)
        return;
    int i = find_prop(style, prop);
    if (i >= 0) {
        // The id is stored again because the new one may carry different flags, as when a plain
        // colour is replaced by its filtered variant.
        style->props[i].prop = prop;
        style->props[i].value = value;
        return;
    }
    // The block grows by one pair per new property, and it may move, so pointers into props do not
    // survive an insertion. The result is kept in p first, so that a null return does not
    // overwrite the pointer to the existing pairs.
    void *p = lv_mem_realloc(style->props, (style->prop_cnt + 1u) * sizeof(lv_style_const_prop_t));
    if (p == NULL)
        return;
    style->props = (lv_style_const_prop_t *)p;
    style->props[style->prop_cnt].prop = prop;
    style->props[style->prop_cnt].value = value;
    style->prop_cnt++;
}

// When the property is not set, *value is left untouched, so callers must check the result before
// reading it.
lv_res_t lv_style_get_prop(const lv_style_t *style, lv_style_prop_t prop, lv_style_value_t *value)
{
    int i = find_prop(style, prop);
    if (i < 0)
        return LV_RES_INV;
    *value = style->props[i].value;
    return LV_RES_OK;
}

// Only the pointer to props is stored, so the array must outlive the descriptor. A null path_cb
// selects the linear path.
void lv_style_transition_dsc_init(lv_style_transition_dsc_t *tr, const lv_style_prop_t props[],
                                  lv_anim_path_cb_t path_cb, uint32_t time, uint32_t delay, void *user_data)
{
    lv_memset_00(tr, sizeof(lv_style_transition_dsc_t));
    tr->props = props;
    tr->path_xcb = path_cb == NULL ? lv_anim_path_linear : path_cb;
    tr->time = time;
    tr->delay = delay;
    tr->user_data = user_data;
}

lv_style_value_t lv_style_prop_get_default(lv_style_prop_t prop)
{
    lv_style_value_t value;
    value.ptr = NULL; /* every byte defined: values are compared as a whole */
    switch (prop) {
        case LV_STYLE_TRANSFORM_ZOOM:
            value.num = LV_IMG_ZOOM_NONE;
            break;
        case LV_STYLE_BG_COLOR:
            value.color = lv_color_white();
            break;
        case LV_STYLE_BG_GRAD_COLOR:
        case LV_STYLE_BORDER_COLOR:
        case LV_STYLE_SHADOW_COLOR:
        case LV_STYLE_OUTLINE_COLOR:
        case LV_STYLE_ARC_COLOR:
        case LV_STYLE_LINE_COLOR:
        case LV_STYLE_TEXT_COLOR:
        case LV_STYLE_IMG_RECOLOR:
            value.color = lv_color_black();
            break;
        case LV_STYLE_OPA:
        case LV_STYLE_BORDER_OPA:
        case LV_STYLE_TEXT_OPA:
        case LV_STYLE_IMG_OPA:
        case LV_STYLE_BG_IMG_OPA:
        case LV_STYLE_OUTLINE_OPA:
        case LV_STYLE_SHADOW_OPA:
        case LV_STYLE_LINE_OPA:
        case LV_STYLE_ARC_OPA:
            value.num = LV_OPA_COVER;
            break;
        case LV_STYLE_BG_GRAD_STOP:
            value.num = 255;
            break;
        case LV_STYLE_BORDER_SIDE:
            value.num = LV_BORDER_SIDE_FULL;
            break;
        case LV_STYLE_TEXT_FONT:
            value.ptr = LV_FONT_DEFAULT;
            break;
        case LV_STYLE_MAX_WIDTH:
        case LV_STYLE_MAX_HEIGHT:
            value.num = LV_COORD_MAX;
            break;
        // Properties not listed above keep the null pointer set at the top, for example no
        // background image source.
        default:
            break;
    }
    return value;
}

// A constant style is empty when it has no table or its first entry is the terminator, as its
// prop_cnt says nothing about the table.
bool lv_style_is_empty(const lv_style_t *style)
{
    if (style->is_const)
        return style->props == NULL || style->props[0].prop == LV_STYLE_PROP_INV;
    return style->prop_cnt == 0;
}
