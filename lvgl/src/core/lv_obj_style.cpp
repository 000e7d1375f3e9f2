/**
 * @file lv_obj_style.cpp
 * The style cascade of objects. An object's list holds, in order: transition styles, local styles, then shared
 * styles newest first. A property is read from the most specific matching state; among equals the earlier
 * entry wins. Inherited properties continue at the parent (in the parent's own state).
 */
#include "lv_obj.h"

#include "lv_disp.h"

/* A running transition of one property. */
typedef struct {
    // Borrowed, not owned. trans_anim_cb dereferences it at every step, so the record has to be
    // gone before the object is freed.
    lv_obj_t *obj;
    lv_style_prop_t prop;
    lv_style_selector_t selector; /* the part */
    // Both ends are kept as full values, while the animation itself only counts from 0 to 255 and
    // trans_value maps that count to a value.
    lv_style_value_t start_value;
    lv_style_value_t end_value;
} trans_t;

static struct {
    // Newest first, because records are inserted at the head. trans_del relies on this order to
    // tell older transitions from newer ones.
    lv_ll_t trans_ll;
    // While false, lv_obj_refresh_style and lv_obj_report_style_change return at once. Property
    // values are still stored, but nothing is redrawn or laid out for them.
    bool style_refr;
    bool initialized;
} style_state = {{sizeof(trans_t), NULL, NULL}, true, false};

static void trans_anim_cb(void *var, int32_t v);
static void trans_anim_start_cb(lv_anim_t *a);
static void trans_anim_ready_cb(lv_anim_t *a);
static bool trans_del(lv_obj_t *obj, lv_part_t part, lv_style_prop_t prop, trans_t *tr_limit);
static void refresh_children_style(lv_obj_t *obj);

void _lv_obj_style_init(void)
{
    _lv_ll_init(&style_state.trans_ll, sizeof(trans_t));
    style_state.style_refr = true;
    style_state.initialized = true;
}

void _lv_obj_style_deinit(void)
{
    _lv_ll_clear(&style_state.trans_ll);
}

/* Insert an empty entry at index i; false when out of memory or full. */
static bool styles_insert(lv_obj_t *obj, uint32_t i)
{
    // A list of 63 entries takes no more. The callers treat this like a failed allocation and
    // leave the list as it was.
    if (obj->style_cnt >= 63)
        return false;
    // The list pointer is NULL while the count is 0, so the first insert allocates through
    // realloc. The result goes to p first, so a failure keeps the old array. Growth may move the
    // array, which makes earlier pointers to entries stale.
    void *p = lv_mem_realloc(obj->styles, (obj->style_cnt + 1u) * sizeof(_lv_obj_style_t));
    if (p == NULL)
        return false;
    obj->styles = (_lv_obj_style_t *)p;
    // Shift from the back so that nothing is overwritten before it is copied: with 3 entries and i
    // = 1, entry 2 moves to 3, then 1 moves to 2.
    for (uint32_t j = obj->style_cnt; j > i; j--)
        obj->styles[j] = obj->styles[j - 1];
    // Clears both flags as well, so an entry counts as shared unless the caller marks it local or
    // transition.
    lv_memset_00(&obj->styles[i], sizeof(_lv_obj_style_t));
    obj->style_cnt++;
    return true;
}

// Closes the gap at i and keeps the order of the rest. The style itself is not freed here; for
// owned styles the caller does that first, as the entry holds the pointer to it.
static void styles_remove_at(lv_obj_t *obj, uint32_t i)
{
    for (uint32_t j = i; j + 1 < obj->style_cnt; j++)
        obj->styles[j] = obj->styles[j + 1];
    obj->style_cnt--;
    // An empty list is always a NULL pointer with a count of 0, the form from which styles_insert
    // starts again.
    if (obj->style_cnt == 0) {
        lv_mem_free(obj->styles);
        obj->styles = NULL;
    }
}

/* A new style owned by the object, or null. */
static lv_style_t *new_owned_style(void)
{
    lv_style_t *s = (lv_style_t *)lv_mem_alloc(sizeof(lv_style_t));
    if (s)
        lv_style_init(s);
    return s;
}

// Finds the local style whose selector is equal in both part and state, or creates it. The result
// points to the separately allocated style, not to the list entry, so it stays valid when the list
// moves.
static lv_style_t *get_local_style(lv_obj_t *obj, lv_style_selector_t selector)
{
    uint32_t i;
    for (i = 0; i < obj->style_cnt; i++)
        if (obj->styles[i].is_local && obj->styles[i].selector == selector)
            return obj->styles[i].style;
    /* After the transition and local styles. */
    for (i = 0; i < obj->style_cnt; i++)
        if (!obj->styles[i].is_trans && !obj->styles[i].is_local)
            break;
    // Allocate before touching the list: if either step fails, the list has no half-filled entry.
    // Without shared styles i equals style_cnt and the new entry is appended.
    lv_style_t *s = new_owned_style();
    if (s == NULL)
        return NULL;
    if (!styles_insert(obj, i)) {
        lv_mem_free(s);
        return NULL;
    }
    obj->styles[i].style = s;
    obj->styles[i].is_local = 1;
    obj->styles[i].selector = selector;
    return s;
}

// Finds or creates the one transition style of the selector. Unlike get_local_style it returns the
// list entry, which is valid only until the next insert or removal.
static _lv_obj_style_t *get_trans_style(lv_obj_t *obj, lv_style_selector_t selector)
{
    for (uint32_t i = 0; i < obj->style_cnt; i++)
        if (obj->styles[i].is_trans && obj->styles[i].selector == selector)
            return &obj->styles[i];
    lv_style_t *s = new_owned_style();
    if (s == NULL)
        return NULL;
    // Index 0 keeps the transition styles together at the front; get_prop_core ends its transition
    // search at the first entry of another kind.
    if (!styles_insert(obj, 0)) {
        lv_mem_free(s);
        return NULL;
    }
    obj->styles[0].style = s;
    obj->styles[0].is_trans = 1;
    obj->styles[0].selector = selector;
    return &obj->styles[0];
}

// Stores the pointer without copying the style, so the style must live for as long as the object
// uses it. When the list cannot grow, the style is silently not added.
void lv_obj_add_style(lv_obj_t *obj, lv_style_t *style, lv_style_selector_t selector)
{
    // Transition values are read before all others and would hide the new style. A NULL limit
    // makes trans_del go through the whole list.
    trans_del(obj, lv_obj_style_get_selector_part(selector), LV_STYLE_PROP_ANY, NULL);
    uint32_t i;
    // Stop at the first shared entry. Inserting there puts the new style ahead of older shared
    // ones, and the earlier entry wins when states are equal.
    for (i = 0; i < obj->style_cnt; i++)
        if (!obj->styles[i].is_trans && !obj->styles[i].is_local)
            break;
    if (!styles_insert(obj, i))
        return;
    obj->styles[i].style = style;
    obj->styles[i].selector = selector;
    lv_obj_refresh_style(obj, selector, LV_STYLE_PROP_ANY);
}

// Removes every matching entry, not just the first. Part and state must each be equal to those of
// the selector unless given as ANY, so a selector with state 0 leaves the pressed or focused
// variants in place.
void lv_obj_remove_style(lv_obj_t *obj, lv_style_t *style, lv_style_selector_t selector)
{
    lv_state_t state = lv_obj_style_get_selector_state(selector);
    lv_part_t part = lv_obj_style_get_selector_part(selector);
    lv_style_prop_t prop = LV_STYLE_PROP_ANY;
    // An empty style sets no property, so removing it changes no value and the refresh at the end
    // is skipped. trans_anim_ready_cb drops its emptied style this way.
    if (style && lv_style_is_empty(style))
        prop = LV_STYLE_PROP_INV;
    bool deleted = false;
    uint32_t i = 0;
    while (i < obj->style_cnt) {
        _lv_obj_style_t *os = &obj->styles[i];
        lv_state_t state_act = lv_obj_style_get_selector_state(os->selector);
        lv_part_t part_act = lv_obj_style_get_selector_part(os->selector);
        if ((state != LV_STATE_ANY && state_act != state) || (part != LV_PART_ANY && part_act != part) ||
            (style != NULL && style != os->style)) {
            i++;
            continue;
        }
        // Ends the running transitions of this part too, as the style their steps write to is
        // about to be freed.
        if (os->is_trans)
            trans_del(obj, part_act, LV_STYLE_PROP_ANY, NULL);
        os = &obj->styles[i];
        // Local and transition styles were allocated for this object alone and are freed with
        // their entry. A shared style may be in use elsewhere and is left untouched.
        if (os->is_local || os->is_trans) {
            lv_style_reset(os->style);
            lv_mem_free(os->style);
            os->style = NULL;
        }
        // i is not advanced: the following entry has just moved into this slot and must be checked
        // next.
        styles_remove_at(obj, i);
        deleted = true;
    }
    if (deleted && prop != LV_STYLE_PROP_INV)
        lv_obj_refresh_style(obj, part, prop);
}

// Refreshes an object once, however many of its entries use the style, since that refresh already
// covers all parts and properties. Returning NEXT carries the walk on into the children.
static lv_obj_tree_walk_res_t report_cb(lv_obj_t *obj, void *style)
{
    for (uint32_t i = 0; i < obj->style_cnt; i++) {
        if (style == NULL || obj->styles[i].style == style) {
            lv_obj_refresh_style(obj, LV_PART_ANY, LV_STYLE_PROP_ANY);
            break;
        }
    }
    return LV_OBJ_TREE_WALK_NEXT;
}

void lv_obj_report_style_change(lv_style_t *style)
{
    if (!style_state.style_refr)
        return;
    lv_obj_tree_walk(NULL, report_cb, style);
}

// Turns a changed property into the work it needs, judged by the flag bits in the property id: new
// layout, parent layout, extra draw size, redraw and notice to the children.
void lv_obj_refresh_style(lv_obj_t *obj, lv_style_selector_t selector, lv_style_prop_t prop)
{
    if (!style_state.style_refr)
        return;
    // Marks the area covered before the change; the second call further down marks the area after
    // it, when the extra draw size may have grown or shrunk.
    lv_obj_invalidate(obj);
    lv_part_t part = lv_obj_style_get_selector_part(selector);
    if (prop & LV_STYLE_PROP_LAYOUT_REFR) {
        // Other parts can affect the object's layout only when its size follows its content.
        if (part == LV_PART_ANY || part == LV_PART_MAIN || lv_obj_get_style_height(obj, 0) == LV_SIZE_CONTENT ||
            lv_obj_get_style_width(obj, 0) == LV_SIZE_CONTENT) {
            // A handler may delete the object. Any result other than OK means obj must not be
            // touched again.
            if (lv_event_send(obj, LV_EVENT_STYLE_CHANGED, NULL) != LV_RES_OK)
                return;
            lv_obj_mark_layout_as_dirty(obj);
        }
    }
    if ((part == LV_PART_ANY || part == LV_PART_MAIN) &&
        (prop == LV_STYLE_PROP_ANY || (prop & LV_STYLE_PROP_PARENT_LAYOUT_REFR))) {
        lv_obj_t *parent = lv_obj_get_parent(obj);
        if (parent)
            lv_obj_mark_layout_as_dirty(parent);
    }
    if (prop == LV_STYLE_PROP_ANY || (prop & LV_STYLE_PROP_EXT_DRAW))
        lv_obj_refresh_ext_draw_size(obj);
    lv_obj_invalidate(obj);
    // Children are told only if the inherited property can alter their layout or extra draw size.
    // An inherited property that affects drawing alone is left to the invalidation above.
    if (prop == LV_STYLE_PROP_ANY ||
        ((prop & LV_STYLE_PROP_INHERIT) && ((prop & LV_STYLE_PROP_EXT_DRAW) || (prop & LV_STYLE_PROP_LAYOUT_REFR)))) {
        if (part != LV_PART_SCROLLBAR)
            refresh_children_style(obj);
    }
}

void lv_obj_enable_style_refresh(bool en)
{
    // Switching back on does not catch up on changes made in between. The caller has to report
    // them, for instance with lv_obj_report_style_change(NULL).
    style_state.style_refr = en;
}

/* The property from the object's own list; false when no style of the part sets it for the state. */
static bool get_prop_core(const lv_obj_t *obj, lv_part_t part, lv_style_prop_t prop, lv_style_value_t *v)
{
    lv_style_value_t value;
    uint32_t i = 0;
    for (; i < obj->style_cnt; i++) {
        const _lv_obj_style_t *os = &obj->styles[i];
        if (!os->is_trans)
            break;
        // Continue instead of break, so that i still moves past all transition styles and the
        // second loop starts at the first normal one.
        if (obj->skip_trans)
            continue;
        if (lv_obj_style_get_selector_part(os->selector) != part)
            continue;
        if (lv_style_get_prop(os->style, prop, &value) == LV_RES_OK) {
            *v = value;
            return true;
        }
    }
    lv_state_t state = obj->state;
    lv_state_t state_inv = (lv_state_t)~state;
    // Starts below the default state, which is 0, so that a default style can be accepted.
    // Example: in state 0x22, styles for 0x00, 0x02, 0x10 and 0x20 are met in turn. 0x10 is
    // skipped because the object lacks that bit, the weight goes 0, 2, 0x20, and the value for
    // 0x20 wins.
    int32_t weight = -1;
    for (; i < obj->style_cnt; i++) {
        const _lv_obj_style_t *os = &obj->styles[i];
        lv_part_t part_act = lv_obj_style_get_selector_part(os->selector);
        lv_state_t state_act = lv_obj_style_get_selector_state(os->selector);
        if (part_act != part)
            continue;
        /* A style of a state the object is not in does not apply. */
        if (state_act & state_inv)
            continue;
        // Equal weight is skipped too, which lets the earlier entry win. The weight rises only
        // when a style really sets the property, so a specific style without it does not block a
        // general one.
        if ((int32_t)state_act <= weight)
            continue;
        if (lv_style_get_prop(os->style, prop, &value) == LV_RES_OK) {
            // Nothing can beat an exact match: any other applicable state has a subset of these
            // bits and is therefore a smaller number.
            if (state_act == state) {
                *v = value;
                return true;
            }
            weight = state_act;
            *v = value;
        }
    }
    return weight >= 0;
}

// Looks in the object, then for inherited properties along the parents, then falls back to the
// class size or the property's default. A colour filter is applied last if the id asks for it.
lv_style_value_t lv_obj_get_style_prop(const lv_obj_t *obj, lv_part_t part, lv_style_prop_t prop)
{
    lv_style_value_t value;
    value.ptr = NULL;
    bool inherit = (prop & LV_STYLE_PROP_INHERIT) != 0;
    bool filter = (prop & LV_STYLE_PROP_FILTER) != 0;
    // The filter bit is only a request to this function. It has to be removed for the id to match
    // the one stored in the styles.
    if (filter)
        prop = (lv_style_prop_t)(prop & ~LV_STYLE_PROP_FILTER);
    const lv_obj_t *o = obj;
    lv_part_t p = part;
    bool found = false;
    // For an inherited property of another part the order is: that part, the object's main part,
    // the parent's main part, the grandparent's main part and so on. Other properties get a single
    // try.
    while (o) {
        found = get_prop_core(o, p, prop, &value);
        if (found || !inherit)
            break;
        if (p != LV_PART_MAIN) {
            p = LV_PART_MAIN;
            continue;
        }
        o = lv_obj_get_parent(o);
    }
    if (!found) {
        if (part == LV_PART_MAIN && (prop == LV_STYLE_WIDTH || prop == LV_STYLE_HEIGHT)) {
            /* Unset sizes come from the class (the nearest one that defines it). */
            const lv_obj_class_t *cls = obj->class_p;
            // A class default of 0 means not defined, so the search continues in the base class.
            // If no class defines the size, it is 0.
            while (cls && (prop == LV_STYLE_WIDTH ? cls->width_def : cls->height_def) == 0)
                cls = cls->base_class;
            value.num = cls ? (prop == LV_STYLE_WIDTH ? cls->width_def : cls->height_def) : 0;
        } else {
            value = lv_style_prop_get_default(prop);
        }
    }
    if (filter) {
        lv_style_value_t fv;
        // The filter and its opacity are read from this part of this object only, without
        // inheritance, even when the colour came from a parent. Without an opacity set, 0 is
        // assumed and the colour stays as it is.
        if (get_prop_core(obj, part, LV_STYLE_COLOR_FILTER_DSC, &fv) && fv.ptr) {
            const lv_color_filter_dsc_t *f = (const lv_color_filter_dsc_t *)fv.ptr;
            lv_style_value_t ov;
            lv_opa_t f_opa = get_prop_core(obj, part, LV_STYLE_COLOR_FILTER_OPA, &ov) ? (lv_opa_t)ov.num : 0;
            if (f_opa != 0 && f->filter_cb)
                value.color = f->filter_cb(f, value.color, f_opa);
        }
    }
    return value;
}

// Creates the local style on first use. If memory runs out, the property is not set and the caller
// is not told. The refresh is sent even when the value is the same as before.
void lv_obj_set_local_style_prop(lv_obj_t *obj, lv_style_prop_t prop, lv_style_value_t value,
                                 lv_style_selector_t selector)
{
    lv_style_t *style = get_local_style(obj, selector);
    if (style == NULL)
        return;
    lv_style_set_prop(style, prop, value);
    lv_obj_refresh_style(obj, selector, prop);
}

// Looks only at the local style with exactly this selector, with no cascade or inheritance, and
// unlike the setter it does not create one.
lv_res_t lv_obj_get_local_style_prop(lv_obj_t *obj, lv_style_prop_t prop, lv_style_value_t *value,
                                     lv_style_selector_t selector)
{
    for (uint32_t i = 0; i < obj->style_cnt; i++)
        if (obj->styles[i].is_local && obj->styles[i].selector == selector)
            return lv_style_get_prop(obj->styles[i].style, prop, value);
    return LV_RES_INV;
}

bool lv_obj_remove_local_style_prop(lv_obj_t *obj, lv_style_prop_t prop, lv_style_selector_t selector)
{
    uint32_t i;
    for (i = 0; i < obj->style_cnt; i++)
        if (obj->styles[i].is_local && obj->styles[i].selector == selector)
            break;
    if (i == obj->style_cnt)
        return false;
    // The local style stays in the list even if this was its last property, and later local sets
    // with the same selector reuse it.
    bool res = lv_style_remove_prop(obj->styles[i].style, prop);
    if (res)
        lv_obj_refresh_style(obj, selector, prop);
    return res;
}

static bool value_eq(lv_style_value_t a, lv_style_value_t b)
{
    // The members are views of one union, so all of them are compared without knowing which one
    // the property uses. This is why values are built with ptr set to NULL first: leftover bytes
    // would count as a difference.
    return a.ptr == b.ptr && a.num == b.num && a.color.full == b.color.full;
}

// Animates one property of a part from its present look to the one in new_state. The object's
// state is switched back and forth to read both values; every return leaves it at new_state.
void _lv_obj_style_create_transition(lv_obj_t *obj, lv_part_t part, lv_state_t prev_state, lv_state_t new_state,
                                     const _lv_obj_style_transition_dsc_t *tr_dsc)
{
    /* The values of the two states without the running transitions. */
    obj->skip_trans = 1;
    obj->state = prev_state;
    lv_style_value_t v1 = lv_obj_get_style_prop(obj, part, tr_dsc->prop);
    obj->state = new_state;
    lv_style_value_t v2 = lv_obj_get_style_prop(obj, part, tr_dsc->prop);
    obj->skip_trans = 0;
    if (value_eq(v1, v2))
        return;
    /* Start from where a running transition is now. */
    obj->state = prev_state;
    v1 = lv_obj_get_style_prop(obj, part, tr_dsc->prop);
    obj->state = new_state;
    _lv_obj_style_t *style_trans = get_trans_style(obj, part);
    if (style_trans == NULL)
        return;
    // Holds the old value in the transition style, so the object does not jump to the new look
    // while the delay runs.
    lv_style_set_prop(style_trans->style, tr_dsc->prop, v1);
    if (tr_dsc->prop == LV_STYLE_RADIUS) {
        // The circle radius is a special large number, and animating towards it would pass any
        // visible rounding almost at once. One more than half the shorter side is enough: 40 x 20
        // gives 20 / 2 + 1 = 11.
        lv_coord_t half = (lv_coord_t)(LV_MIN(lv_obj_get_width(obj), lv_obj_get_height(obj)) / 2 + 1);
        if (v1.num == LV_RADIUS_CIRCLE)
            v1.num = half;
        if (v2.num == LV_RADIUS_CIRCLE)
            v2.num = half;
    }
    trans_t *tr = (trans_t *)_lv_ll_ins_head(&style_state.trans_ll);
    if (tr == NULL)
        return;
    tr->start_value = v1;
    tr->end_value = v2;
    tr->obj = obj;
    tr->prop = tr_dsc->prop;
    // Only the part, with state bits 0, so the transition style applies whatever state the object
    // goes to next.
    tr->selector = part;
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, tr);
    lv_anim_set_exec_cb(&a, trans_anim_cb);
    lv_anim_set_start_cb(&a, trans_anim_start_cb);
    lv_anim_set_ready_cb(&a, trans_anim_ready_cb);
    lv_anim_set_values(&a, 0x00, 0xFF);
    lv_anim_set_time(&a, tr_dsc->time);
    lv_anim_set_delay(&a, tr_dsc->delay);
    lv_anim_set_path_cb(&a, tr_dsc->path_cb);
    // Nothing is applied before the delay is over. The value stored above covers that time, and
    // trans_anim_start_cb reads the real starting point.
    lv_anim_set_early_apply(&a, false);
    a.user_data = tr_dsc->user_data;
    lv_anim_start(&a);
}

/* Which kind of refresh a property change needs. */
static _lv_style_state_cmp_t prop_cmp_kind(lv_style_prop_t prop)
{
    // The layout test comes first because a property can carry both flags and the heavier kind
    // must win.
    if (prop & LV_STYLE_PROP_LAYOUT_REFR)
        return _LV_STYLE_STATE_CMP_DIFF_LAYOUT;
    if (prop & LV_STYLE_PROP_EXT_DRAW)
        return _LV_STYLE_STATE_CMP_DIFF_DRAW_PAD;
    return _LV_STYLE_STATE_CMP_DIFF_REDRAW;
}

// Only styles that apply in exactly one of the two states count. The values are not compared, so
// the result tells which refresh may be needed, not that something looks different.
_lv_style_state_cmp_t _lv_obj_style_state_compare(lv_obj_t *obj, lv_state_t state1, lv_state_t state2)
{
    _lv_style_state_cmp_t res = _LV_STYLE_STATE_CMP_SAME;
    for (uint32_t i = 0; i < obj->style_cnt; i++) {
        if (obj->styles[i].is_trans)
            continue;
        lv_state_t state_style = lv_obj_style_get_selector_state(obj->styles[i].selector);
        // A style applies if it asks for no state bit that is missing. Going from 0 to 0x20, a
        // style for 0x20 changes from false to true and is examined; one for state 0 is true both
        // times and is skipped.
        bool valid1 = (state_style & ~state1) == 0;
        bool valid2 = (state_style & ~state2) == 0;
        if (valid1 == valid2)
            continue;
        const lv_style_t *style = obj->styles[i].style;
        // Constant styles carry no usable count. Their array ends with LV_STYLE_PROP_INV, and
        // 0xFFFF is merely an upper bound for the loop.
        uint32_t cnt = style->is_const ? 0xFFFF : style->prop_cnt;
        for (uint32_t k = 0; k < cnt && style->props; k++) {
            lv_style_prop_t p = style->props[k].prop;
            if (style->is_const && p == LV_STYLE_PROP_INV)
                break;
            _lv_style_state_cmp_t kind = prop_cmp_kind(p);
            // Layout is the highest kind, so further searching cannot change the answer. The
            // comparison below depends on the enum being ordered from least to most work.
            if (kind == _LV_STYLE_STATE_CMP_DIFF_LAYOUT)
                return kind;
            if (kind > res)
                res = kind;
        }
    }
    return res;
}

static void fade_anim_cb(void *obj, int32_t v)
{
    lv_obj_set_style_opa((lv_obj_t *)obj, (lv_opa_t)v, 0);
}

static void fade_in_anim_ready(lv_anim_t *a)
{
    // The fade works through a local opa for the main part's default state. Removing it lets the
    // other styles decide the opacity again; a local opa set there before the fade is lost as
    // well.
    lv_obj_remove_local_style_prop((lv_obj_t *)a->var, LV_STYLE_OPA, 0);
}

void lv_obj_fade_in(lv_obj_t *obj, uint32_t time, uint32_t delay)
{
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, obj);
    lv_anim_set_values(&a, 0, LV_OPA_COVER);
    lv_anim_set_exec_cb(&a, fade_anim_cb);
    lv_anim_set_ready_cb(&a, fade_in_anim_ready);
    lv_anim_set_time(&a, time);
    lv_anim_set_delay(&a, delay);
    lv_anim_start(&a);
}

// Starts at the opacity the object has now, not at full cover. There is no ready callback, so the
// local opa remains and keeps the object transparent afterwards.
void lv_obj_fade_out(lv_obj_t *obj, uint32_t time, uint32_t delay)
{
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, obj);
    lv_anim_set_values(&a, lv_obj_get_style_opa(obj, 0), LV_OPA_TRANSP);
    lv_anim_set_exec_cb(&a, fade_anim_cb);
    lv_anim_set_time(&a, time);
    lv_anim_set_delay(&a, delay);
    lv_anim_start(&a);
}

/* Transitions */

/* Delete the transitions of obj/part/prop (LV_PART_ANY, LV_STYLE_PROP_ANY: all), except tr_limit and those
 * created after it. */
static bool trans_del(lv_obj_t *obj, lv_part_t part, lv_style_prop_t prop, trans_t *tr_limit)
{
    bool removed = false;
    // From the tail, which is the oldest record, towards newer ones. Stopping at tr_limit
    // therefore spares it and all that were created later.
    trans_t *tr = (trans_t *)_lv_ll_get_tail(&style_state.trans_ll);
    while (tr != NULL) {
        if (tr == tr_limit)
            break;
        // Fetched now because tr may be freed below.
        trans_t *prev = (trans_t *)_lv_ll_get_prev(&style_state.trans_ll, tr);
        if (tr->obj == obj && (part == tr->selector || part == LV_PART_ANY) &&
            (prop == tr->prop || prop == LV_STYLE_PROP_ANY)) {
            // Takes the half-way value out of the transition style, or it would go on hiding the
            // normal styles with no animation left to update it. An emptied transition style stays
            // in the list.
            for (uint32_t i = 0; i < obj->style_cnt; i++)
                if (obj->styles[i].is_trans && (part == LV_PART_ANY || obj->styles[i].selector == part))
                    lv_style_remove_prop(obj->styles[i].style, tr->prop);
            // The animation uses tr as its variable, so it must be deleted before the record is
            // freed.
            lv_anim_del(tr, NULL);
            _lv_ll_remove(&style_state.trans_ll, tr);
            lv_mem_free(tr);
            removed = true;
        }
        tr = prev;
    }
    return removed;
}

/* The value between start and end at v (0..255). */
static lv_style_value_t trans_value(const trans_t *tr, int32_t v)
{
    lv_style_value_t r;
    r.ptr = NULL;
    switch (tr->prop) {
        case LV_STYLE_BORDER_SIDE:
        case LV_STYLE_BORDER_POST:
        case LV_STYLE_BLEND_MODE:
        case LV_STYLE_BG_GRAD_DIR:
        case LV_STYLE_TEXT_ALIGN:
        case LV_STYLE_BASE_DIR:
        case LV_STYLE_LAYOUT:
        case LV_STYLE_CLIP_CORNER:
        case LV_STYLE_LINE_ROUNDED:
        case LV_STYLE_ARC_ROUNDED:
        case LV_STYLE_BG_IMG_TILED:
        case LV_STYLE_BG_IMG_SRC:
        case LV_STYLE_ARC_IMG_SRC:
        case LV_STYLE_TEXT_FONT:
        case LV_STYLE_TRANSITION:
        case LV_STYLE_COLOR_FILTER_DSC:
            // These values have no steps in between: the start value holds until the very end and
            // then switches.
            return v < 255 ? tr->start_value : tr->end_value;
        case LV_STYLE_BG_COLOR:
        case LV_STYLE_BG_GRAD_COLOR:
        case LV_STYLE_BG_IMG_RECOLOR:
        case LV_STYLE_BORDER_COLOR:
        case LV_STYLE_OUTLINE_COLOR:
        case LV_STYLE_SHADOW_COLOR:
        case LV_STYLE_IMG_RECOLOR:
        case LV_STYLE_LINE_COLOR:
        case LV_STYLE_ARC_COLOR:
        case LV_STYLE_TEXT_COLOR:
            if (tr->start_value.color.full == tr->end_value.color.full || v >= 255)
                return tr->end_value;
            if (v <= 0)
                return tr->start_value;
            // v is the share of the end colour, so the mix moves from start to end as v grows.
            r.color = lv_color_mix(tr->end_value.color, tr->start_value.color, (uint8_t)v);
            return r;
        default:
            if (v <= 0)
                return tr->start_value;
            if (v >= 255)
                return tr->end_value;
            // From 10 to 110 at v = 128: 100 * 128 >> 8 = 50, giving 60. At 254 the result is 109;
            // dividing by 256 never quite reaches the end, which is why 255 is handled separately
            // above.
            r.num = tr->start_value.num + ((tr->end_value.num - tr->start_value.num) * v >> 8);
            return r;
    }
}

static void trans_anim_cb(void *var, int32_t v)
{
    trans_t *tr = (trans_t *)var;
    lv_obj_t *obj = tr->obj;
    for (uint32_t i = 0; i < obj->style_cnt; i++) {
        if (!obj->styles[i].is_trans || obj->styles[i].selector != tr->selector)
            continue;
        lv_style_value_t value_final = trans_value(tr, v);
        lv_style_value_t old_value;
        bool refr = true;
        // An unchanged value needs no refresh. Over a small range many steps give the same number,
        // and each refresh can mean a new layout.
        if (lv_style_get_prop(obj->styles[i].style, tr->prop, &old_value) == LV_RES_OK &&
            value_eq(value_final, old_value))
            refr = false;
        lv_style_set_prop(obj->styles[i].style, tr->prop, value_final);
        if (refr)
            lv_obj_refresh_style(tr->obj, tr->selector, tr->prop);
        // There is one transition style for each selector. Leaving here also matters because the
        // refresh sends events, whose handlers may change the list or delete the object.
        break;
    }
}

static void trans_anim_start_cb(lv_anim_t *a)
{
    trans_t *tr = (trans_t *)a->var;
    lv_part_t part = lv_obj_style_get_selector_part(tr->selector);
    // Read again, since the property may have moved on during the delay. It must happen before
    // trans_del, which takes the current value out of the transition style; the value is put back
    // at the end.
    tr->start_value = lv_obj_get_style_prop(tr->obj, part, tr->prop);
    /* The older transitions of the same property end here; hide this one from the search. */
    lv_style_prop_t prop_tmp = tr->prop;
    tr->prop = LV_STYLE_PROP_INV;
    // With tr as the limit only older transitions are deleted. A newer one that is still waiting
    // for its delay is kept and will replace this one when it starts.
    trans_del(tr->obj, part, prop_tmp, tr);
    tr->prop = prop_tmp;
    _lv_obj_style_t *style_trans = get_trans_style(tr->obj, tr->selector);
    if (style_trans)
        lv_style_set_prop(style_trans->style, tr->prop, tr->start_value);
}

static void trans_anim_ready_cb(lv_anim_t *a)
{
    trans_t *tr = (trans_t *)a->var;
    lv_obj_t *obj = tr->obj;
    lv_style_prop_t prop = tr->prop;
    bool running = false;
    trans_t *tr_i;
    _LV_LL_READ(&style_state.trans_ll, tr_i)
    {
        // Another transition of the same property still needs the value in the transition style,
        // so in that case only this record is dropped.
        if (tr_i != tr && tr_i->obj == tr->obj && tr_i->selector == tr->selector && tr_i->prop == tr->prop)
            running = true;
    }
    lv_style_selector_t sel = tr->selector;
    // Everything needed later has been copied out of tr. It also has to leave the list before
    // lv_obj_remove_style runs, because that searches the list again.
    _lv_ll_remove(&style_state.trans_ll, tr);
    lv_mem_free(tr);
    if (running)
        return;
    /* No more transitions of the property: the normal styles take over again. */
    for (uint32_t i = 0; i < obj->style_cnt; i++) {
        if (obj->styles[i].is_trans && obj->styles[i].selector == sel) {
            lv_style_t *obj_style = obj->styles[i].style;
            lv_style_remove_prop(obj_style, prop);
            // Remove the transition style only when no other property of the part is still held in
            // it. The list has changed after this, so the loop must not continue.
            if (lv_style_is_empty(obj_style))
                lv_obj_remove_style(obj, obj_style, obj->styles[i].selector);
            break;
        }
    }
}

/* Tell the descendants; false when a handler deleted objects (the walk stops: the tree changed under it). */
static bool refresh_children_core(lv_obj_t *obj, uint32_t dels)
{
    // The count is read anew on each round, as a handler may add children.
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); i++) {
        lv_obj_t *child = obj->spec_attr->children[i];
        lv_obj_invalidate(child);
        lv_event_send(child, LV_EVENT_STYLE_CHANGED, NULL);
        // If anything was deleted during the event, child itself may be gone, so it is not touched
        // again. The false result ends the walk on all levels above.
        if (dels != _lv_obj_get_del_count())
            return false;
        lv_obj_invalidate(child);
        if (!refresh_children_core(child, dels))
            return false;
    }
    return true;
}

static void refresh_children_style(lv_obj_t *obj)
{
    // The deletion count is taken once, before the first event, and the whole walk compares
    // against it.
    refresh_children_core(obj, _lv_obj_get_del_count());
}
