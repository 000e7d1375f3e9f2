// The chart class: series storage, the setters, input and drawing by part events.
#include "hmi/wid/lv_wid/lv_wid_chart.h"

#include <stdio.h>

// Keeps data series and cursors in linked lists and paints them as lines, bars or scattered
// points. Setters change the record and invalidate; the main draw event then paints division
// lines, axis ticks, series and cursors in that order, framing most pieces with part events
// through which a handler can change the look. Each series is a ring: its start point is the next
// place to write and, once the ring is full, the oldest value. Drawing, hit testing and partial
// invalidation each turn indices into pixels from the same zoomed size, so changes to that mapping
// have to reach them all.
#define MY_CLASS &lv_wid_chart_class

static void lv_wid_chart_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_chart_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_wid_chart_event(const lv_obj_class_t *class_p, lv_event_t *e);
static void draw_div_lines(lv_obj_t *obj, const lv_area_t *clip_area);
static void draw_axes(lv_obj_t *obj, const lv_area_t *clip_area);
static void draw_series_line(lv_obj_t *obj, const lv_area_t *clip_area);
static void draw_series_bar(lv_obj_t *obj, const lv_area_t *clip_area);
static void draw_series_scatter(lv_obj_t *obj, const lv_area_t *clip_area);
static void draw_cursors(lv_obj_t *obj, const lv_area_t *clip_area);
static void invalidate_point(lv_obj_t *obj, u32 i);
static u32 get_index_from_x(lv_obj_t *obj, lv_coord_t x);
static lv_point_t series_origin(lv_obj_t *obj);

const lv_obj_class_t lv_wid_chart_class = {
    .base_class = &lv_obj_class,
    .constructor_cb = lv_wid_chart_constructor,
    .destructor_cb = lv_wid_chart_destructor,
    .user_data = NULL,
    .event_cb = lv_wid_chart_event,
    .width_def = LV_PCT(100),
    .height_def = LV_DPI_DEF * 2,
    .editable = LV_OBJ_CLASS_EDITABLE_FALSE,
    .group_def = LV_OBJ_CLASS_GROUP_DEF_FALSE,
    .instance_size = sizeof(lv_wid_chart_t),
};

// Null and objects of another class both give null, which the setters take as "do nothing" and the
// getters answer with a neutral value. The class has to match exactly.
static lv_wid_chart_t *chart_of(const lv_obj_t *obj)
{
    return (obj != NULL && lv_obj_check_type(obj, MY_CLASS)) ? (lv_wid_chart_t *)obj : NULL;
}

// a * num / den in 64 bits, 0 for a zero den, kept in the coordinate range the renderer takes.
static lv_coord_t scale(int64_t a, int64_t num, int64_t den)
{
    if (den == 0) {
        return 0;
    }
    // Multiplying before dividing keeps the precision: 200 * 5 / 9 gives 111, while 200 / 9 * 5
    // would give 110.
    int64_t v = a * num / den;
    return (lv_coord_t)LV_CLAMP(-(int64_t)INT16_MAX, v, (int64_t)INT16_MAX);
}

// A coordinate sum kept in range.
static lv_coord_t coord_add(int32_t a, int32_t b)
{
    // The sum is made in 32 bits and clamped before it is narrowed; a plain cast would wrap a
    // far-off point round to the other side of the screen.
    return (lv_coord_t)LV_CLAMP(-(int32_t)INT16_MAX, a + b, (int32_t)INT16_MAX);
}

// The content size times a zoom (256: none), in 32 bits.
static lv_coord_t zoomed(lv_coord_t size, u16 zoom)
{
    // A zoom of 512 turns 300 pixels into 600. The largest product, 32767 * 65535, still fits a
    // signed 32-bit number; the cap below is needed for the narrowing.
    int32_t v = ((int32_t)size * zoom) >> 8;
    return (lv_coord_t)LV_MIN(v, (int32_t)INT16_MAX);
}

static lv_coord_t zoomed_w(const lv_wid_chart_t *c)
{
    return zoomed(lv_obj_get_content_width(&c->obj), c->zoom_x);
}

static lv_coord_t zoomed_h(const lv_wid_chart_t *c)
{
    return zoomed(lv_obj_get_content_height(&c->obj), c->zoom_y);
}

// Height of value v of a y axis on h pixels, measured down from the top. In 32 bits: a 16-bit value
// difference times a 16-bit height fits, and the range is never empty.
static int32_t value_y(const lv_wid_chart_t *c, u8 sec, lv_coord_t v, lv_coord_t h)
{
    int32_t span = (int32_t)c->ymax[sec] - c->ymin[sec];
    if (span == 0) {
        return h;
    }
    // With a range of 0..100 on 200 pixels, value 25 gives 200 - 25 * 200 / 100 = 150. Values
    // outside the range give positions outside the area and are left to the clipping. A missing
    // point also yields a number here, so callers test for it themselves.
    return h - ((int32_t)v - c->ymin[sec]) * h / span;
}

// Position i of `steps` equal steps over w pixels; w * i fits 32 bits for 16-bit w and i.
static int32_t step_x(lv_coord_t w, u32 i, u32 steps)
{
    // steps is 0 for a chart of one point, which then sits at the left edge.
    return steps != 0 ? (int32_t)w * (int32_t)i / (int32_t)steps : 0;
}

// Update mode 1 is the record's shift mode; bar, scatter and point invalidation treat the others as circular.
static bool mode_is_shift(const lv_wid_chart_t *c)
{
    return c->update_mode == LV_WID_CHART_UPDATE_SHIFT_LEFT;
}

// The one place that assigns the four tick slots to the axes; the setter and the tick drawing both
// go through it. An unknown axis gives null, and the setter then changes nothing.
static lv_chart_tick_dsc_t *tick_dsc(lv_wid_chart_t *c, u8 axis)
{
    switch (axis) {
        case LV_CHART_AXIS_PRIMARY_Y:
            return &c->tick[0];
        case LV_CHART_AXIS_SECONDARY_Y:
            return &c->tick[1];
        case LV_CHART_AXIS_PRIMARY_X:
            return &c->tick[2];
        case LV_CHART_AXIS_SECONDARY_X:
            return &c->tick[3];
        default:
            return NULL;
    }
}

// Every entry starts as a missing point, so a new or enlarged series shows nothing where no value
// has been written. The caller owns the array and has to handle null.
static lv_coord_t *points_alloc(u16 cnt)
{
    lv_coord_t *p = (lv_coord_t *)lv_mem_alloc(sizeof(lv_coord_t) * cnt);
    if (p != NULL) {
        for (u32 i = 0; i < cnt; i++) {
            p[i] = LV_CHART_POINT_NONE;
        }
    }
    return p;
}

// The series' own arrays go; external ones stay with their owner.
static void series_free_points(lv_chart_series_t *ser)
{
    // The flag decides who owns the array: once the caller has supplied one, the chart must not
    // free it.
    if (!ser->y_ext_buf_assigned) {
        lv_mem_free(ser->y_points);
    }
    if (!ser->x_ext_buf_assigned) {
        lv_mem_free(ser->x_points);
    }
    // Cleared for external arrays too, so the series keeps no pointer to anything it gave up.
    ser->y_points = NULL;
    ser->x_points = NULL;
}

// Drop the own x arrays (outside scatter no series keeps one).
static void series_free_own_x(lv_wid_chart_t *c)
{
    lv_chart_series_t *ser;
    _LV_LL_READ(&c->series_ll, ser)
    {
        if (!ser->x_ext_buf_assigned) {
            lv_mem_free(ser->x_points);
            ser->x_points = NULL;
        }
    }
}

lv_obj_t *lv_wid_chart_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(MY_CLASS, parent);
    if (obj == NULL) {
        return NULL;
    }
    lv_obj_class_init_obj(obj);
    return obj;
}

// Sets up empty lists and default values. Index 0 of the range arrays is the primary axis and
// index 1 the secondary one; both start at 0..100.
static void lv_wid_chart_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_wid_chart_t *c = (lv_wid_chart_t *)obj;
    // The theme has been applied before the constructor: the widget type styles the chart itself.
    lv_obj_remove_style_all(obj);
    _lv_ll_init(&c->series_ll, sizeof(lv_chart_series_t));
    _lv_ll_init(&c->cursor_ll, sizeof(lv_chart_cursor_t));
    for (int i = 0; i < 2; i++) {
        c->ymin[i] = 0;
        c->xmin[i] = 0;
        c->ymax[i] = 100;
        c->xmax[i] = 100;
    }
    c->hdiv_cnt = 3;
    c->vdiv_cnt = 5;
    c->point_cnt = 10;
    c->pressed_point_id = LV_CHART_POINT_NONE;
    c->type = LV_CHART_TYPE_LINE;
    c->update_mode = LV_WID_CHART_UPDATE_SHIFT_LEFT;
    c->zoom_x = LV_IMG_ZOOM_NONE;
    c->zoom_y = LV_IMG_ZOOM_NONE;
}

static void lv_wid_chart_destructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_wid_chart_t *c = (lv_wid_chart_t *)obj;
    lv_chart_series_t *ser;
    // The point arrays are freed while the list can still be walked: clearing it frees the series
    // records and not the arrays they point to.
    _LV_LL_READ(&c->series_ll, ser)
    {
        series_free_points(ser);
    }
    _lv_ll_clear(&c->series_ll);
    _lv_ll_clear(&c->cursor_ll);
}

void lv_wid_chart_set_type(lv_obj_t *obj, lv_chart_type_t type)
{
    lv_wid_chart_t *c = chart_of(obj);
    if (c == NULL || c->type == type) {
        return;
    }
    if (type == LV_CHART_TYPE_SCATTER) {
        lv_chart_series_t *ser;
        _LV_LL_READ(&c->series_ll, ser)
        {
            // A series that already has an x array, such as one supplied by the caller, keeps it.
            if (ser->x_points == NULL) {
                ser->x_points = points_alloc(c->point_cnt);
                if (ser->x_points == NULL) {
                    // With one allocation failed, the arrays made so far are given back and the
                    // type stays as it was, so drawing does not meet a half-prepared scatter
                    // chart.
                    series_free_own_x(c);
                    return;
                }
            }
        }
    } else if (c->type == LV_CHART_TYPE_SCATTER) {
        // Only scatter reads x values. Own arrays are freed on leaving it, so coming back starts
        // with missing x values; external ones remain.
        series_free_own_x(c);
    }
    c->type = type;
    lv_wid_chart_refresh(obj);
}

// The new array of a series: the oldest point (at the write position) first, the rest none.
static lv_coord_t *points_resized(const lv_coord_t *old, u16 old_cnt, u16 start, u16 cnt)
{
    lv_coord_t *p = points_alloc(cnt);
    if (p == NULL) {
        return NULL;
    }
    u32 keep = LV_MIN(old_cnt, cnt);
    for (u32 i = 0; i < keep; i++) {
        // Unrolls the ring: 4 old points with start 1 are read in the order 1, 2, 3, 0, and a new
        // count of 3 takes 1, 2 and 3.
        p[i] = old[(i + start) % old_cnt];
    }
    return p;
}

// Whether the chart owns an array to resize for this slot: y (0) or, in scatter, x (1).
static bool owns_points(const lv_wid_chart_t *c, const lv_chart_series_t *ser, int xy)
{
    if (xy == 0) {
        return !ser->y_ext_buf_assigned && ser->y_points != NULL;
    }
    return c->type == LV_CHART_TYPE_SCATTER && !ser->x_ext_buf_assigned && ser->x_points != NULL;
}

void lv_wid_chart_set_point_count(lv_obj_t *obj, u16 cnt)
{
    lv_wid_chart_t *c = chart_of(obj);
    if (c == NULL) {
        return;
    }
    // At least one point has to exist, because the ring arithmetic divides by the count.
    if (cnt == 0) {
        cnt = 1;
    }
    if (c->point_cnt == cnt) {
        return;
    }
    // Every new array is made before any old one goes, so a failure leaves the chart as it was.
    u32 ser_cnt = _lv_ll_get_len(&c->series_ll);
    // Two slots for each series, y at k * 2 and x at k * 2 + 1, with k counting the series in list
    // order.
    lv_coord_t **fresh = (lv_coord_t **)lv_mem_alloc(sizeof(lv_coord_t *) * 2 * ser_cnt);
    if (fresh == NULL) {
        return;
    }
    // Slots left at null mark arrays that are not replaced, such as external ones; the second pass
    // relies on it.
    lv_memset_00(fresh, sizeof(lv_coord_t *) * 2 * ser_cnt);
    u32 k = 0;
    bool ok = true;
    lv_chart_series_t *ser;
    _LV_LL_READ(&c->series_ll, ser)
    {
        // After the first failure no more arrays are requested, while k still counts on to the end
        // of the list.
        for (int xy = 0; xy < 2 && ok; xy++) {
            if (owns_points(c, ser, xy)) {
                const lv_coord_t *old = xy == 0 ? ser->y_points : ser->x_points;
                fresh[k * 2 + xy] = points_resized(old, c->point_cnt, ser->start_point, cnt);
                ok = fresh[k * 2 + xy] != NULL;
            }
        }
        k++;
    }
    k = 0;
    // The same list order as in the first pass, so k finds the slots that belong to this series.
    // Depending on ok, this pass either frees the new arrays or puts them in place of the old
    // ones.
    _LV_LL_READ(&c->series_ll, ser)
    {
        for (int xy = 0; xy < 2; xy++) {
            lv_coord_t *p = fresh[k * 2 + xy];
            if (!ok) {
                lv_mem_free(p);
            } else if (p != NULL) {
                lv_coord_t **slot = xy == 0 ? &ser->y_points : &ser->x_points;
                lv_mem_free(*slot);
                *slot = p;
            }
        }
        // The copies begin with the point that was at the write position, so the ring starts again
        // at 0.
        if (ok) {
            ser->start_point = 0;
        }
        k++;
    }
    lv_mem_free(fresh);
    if (!ok) {
        return;
    }
    // Changed only when all arrays have their new length, since drawing reads as many entries as
    // this says.
    c->point_cnt = cnt;
    lv_wid_chart_refresh(obj);
}

void lv_wid_chart_set_range(lv_obj_t *obj, u8 axis, i16 min, i16 max)
{
    lv_wid_chart_t *c = chart_of(obj);
    if (c == NULL) {
        return;
    }
    // An empty range would make the value-to-pixel mapping divide by zero: 50..50 becomes 50..51.
    if (max == min) {
        max = (i16)(min + 1);
    }
    switch (axis) {
        case LV_CHART_AXIS_PRIMARY_Y:
        case LV_CHART_AXIS_SECONDARY_Y:
            // LVGL numbers the primary y axis 0 and the secondary 1, so the axis serves as the
            // index itself. The x axes have other numbers and need cases of their own.
            c->ymin[axis] = min;
            c->ymax[axis] = max;
            break;
        case LV_CHART_AXIS_PRIMARY_X:
            c->xmin[0] = min;
            c->xmax[0] = max;
            break;
        case LV_CHART_AXIS_SECONDARY_X:
            c->xmin[1] = min;
            c->xmax[1] = max;
            break;
        default:
            return;
    }
    lv_wid_chart_refresh(obj);
}

void lv_wid_chart_set_update_mode(lv_obj_t *obj, u8 mode)
{
    lv_wid_chart_t *c = chart_of(obj);
    if (c == NULL || c->update_mode == mode) {
        return;
    }
    // Two bits are kept, so a mode of 5 is stored as 1.
    c->update_mode = mode & 0x03u;
    lv_obj_invalidate(obj);
}

void lv_wid_chart_set_div_line_count(lv_obj_t *obj, u8 hdiv, u8 vdiv)
{
    lv_wid_chart_t *c = chart_of(obj);
    if (c == NULL || (c->hdiv_cnt == hdiv && c->vdiv_cnt == vdiv)) {
        return;
    }
    c->hdiv_cnt = hdiv;
    c->vdiv_cnt = vdiv;
    lv_obj_invalidate(obj);
}

// The order matters: the self size has to be renewed first, because the scroll position is then
// pulled back into the new extent. Without that step, zooming out could leave the view scrolled
// past the content.
static void zoom_changed(lv_obj_t *obj)
{
    lv_obj_refresh_self_size(obj);
    lv_obj_readjust_scroll(obj, LV_ANIM_OFF);
    lv_obj_invalidate(obj);
}

void lv_wid_chart_set_zoom_x(lv_obj_t *obj, u16 zoom_x)
{
    lv_wid_chart_t *c = chart_of(obj);
    if (c == NULL || c->zoom_x == zoom_x) {
        return;
    }
    c->zoom_x = zoom_x;
    zoom_changed(obj);
}

void lv_wid_chart_set_zoom_y(lv_obj_t *obj, u16 zoom_y)
{
    lv_wid_chart_t *c = chart_of(obj);
    if (c == NULL || c->zoom_y == zoom_y) {
        return;
    }
    c->zoom_y = zoom_y;
    zoom_changed(obj);
}

u16 lv_wid_chart_get_zoom_x(const lv_obj_t *obj)
{
    const lv_wid_chart_t *c = chart_of(obj);
    return c != NULL ? c->zoom_x : 0;
}

u16 lv_wid_chart_get_zoom_y(const lv_obj_t *obj)
{
    const lv_wid_chart_t *c = chart_of(obj);
    return c != NULL ? c->zoom_y : 0;
}

void lv_wid_chart_set_axis_tick(lv_obj_t *obj, u8 axis, lv_coord_t major_len, lv_coord_t minor_len,
                                lv_coord_t major_cnt, lv_coord_t minor_cnt, bool label_en, lv_coord_t draw_size)
{
    lv_wid_chart_t *c = chart_of(obj);
    lv_chart_tick_dsc_t *t = c != NULL ? tick_dsc(c, axis) : NULL;
    if (t == NULL) {
        return;
    }
    t->major_len = major_len;
    t->minor_len = minor_len;
    // The counts are stored with 15 bits. A minor count of 0 is accepted here; tick_steps then
    // reports an axis with nothing to draw.
    t->minor_cnt = (u32)minor_cnt & 0x7FFFu;
    t->major_cnt = (u32)major_cnt & 0x7FFFu;
    t->label_en = label_en ? 1 : 0;
    t->draw_size = draw_size;
    // Ticks and labels lie outside the object, so the extra draw area has to be worked out again
    // from the four draw sizes; without enough of it they are cut off.
    lv_obj_refresh_ext_draw_size(obj);
}

lv_chart_type_t lv_wid_chart_get_type(const lv_obj_t *obj)
{
    const lv_wid_chart_t *c = chart_of(obj);
    return c != NULL ? (lv_chart_type_t)c->type : (lv_chart_type_t)LV_CHART_TYPE_NONE;
}

u16 lv_wid_chart_get_point_count(const lv_obj_t *obj)
{
    const lv_wid_chart_t *c = chart_of(obj);
    return c != NULL ? c->point_cnt : 0;
}

u16 lv_wid_chart_get_x_start_point(const lv_obj_t *, const lv_chart_series_t *ser)
{
    return ser != NULL ? ser->start_point : 0;
}

// Left edge of column `ser` of a bar block, from the block's left edge.
static lv_coord_t bar_column_ofs(const lv_wid_chart_t *c, const lv_chart_series_t *ser, lv_coord_t col_w)
{
    int32_t ofs = 0;
    lv_chart_series_t *s;
    // Series are inserted at the head of the list, so reading it backwards gives the order in
    // which they were added. With columns of 12 pixels the third one added starts at 24.
    _LV_LL_READ_BACK(&c->series_ll, s)
    {
        if (s == ser) {
            break;
        }
        ofs += col_w;
    }
    return (lv_coord_t)LV_MIN(ofs, (int32_t)INT16_MAX);
}

// Width of one series' column in a bar block.
static lv_coord_t bar_col_w(const lv_wid_chart_t *c, lv_coord_t w, int32_t block_gap)
{
    // Counts as at least one, so the division below also holds for a chart without series.
    u32 ser_cnt = LV_MAX(_lv_ll_get_len(&c->series_ll), 1u);
    // The gaps between the blocks come off first: 200 pixels, 10 points and a gap of 4 leave 164,
    // so a block gets 16 and each of two series 8. The gap between series is taken out later,
    // within the column.
    lv_coord_t block_w = scale((int64_t)w - (int64_t)(c->point_cnt - 1) * block_gap, 1, c->point_cnt);
    return (lv_coord_t)(block_w / (int32_t)ser_cnt);
}

// Gives the position from the object's top left corner, with padding, border and scroll included;
// draw_cursors adds the object's coordinates to reach the screen. The output is zeroed first, so a
// failed lookup answers (0, 0).
void lv_wid_chart_get_point_pos_by_id(lv_obj_t *obj, lv_chart_series_t *ser, u16 id, lv_point_t *p_out)
{
    lv_wid_chart_t *c = chart_of(obj);
    if (p_out == NULL) {
        return;
    }
    p_out->x = 0;
    p_out->y = 0;
    if (c == NULL || ser == NULL || id >= c->point_cnt || ser->y_points == NULL) {
        return;
    }
    lv_coord_t w = zoomed_w(c);
    lv_coord_t h = zoomed_h(c);
    int32_t x = 0;
    if (c->type == LV_CHART_TYPE_LINE) {
        // The points span the full width, with the last one at w: id 3 of 10 on 180 pixels gives
        // 180 * 3 / 9 = 60. A single point has the divisor 0, which scale answers with 0.
        x = scale(w, id, c->point_cnt - 1);
    } else if (c->type == LV_CHART_TYPE_SCATTER) {
        if (ser->x_points != NULL) {
            x = lv_map(ser->x_points[id], c->xmin[ser->x_axis_sec], c->xmax[ser->x_axis_sec], 0, w);
        }
    } else if (c->type == LV_CHART_TYPE_BAR) {
        int32_t ser_gap = ((int32_t)lv_obj_get_style_pad_column(obj, LV_PART_ITEMS) * c->zoom_x) >> 8;
        int32_t block_gap = ((int32_t)lv_obj_get_style_pad_column(obj, LV_PART_MAIN) * c->zoom_x) >> 8;
        lv_coord_t col_w = bar_col_w(c, w, block_gap);
        // The last term leads to the middle of the visible column: a column of 8 with a series gap
        // of 2 adds 3.
        x = scale(w, id, c->point_cnt) + bar_column_ofs(c, ser, col_w) + (col_w - ser_gap) / 2;
    }
    lv_coord_t bw = lv_obj_get_style_border_width(obj, LV_PART_MAIN);
    x += lv_obj_get_style_pad_left(obj, LV_PART_MAIN) + bw - lv_obj_get_scroll_left(obj);
    int32_t y = value_y(c, ser->y_axis_sec, ser->y_points[id], h);
    y += lv_obj_get_style_pad_top(obj, LV_PART_MAIN) + bw - lv_obj_get_scroll_top(obj);
    p_out->x = coord_add(x, 0);
    p_out->y = coord_add(y, 0);
}

void lv_wid_chart_refresh(lv_obj_t *obj)
{
    if (chart_of(obj) != NULL) {
        lv_obj_invalidate(obj);
    }
}

// Puts the series at the head of the list. Drawing reads from the tail, so a series added later is
// painted over the earlier ones.
lv_chart_series_t *lv_wid_chart_add_series(lv_obj_t *obj, lv_color_t color, u8 axis)
{
    lv_wid_chart_t *c = chart_of(obj);
    if (c == NULL) {
        return NULL;
    }
    lv_chart_series_t *ser = (lv_chart_series_t *)_lv_ll_ins_head(&c->series_ll);
    if (ser == NULL) {
        return NULL;
    }
    // List nodes come uninitialised. The pointers and ownership flags have to be zero before the
    // failure path below may free anything.
    lv_memset_00(ser, sizeof(*ser));
    ser->y_points = points_alloc(c->point_cnt);
    if (ser->y_points != NULL && c->type == LV_CHART_TYPE_SCATTER) {
        ser->x_points = points_alloc(c->point_cnt);
    }
    // Undoes everything on failure: arrays first, then the node is unlinked and freed, so the list
    // never keeps a series without its points.
    if (ser->y_points == NULL || (c->type == LV_CHART_TYPE_SCATTER && ser->x_points == NULL)) {
        series_free_points(ser);
        _lv_ll_remove(&c->series_ll, ser);
        lv_mem_free(ser);
        return NULL;
    }
    ser->color = color;
    // The axis may combine an x and a y flag. The primary y axis has the value 0, so a series uses
    // the primary axes unless a secondary bit is set.
    ser->x_axis_sec = (axis & LV_CHART_AXIS_SECONDARY_X) ? 1 : 0;
    ser->y_axis_sec = (axis & LV_CHART_AXIS_SECONDARY_Y) ? 1 : 0;
    return ser;
}

void lv_wid_chart_remove_series(lv_obj_t *obj, lv_chart_series_t *series)
{
    lv_wid_chart_t *c = chart_of(obj);
    if (c == NULL || series == NULL) {
        return;
    }
    // Cursors placed on the series forget it rather than read a freed record.
    lv_chart_cursor_t *cursor;
    // Cursors are detached before the record is freed. One that was tied to a point of this series
    // is skipped when drawing until it is placed again; one with a fixed position stays visible.
    _LV_LL_READ(&c->cursor_ll, cursor)
    {
        if (cursor->ser == series) {
            cursor->ser = NULL;
        }
    }
    series_free_points(series);
    _lv_ll_remove(&c->series_ll, series);
    lv_mem_free(series);
    lv_wid_chart_refresh(obj);
}

void lv_wid_chart_hide_series(lv_obj_t *obj, lv_chart_series_t *series, bool hide)
{
    if (chart_of(obj) == NULL || series == NULL) {
        return;
    }
    // The series keeps its points and its place in the list; drawing passes over it.
    series->hidden = hide ? 1 : 0;
    lv_wid_chart_refresh(obj);
}

void lv_wid_chart_set_series_color(lv_obj_t *obj, lv_chart_series_t *series, lv_color_t color)
{
    if (chart_of(obj) == NULL || series == NULL) {
        return;
    }
    series->color = color;
    lv_wid_chart_refresh(obj);
}

void lv_wid_chart_set_x_start_point(lv_obj_t *obj, lv_chart_series_t *ser, u16 id)
{
    lv_wid_chart_t *c = chart_of(obj);
    if (c == NULL || ser == NULL || id >= c->point_cnt) {
        return;
    }
    // No redraw is requested, so the new start shows with the next invalidation.
    ser->start_point = id;
}

lv_chart_series_t *lv_wid_chart_get_series_next(const lv_obj_t *obj, const lv_chart_series_t *ser)
{
    const lv_wid_chart_t *c = chart_of(obj);
    if (c == NULL) {
        return NULL;
    }
    // Null begins at the head, which is the series added last; following calls walk towards the
    // first one added and end with null.
    return (lv_chart_series_t *)(ser == NULL ? _lv_ll_get_head(&c->series_ll) : _lv_ll_get_next(&c->series_ll, ser));
}

lv_chart_cursor_t *lv_wid_chart_add_cursor(lv_obj_t *obj, lv_color_t color, lv_dir_t dir)
{
    lv_wid_chart_t *c = chart_of(obj);
    if (c == NULL) {
        return NULL;
    }
    lv_chart_cursor_t *cursor = (lv_chart_cursor_t *)_lv_ll_ins_head(&c->cursor_ll);
    if (cursor == NULL) {
        return NULL;
    }
    lv_memset_00(cursor, sizeof(*cursor));
    // An unplaced cursor: with no point and pos_set at 0, draw_cursors skips it until one of the
    // two setters places it.
    cursor->pos.x = LV_CHART_POINT_NONE;
    cursor->pos.y = LV_CHART_POINT_NONE;
    cursor->point_id = LV_CHART_POINT_NONE;
    cursor->color = color;
    cursor->dir = dir;
    return cursor;
}

void lv_wid_chart_set_cursor_pos(lv_obj_t *obj, lv_chart_cursor_t *cursor, const lv_point_t *pos)
{
    if (chart_of(obj) == NULL || cursor == NULL || pos == NULL) {
        return;
    }
    // The position counts from the object's top left corner and does not move with the scroll. It
    // takes precedence over a point until set_cursor_point clears pos_set.
    cursor->pos = *pos;
    cursor->pos_set = 1;
    lv_wid_chart_refresh(obj);
}

void lv_wid_chart_set_cursor_point(lv_obj_t *obj, lv_chart_cursor_t *cursor, lv_chart_series_t *ser, u16 point_id)
{
    if (chart_of(obj) == NULL || cursor == NULL) {
        return;
    }
    cursor->point_id = point_id;
    cursor->pos_set = 0;
    // Without a series the head of the list is taken, so the series added last. The pixel position
    // is worked out at each draw, so the cursor follows the point's value, the zoom and the
    // scroll.
    cursor->ser = ser != NULL ? ser : lv_wid_chart_get_series_next(obj, NULL);
    lv_wid_chart_refresh(obj);
}

lv_point_t lv_wid_chart_get_cursor_point(const lv_obj_t *, const lv_chart_cursor_t *cursor)
{
    lv_point_t p = {0, 0};
    // This is the position last stored by set_cursor_pos. For a cursor tied to a point it is not
    // that point's place; lv_wid_chart_get_point_pos_by_id gives that.
    return cursor != NULL ? cursor->pos : p;
}

void lv_wid_chart_set_all_value(lv_obj_t *obj, lv_chart_series_t *ser, lv_coord_t value)
{
    lv_wid_chart_t *c = chart_of(obj);
    if (c == NULL || ser == NULL || ser->y_points == NULL) {
        return;
    }
    for (u32 i = 0; i < c->point_cnt; i++) {
        ser->y_points[i] = value;
    }
    // All points are equal now, so the ring may start over at 0.
    ser->start_point = 0;
    lv_wid_chart_refresh(obj);
}

// The write position steps on, wrapping at the point count.
static void advance(const lv_wid_chart_t *c, lv_chart_series_t *ser)
{
    // Keeps the start below the point count, as every array access through it needs: with 10
    // points, 9 is followed by 0.
    ser->start_point = (u16)((ser->start_point + 1u) % c->point_cnt);
}

void lv_wid_chart_set_next_value(lv_obj_t *obj, lv_chart_series_t *ser, lv_coord_t value)
{
    lv_wid_chart_t *c = chart_of(obj);
    if (c == NULL || ser == NULL || ser->y_points == NULL) {
        return;
    }
    // Overwrites the entry at the write position, the oldest in a full ring; after the step, the
    // following entry takes that role.
    ser->y_points[ser->start_point] = value;
    invalidate_point(obj, ser->start_point);
    advance(c, ser);
    invalidate_point(obj, ser->start_point);
    lv_wid_chart_refresh(obj);
}

void lv_wid_chart_set_next_value2(lv_obj_t *obj, lv_chart_series_t *ser, lv_coord_t x_value, lv_coord_t y_value)
{
    lv_wid_chart_t *c = chart_of(obj);
    if (c == NULL || ser == NULL || c->type != LV_CHART_TYPE_SCATTER || ser->x_points == NULL ||
        ser->y_points == NULL) {
        return;
    }
    // x and y share one index and one start point, so both are written before the step. Outside
    // scatter the call is refused above, since own x arrays do not exist there.
    ser->x_points[ser->start_point] = x_value;
    ser->y_points[ser->start_point] = y_value;
    advance(c, ser);
    invalidate_point(obj, ser->start_point);
    lv_wid_chart_refresh(obj);
}

// id is the index in the array, not the place on screen: in shift mode with the start at 3, id 3
// is drawn first from the left. The start point does not move.
void lv_wid_chart_set_value_by_id(lv_obj_t *obj, lv_chart_series_t *ser, u16 id, lv_coord_t value)
{
    lv_wid_chart_t *c = chart_of(obj);
    if (c == NULL || ser == NULL || ser->y_points == NULL || id >= c->point_cnt) {
        return;
    }
    ser->y_points[id] = value;
    invalidate_point(obj, id);
    lv_wid_chart_refresh(obj);
}

void lv_wid_chart_set_value_by_id2(lv_obj_t *obj, lv_chart_series_t *ser, u16 id, lv_coord_t x_value,
                                   lv_coord_t y_value)
{
    lv_wid_chart_t *c = chart_of(obj);
    if (c == NULL || ser == NULL || c->type != LV_CHART_TYPE_SCATTER || ser->x_points == NULL ||
        ser->y_points == NULL || id >= c->point_cnt) {
        return;
    }
    ser->x_points[id] = x_value;
    ser->y_points[id] = y_value;
    invalidate_point(obj, id);
    lv_wid_chart_refresh(obj);
}

void lv_wid_chart_set_ext_y_array(lv_obj_t *obj, lv_chart_series_t *ser, lv_coord_t array[])
{
    if (chart_of(obj) == NULL || ser == NULL) {
        return;
    }
    // Passing the array over changes its ownership: the chart's own one is freed, while an earlier
    // external one is left to its owner. The new array has to hold as many entries as the point
    // count and outlive its use here. It is not resized by set_point_count, so a larger count
    // needs a larger array first.
    if (!ser->y_ext_buf_assigned) {
        lv_mem_free(ser->y_points);
    }
    ser->y_ext_buf_assigned = 1;
    ser->y_points = array;
    lv_wid_chart_refresh(obj);
}

void lv_wid_chart_set_ext_x_array(lv_obj_t *obj, lv_chart_series_t *ser, lv_coord_t array[])
{
    if (chart_of(obj) == NULL || ser == NULL) {
        return;
    }
    // The same ownership change as for y. An external x array also survives a change away from
    // scatter, because only own arrays are dropped there.
    if (!ser->x_ext_buf_assigned) {
        lv_mem_free(ser->x_points);
    }
    ser->x_ext_buf_assigned = 1;
    ser->x_points = array;
    lv_wid_chart_refresh(obj);
}

lv_coord_t *lv_wid_chart_get_y_array(const lv_obj_t *, lv_chart_series_t *ser)
{
    // This is the live array, not a copy. After writing to it the caller has to refresh the chart,
    // and a later change of the point count may free it.
    return ser != NULL ? ser->y_points : NULL;
}

lv_coord_t *lv_wid_chart_get_x_array(const lv_obj_t *, lv_chart_series_t *ser)
{
    return ser != NULL ? ser->x_points : NULL;
}

u32 lv_wid_chart_get_pressed_point(const lv_obj_t *obj)
{
    const lv_wid_chart_t *c = chart_of(obj);
    // The missing-point value says that nothing is pressed; the release handler sets it again.
    return c != NULL ? c->pressed_point_id : (u32)LV_CHART_POINT_NONE;
}

void lv_wid_chart_add_bytes(lv_obj_t *obj, lv_chart_series_t *ser, const u8 *data, u32 len)
{
    lv_wid_chart_t *c = chart_of(obj);
    if (c == NULL || ser == NULL || ser->y_points == NULL || (data == NULL && len != 0)) {
        return;
    }
    // A counter as wide as len: every byte is written, however many there are.
    for (u32 i = 0; i < len; i++) {
        // More bytes than points go round the ring: 12 bytes into 10 points from start 0 overwrite
        // the first two and leave the start at 2.
        ser->y_points[ser->start_point] = data[i];
        advance(c, ser);
    }
    // One refresh after the loop instead of one for each byte.
    lv_wid_chart_refresh(obj);
}

static void lv_wid_chart_event(const lv_obj_class_t *, lv_event_t *e)
{
    // The base class goes first and may delete the object through a user callback; any result but
    // OK therefore ends the handling.
    if (lv_obj_event_base(MY_CLASS, e) != LV_RES_OK) {
        return;
    }
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_target(e);
    lv_wid_chart_t *c = (lv_wid_chart_t *)obj;
    if (code == LV_EVENT_PRESSED) {
        lv_indev_t *indev = lv_indev_get_act();
        if (indev == NULL) {
            return;
        }
        lv_point_t p;
        lv_indev_get_point(indev, &p);
        // Pointer position minus the object's left edge, plus the scroll, so that a zoomed chart
        // finds the point that has been scrolled under the finger.
        u32 id = get_index_from_x(obj, coord_add(p.x - obj->coords.x1, lv_obj_get_scroll_left(obj)));
        // The event is sent for a change of point only. Both the new and the former point are
        // repainted, as a handler may draw them differently.
        if (id != c->pressed_point_id) {
            invalidate_point(obj, id);
            invalidate_point(obj, c->pressed_point_id);
            // Stored before the event, so a handler that asks for the pressed point gets the new
            // one.
            c->pressed_point_id = (u16)id;
            lv_event_send(obj, LV_EVENT_VALUE_CHANGED, NULL);
        }
    } else if (code == LV_EVENT_RELEASED) {
        // Invalidated first, while the id still tells which point it was.
        invalidate_point(obj, c->pressed_point_id);
        c->pressed_point_id = LV_CHART_POINT_NONE;
    } else if (code == LV_EVENT_SIZE_CHANGED) {
        // The zoomed size is derived from the content size, so a new object size changes how far
        // the chart can scroll.
        lv_obj_refresh_self_size(obj);
    } else if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        // One margin serves all four sides, so the largest request decides.
        lv_event_set_ext_draw_size(
            e, LV_MAX4(c->tick[0].draw_size, c->tick[1].draw_size, c->tick[2].draw_size, c->tick[3].draw_size));
    } else if (code == LV_EVENT_GET_SELF_SIZE) {
        lv_point_t *p = lv_event_get_self_size_info(e);
        // Reporting the zoomed size as the content's own size is what makes a zoomed chart
        // scrollable.
        p->x = zoomed_w(c);
        p->y = zoomed_h(c);
    } else if (code == LV_EVENT_DRAW_MAIN) {
        const lv_area_t *clip_area = lv_event_get_clip_area(e);
        // The base has already painted the background. Lines, ticks, series and cursors follow
        // from back to front, so the cursors stay on top.
        draw_div_lines(obj, clip_area);
        draw_axes(obj, clip_area);
        if (!_lv_ll_is_empty(&c->series_ll)) {
            if (c->type == LV_CHART_TYPE_LINE) {
                draw_series_line(obj, clip_area);
            } else if (c->type == LV_CHART_TYPE_BAR) {
                draw_series_bar(obj, clip_area);
            } else if (c->type == LV_CHART_TYPE_SCATTER) {
                draw_series_scatter(obj, clip_area);
            }
        }
        draw_cursors(obj, clip_area);
    }
}

// A part descriptor of this class for the clip area.
static void part_dsc_init(lv_obj_draw_part_dsc_t *dsc, const lv_area_t *clip_area, u32 type, u32 part)
{
    // Each descriptor names this class, so that a handler can tell the chart's part types from the
    // equal numbers of another class.
    lv_obj_draw_dsc_init(dsc, clip_area);
    dsc->class_p = MY_CLASS;
    dsc->type = type;
    dsc->part = part;
}

// Position of line i of n over len pixels from ofs; the last one lies one pixel inwards.
static lv_coord_t div_line_pos(lv_coord_t ofs, lv_coord_t len, int32_t i, int32_t n)
{
    // Five lines over 200 pixels lie at 0, 50, 100, 150 and 199: without the step inwards the last
    // one would fall just outside the content.
    lv_coord_t pos = coord_add(ofs, scale(len, i, n - 1));
    return i == n - 1 ? (lv_coord_t)(pos - 1) : pos;
}

// What one direction's division lines are drawn with.
struct div_lines {
    lv_obj_t *obj;
    lv_obj_draw_part_dsc_t *dsc;
    const lv_draw_line_dsc_t *line_dsc;
    const lv_area_t *mask;
};

// n lines of one direction spread over len pixels from ofs, across the whole object; a border that
// takes the place of the first or the last one skips it.
static void draw_div_dir(div_lines *dl, bool hor, int32_t n, lv_coord_t ofs, lv_coord_t len, bool skip_first,
                         bool skip_last)
{
    // A single line has no spacing to derive, as n - 1 would be 0, so a count of 1 draws nothing,
    // like 0.
    if (n < 2) {
        return;
    }
    const lv_area_t &a = dl->obj->coords;
    // Leaving out an end line does not move the others, because positions are still worked out
    // from the full n.
    for (int32_t i = skip_first ? 1 : 0; i < n - (skip_last ? 1 : 0); i++) {
        const lv_coord_t pos = div_line_pos(ofs, len, i, n);
        lv_point_t p1 = hor ? lv_point_t{a.x1, pos} : lv_point_t{pos, a.y1};
        lv_point_t p2 = hor ? lv_point_t{a.x2, pos} : lv_point_t{pos, a.y2};
        dl->dsc->type = hor ? LV_CHART_DRAW_PART_DIV_LINE_HOR : LV_CHART_DRAW_PART_DIV_LINE_VER;
        dl->dsc->p1 = &p1;
        dl->dsc->p2 = &p2;
        dl->dsc->id = (u32)i;
        // The descriptor refers to the same line settings that are drawn with, so a change made by
        // a handler takes effect at once and stays for the following lines unless it is set back.
        lv_event_send(dl->obj, LV_EVENT_DRAW_PART_BEGIN, dl->dsc);
        lv_draw_line(&p1, &p2, dl->mask, dl->line_dsc);
        lv_event_send(dl->obj, LV_EVENT_DRAW_PART_END, dl->dsc);
    }
}

// Division lines over the unzoomed content area, moving with the scroll.
static void draw_div_lines(lv_obj_t *obj, const lv_area_t *clip_area)
{
    lv_wid_chart_t *c = (lv_wid_chart_t *)obj;
    lv_area_t series_mask;
    // Lines are cut to the object, since the clip area can be larger when ticks reserve room
    // outside.
    if (!_lv_area_intersect(&series_mask, &obj->coords, clip_area)) {
        return;
    }
    lv_coord_t bw = lv_obj_get_style_border_width(obj, LV_PART_MAIN);
    lv_coord_t pad_left = (lv_coord_t)(lv_obj_get_style_pad_left(obj, LV_PART_MAIN) + bw);
    lv_coord_t pad_top = (lv_coord_t)(lv_obj_get_style_pad_top(obj, LV_PART_MAIN) + bw);
    lv_coord_t w = lv_obj_get_content_width(obj);
    lv_coord_t h = lv_obj_get_content_height(obj);
    // A visible border without padding on a side takes the place of the line there.
    bool border = lv_obj_get_style_border_opa(obj, LV_PART_MAIN) > LV_OPA_MIN && bw > 0;
    lv_border_side_t side = lv_obj_get_style_border_side(obj, LV_PART_MAIN);

    lv_draw_line_dsc_t line_dsc;
    lv_draw_line_dsc_init(&line_dsc);
    lv_obj_init_draw_line_dsc(obj, LV_PART_MAIN, &line_dsc);

    lv_obj_draw_part_dsc_t dsc;
    part_dsc_init(&dsc, clip_area, LV_CHART_DRAW_PART_DIV_LINE_INIT, LV_PART_MAIN);
    dsc.line_dsc = &line_dsc;
    // An id that no line has marks the event pair around all the lines. Settings changed at this
    // begin event hold for both directions.
    dsc.id = 0xFFFFFFFFu;
    lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, &dsc);

    const lv_coord_t pad_t = lv_obj_get_style_pad_top(obj, LV_PART_MAIN);
    const lv_coord_t pad_b = lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN);
    const lv_coord_t pad_l = lv_obj_get_style_pad_left(obj, LV_PART_MAIN);
    const lv_coord_t pad_r = lv_obj_get_style_pad_right(obj, LV_PART_MAIN);
    div_lines dl = {obj, &dsc, &line_dsc, &series_mask};
    // The horizontal lines give up the top or bottom one when a visible border sits there without
    // padding; otherwise border and line would lie side by side as a double line.
    draw_div_dir(&dl, true, c->hdiv_cnt, coord_add(obj->coords.y1 + pad_top, -lv_obj_get_scroll_top(obj)), h,
                 border && (side & LV_BORDER_SIDE_TOP) && pad_t == 0,
                 border && (side & LV_BORDER_SIDE_BOTTOM) && pad_b == 0);
    draw_div_dir(&dl, false, c->vdiv_cnt, coord_add(obj->coords.x1 + pad_left, -lv_obj_get_scroll_left(obj)), w,
                 border && (side & LV_BORDER_SIDE_LEFT) && pad_l == 0,
                 border && (side & LV_BORDER_SIDE_RIGHT) && pad_r == 0);
    // draw_div_dir has left its own type and id here, and p1 and p2 still point at its local
    // variables, so all four are set again before the closing event.
    dsc.type = LV_CHART_DRAW_PART_DIV_LINE_INIT;
    dsc.id = 0xFFFFFFFFu;
    dsc.p1 = NULL;
    dsc.p2 = NULL;
    lv_event_send(obj, LV_EVENT_DRAW_PART_END, &dsc);
}

// One axis' tick being drawn: its lines, its label, where it lies.
struct tick_ctx {
    lv_obj_t *obj;
    const lv_area_t *clip_area;
    lv_draw_line_dsc_t line_dsc;
    lv_draw_label_dsc_t label_dsc;
    lv_obj_draw_part_dsc_t dsc;
};

static void tick_ctx_init(tick_ctx *t, lv_obj_t *obj, const lv_area_t *clip_area, u8 axis)
{
    t->obj = obj;
    t->clip_area = clip_area;
    lv_draw_line_dsc_init(&t->line_dsc);
    lv_obj_init_draw_line_dsc(obj, LV_PART_TICKS, &t->line_dsc);
    // Ticks are drawn solid even when the style asks for dashes, which would break up such short
    // lines.
    t->line_dsc.dash_gap = 0;
    t->line_dsc.dash_width = 0;
    lv_draw_label_dsc_init(&t->label_dsc);
    lv_obj_init_draw_label_dsc(obj, LV_PART_TICKS, &t->label_dsc);
    part_dsc_init(&t->dsc, clip_area, LV_CHART_DRAW_PART_TICK_LABEL, LV_PART_TICKS);
    t->dsc.id = axis;
    t->dsc.line_dsc = &t->line_dsc;
}

// The label text of a major tick, with its size; false when no label is drawn.
static bool tick_label_begin(tick_ctx *t, bool labelled, int32_t value, char *buf, lv_point_t *size)
{
    t->dsc.value = value;
    bool with_label = labelled && t->label_dsc.font != NULL;
    if (with_label) {
        snprintf(buf, LV_WID_CHART_LABEL_MAX_TEXT_LENGTH, "%d", (int)value);
        t->dsc.label_dsc = &t->label_dsc;
        t->dsc.text = buf;
        t->dsc.text_length = LV_WID_CHART_LABEL_MAX_TEXT_LENGTH;
    } else {
        t->dsc.label_dsc = NULL;
        t->dsc.text = NULL;
        t->dsc.text_length = 0;
    }
    // Sent before the measuring, so a handler can rewrite the text in the buffer or point to
    // another one, and the label is placed by the size of the final text.
    lv_event_send(t->obj, LV_EVENT_DRAW_PART_BEGIN, &t->dsc);
    if (with_label) {
        lv_txt_get_size(size, t->dsc.text, t->label_dsc.font, t->label_dsc.letter_space, t->label_dsc.line_space,
                        LV_COORD_MAX, LV_TEXT_FLAG_NONE);
    }
    // The size is filled in only when this is true; the callers read it under that condition.
    return with_label;
}

// Steps between the first and the last tick of an axis; 0 when the axis draws nothing.
static u32 tick_steps(const lv_chart_tick_dsc_t *t)
{
    if ((!t->label_en && !t->major_len && !t->minor_len) || t->major_cnt <= 1) {
        return 0;
    }
    // Five major ticks with a minor count of 2 make 8 steps, so 9 ticks. A minor count of 0 makes
    // 0 steps, and the callers return before they would divide by it.
    return (u32)(t->major_cnt - 1) * t->minor_cnt;
}

// The tick's line when it lies on the object's side, and the end of its part.
static void tick_line_end(tick_ctx *t, const lv_point_t *p1, const lv_point_t *p2, bool visible)
{
    if (visible) {
        lv_draw_line(p1, p2, t->clip_area, &t->line_dsc);
    }
    // Sent for a tick outside the object too, because its begin event has already gone out.
    lv_event_send(t->obj, LV_EVENT_DRAW_PART_END, &t->dsc);
}

static void draw_y_ticks(lv_obj_t *obj, const lv_area_t *clip_area, u8 axis)
{
    lv_wid_chart_t *c = (lv_wid_chart_t *)obj;
    lv_chart_tick_dsc_t *t = tick_dsc(c, axis);
    const u32 total = tick_steps(t);
    if (total == 0) {
        return;
    }
    u8 sec = axis == LV_CHART_AXIS_PRIMARY_Y ? 0 : 1;
    lv_coord_t h = zoomed_h(c);
    // Includes the scroll, so the ticks move together with the values they label.
    lv_coord_t y_ofs = series_origin(obj).y;
    lv_coord_t label_gap =
        sec ? lv_obj_get_style_pad_right(obj, LV_PART_TICKS) : lv_obj_get_style_pad_left(obj, LV_PART_TICKS);
    // The primary axis' ticks point left of the object, the secondary's right.
    lv_coord_t x_ofs = sec ? (lv_coord_t)(obj->coords.x2 + 1) : (lv_coord_t)(obj->coords.x1 - 1);
    int32_t dir = sec ? -1 : 1;

    tick_ctx tc;
    tick_ctx_init(&tc, obj, clip_area, axis);
    for (u32 i = 0; i <= total; i++) {
        lv_point_t p1, p2;
        // The line width comes off the height, so the last tick does not reach below the content.
        // Step 0 is at the top.
        p1.y = coord_add(y_ofs, scale(h - tc.line_dsc.width, i, total));
        p2.y = p1.y;
        p1.x = x_ofs;
        // Every minor_cnt-th tick is a major one, starting with the first: with a minor count of
        // 2, the ticks 0, 2, 4 and so on.
        bool major = i % t->minor_cnt == 0;
        p2.x = coord_add(p1.x, -dir * (major ? t->major_len : t->minor_len));
        tc.dsc.p1 = &p1;
        tc.dsc.p2 = &p2;
        // Counted from the other end, since the top carries the maximum: with 8 steps over 0..100,
        // tick 2 gets the value of step 6, which is 75.
        int32_t value = lv_map((int32_t)(total - i), 0, (int32_t)total, c->ymin[sec], c->ymax[sec]);
        char buf[LV_WID_CHART_LABEL_MAX_TEXT_LENGTH];
        lv_point_t size;
        if (tick_label_begin(&tc, major && t->label_en, value, buf, &size)) {
            lv_area_t a;
            // The label is centred on the height of its tick and set off from the tick's outer
            // end, to the left for the primary axis and to the right for the secondary.
            a.y1 = (lv_coord_t)(p2.y - size.y / 2);
            a.y2 = (lv_coord_t)(p2.y + size.y / 2);
            a.x1 = sec ? coord_add(p2.x, label_gap) : coord_add(p2.x, -size.x - label_gap);
            a.x2 = sec ? coord_add(p2.x, size.x + label_gap) : coord_add(p2.x, -label_gap);
            // A zoomed axis runs past the object. The clip area includes the room reserved around
            // it, so clipping alone would still show labels above and below the chart.
            if (a.y2 >= obj->coords.y1 && a.y1 <= obj->coords.y2) {
                lv_draw_label(&a, clip_area, &tc.label_dsc, tc.dsc.text, NULL);
            }
        }
        tick_line_end(&tc, &p1, &p2,
                      p1.y + tc.line_dsc.width / 2 >= obj->coords.y1 && p2.y - tc.line_dsc.width / 2 <= obj->coords.y2);
    }
}

static void draw_x_ticks(lv_obj_t *obj, const lv_area_t *clip_area, u8 axis)
{
    lv_wid_chart_t *c = (lv_wid_chart_t *)obj;
    lv_chart_tick_dsc_t *t = tick_dsc(c, axis);
    const u32 total = tick_steps(t);
    if (total == 0) {
        return;
    }
    u8 sec = axis == LV_CHART_AXIS_PRIMARY_X ? 0 : 1;
    lv_coord_t w = zoomed_w(c);
    lv_coord_t x_ofs = series_origin(obj).x;
    lv_coord_t label_gap = 0;
    if (t->label_en) {
        label_gap =
            sec ? lv_obj_get_style_pad_top(obj, LV_PART_TICKS) : lv_obj_get_style_pad_bottom(obj, LV_PART_TICKS);
    }
    // The primary axis' ticks point down from the bottom edge, the secondary's up from the top.
    lv_coord_t y_ofs = sec ? obj->coords.y1 : obj->coords.y2;
    int32_t dir = sec ? -1 : 1;
    if (c->type == LV_CHART_TYPE_BAR) {
        // Ticks under the middle of the blocks.
        int32_t block_gap = ((int32_t)lv_obj_get_style_pad_column(obj, LV_PART_MAIN) * c->zoom_x) >> 8;
        // block_w includes the gap after a block. With 200 pixels, a gap of 4 and 10 points it is
        // 20, so the first tick moves right by 8 and the ticks spread over 184, half a block in
        // from either side.
        lv_coord_t block_w = scale((int32_t)w + block_gap, 1, c->point_cnt);
        x_ofs = coord_add(x_ofs, (block_w - block_gap) / 2);
        w = coord_add(w, -(block_w - block_gap));
    }

    tick_ctx tc;
    tick_ctx_init(&tc, obj, clip_area, axis);
    for (u32 i = 0; i <= total; i++) {
        lv_point_t p1, p2;
        bool major = i % t->minor_cnt == 0;
        p1.x = coord_add(x_ofs, scale(w - tc.line_dsc.width, i, total));
        p2.x = p1.x;
        p1.y = y_ofs;
        p2.y = coord_add(p1.y, dir * (major ? t->major_len : t->minor_len));
        tc.dsc.p1 = &p1;
        tc.dsc.p2 = &p2;
        // Scatter has real x values and maps the tick into the x range. Line and bar charts number
        // the major ticks from 0: with a minor count of 2, tick 4 gets 2. A handler can replace
        // the text by its own.
        int32_t value = c->type == LV_CHART_TYPE_SCATTER
                            ? lv_map((int32_t)i, 0, (int32_t)total, c->xmin[sec], c->xmax[sec])
                            : (int32_t)(i / t->minor_cnt);
        char buf[LV_WID_CHART_LABEL_MAX_TEXT_LENGTH];
        lv_point_t size;
        if (tick_label_begin(&tc, major && t->label_en, value, buf, &size)) {
            lv_area_t a;
            a.x1 = (lv_coord_t)(p2.x - size.x / 2);
            a.x2 = (lv_coord_t)(p2.x + size.x / 2);
            if (sec) {
                // The label grows away from the chart: upwards from the tick's end on the
                // secondary axis, downwards on the primary.
                a.y2 = coord_add(p2.y, -label_gap);
                a.y1 = coord_add(a.y2, -size.y);
            } else {
                a.y1 = coord_add(p2.y, label_gap);
                a.y2 = coord_add(a.y1, size.y);
            }
            // As for the y labels, those scrolled out sideways have to be dropped here, because
            // the clip area may reach beyond the object.
            if (a.x2 >= obj->coords.x1 && a.x1 <= obj->coords.x2) {
                lv_draw_label(&a, clip_area, &tc.label_dsc, tc.dsc.text, NULL);
            }
        }
        tick_line_end(&tc, &p1, &p2,
                      p1.x + tc.line_dsc.width / 2 >= obj->coords.x1 && p2.x - tc.line_dsc.width / 2 <= obj->coords.x2);
    }
}

// An axis without configured ticks returns at once, so all four can be asked each time.
static void draw_axes(lv_obj_t *obj, const lv_area_t *clip_area)
{
    draw_y_ticks(obj, clip_area, LV_CHART_AXIS_PRIMARY_Y);
    draw_y_ticks(obj, clip_area, LV_CHART_AXIS_SECONDARY_Y);
    draw_x_ticks(obj, clip_area, LV_CHART_AXIS_PRIMARY_X);
    draw_x_ticks(obj, clip_area, LV_CHART_AXIS_SECONDARY_X);
}

// The origin of the series area on the screen: the content's top left, moved by the scroll.
static lv_point_t series_origin(lv_obj_t *obj)
{
    lv_coord_t bw = lv_obj_get_style_border_width(obj, LV_PART_MAIN);
    lv_point_t o;
    o.x = coord_add(obj->coords.x1 + lv_obj_get_style_pad_left(obj, LV_PART_MAIN) + bw, -lv_obj_get_scroll_left(obj));
    o.y = coord_add(obj->coords.y1 + lv_obj_get_style_pad_top(obj, LV_PART_MAIN) + bw, -lv_obj_get_scroll_top(obj));
    return o;
}

// Which array index is drawn at position i of a line series.
struct walk {
    u32 start;
    bool backwards;
};

static walk line_walk(const lv_wid_chart_t *c, const lv_chart_series_t *ser)
{
    u32 n = c->point_cnt;
    switch (c->update_mode) {
        case LV_WID_CHART_UPDATE_SHIFT_RIGHT:
            // Starts at the newest entry, just before the write position, and walks back, so the
            // newest value is at the left. Ten points with the start at 3 are drawn in the order
            // 2, 1, 0, 9 and so on. Adding n avoids going below zero when the start is 0.
            return {(ser->start_point + n - 1) % n, true};
        case LV_WID_CHART_UPDATE_SHIFT_LEFT:
            // Starts at the write position, so the oldest entry is at the left and the newest at
            // the right; with the start at 3 the order is 3, 4 and on round to 2.
            return {ser->start_point, false};
        default:
            // Circular: index and place agree, so a new value replaces an old one where it stands.
            return {0, false};
    }
}

static u32 walk_index(const walk &wk, u32 i, u32 n)
{
    // n is added before i is subtracted, because the numbers are unsigned; i stays below n.
    return wk.backwards ? (wk.start + n - i) % n : (wk.start + i) % n;
}

// Line and point descriptors of line and scatter series, from the ITEMS and INDICATOR parts.
struct series_style {
    lv_draw_line_dsc_t line;
    lv_draw_rect_dsc_t point;
    lv_coord_t point_w;
    lv_coord_t point_h;
};

static void series_style_init(lv_obj_t *obj, series_style *s)
{
    lv_draw_line_dsc_init(&s->line);
    lv_obj_init_draw_line_dsc(obj, LV_PART_ITEMS, &s->line);
    lv_draw_rect_dsc_init(&s->point);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_INDICATOR, &s->point);
    // Half sizes, reaching out to both sides of the point: a width of 8 gives 4, and the marker
    // covers x - 4 to x + 4, which is 9 pixels.
    s->point_w = (lv_coord_t)(lv_obj_get_style_width(obj, LV_PART_INDICATOR) / 2);
    s->point_h = (lv_coord_t)(lv_obj_get_style_height(obj, LV_PART_INDICATOR) / 2);
}

static lv_area_t point_area_at(const lv_point_t &p, const series_style &s)
{
    lv_area_t a;
    a.x1 = (lv_coord_t)(p.x - s.point_w);
    a.x2 = (lv_coord_t)(p.x + s.point_w);
    a.y1 = (lv_coord_t)(p.y - s.point_h);
    a.y2 = (lv_coord_t)(p.y + s.point_h);
    return a;
}

// A segment from p1 to p2 with the marker of p1, framed by part events (p1/p2 null for missing points).
static void draw_segment(lv_obj_t *obj, lv_obj_draw_part_dsc_t *dsc, series_style *s, const lv_area_t *mask,
                         lv_point_t *p1, lv_point_t *p2, lv_coord_t v1, lv_coord_t v2, u32 id, bool marker_alone)
{
    lv_area_t point_area = point_area_at(*p1, *s);
    bool has1 = v1 != LV_CHART_POINT_NONE, has2 = v2 != LV_CHART_POINT_NONE;
    dsc->id = id;
    // A handler learns from the null that this end has no value; its coordinates would mean
    // nothing.
    dsc->p1 = has1 ? p1 : NULL;
    dsc->p2 = has2 ? p2 : NULL;
    dsc->draw_area = &point_area;
    dsc->value = v1;
    lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, dsc);
    // A missing value at either end leaves a gap in the line.
    if (has1 && has2) {
        lv_draw_line(p1, p2, mask, &s->line);
    }
    // Line series mark every present point; scatter series only points joined to the next.
    if (s->point_w && s->point_h && has1 && (marker_alone || has2)) {
        lv_draw_rect(&point_area, mask, &s->point);
    }
    lv_event_send(obj, LV_EVENT_DRAW_PART_END, dsc);
}

// The marker of the last point of a series.
static void draw_last_marker(lv_obj_t *obj, lv_obj_draw_part_dsc_t *dsc, series_style *s, const lv_area_t *mask,
                             const lv_point_t &p, lv_coord_t v, u32 id)
{
    // draw_segment marks just the first point of each segment, so the last point of a series needs
    // this extra step, unless it is missing.
    if (v == LV_CHART_POINT_NONE) {
        return;
    }
    lv_area_t point_area = point_area_at(p, *s);
    dsc->id = id;
    dsc->p1 = NULL;
    dsc->p2 = NULL;
    dsc->draw_area = &point_area;
    dsc->value = v;
    lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, dsc);
    lv_draw_rect(&point_area, mask, &s->point);
    lv_event_send(obj, LV_EVENT_DRAW_PART_END, dsc);
}

static void draw_one_line_series(lv_obj_t *obj, lv_chart_series_t *ser, series_style *s, const lv_area_t *clip_area,
                                 const lv_area_t *mask, bool crowded)
{
    lv_wid_chart_t *c = (lv_wid_chart_t *)obj;
    u32 n = c->point_cnt;
    lv_coord_t w = zoomed_w(c);
    lv_coord_t h = zoomed_h(c);
    lv_point_t o = series_origin(obj);
    walk wk = line_walk(c, ser);
    const lv_coord_t *y = ser->y_points;

    lv_obj_draw_part_dsc_t dsc;
    part_dsc_init(&dsc, clip_area, LV_CHART_DRAW_PART_LINE_AND_POINT, LV_PART_ITEMS);
    dsc.line_dsc = &s->line;
    dsc.rect_dsc = &s->point;
    dsc.sub_part_ptr = ser;

    u32 p_prev = wk.start, p_act = wk.start;
    lv_point_t p1, p2;
    p2.x = o.x;
    // Also seeds the lowest and highest y of the crowded case with the first point.
    p2.y = coord_add(o.y, value_y(c, ser->y_axis_sec, y[p_act], h));
    lv_coord_t y_min = p2.y, y_max = p2.y;
    u32 i;
    for (i = 0; i < n; i++) {
        p1 = p2;
        // Everything further lies right of the clip. Leaving early keeps i below n, and the check
        // after the loop then skips the last marker.
        if (p1.x > clip_area->x2 + s->point_w + 1) {
            break;
        }
        p_act = walk_index(wk, i, n);
        p2.x = coord_add(o.x, step_x(w, i, n - 1));
        p2.y = coord_add(o.y, value_y(c, ser->y_axis_sec, y[p_act], h));
        // Still left of the clip: nothing is drawn, but p2 and p_prev are carried on, so the first
        // visible segment starts from its true neighbour. The extra width leaves room for a marker
        // that reaches in.
        if (p2.x < clip_area->x1 - s->point_w - 1) {
            p_prev = p_act;
            continue;
        }
        if (i != 0) {
            if (!crowded) {
                // The id is the place along the drawn line, which in the shift modes differs from
                // the array index.
                draw_segment(obj, &dsc, s, mask, &p1, &p2, y[p_prev], y[p_act], i - 1, true);
            } else if (y[p_prev] != LV_CHART_POINT_NONE && y[p_act] != LV_CHART_POINT_NONE) {
                // One vertical line per pixel column, from the lowest to the highest value on it.
                y_max = LV_MAX(y_max, p2.y);
                y_min = LV_MIN(y_min, p2.y);
                // The points have reached a new pixel column: the span collected so far is drawn
                // one pixel to its left. It already includes the new point's height, which joins
                // neighbouring columns without a gap.
                if (p1.x != p2.x) {
                    lv_coord_t y_cur = p2.y;
                    lv_point_t a = {(lv_coord_t)(p2.x - 1), y_min};
                    lv_point_t b = {(lv_coord_t)(p2.x - 1), y_max};
                    // A flat stretch would give a line of no length, so it is made one pixel
                    // longer.
                    if (a.y == b.y) {
                        b.y++;
                    }
                    lv_draw_line(&a, &b, mask, &s->line);
                    // The next column starts from the new point's height.
                    y_min = y_cur;
                    y_max = y_cur;
                }
            }
        }
        p_prev = p_act;
    }
    // In the crowded case no markers or part events are produced; otherwise the last point gets
    // its marker, provided the loop ran to its end.
    if (!crowded && i == n) {
        draw_last_marker(obj, &dsc, s, mask, p2, y[p_act], i - 1);
    }
}

static void draw_series_line(lv_obj_t *obj, const lv_area_t *clip_area)
{
    lv_wid_chart_t *c = (lv_wid_chart_t *)obj;
    lv_area_t mask;
    // A single point has no segment, and its spacing would divide by n - 1 = 0.
    if (!_lv_area_intersect(&mask, &obj->coords, clip_area) || c->point_cnt < 2) {
        return;
    }
    series_style s;
    series_style_init(obj, &s);
    // Without markers over them, or with thin lines, the segments join without end caps.
    if (LV_MIN(s.point_w, s.point_h) > s.line.width / 2 || s.line.width == 1) {
        // The marker covers the joint when its half size exceeds half the line width, for example
        // a marker of 8 (half 4) on a line of 4 (half 2), so the ends need no finishing.
        s.line.raw_end = 1;
    }
    // With as many points as pixels or more, separate segments would pile up in one column, so
    // columns are drawn instead. Zooming in can bring the chart back to single segments.
    bool crowded = c->point_cnt >= zoomed_w(c);
    lv_chart_series_t *ser;
    // From the tail, so in the order of adding.
    _LV_LL_READ_BACK(&c->series_ll, ser)
    {
        if (ser->hidden || ser->y_points == NULL) {
            continue;
        }
        // The colour comes from the series, the rest of the look from the styles.
        s.line.color = ser->color;
        s.point.bg_color = ser->color;
        draw_one_line_series(obj, ser, &s, clip_area, &mask, crowded);
    }
}

static void draw_series_bar(lv_obj_t *obj, const lv_area_t *clip_area)
{
    lv_wid_chart_t *c = (lv_wid_chart_t *)obj;
    lv_area_t com;
    if (!_lv_area_intersect(&com, &obj->coords, clip_area)) {
        return;
    }
    u32 n = c->point_cnt;
    lv_coord_t w = zoomed_w(c);
    lv_coord_t h = zoomed_h(c);
    lv_point_t o = series_origin(obj);
    // The gaps grow with the zoom like the columns, so the proportions stay the same.
    int32_t block_gap = ((int32_t)lv_obj_get_style_pad_column(obj, LV_PART_MAIN) * c->zoom_x) >> 8;
    int32_t ser_gap = ((int32_t)lv_obj_get_style_pad_column(obj, LV_PART_ITEMS) * c->zoom_x) >> 8;
    lv_coord_t col_w = bar_col_w(c, w, block_gap);

    lv_draw_rect_dsc_t col_dsc;
    lv_draw_rect_dsc_init(&col_dsc);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_ITEMS, &col_dsc);
    // A gradient or transparency from the style would alter the series' colour, so both are
    // switched off before any handler sees the descriptor.
    col_dsc.bg_grad_dir = LV_GRAD_DIR_NONE;
    col_dsc.bg_opa = LV_OPA_COVER;

    lv_obj_draw_part_dsc_t dsc;
    part_dsc_init(&dsc, clip_area, LV_CHART_DRAW_PART_BAR, LV_PART_ITEMS);
    lv_area_t col_a;
    // Longer by the radius so that the rounding at the bottom is clipped away.
    col_a.y2 = coord_add(obj->coords.y2, col_dsc.radius);
    for (u32 i = 0; i < n; i++) {
        // Each block is placed from the full width instead of adding up rounded block widths: with
        // 200 pixels, a gap of 4 and 10 points, block 9 starts at 183, where adding 20 each time
        // would give 180.
        int32_t x_act = coord_add(o.x, scale((int32_t)w + block_gap, i, n));
        dsc.id = i;
        lv_chart_series_t *ser;
        _LV_LL_READ_BACK(&c->series_ll, ser)
        {
            if (ser->hidden || ser->y_points == NULL) {
                continue;
            }
            // In shift mode the oldest entry stands at the left; otherwise places and array
            // indices agree.
            u32 start = mode_is_shift(c) ? ser->start_point : 0;
            col_a.x1 = coord_add(x_act, 0);
            // Both ends count, hence the -1: a column width of 8 and a series gap of 2 cover the
            // offsets 0 to 5.
            col_a.x2 = coord_add(x_act, col_w - ser_gap - 1);
            // Stepped before the tests below, so a column that is clipped or has no value still
            // keeps its room.
            x_act += col_w;
            if (col_a.x2 < clip_area->x1) {
                continue;
            }
            if (col_a.x1 > clip_area->x2) {
                // Leaves the loop over the series of this block; the later blocks leave it in the
                // same way.
                break;
            }
            u32 p_act = (start + i) % n;
            lv_coord_t v = ser->y_points[p_act];
            if (v == LV_CHART_POINT_NONE) {
                continue;
            }
            col_dsc.bg_color = ser->color;
            // The column reaches from the value down past the bottom edge of the object, so only
            // its top carries the value.
            col_a.y1 = coord_add(o.y, value_y(c, ser->y_axis_sec, v, h));
            dsc.draw_area = &col_a;
            dsc.rect_dsc = &col_dsc;
            dsc.sub_part_ptr = ser;
            dsc.value = v;
            lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, &dsc);
            lv_draw_rect(&col_a, clip_area, &col_dsc);
            lv_event_send(obj, LV_EVENT_DRAW_PART_END, &dsc);
        }
    }
}

// Where an (x, y) scatter point is drawn.
static lv_point_t scatter_pos(const lv_wid_chart_t *c, const lv_chart_series_t *ser, u32 id, lv_point_t o, lv_coord_t w,
                              lv_coord_t h)
{
    lv_point_t p;
    p.x = coord_add(o.x, lv_map(ser->x_points[id], c->xmin[ser->x_axis_sec], c->xmax[ser->x_axis_sec], 0, w));
    // Subtracted from the height because screen coordinates grow downwards. lv_map also limits the
    // result, so a value outside the range is drawn on the edge of the area.
    p.y = coord_add(o.y, h - lv_map(ser->y_points[id], c->ymin[ser->y_axis_sec], c->ymax[ser->y_axis_sec], 0, h));
    return p;
}

static void draw_series_scatter(lv_obj_t *obj, const lv_area_t *clip_area)
{
    lv_wid_chart_t *c = (lv_wid_chart_t *)obj;
    lv_area_t mask;
    if (!_lv_area_intersect(&mask, &obj->coords, clip_area)) {
        return;
    }
    u32 n = c->point_cnt;
    lv_coord_t w = zoomed_w(c);
    lv_coord_t h = zoomed_h(c);
    lv_point_t o = series_origin(obj);
    series_style s;
    series_style_init(obj, &s);
    if (LV_MIN(s.point_w, s.point_h) > s.line.width / 2) {
        s.line.raw_end = 0;
    }
    if (s.line.width == 1) {
        s.line.raw_end = 1;
    }
    lv_chart_series_t *ser;
    _LV_LL_READ_BACK(&c->series_ll, ser)
    {
        // Both arrays are needed; a series whose external array was set to null is passed over.
        if (ser->hidden || ser->y_points == NULL || ser->x_points == NULL) {
            continue;
        }
        s.line.color = ser->color;
        s.point.bg_color = ser->color;
        u32 start = mode_is_shift(c) ? ser->start_point : 0;
        lv_obj_draw_part_dsc_t dsc;
        part_dsc_init(&dsc, clip_area, LV_CHART_DRAW_PART_LINE_AND_POINT, LV_PART_ITEMS);
        dsc.line_dsc = &s.line;
        dsc.rect_dsc = &s.point;
        dsc.sub_part_ptr = ser;
        u32 p_prev = start, p_act = start;
        // A placeholder for a missing first point. It is not painted: the segment that would use
        // it has a missing value at that end.
        lv_point_t p1, p2 = {LV_COORD_MIN, LV_COORD_MIN};
        if (ser->y_points[start] != LV_CHART_POINT_NONE) {
            p2 = scatter_pos(c, ser, start, o, w, h);
        }
        for (u32 i = 0; i < n; i++) {
            p1 = p2;
            p_act = (start + i) % n;
            // p2 keeps its old place, but p_prev now names the missing point, so the next segment
            // is sent with no first value and draws neither line nor marker.
            if (ser->y_points[p_act] == LV_CHART_POINT_NONE) {
                p_prev = p_act;
                continue;
            }
            p2 = scatter_pos(c, ser, p_act, o, w, h);
            if (i != 0) {
                // With false as the last argument a point is marked only if it is joined to the
                // next one.
                draw_segment(obj, &dsc, &s, &mask, &p1, &p2, ser->y_points[p_prev], ser->y_points[p_act], i - 1, false);
            }
            p_prev = p_act;
        }
        // p2 belongs to p_act when the last point has a value; when it is missing, the call
        // returns without drawing.
        draw_last_marker(obj, &dsc, &s, &mask, p2, ser->y_points[p_act], n - 1);
    }
}

static void draw_cursors(lv_obj_t *obj, const lv_area_t *clip_area_ori)
{
    lv_wid_chart_t *c = (lv_wid_chart_t *)obj;
    lv_area_t clip_area;
    if (!_lv_area_intersect(&clip_area, clip_area_ori, &obj->coords) || _lv_ll_is_empty(&c->cursor_ll)) {
        return;
    }
    lv_draw_line_dsc_t line_ori;
    lv_draw_line_dsc_init(&line_ori);
    lv_obj_init_draw_line_dsc(obj, LV_PART_CURSOR, &line_ori);
    lv_draw_rect_dsc_t point_ori;
    lv_draw_rect_dsc_init(&point_ori);
    // The dot takes the opacity of the cursor's line, so the two match.
    point_ori.bg_opa = line_ori.opa;
    point_ori.radius = LV_RADIUS_CIRCLE;
    lv_coord_t point_w = (lv_coord_t)(lv_obj_get_style_width(obj, LV_PART_CURSOR) / 2);
    lv_coord_t point_h = (lv_coord_t)(lv_obj_get_style_height(obj, LV_PART_CURSOR) / 2);

    lv_draw_line_dsc_t line_dsc;
    lv_draw_rect_dsc_t point_dsc;
    lv_obj_draw_part_dsc_t dsc;
    part_dsc_init(&dsc, &clip_area, LV_CHART_DRAW_PART_CURSOR, LV_PART_CURSOR);
    dsc.line_dsc = &line_dsc;
    dsc.rect_dsc = &point_dsc;
    lv_chart_cursor_t *cursor;
    _LV_LL_READ_BACK(&c->cursor_ll, cursor)
    {
        // Every cursor starts from fresh copies, so what a handler changes for one does not carry
        // over to the next.
        line_dsc = line_ori;
        point_dsc = point_ori;
        line_dsc.color = cursor->color;
        point_dsc.bg_color = cursor->color;
        lv_point_t cp;
        // A fixed position wins; otherwise the place of the point is worked out now, from the
        // current zoom and scroll.
        if (cursor->pos_set) {
            cp = cursor->pos;
        } else {
            if (cursor->point_id == LV_CHART_POINT_NONE || cursor->ser == NULL) {
                continue;
            }
            lv_wid_chart_get_point_pos_by_id(obj, cursor->ser, cursor->point_id, &cp);
        }
        // Both kinds of position count from the object's corner, and this brings them to the
        // screen.
        lv_coord_t cx = coord_add(cp.x, obj->coords.x1);
        lv_coord_t cy = coord_add(cp.y, obj->coords.y1);
        lv_point_t p1, p2;
        dsc.p1 = &p1;
        dsc.p2 = &p2;
        if (cursor->dir & LV_DIR_HOR) {
            // Each direction bit runs the line from the cursor to that edge: with the right bit
            // alone it goes from cx to x2, with both bits across the whole object.
            p1.x = (cursor->dir & LV_DIR_LEFT) ? obj->coords.x1 : cx;
            p1.y = cy;
            p2.x = (cursor->dir & LV_DIR_RIGHT) ? obj->coords.x2 : cx;
            p2.y = cy;
            // The id carries the direction bits, so a handler can tell the horizontal line from
            // the vertical one.
            dsc.id = cursor->dir & LV_DIR_HOR;
            lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, &dsc);
            lv_draw_line(&p1, &p2, &clip_area, &line_dsc);
            lv_event_send(obj, LV_EVENT_DRAW_PART_END, &dsc);
        }
        if (cursor->dir & LV_DIR_VER) {
            p1.x = cx;
            p1.y = (cursor->dir & LV_DIR_TOP) ? obj->coords.y1 : cy;
            p2.x = cx;
            p2.y = (cursor->dir & LV_DIR_BOTTOM) ? obj->coords.y2 : cy;
            dsc.id = cursor->dir & LV_DIR_VER;
            lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, &dsc);
            lv_draw_line(&p1, &p2, &clip_area, &line_dsc);
            lv_event_send(obj, LV_EVENT_DRAW_PART_END, &dsc);
        }
        if (point_w && point_h) {
            lv_area_t a;
            a.x1 = (lv_coord_t)(cx - point_w);
            a.x2 = (lv_coord_t)(cx + point_w);
            a.y1 = (lv_coord_t)(cy - point_h);
            a.y2 = (lv_coord_t)(cy + point_h);
            dsc.draw_area = &a;
            // No line belongs to the dot; a handler can tell it from the two lines by these nulls.
            dsc.p1 = NULL;
            dsc.p2 = NULL;
            lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, &dsc);
            lv_draw_rect(&a, &clip_area, &point_dsc);
            lv_event_send(obj, LV_EVENT_DRAW_PART_END, &dsc);
        }
    }
}

// Invalidate what point i changes: the whole chart in mode 1 (everything moves), else its neighbourhood.
static void invalidate_point(lv_obj_t *obj, u32 i)
{
    lv_wid_chart_t *c = (lv_wid_chart_t *)obj;
    // Ids that name no point, such as the one for "nothing pressed", end here, so callers need not
    // check.
    if (i >= c->point_cnt) {
        return;
    }
    if (mode_is_shift(c)) {
        lv_obj_invalidate(obj);
        return;
    }
    lv_coord_t w = zoomed_w(c);
    lv_coord_t scroll_left = lv_obj_get_scroll_left(obj);
    if (c->type == LV_CHART_TYPE_LINE) {
        lv_coord_t bw = lv_obj_get_style_border_width(obj, LV_PART_MAIN);
        int32_t x_ofs = obj->coords.x1 + lv_obj_get_style_pad_left(obj, LV_PART_MAIN) + bw - scroll_left;
        // A line's thickness and a marker both reach beyond the points they join, so the areas are
        // widened by both.
        int32_t reach =
            lv_obj_get_style_line_width(obj, LV_PART_ITEMS) + lv_obj_get_style_width(obj, LV_PART_INDICATOR);
        lv_area_t a = obj->coords;
        a.y1 = coord_add(a.y1, -reach);
        a.y2 = coord_add(a.y2, reach);
        u32 n1 = c->point_cnt - 1u;
        // A point belongs to two segments, and the first and last points to one. With 10 points on
        // 180 pixels, point 3 repaints 60 to 80 here and 40 to 60 below, each widened by the
        // reach.
        if (i < n1) {
            a.x1 = coord_add(scale(w, i, n1) + x_ofs, -reach);
            a.x2 = coord_add(scale(w, i + 1, n1) + x_ofs, reach);
            lv_obj_invalidate_area(obj, &a);
        }
        if (i > 0) {
            a.x1 = coord_add(scale(w, i - 1, n1) + x_ofs, -reach);
            a.x2 = coord_add(scale(w, i, n1) + x_ofs, reach);
            lv_obj_invalidate_area(obj, &a);
        }
    } else if (c->type == LV_CHART_TYPE_BAR) {
        int32_t block_gap = ((int32_t)lv_obj_get_style_pad_column(obj, LV_PART_MAIN) * c->zoom_x) >> 8;
        lv_coord_t block_w = scale((int32_t)w + block_gap, 1, c->point_cnt);
        int32_t x_act = (int32_t)block_w * (int32_t)i + obj->coords.x1 + lv_obj_get_style_pad_left(obj, LV_PART_MAIN);
        lv_area_t a = obj->coords;
        a.x1 = coord_add(x_act, -scroll_left);
        // The right end is taken before the left end is moved out by the gap; the other way round
        // the area would fall short on the right.
        a.x2 = coord_add(a.x1, block_w);
        a.x1 = coord_add(a.x1, -block_gap);
        lv_obj_invalidate_area(obj, &a);
    } else {
        // A scatter point's place depends on its x value, and its former place is no longer known,
        // so everything is repainted.
        lv_obj_invalidate(obj);
    }
}

// The point nearest to x (from the object's left edge, scroll included).
static u32 get_index_from_x(lv_obj_t *obj, lv_coord_t x)
{
    lv_wid_chart_t *c = (lv_wid_chart_t *)obj;
    lv_coord_t w = zoomed_w(c);
    int32_t px = (int32_t)x - lv_obj_get_style_pad_left(obj, LV_PART_MAIN);
    // Presses in the padding count for the nearest end: the first point on the left, and the last
    // one on the right below.
    if (px < 0) {
        return 0;
    }
    if (px > w) {
        return c->point_cnt - 1u;
    }
    // A chart zoomed to no width has only its first point under the pointer.
    if (w == 0) {
        return 0;
    }
    if (c->type == LV_CHART_TYPE_LINE) {
        // Half the width is added to round to the nearest point: on 180 pixels with 10 points, 95
        // gives (95 * 9 + 90) / 180 = 5, and 89 gives 4. The product is made in 64 bits.
        return (u32)((px * (int64_t)(c->point_cnt - 1) + w / 2) / w);
    }
    if (c->type == LV_CHART_TYPE_BAR) {
        // Here the block counts and not the nearest point, so the result is cut off: 95 of 200
        // pixels with 10 points is in block 4.
        return (u32)(px * (int64_t)c->point_cnt / w);
    }
    // Scatter points need not be sorted by x, so no index can be derived from it and every press
    // there counts for point 0 or, past the right end, the last one.
    return 0;
}
