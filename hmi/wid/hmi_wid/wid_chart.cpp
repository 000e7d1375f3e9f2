// The chart widget type: the record applied to the chart object, and the chart commands' entries.
#include "hmi/wid/hmi_wid/wid_chart.h"

#include <cstddef>

#include "hmi/wid/lv_wid/lv_wid_chart.h"
#include "hmi/wid/wid_com/wid_com_load.h"
#include "hmi/wid/wid_com/wid_com_util.h"

// The private group starts at the channel count.
#define WID_CHART_PRI_OFS offsetof(wid_chart_t, ch)
// Offsets count from the channel count, not from the start of the record, because the find and set
// functions are handed a pointer to the group. PRI(ch) is therefore 0.
#define PRI(field) (u16)(offsetof(wid_chart_t, field) - WID_CHART_PRI_OFS)

static i32 _wid_chart_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref);
static void __wid_chart_pri_var_set(lv_obj_t *obj, void *group, void *changed_field);
static void __wid_chart_base_var_set(lv_obj_t *obj, void *group, void *changed_field);

// After the offset come the default, the lowest and the highest value, as in 100, 10, 1024 for
// "xnum"; rows ending in 0, 0, 0 have no range. The four colour rows address one array in steps of
// two bytes. The lower limit of "yzoom" also protects a division in _chart_range_top.
static const wid_attr_dsc_t s_chart_pri_tab[] = {
    {1, WID_ATTR_U8, "dir", PRI(dir), 0, 0, 2},
    {0, WID_ATTR_U16, "xnum", PRI(xnum), 100, 10, 1024},
    {0, WID_ATTR_I16, "xzoom", PRI(xzoom), 100, 10, 200},
    {0, WID_ATTR_I16, "yzoom", PRI(yzoom), 100, 10, 200},
    {1, WID_ATTR_U8, "ch", PRI(ch), 1, 1, 4},
    {0, WID_ATTR_U16, "color0", PRI(color), 0, 0, 0},
    {0, WID_ATTR_U16, "color1", (u16)(PRI(color) + 2), 0, 0, 0},
    {0, WID_ATTR_U16, "color2", (u16)(PRI(color) + 4), 0, 0, 0},
    {0, WID_ATTR_U16, "color3", (u16)(PRI(color) + 6), 0, 0, 0},
    {0, WID_ATTR_U8, "wid", PRI(wid), 1, 1, 10},
    {0, WID_ATTR_U16, "hor", PRI(hor), 3, 2, 65535},
    {0, WID_ATTR_U16, "ver", PRI(ver), 3, 2, 65535},
    {0, WID_ATTR_U16, "gcolor", PRI(gcolor), 0, 0, 0},
    {0, WID_ATTR_U8, "gtype", PRI(gtype), 0, 0, 1},
    {0, WID_ATTR_U8, "gopa", PRI(gopa), 255, 0, 255},
};
static_assert(WID_TAB_LEN(s_chart_pri_tab) == 15, "private rows");

// Each group pairs its offset in the record with the function that finds a name and the one that
// applies a change. The base group has its own setter here because a change of opacity must also
// reach the series.
static const wid_attr_group_t s_chart_groups[] = {
    {"", offsetof(wid_chart_t, base), wid_com_base_find, __wid_chart_base_var_set},
    {"", offsetof(wid_chart_t, coord), wid_com_coord_find, wid_com_coord_apply},
    {"bg", offsetof(wid_chart_t, bg), wid_com_bg_find, wid_com_bg_apply},
    {"load", offsetof(wid_chart_t, load), wid_com_load_find, wid_com_load_var_set},
    {"", WID_CHART_PRI_OFS, _wid_chart_pri_find, __wid_chart_pri_var_set},
};

// The transfer target: one for the whole runtime.
static struct {
    // Null while there is no target; the delete callback resets it, so a transfer cannot write to
    // a chart that is gone.
    lv_obj_t *chart;
    u8 ch;
} s_target;

static wid_chart_t *_chart_rec(lv_obj_t *obj)
{
    return obj != nullptr ? (wid_chart_t *)lv_obj_get_user_data(obj) : nullptr;
}

static wid_chart_t *_chart_of_pri(void *group)
{
    // Steps back over the fields before the channel count, so the pointer must be the address of
    // that field inside a whole record.
    return (wid_chart_t *)((u8 *)group - WID_CHART_PRI_OFS);
}

static lv_color_t _rgb565(u16 v)
{
    lv_color_t c;
    // The 16-bit word goes into the colour unconverted, so the record has to hold it in the
    // display's own format.
    c.full = v;
    return c;
}

static i32 _wid_chart_pri_find(void *group, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    (void)obj;
    return wid_com_attr_find(s_chart_pri_tab, WID_TAB_LEN(s_chart_pri_tab), group, name, ref);
}

// Horizontal zoom from percent: up to 100 % a fraction of 256, above it up to 11 times.
static u16 _chart_zoom_x(i16 pct)
{
    if (pct <= 100) {
        // 256 is LVGL's unzoomed factor, so 50 % gives 128 and 100 % gives 256.
        return (u16)(pct * 256 / 100);
    }
    // Each percent above 100 adds a tenth of the unzoomed width: 150 % gives 50 * 2560 / 100 + 256
    // = 1536, six times, and 200 % gives 2816, eleven times.
    return (u16)((pct - 100) * 2560 / 100 + 256);
}

// Top of the y range from percent: above 100 % the range shrinks (200 % leaves nothing, widened to 1).
static i16 _chart_range_top(const wid_chart_t *rec)
{
    // The functions below return a share of this span as the top itself, which holds because
    // creation sets ymin to 0.
    const i32 span = (i32)rec->ymax - rec->ymin;
    const i32 pct = rec->yzoom;
    if (pct <= 100) {
        // Below 100 % the range grows and the curve looks flatter: with a span of 255, 50 % gives
        // a top of 510. The percentage must already be clamped, since 0 would divide by zero.
        return (i16)(span * 100 / pct);
    }
    // With a span of 255, 150 % takes off 127 and leaves a top of 128.
    return (i16)(span - (i16)((pct - 100) * span / 100));
}

// Applies the whole private group whichever field changed, so creation and a later change of one
// field share this path.
static void __wid_chart_pri_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    (void)changed_field;
    if (obj == nullptr || group == nullptr || lv_obj_get_user_data(obj) == nullptr) {
        return;
    }
    wid_chart_t *rec = _chart_of_pri(group);
    // Has to come before the zoom and range formulas, which rely on the limits of the table.
    wid_com_attr_clamp(s_chart_pri_tab, WID_TAB_LEN(s_chart_pri_tab), group);
    lv_wid_chart_set_point_count(obj, rec->xnum);
    lv_wid_chart_set_zoom_x(obj, _chart_zoom_x(rec->xzoom));
    lv_wid_chart_set_range(obj, LV_CHART_AXIS_PRIMARY_Y, rec->ymin, _chart_range_top(rec));
    // Runs over the largest possible channel count; channels that the chart does not have yield
    // null and are skipped.
    for (u8 k = 0; k < WID_CHART_CH_MAX; k++) {
        lv_chart_series_t *ser = wid_chart_series_get(obj, k);
        if (ser != nullptr) {
            lv_wid_chart_set_series_color(obj, ser, _rgb565(wid_rd_u16(&rec->color[k])));
        }
    }
    lv_obj_set_style_line_width(obj, rec->wid, LV_PART_ITEMS);
    lv_obj_set_style_line_opa(obj, rec->gopa, LV_PART_MAIN);
    lv_obj_set_style_line_color(obj, _rgb565(rec->gcolor), LV_PART_MAIN);
    lv_obj_set_style_line_width(obj, 1, LV_PART_MAIN);
    if (rec->gtype == 1) {
        lv_obj_set_style_line_dash_gap(obj, 2, LV_PART_MAIN);
        lv_obj_set_style_line_dash_width(obj, 2, LV_PART_MAIN);
    }
    lv_wid_chart_set_div_line_count(obj, (u8)rec->hor, (u8)rec->ver);
}

// The series take the widget's opacity; the object itself stays opaque.
static void _chart_items_opa(lv_obj_t *obj, const wid_chart_t *rec)
{
    lv_obj_set_style_opa(obj, LV_OPA_COVER, LV_PART_ITEMS);
    lv_obj_set_style_bg_opa(obj, rec->base.opa, LV_PART_ITEMS);
}

static void __wid_chart_base_var_set(lv_obj_t *obj, void *group, void *changed_field)
{
    // The record comes from the object, not from the group pointer, because the background and the
    // series opacity lie outside or beside what the base group's common function handles.
    wid_chart_t *rec = _chart_rec(obj);
    if (rec == nullptr || group == nullptr) {
        return;
    }
    wid_com_base_apply(obj, group, changed_field);
    wid_com_bg_apply(obj, &rec->bg, nullptr);
    // Comes last so that the series opacity stands whatever the two common functions before it
    // have set.
    _chart_items_opa(obj, rec);
}

void *wid_chart_attr_init(void *attr, int flag)
{
    (void)flag;
    return attr;
}

// A deleted chart is no transfer target any more.
static void _chart_delete_cb(lv_event_t *e)
{
    // Other charts may be deleted while a transfer is set up, so the target is dropped only if it
    // is this one.
    if (s_target.chart == lv_event_get_target(e)) {
        s_target.chart = nullptr;
        s_target.ch = 0;
    }
}

// One series per channel in channel order; the first that cannot be had ends the list.
static void _chart_series_make(lv_obj_t *obj, const wid_chart_t *rec)
{
    // The order of creation is what ties a series to its channel: wid_chart_series_get works out
    // the position from it. Skipping a failed channel instead of stopping would shift the later
    // ones.
    for (u8 k = 0; k < rec->ch; k++) {
        if (lv_wid_chart_add_series(obj, _rgb565(wid_rd_u16(&rec->color[k])), LV_CHART_AXIS_PRIMARY_Y) == nullptr) {
            break;
        }
    }
}

lv_obj_t *wid_chart_create(lv_obj_t *parent, void *attr)
{
    wid_chart_t *rec = (wid_chart_t *)attr;
    if (rec == nullptr) {
        return nullptr;
    }
    lv_obj_t *obj = lv_wid_chart_create(parent);
    if (obj == nullptr) {
        return nullptr;
    }
    // Without the delete callback the transfer target could outlive the chart, so a chart that
    // cannot get it is given up.
    if (lv_obj_add_event_cb(obj, _chart_delete_cb, LV_EVENT_DELETE, nullptr) == nullptr) {
        lv_obj_del(obj);
        return nullptr;
    }
    // Must precede the private setter and the series lookup, which both read the record from the
    // user data and do nothing without it.
    lv_obj_set_user_data(obj, attr);
    // A zoomed chart scrolls sideways, without the elastic overshoot.
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLL_ELASTIC);
    wid_com_base_apply(obj, &rec->base, nullptr);
    wid_com_coord_apply_load(obj, &rec->coord, &rec->load);
    wid_com_bg_apply(obj, &rec->bg, nullptr);
    _chart_items_opa(obj, rec);
    wid_com_event_attach(obj, &rec->click_evnt, WID_EVENT_KIND_CLICK);
    wid_com_event_attach(obj, &rec->press_evnt, WID_EVENT_KIND_PRESS);
    // The range words are the build's, whatever the package holds.
    rec->ymin = 0;
    rec->ymax = 255;
    // Clamped before the series are made, because the channel count bounds the loop over the
    // colour array.
    wid_com_attr_clamp(s_chart_pri_tab, WID_TAB_LEN(s_chart_pri_tab), &rec->ch);
    // The update mode is set here alone; the private setter does not touch it.
    lv_wid_chart_set_update_mode(obj, rec->dir);
    // The series must exist before the private setter runs, as it looks them up to colour them.
    _chart_series_make(obj, rec);
    __wid_chart_pri_var_set(obj, &rec->ch, nullptr);
    return obj;
}

void wid_chart_attr_free(void *attr, lv_obj_t *obj)
{
    (void)attr;
    (void)obj;
}

i32 wid_chart_var_find(void *attr, lv_obj_t *obj, const char *name, wid_var_ref_t *ref)
{
    return wid_com_attr_group_find(s_chart_groups, WID_TAB_LEN(s_chart_groups), attr, obj, name, ref);
}

void wid_chart_var_set(void *attr, lv_obj_t *obj, wid_var_ref_t *ref)
{
    wid_com_attr_group_set(s_chart_groups, WID_TAB_LEN(s_chart_groups), attr, obj, ref);
}

void wid_chart_start(void *attr, lv_obj_t *obj)
{
    const wid_chart_t *rec = (const wid_chart_t *)attr;
    if (rec != nullptr) {
        wid_com_load_start(obj, &rec->coord, rec->base.opa, &rec->load);
    }
}

void wid_chart_pic_cache(void *attr, u8 flag)
{
    const wid_chart_t *rec = (const wid_chart_t *)attr;
    // With flag 1, a chart without an entrance effect has nothing to prepare.
    if (rec == nullptr || (flag == 1 && rec->load.type == 0)) {
        return;
    }
    if (rec->bg.type != WID_BG_PIC && rec->bg.type != WID_BG_PIC_ALT) {
        return;
    }
    // For a picture background the colour word holds the picture's id.
    const wid_pic_src_t *src = wid_com_pic_src((i16)rec->bg.color);
    if (src != nullptr) {
        // Opening the picture now puts it in LVGL's image cache, so the first drawing need not
        // wait for it to be decoded.
        _lv_img_cache_open(src, lv_color_black(), 0);
    }
}

lv_chart_series_t *wid_chart_series_get(lv_obj_t *chart, u8 ch)
{
    const wid_chart_t *rec = _chart_rec(chart);
    // The record's channel count is the first limit; the number of series really made is checked
    // after the walk.
    if (rec == nullptr || rec->ch == 0 || ch >= rec->ch) {
        return nullptr;
    }
    // The walk yields the last created series first; channels past the last created one have none.
    u32 made = 0;
    for (lv_chart_series_t *s = lv_wid_chart_get_series_next(chart, nullptr); s != nullptr;
         s = lv_wid_chart_get_series_next(chart, s)) {
        made++;
    }
    // Also keeps the unsigned subtraction below from wrapping, including when no series was made.
    if (ch >= made) {
        return nullptr;
    }
    // Turns the channel into steps from the newest series: with three made, channel 0 needs 2
    // steps and channel 2 needs none.
    u32 pos = made - 1 - ch;
    lv_chart_series_t *s = lv_wid_chart_get_series_next(chart, nullptr);
    while (pos-- > 0) {
        s = lv_wid_chart_get_series_next(chart, s);
    }
    return s;
}

void wid_chart_add_value(lv_obj_t *chart, u8 ch, i32 value)
{
    lv_chart_series_t *ser = ch < WID_CHART_CH_MAX ? wid_chart_series_get(chart, ch) : nullptr;
    if (ser != nullptr) {
        lv_wid_chart_set_next_value(chart, ser, (lv_coord_t)value);
    }
}

void wid_chart_clear(lv_obj_t *chart, u8 ch)
{
    lv_chart_series_t *ser = ch < WID_CHART_CH_MAX ? wid_chart_series_get(chart, ch) : nullptr;
    if (ser != nullptr) {
        const wid_chart_t *rec = _chart_rec(chart);
        // Fills the series with one less than the bottom of the range, -1 with ymin at 0, so its
        // points lie below the visible range.
        lv_wid_chart_set_all_value(chart, ser, (lv_coord_t)(rec->ymin - 1));
    }
}

void wid_chart_dtu_set(lv_obj_t *chart, u8 ch)
{
    // A channel out of range leaves the earlier target in place; a null chart with a valid channel
    // ends the transfer.
    if (ch < WID_CHART_CH_MAX) {
        s_target.chart = chart;
        s_target.ch = ch;
    }
}

void wid_chart_dtu_write(const u8 *buf, u32 len)
{
    // The series is looked up afresh on each write, so bytes that arrive with no target or for a
    // channel the chart lacks are dropped.
    lv_chart_series_t *ser = wid_chart_series_get(s_target.chart, s_target.ch);
    if (ser != nullptr && buf != nullptr) {
        lv_wid_chart_add_bytes(s_target.chart, ser, buf, len);
    }
}
