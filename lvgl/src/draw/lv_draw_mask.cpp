/**
 * @file lv_draw_mask.cpp
 * The mask stack and the mask types. Every mask works on one line of opacities at a time: it multiplies
 * the line by its own coverage and tells whether the line became transparent, stayed untouched or changed.
 *
 * Line masks are half-planes kept as a * X + b * Y + c with doubled coordinates (pixel centres are odd) and
 * (a, b) scaled to a length of 256, so the value is the signed distance in 1/512 pixel; one pixel of
 * anti-aliasing is laid across the edge.
 */
#include "lv_draw_mask.h"

#include <stddef.h>

#include "../misc/lv_math.h"
#include "../misc/lv_mem.h"

// Keeps a fixed table of active masks and applies them, slot by slot, to a line of opacity bytes.
// An init function fills a caller-owned parameter block with a callback and a type,
// lv_draw_mask_add stores its pointer, and lv_draw_mask_apply runs the callbacks until one reports
// the line transparent. Radius masks share quarter-circle tables through mask_state.circles,
// counted by used_cnt, while polygon masks own a copy of their points. A block is therefore taken
// out of the table first and then handed to lv_draw_mask_free_param, which gives those resources
// back.
#define CIRCLE_STORE_MAX_R 128
#define CIRCLE_LIFE_MAX 1000000 /* how much use a cached circle remembers */

/* The mask stack and the cached circles of the radius masks. */
static struct {
    _lv_draw_mask_saved_arr_t list;
    // Removing a mask from the middle leaves a hole, so slots below top may have a null param, but
    // no used slot lies at or above it.
    int16_t top; /* one past the last slot in use: the slots walked per line */
    _lv_draw_mask_radius_circle_dsc_arr_t circles;
    /* The cached circles' tables up to CIRCLE_STORE_MAX_R live here, so that the cache holds no pool memory
     * between drawings; larger circles are had from the pool while a mask uses them. */
    alignas(4) uint8_t circle_store[LV_CIRCLE_CACHE_SIZE][6 * CIRCLE_STORE_MAX_R + 6];
} mask_state;

/* Forget the empty slots at the end of the stack. */
static void mask_top_trim(void)
{
    // Only trailing holes go: with slots 0 and 2 in use, removing 2 lowers top from 3 to 1, while
    // removing 0 leaves it at 3.
    while (mask_state.top > 0 && mask_state.list[mask_state.top - 1].param == NULL)
        mask_state.top--;
}

static void circle_put(_lv_draw_mask_radius_circle_dsc_t *c);
static void circle_buf_free(_lv_draw_mask_radius_circle_dsc_t *c);

/* Mix a new opacity into a mask byte. */
static inline lv_opa_t radius_mix(lv_opa_t mask_act, lv_opa_t mask_new)
{
    // Values near either end skip the division: a nearly opaque one leaves the byte as it is, a
    // nearly clear one gives exactly 0. In between the product is divided by 255, so 128 with 128
    // gives 64.
    if (mask_new >= LV_OPA_MAX)
        return mask_act;
    if (mask_new <= LV_OPA_MIN)
        return 0;
    return (lv_opa_t)LV_UDIV255(mask_act * mask_new);
}

/* Exact integer square root. */
static uint32_t isqrt64(uint64_t v)
{
    // Finds the root one binary digit at a time, with bit running down the powers of four. For 25
    // it starts at 16, r goes 16, 8, 5, and 5 is returned. For 0 the first loop shifts bit out
    // completely, which ends both loops with 0.
    uint64_t r = 0, bit = 1ULL << 62;
    while (bit > v)
        bit >>= 2;
    while (bit) {
        if (v >= r + bit) {
            v -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return (uint32_t)r;
}

// Takes the lowest free slot and returns its index as the mask's id, or LV_MASK_ID_INV for a null
// param or a full table. Only the pointer is stored, so the block must stay alive and in place
// until it is removed.
int16_t lv_draw_mask_add(void *param, void *custom_id)
{
    if (param == NULL)
        return LV_MASK_ID_INV;
    for (int16_t i = 0; i < _LV_MASK_MAX_NUM; i++) {
        if (mask_state.list[i].param == NULL) {
            mask_state.list[i].param = param;
            mask_state.list[i].custom_id = custom_id;
            // Filling a hole leaves top alone; only a slot at or past the end moves it.
            if (i >= mask_state.top)
                mask_state.top = (int16_t)(i + 1);
            return i;
        }
    }
    return LV_MASK_ID_INV;
}

// Runs the callbacks in slot order on the same buffer, each one multiplying into what the earlier
// ones left. The caller fills mask_buf beforehand, since no mask here ever raises a byte.
lv_draw_mask_res_t lv_draw_mask_apply(lv_opa_t *mask_buf, lv_coord_t abs_x, lv_coord_t abs_y, lv_coord_t len)
{
    bool changed = false;
    for (int i = 0; i < mask_state.top; i++) {
        _lv_draw_mask_common_dsc_t *dsc = (_lv_draw_mask_common_dsc_t *)mask_state.list[i].param;
        if (dsc == NULL || dsc->cb == NULL)
            continue;
        lv_draw_mask_res_t res = dsc->cb(mask_buf, abs_x, abs_y, len, dsc);
        // Nothing can bring a transparent line back, so the remaining masks are skipped.
        if (res == LV_DRAW_MASK_RES_TRANSP)
            return LV_DRAW_MASK_RES_TRANSP;
        if (res == LV_DRAW_MASK_RES_CHANGED)
            changed = true;
    }
    return changed ? LV_DRAW_MASK_RES_CHANGED : LV_DRAW_MASK_RES_FULL_COVER;
}

// Like lv_draw_mask_apply, but limited to the listed ids and run in the order of the list. Ids out
// of range and ids of empty slots are passed over, so LV_MASK_ID_INV from a failed add may stay in
// the list if it lies outside the table.
lv_draw_mask_res_t lv_draw_mask_apply_ids(lv_opa_t *mask_buf, lv_coord_t abs_x, lv_coord_t abs_y, lv_coord_t len,
                                          const int16_t *ids, int16_t ids_count)
{
    bool changed = false;
    for (int16_t k = 0; k < ids_count; k++) {
        int16_t id = ids[k];
        if (id < 0 || id >= _LV_MASK_MAX_NUM || mask_state.list[id].param == NULL)
            continue;
        _lv_draw_mask_common_dsc_t *dsc = (_lv_draw_mask_common_dsc_t *)mask_state.list[id].param;
        if (dsc->cb == NULL)
            continue;
        lv_draw_mask_res_t res = dsc->cb(mask_buf, abs_x, abs_y, len, dsc);
        if (res == LV_DRAW_MASK_RES_TRANSP)
            return LV_DRAW_MASK_RES_TRANSP;
        if (res == LV_DRAW_MASK_RES_CHANGED)
            changed = true;
    }
    return changed ? LV_DRAW_MASK_RES_CHANGED : LV_DRAW_MASK_RES_FULL_COVER;
}

// Hands the parameter block back so that the caller can pass it to lv_draw_mask_free_param;
// removal alone releases neither a circle nor polygon points.
void *lv_draw_mask_remove_id(int16_t id)
{
    if (id < 0 || id >= _LV_MASK_MAX_NUM)
        return NULL;
    void *p = mask_state.list[id].param;
    mask_state.list[id].param = NULL;
    mask_state.list[id].custom_id = NULL;
    mask_top_trim();
    return p;
}

// Empties every slot whose custom_id matches, but returns just one block, the one from the highest
// slot. With several masks under one id the caller must keep its own pointers to free the others.
// A null custom_id matches the masks that were added with null.
void *lv_draw_mask_remove_custom(void *custom_id)
{
    void *p = NULL;
    for (int i = 0; i < _LV_MASK_MAX_NUM; i++) {
        if (mask_state.list[i].param && mask_state.list[i].custom_id == custom_id) {
            p = mask_state.list[i].param;
            mask_state.list[i].param = NULL;
            mask_state.list[i].custom_id = NULL;
        }
    }
    mask_top_trim();
    return p;
}

// Releases what the block owns, not the block itself. The mask has to be out of the table by then,
// because its callback would otherwise run without its circle or points.
void lv_draw_mask_free_param(void *p)
{
    if (p == NULL)
        return;
    _lv_draw_mask_common_dsc_t *dsc = (_lv_draw_mask_common_dsc_t *)p;
    if (dsc->type == LV_DRAW_MASK_TYPE_RADIUS) {
        lv_draw_mask_radius_param_t *r = (lv_draw_mask_radius_param_t *)p;
        circle_put(r->circle);
        // Clearing the pointer keeps a second call from lowering used_cnt twice, which would free
        // the entry for reuse while another mask still reads it.
        r->circle = NULL;
    } else if (dsc->type == LV_DRAW_MASK_TYPE_POLYGON) {
        lv_draw_mask_polygon_param_t *pp = (lv_draw_mask_polygon_param_t *)p;
        lv_mem_free(pp->cfg.points);
        pp->cfg.points = NULL;
        pp->cfg.point_cnt = 0;
    }
}

// Drops all cached circles, held or not, so it may run only when no radius mask is in use. The
// buffers go first, because zeroing an entry loses the pointer to its pool memory.
void _lv_draw_mask_cleanup(void)
{
    for (int i = 0; i < LV_CIRCLE_CACHE_SIZE; i++) {
        circle_buf_free(&mask_state.circles[i]);
        lv_memset_00(&mask_state.circles[i], sizeof(mask_state.circles[i]));
    }
}

uint8_t lv_draw_mask_get_cnt(void)
{
    uint8_t cnt = 0;
    for (int i = 0; i < mask_state.top; i++)
        if (mask_state.list[i].param)
            cnt++;
    return cnt;
}

// Tells whether drawing in the area has to go through the masks at all. A true result may be a
// false alarm, a false one means that the radius masks present cannot change the area.
bool lv_draw_mask_is_any(const lv_area_t *a)
{
    if (a == NULL)
        return lv_draw_mask_get_cnt() > 0;
    for (int i = 0; i < mask_state.top; i++) {
        _lv_draw_mask_common_dsc_t *dsc = (_lv_draw_mask_common_dsc_t *)mask_state.list[i].param;
        if (dsc == NULL)
            continue;
        if (dsc->type == LV_DRAW_MASK_TYPE_RADIUS) {
            const lv_draw_mask_radius_param_t *r = (const lv_draw_mask_radius_param_t *)dsc;
            if (r->cfg.outer) {
                // An outer mask cuts away the rectangle, so it matters unless the area lies fully
                // outside. An inner one keeps the rectangle, so it matters unless the area lies
                // fully inside, rounded corners included.
                if (!_lv_area_is_out(a, &r->cfg.rect, r->cfg.radius))
                    return true;
            } else if (!_lv_area_is_in(a, &r->cfg.rect, r->cfg.radius)) {
                return true;
            }
        } else {
            // The other types are not tested against the area; their presence alone counts.
            return true;
        }
    }
    return false;
}

/* Line masks */

static inline lv_opa_t line_cov(int32_t v)
{
    /* v: signed distance in 1/512 px, positive on the kept side; coverage ramps over one pixel. */
    int32_t c = 256 + v;
    // The ramp is centred on the edge: v = 0 gives 127, v = 128 (a quarter pixel inside) gives
    // 191, and from 256 on, half a pixel inside, the pixel is fully kept.
    if (c <= 0)
        return 0;
    if (c >= 512)
        return 255;
    return (lv_opa_t)((c * 255) >> 9);
}

// Evaluates the half-plane at pixel centres. For a vertical edge at x = 10 keeping the right side,
// a = 256, b = 0 and c = -5120: pixel 9 gives 256 * 19 - 5120 = -256 and is cleared, pixel 10
// gives 256 and stays whole, so an edge on a pixel border comes out sharp.
static lv_draw_mask_res_t line_mask_cb(lv_opa_t *mask_buf, lv_coord_t abs_x, lv_coord_t abs_y, lv_coord_t len, void *p)
{
    lv_draw_mask_line_param_t *lp = (lv_draw_mask_line_param_t *)p;
    int32_t a = lp->xy_steep, b = lp->yx_steep, c = lp->steep;
    int32_t v = a * (2 * abs_x + 1) + b * (2 * abs_y + 1) + c;
    // The value is linear along the row, so its smallest and largest lie at the two end pixels and
    // settle the uniform cases without a loop.
    int32_t v_end = v + a * 2 * (len - 1);
    int32_t vmin = LV_MIN(v, v_end), vmax = LV_MAX(v, v_end);
    if (vmin >= 256)
        return LV_DRAW_MASK_RES_FULL_COVER;
    if (vmax <= -256) {
        lv_memset_00(mask_buf, (size_t)len);
        return LV_DRAW_MASK_RES_TRANSP;
    }
    // One pixel to the right adds 2 to the doubled x, hence 2 * a.
    int32_t step = 2 * a;
    for (lv_coord_t i = 0; i < len; i++, v += step)
        mask_buf[i] = _lv_draw_mask_mix(mask_buf[i], line_cov(v));
    return LV_DRAW_MASK_RES_CHANGED;
}

/* Set a half-plane from a normal (nx, ny), a point on its edge (doubled) and the kept side sign. */
static void line_set(lv_draw_mask_line_param_t *param, int64_t nx, int64_t ny, int32_t px2, int32_t py2)
{
    // Scales the normal to a length of about 256, so the input length does not matter: (3, 4) has
    // length 5 and becomes (153, 204). The 64-bit squares leave room for long normals, and a zero
    // length is kept away from the division.
    uint32_t len = isqrt64((uint64_t)(nx * nx + ny * ny));
    int32_t a = 0, b = 0;
    if (len) {
        a = (int32_t)((nx * 256) / (int64_t)len);
        b = (int32_t)((ny * 256) / (int64_t)len);
    }
    param->xy_steep = a;
    param->yx_steep = b;
    // Chosen so that the value is zero at the given edge point.
    param->steep = -(a * px2 + b * py2);
    param->flat = (LV_ABS(ny) >= LV_ABS(nx)) ? 1 : 0;
    param->inv = 0;
    param->spx = 0;
    param->dsc.cb = line_mask_cb;
    param->dsc.type = LV_DRAW_MASK_TYPE_LINE;
}

// Takes doubled coordinates so that an edge can lie on half pixels. The normal (dy, -dx) is
// perpendicular to the line, and its sign is turned so that values grow towards the kept side.
void _lv_draw_mask_line_points_init_x2(lv_draw_mask_line_param_t *param, int32_t x1_2, int32_t y1_2, int32_t x2_2,
                                       int32_t y2_2, lv_draw_mask_line_side_t side)
{
    lv_memset_00(param, sizeof(*param));
    // These halved points are only a record in whole pixels; the mask itself is computed from the
    // doubled values below.
    param->cfg.p1.x = (lv_coord_t)(x1_2 / 2);
    param->cfg.p1.y = (lv_coord_t)(y1_2 / 2);
    param->cfg.p2.x = (lv_coord_t)(x2_2 / 2);
    param->cfg.p2.y = (lv_coord_t)(y2_2 / 2);
    param->cfg.side = side;
    param->origo = param->cfg.p1;
    int64_t dx = x2_2 - x1_2, dy = y2_2 - y1_2;
    int64_t nx = dy, ny = -dx;
    /* A horizontal line has no left or right: those sides mean top and bottom; a vertical one the reverse. */
    if (nx == 0 && (side == LV_DRAW_MASK_LINE_SIDE_LEFT || side == LV_DRAW_MASK_LINE_SIDE_RIGHT))
        side = side == LV_DRAW_MASK_LINE_SIDE_LEFT ? LV_DRAW_MASK_LINE_SIDE_TOP : LV_DRAW_MASK_LINE_SIDE_BOTTOM;
    if (ny == 0 && (side == LV_DRAW_MASK_LINE_SIDE_TOP || side == LV_DRAW_MASK_LINE_SIDE_BOTTOM))
        side = side == LV_DRAW_MASK_LINE_SIDE_TOP ? LV_DRAW_MASK_LINE_SIDE_LEFT : LV_DRAW_MASK_LINE_SIDE_RIGHT;
    bool flip = false;
    switch (side) {
        case LV_DRAW_MASK_LINE_SIDE_LEFT:
            // A positive nx grows to the right, so keeping the left side needs it negative. For
            // (0, 0) to (0, 20), doubled, the normal is (20, 0); it flips to (-20, 0) and a
            // becomes -256.
            flip = nx > 0;
            break;
        case LV_DRAW_MASK_LINE_SIDE_RIGHT:
            flip = nx < 0;
            break;
        case LV_DRAW_MASK_LINE_SIDE_TOP:
            flip = ny > 0;
            break;
        default:
            flip = ny < 0;
            break;
    }
    if (flip) {
        nx = -nx;
        ny = -ny;
    }
    line_set(param, nx, ny, x1_2, y1_2);
}

// Moves the edge by dist_256 / 256 pixels, a positive distance keeping more: 256 adds 512, one
// whole pixel. It fits only masks set by line_set, since lv_draw_mask_line_points_init stores a
// slope in steep.
void _lv_draw_mask_line_shift(lv_draw_mask_line_param_t *param, int32_t dist_256)
{
    param->steep += dist_256 * 2;
}

/* Line masks through two pixel points: the line is followed row by row with its slope in 1/1024 steps, the
 * pixels it crosses covered by the part of them on the kept side. A flat line is walked along x, a steep one
 * along y. */

static lv_draw_mask_res_t line_mask_flat(lv_opa_t *mask_buf, lv_coord_t abs_x, lv_coord_t abs_y, lv_coord_t len,
                                         const lv_draw_mask_line_param_t *p)
{
    // Without inv the left side of the line is kept. Here wrong is the answer for a run wholly
    // right of the crossing, good for one wholly left of it; inv swaps them.
    lv_draw_mask_res_t wrong = p->inv ? LV_DRAW_MASK_RES_FULL_COVER : LV_DRAW_MASK_RES_TRANSP;
    lv_draw_mask_res_t good = p->inv ? LV_DRAW_MASK_RES_TRANSP : LV_DRAW_MASK_RES_FULL_COVER;
    int32_t y_at_x = (p->yx_steep * abs_x) >> 10;
    // At the run's left end the line has already passed this row, so the crossing lies further
    // left. With slope 512 (half a pixel down per pixel), abs_x = 10 and abs_y = 3, the line is at
    // y = 5 by then.
    if (p->yx_steep > 0 ? y_at_x > abs_y : y_at_x < abs_y)
        return wrong;
    y_at_x = (p->yx_steep * (abs_x + len)) >> 10;
    if (p->yx_steep > 0 ? y_at_x < abs_y : y_at_x > abs_y)
        return good;

    // The leftmost x, in 1/256 pixel, at which the line enters the row: through the top border
    // when it descends, through the bottom one when it climbs. With xy_steep = 2048 and abs_y = 3
    // this is 1536, so pixel 6 with no fraction.
    int32_t xe = p->yx_steep > 0 ? ((abs_y * 256) * p->xy_steep) >> 10 : (((abs_y + 1) * 256) * p->xy_steep) >> 10;
    int32_t xei = xe >> 8, xef = xe & 0xFF;
    // What is left of the row's height, in 1/256 pixel, after the partly crossed first column.
    // Each further column uses up spx of it.
    int32_t px_h = xef == 0 ? 255 : 255 - (((255 - xef) * p->spx) >> 8);
    int32_t k = xei - abs_x;
    lv_opa_t m;
    if (xef) {
        if (k >= 0 && k < len) {
            // The line cuts a triangle off this pixel; its area is half of width times height,
            // hence the shift by 9 instead of 8.
            m = (lv_opa_t)(255 - (((255 - xef) * (255 - px_h)) >> 9));
            if (p->inv)
                m = (lv_opa_t)(255 - m);
            mask_buf[k] = radius_mix(mask_buf[k], m);
        }
        k++;
    }
    // Columns crossed from side to side get the mean of the heights at their two borders. With spx
    // = 128 and px_h = 255 the first gets 191 and leaves 127, which is no longer above spx, so the
    // last pixel is done below.
    while (px_h > p->spx) {
        if (k >= 0 && k < len) {
            m = (lv_opa_t)(px_h - (p->spx >> 1));
            if (p->inv)
                m = (lv_opa_t)(255 - m);
            mask_buf[k] = radius_mix(mask_buf[k], m);
        }
        px_h -= p->spx;
        k++;
        if (k >= len)
            break;
    }
    if (k < len && k >= 0) {
        // The line leaves the row inside this pixel; x_inters is the width it still covers there,
        // the base of the remaining triangle.
        int32_t x_inters = (px_h * p->xy_steep) >> 10;
        m = (lv_opa_t)((x_inters * px_h) >> 9);
        if (p->yx_steep < 0)
            m = (lv_opa_t)(255 - m);
        if (p->inv)
            m = (lv_opa_t)(255 - m);
        mask_buf[k] = radius_mix(mask_buf[k], m);
    }
    if (p->inv) {
        // The inverted mask keeps the right side, so everything before the first crossed pixel is
        // cleared.
        k = xei - abs_x;
        if (k > len) {
            lv_memset_00(mask_buf, (size_t)len);
            return LV_DRAW_MASK_RES_TRANSP;
        }
        if (k >= 0)
            lv_memset_00(&mask_buf[0], (size_t)k);
    } else {
        // Steps past the last crossed pixel; from there on the row lies right of the line.
        k++;
        if (k < 0) {
            lv_memset_00(mask_buf, (size_t)len);
            return LV_DRAW_MASK_RES_TRANSP;
        }
        if (k <= len)
            lv_memset_00(&mask_buf[k], (size_t)(len - k));
    }
    return LV_DRAW_MASK_RES_CHANGED;
}

/* The end of a steep line's row: the side beyond the crossed pixels cleared (from k on, or with inv up to
 * k_inv). An inverted mask whose kept side starts at the row's end (or beyond it, when full_at_len) keeps
 * nothing. */
static lv_draw_mask_res_t steep_clear_sides(lv_opa_t *mask_buf, lv_coord_t len, int32_t k, int32_t k_inv, bool inv,
                                            bool full_at_len)
{
    if (inv) {
        // All pixels before k_inv are on the dropped side, so a k_inv beyond the run clears it
        // whole.
        if (k_inv > len || (full_at_len && k_inv == len)) {
            lv_memset_00(mask_buf, (size_t)len);
            return LV_DRAW_MASK_RES_TRANSP;
        }
        if (k_inv >= 0)
            lv_memset_00(&mask_buf[0], (size_t)k_inv);
        return LV_DRAW_MASK_RES_CHANGED;
    }
    // A run that ends before the crossing has nothing to clear; clamping makes the length below
    // zero.
    if (k > len)
        k = len;
    if (k == 0) {
        lv_memset_00(mask_buf, (size_t)len);
        return LV_DRAW_MASK_RES_TRANSP;
    }
    if (k > 0)
        lv_memset_00(&mask_buf[k], (size_t)(len - k));
    return LV_DRAW_MASK_RES_CHANGED;
}

static lv_draw_mask_res_t line_mask_steep(lv_opa_t *mask_buf, lv_coord_t abs_x, lv_coord_t abs_y, lv_coord_t len,
                                          const lv_draw_mask_line_param_t *p)
{
    // Column of the line at the row's top. A line moving right may end the row one column further,
    // so one is added before the run is judged to lie wholly right of it.
    int32_t x_at_y = (p->xy_steep * abs_y) >> 10;
    if (p->xy_steep > 0)
        x_at_y++;
    if (x_at_y < abs_x)
        return p->inv ? LV_DRAW_MASK_RES_FULL_COVER : LV_DRAW_MASK_RES_TRANSP;
    x_at_y = (p->xy_steep * abs_y) >> 10;
    if (x_at_y > abs_x + len)
        return p->inv ? LV_DRAW_MASK_RES_TRANSP : LV_DRAW_MASK_RES_FULL_COVER;

    // Entry at the row's top and exit at its bottom, both in 1/256 pixel. The line is at least as
    // tall as wide, so it touches at most two columns per row.
    int32_t xs = ((abs_y * 256) * p->xy_steep) >> 10;
    int32_t xsi = xs >> 8, xsf = xs & 0xFF;
    int32_t xe = (((abs_y + 1) * 256) * p->xy_steep) >> 10;
    int32_t xei = xe >> 8, xef = xe & 0xFF;
    lv_opa_t m;
    int32_t k = xsi - abs_x;
    // A line moving left that starts exactly on a pixel's left border never enters that pixel. The
    // start is moved to the right end of its neighbour, which turns the row into the single-column
    // case.
    if (xsi != xei && (p->xy_steep < 0 && xsf == 0)) {
        xsf = 0xFF;
        xsi = xei;
        k--;
    }
    if (xsi == xei) {
        if (k >= 0 && k < len) {
            // Left of the line lies a trapezoid whose area is the mean of its two widths. With
            // xy_steep = 256 and abs_y = 2 the line runs from 128 to 192 within column 0, giving
            // 160.
            m = (lv_opa_t)((xsf + xef) >> 1);
            if (p->inv)
                m = (lv_opa_t)(255 - m);
            mask_buf[k] = radius_mix(mask_buf[k], m);
        }
        return steep_clear_sides(mask_buf, len, k + 1, xsi - abs_x, p->inv, true);
    }
    if (p->xy_steep < 0) {
        // How far down the line reaches the border to the left column. Above that point it cuts a
        // triangle from this pixel, below it one from the neighbour.
        int32_t y_inters = (xsf * (-p->yx_steep)) >> 10;
        if (k >= 0 && k < len) {
            m = (lv_opa_t)((y_inters * xsf) >> 9);
            if (p->inv)
                m = (lv_opa_t)(255 - m);
            mask_buf[k] = radius_mix(mask_buf[k], m);
        }
        k--;
        int32_t x_inters = ((255 - y_inters) * (-p->xy_steep)) >> 10;
        if (k >= 0 && k < len) {
            // The left neighbour is kept except for the triangle right of the line.
            m = (lv_opa_t)(255 - (((255 - y_inters) * x_inters) >> 9));
            if (p->inv)
                m = (lv_opa_t)(255 - m);
            mask_buf[k] = radius_mix(mask_buf[k], m);
        }
        // Back over the pixel already done to the first one right of both crossed columns.
        k += 2;
        if (p->inv) {
            // The lower of the two crossed columns is xsi - 1, so an inverted mask clears only the
            // pixels before it.
            k = xsi - abs_x - 1;
            if (k > len)
                k = len;
            else if (k > 0)
                lv_memset_00(&mask_buf[0], (size_t)k);
        } else {
            if (k > len)
                return LV_DRAW_MASK_RES_FULL_COVER;
            if (k >= 0)
                lv_memset_00(&mask_buf[k], (size_t)(len - k));
        }
    } else {
        // The mirrored case, moving right. With xy_steep = 512 and abs_y = 1 the line enters at
        // 128 and y_inters is 254, so 63 is cut off and the pixel gets 192.
        int32_t y_inters = ((255 - xsf) * p->yx_steep) >> 10;
        if (k >= 0 && k < len) {
            m = (lv_opa_t)(255 - ((y_inters * (255 - xsf)) >> 9));
            if (p->inv)
                m = (lv_opa_t)(255 - m);
            mask_buf[k] = radius_mix(mask_buf[k], m);
        }
        k++;
        int32_t x_inters = ((255 - y_inters) * p->xy_steep) >> 10;
        if (k >= 0 && k < len) {
            m = (lv_opa_t)(((255 - y_inters) * x_inters) >> 9);
            if (p->inv)
                m = (lv_opa_t)(255 - m);
            mask_buf[k] = radius_mix(mask_buf[k], m);
        }
        return steep_clear_sides(mask_buf, len, k + 1, xsi - abs_x, p->inv, false);
    }
    return LV_DRAW_MASK_RES_CHANGED;
}

static lv_draw_mask_res_t line_points_mask_cb(lv_opa_t *mask_buf, lv_coord_t abs_x, lv_coord_t abs_y, lv_coord_t len,
                                              void *param)
{
    const lv_draw_mask_line_param_t *p = (const lv_draw_mask_line_param_t *)param;
    // The line passes through origo, so relative coordinates let the row functions work with the
    // slope alone.
    abs_y = (lv_coord_t)(abs_y - p->origo.y);
    abs_x = (lv_coord_t)(abs_x - p->origo.x);
    lv_draw_mask_line_side_t side = p->cfg.side;
    // Without a slope there is no partly covered pixel, and the row functions could not place the
    // line; cfg.side decides directly.
    if (p->steep == 0) {
        if (p->flat) {
            /* Horizontal: only above or below counts. */
            if (side == LV_DRAW_MASK_LINE_SIDE_LEFT || side == LV_DRAW_MASK_LINE_SIDE_RIGHT)
                return LV_DRAW_MASK_RES_FULL_COVER;
            if (side == LV_DRAW_MASK_LINE_SIDE_TOP && abs_y + 1 < 0)
                return LV_DRAW_MASK_RES_FULL_COVER;
            if (side == LV_DRAW_MASK_LINE_SIDE_BOTTOM && abs_y > 0)
                return LV_DRAW_MASK_RES_FULL_COVER;
            lv_memset_00(mask_buf, (size_t)len);
            return LV_DRAW_MASK_RES_TRANSP;
        }
        /* Vertical: only left or right counts. */
        if (side == LV_DRAW_MASK_LINE_SIDE_TOP || side == LV_DRAW_MASK_LINE_SIDE_BOTTOM)
            return LV_DRAW_MASK_RES_FULL_COVER;
        if (side == LV_DRAW_MASK_LINE_SIDE_RIGHT && abs_x > 0)
            return LV_DRAW_MASK_RES_FULL_COVER;
        if (side == LV_DRAW_MASK_LINE_SIDE_LEFT) {
            if (abs_x + len < 0)
                return LV_DRAW_MASK_RES_FULL_COVER;
            // Left of a vertical line the line's own column is dropped: with the line at x = 10
            // and a run of 8 from x = 6, k is 4 and pixels 10 to 13 are cleared.
            int32_t k = -abs_x;
            if (k < 0) {
                lv_memset_00(mask_buf, (size_t)len);
                return LV_DRAW_MASK_RES_TRANSP;
            }
            if (k < len)
                lv_memset_00(&mask_buf[k], (size_t)(len - k));
            return LV_DRAW_MASK_RES_CHANGED;
        }
        if (abs_x + len < 0) {
            lv_memset_00(mask_buf, (size_t)len);
            return LV_DRAW_MASK_RES_TRANSP;
        }
        // To the right the line's own column is kept: in the same run pixels 6 to 9 are cleared
        // and 10 onwards stay.
        int32_t k = -abs_x;
        if (k < 0)
            k = 0;
        if (k >= len) {
            lv_memset_00(mask_buf, (size_t)len);
            return LV_DRAW_MASK_RES_TRANSP;
        }
        lv_memset_00(&mask_buf[0], (size_t)k);
        return LV_DRAW_MASK_RES_CHANGED;
    }
    lv_draw_mask_res_t res =
        p->flat ? line_mask_flat(mask_buf, abs_x, abs_y, len, p) : line_mask_steep(mask_buf, abs_x, abs_y, len, p);
    // The row functions return early without touching the buffer, so it is cleared here to match
    // the transparent result.
    if (res == LV_DRAW_MASK_RES_TRANSP)
        lv_memset_00(mask_buf, (size_t)len);
    return res;
}

void lv_draw_mask_line_points_init(lv_draw_mask_line_param_t *param, lv_coord_t p1x, lv_coord_t p1y, lv_coord_t p2x,
                                   lv_coord_t p2y, lv_draw_mask_line_side_t side)
{
    lv_memset_00(param, sizeof(*param));
    // The callback keeps rows strictly below origo. Moving the line up by one makes row y itself
    // part of the kept side: for y = 20 origo is 19, and row 20 has the relative y 1.
    if (p1y == p2y && side == LV_DRAW_MASK_LINE_SIDE_BOTTOM) {
        p1y--;
        p2y--;
    }
    // Keeps p1 as the upper point, so dy is never negative and the sign of the slope alone tells
    // whether the line leans right or left.
    if (p1y > p2y) {
        lv_coord_t t = p2x;
        p2x = p1x;
        p1x = t;
        t = p2y;
        p2y = p1y;
        p1y = t;
    }
    param->cfg.p1.x = p1x;
    param->cfg.p1.y = p1y;
    param->cfg.p2.x = p2x;
    param->cfg.p2.y = p2y;
    param->cfg.side = side;
    param->origo.x = p1x;
    param->origo.y = p1y;
    param->flat = LV_ABS(p2x - p1x) > LV_ABS(p2y - p1y) ? 1 : 0;
    param->dsc.cb = line_points_mask_cb;
    param->dsc.type = LV_DRAW_MASK_TYPE_LINE;
    int32_t dx = p2x - p1x, dy = p2y - p1y;
    /* The slopes normalised to 1024 steps of the walked axis. */
    if (dx)
        param->yx_steep = (((1 << 20) / dx) * dy) >> 10;
    if (dy)
        param->xy_steep = (((1 << 20) / dy) * dx) >> 10;
    // Slope along the walked axis, so its size stays within about 1024. For (0, 0) to (10, 5) the
    // line is flat, yx_steep is 511 and spx 127.
    param->steep = param->flat ? param->yx_steep : param->xy_steep;
    if (side == LV_DRAW_MASK_LINE_SIDE_LEFT)
        param->inv = 0;
    else if (side == LV_DRAW_MASK_LINE_SIDE_RIGHT)
        param->inv = 1;
    else if (side == LV_DRAW_MASK_LINE_SIDE_TOP)
        param->inv = param->steep > 0 ? 1 : 0;
    else
        param->inv = param->steep > 0 ? 0 : 1;
    // A quarter of the slope in 1/1024 turns it into 1/256 pixel per column, the unit of px_h; the
    // sign is dropped, as only the amount matters there.
    param->spx = param->steep >> 2;
    if (param->steep < 0)
        param->spx = -param->spx;
}

void lv_draw_mask_line_angle_init(lv_draw_mask_line_param_t *param, lv_coord_t p1x, lv_coord_t py, int16_t angle,
                                  lv_draw_mask_line_side_t side)
{
    /* A long segment in the angle's direction gives the same half-plane. */
    int32_t dx = lv_trigo_cos(angle), dy = lv_trigo_sin(angle);
    // The trigonometric values serve as direction only, because line_set scales the normal anyway.
    // The point (p1x, py) is a pixel corner, as its doubled coordinates are even.
    _lv_draw_mask_line_points_init_x2(param, 2 * p1x, 2 * py, 2 * p1x + dx / 4, 2 * py + dy / 4, side);
}

/* Angle mask: the wedge from start_angle clockwise to end_angle (0 = right, y down). */

static lv_draw_mask_res_t angle_mask_cb(lv_opa_t *mask_buf, lv_coord_t abs_x, lv_coord_t abs_y, lv_coord_t len, void *p)
{
    lv_draw_mask_angle_param_t *ap = (lv_draw_mask_angle_param_t *)p;
    const lv_draw_mask_line_param_t *s = &ap->start_line;
    const lv_draw_mask_line_param_t *e = &ap->end_line;
    int32_t vs = s->xy_steep * (2 * abs_x + 1) + s->yx_steep * (2 * abs_y + 1) + s->steep;
    int32_t ve = e->xy_steep * (2 * abs_x + 1) + e->yx_steep * (2 * abs_y + 1) + e->steep;
    int32_t ss = 2 * s->xy_steep, se = 2 * e->xy_steep;
    bool wide = ap->delta_deg > 180;
    bool all_zero = true;
    for (lv_coord_t i = 0; i < len; i++, vs += ss, ve += se) {
        lv_opa_t cs = line_cov(vs), ce = line_cov(ve);
        // Up to 180 degrees a pixel must be on the kept side of both rays, so the coverages are
        // multiplied. A wider wedge is the union of the two half-planes, so the larger coverage
        // counts; from 0 to 270 degrees the product would leave only one quarter.
        lv_opa_t c = wide ? LV_MAX(cs, ce) : _lv_draw_mask_mix(cs, ce);
        mask_buf[i] = _lv_draw_mask_mix(mask_buf[i], c);
        if (mask_buf[i])
            all_zero = false;
    }
    return all_zero ? LV_DRAW_MASK_RES_TRANSP : LV_DRAW_MASK_RES_CHANGED;
}

void lv_draw_mask_angle_init(lv_draw_mask_angle_param_t *param, lv_coord_t vertex_x, lv_coord_t vertex_y,
                             lv_coord_t start_angle, lv_coord_t end_angle)
{
    lv_memset_00(param, sizeof(*param));
    // Brings both angles into 0 to 359, and the difference below as well: from 270 to 0 it is -270
    // and becomes 90.
    while (start_angle < 0)
        start_angle = (lv_coord_t)(start_angle + 360);
    while (end_angle < 0)
        end_angle = (lv_coord_t)(end_angle + 360);
    start_angle = (lv_coord_t)(start_angle % 360);
    end_angle = (lv_coord_t)(end_angle % 360);
    param->cfg.vertex_p.x = vertex_x;
    param->cfg.vertex_p.y = vertex_y;
    param->cfg.start_angle = start_angle;
    param->cfg.end_angle = end_angle;
    int32_t delta = end_angle - start_angle;
    if (delta < 0)
        delta += 360;
    param->delta_deg = (uint16_t)delta;

    /* The vertex is the pixel corner (vertex_x, vertex_y). Kept: clockwise of the start ray, and
     * counter-clockwise of the end ray. With y down a positive cross product is clockwise. */
    int32_t cs = lv_trigo_cos(start_angle), ss = lv_trigo_sin(start_angle);
    int32_t ce = lv_trigo_cos(end_angle), se = lv_trigo_sin(end_angle);
    // From 0 to 90 degrees the normals are (0, 1), keeping what lies below, and (1, 0), keeping
    // what lies to the right; together they leave the lower right quarter.
    line_set(&param->start_line, -ss, cs, 2 * vertex_x, 2 * vertex_y);
    line_set(&param->end_line, se, -ce, 2 * vertex_x, 2 * vertex_y);
    param->dsc.cb = angle_mask_cb;
    param->dsc.type = LV_DRAW_MASK_TYPE_ANGLE;
}

/* Radius mask: a rounded rectangle whose corners come from a quarter circle worked out once per radius: the
 * circle is traced at 4 times the resolution, every pixel's opacity counting the sub-rows that reach into it,
 * and the table holds per circle row the pixels to anti-alias and where they start. */

static void circ_init(lv_point_t *c, lv_coord_t *tmp, lv_coord_t radius)
{
    // Midpoint circle: tmp carries the decision value, and y grows at every step while x drops
    // only when tmp is positive, so no root or division is needed.
    c->x = radius;
    c->y = 0;
    *tmp = (lv_coord_t)(1 - radius);
}

static bool circ_cont(const lv_point_t *c)
{
    return c->y <= c->x;
}

static void circ_next(lv_point_t *c, lv_coord_t *tmp)
{
    if (*tmp <= 0) {
        *tmp = (lv_coord_t)(*tmp + 2 * c->y + 3);
    } else {
        *tmp = (lv_coord_t)(*tmp + 2 * (c->y - c->x) + 5);
        c->x--;
    }
    c->y++;
}

/* Append one circle pixel of the first octant. */
static void circ_put(_lv_draw_mask_radius_circle_dsc_t *c, lv_coord_t *cir_x, lv_coord_t *cir_y, int32_t *size,
                     int32_t x, int32_t y, uint32_t opa16)
{
    // opa16 counts quarter-by-quarter samples out of 16. The callers pass 15 at most, so the
    // product ends at 240 and fits the byte.
    cir_x[*size] = (lv_coord_t)x;
    cir_y[*size] = (lv_coord_t)y;
    c->cir_opa[*size] = (lv_opa_t)(opa16 * 16);
    (*size)++;
}

/* The slot of a cached circle whose table lives in the module's store, or -1. */
static int circle_store_slot(const _lv_draw_mask_radius_circle_dsc_t *c)
{
    ptrdiff_t slot = c - mask_state.circles;
    return slot >= 0 && slot < LV_CIRCLE_CACHE_SIZE ? (int)slot : -1;
}

static bool circle_buf_is_stored(const _lv_draw_mask_radius_circle_dsc_t *c)
{
    int slot = circle_store_slot(c);
    // Tells a table in the module's store from one in pool memory; an entry outside the cache has
    // no store slot.
    return slot >= 0 && c->buf == mask_state.circle_store[slot];
}

static void circle_buf_free(_lv_draw_mask_radius_circle_dsc_t *c)
{
    // Store tables are static memory and must not reach lv_mem_free. The null buf afterwards keeps
    // circle_get from matching the emptied entry.
    if (c->buf != NULL && !circle_buf_is_stored(c))
        lv_mem_free(c->buf);
    c->buf = NULL;
    c->radius = 0;
}

// Builds the quarter-circle table for a radius of at least 1 and returns false when memory is
// short, leaving the entry empty. Row 0 is the one next to the straight edge; cir_opa holds the
// partly covered pixels row by row, opa_start_on_y where each row begins in it, and x_start_on_y
// the row's leftmost such pixel.
static bool circ_calc_aa4(_lv_draw_mask_radius_circle_dsc_t *c, lv_coord_t radius)
{
    circle_buf_free(c);
    int slot = circle_store_slot(c);
    if (slot >= 0 && radius <= CIRCLE_STORE_MAX_R)
        c->buf = mask_state.circle_store[slot];
    else
        c->buf = (uint8_t *)lv_mem_alloc((size_t)radius * 6 + 6);
    if (c->buf == NULL)
        return false;
    c->radius = radius;
    c->cir_opa = c->buf;
    // One buffer holds three parts of 2 * radius + 2 bytes each: opacities, then two tables of
    // radius + 1 16-bit entries. Every part has an even length, which keeps the 16-bit tables
    // aligned.
    c->opa_start_on_y = (uint16_t *)(c->buf + 2 * radius + 2);
    c->x_start_on_y = (uint16_t *)(c->buf + 4 * radius + 4);
    if (radius == 1) {
        c->cir_opa[0] = 180;
        // The end marker in opa_start_on_y[1] is needed, as a row's length is the next start minus
        // its own. x_start_on_y[1] is not read, because row indices stay below the radius.
        c->opa_start_on_y[0] = 0;
        c->opa_start_on_y[1] = 1;
        c->x_start_on_y[0] = 0;
        return true;
    }

    // Scratch room for the coordinates of both octants, x in the first half and y in the second;
    // it is released once the tables are built.
    lv_coord_t *cir_x = (lv_coord_t *)_lv_mem_buf_get((uint32_t)((radius + 1) * 2 * 2 * sizeof(lv_coord_t)));
    if (cir_x == NULL) {
        circle_buf_free(c);
        return false;
    }
    lv_coord_t *cir_y = &cir_x[(radius + 1) * 2];
    int32_t size = 0, y_8th = 0;
    lv_point_t cp;
    lv_coord_t tmp;
    circ_init(&cp, &tmp, (lv_coord_t)(radius * 4));
    uint32_t x_int[4], x_fract[4];
    x_int[0] = (uint32_t)(cp.x >> 2);
    x_fract[0] = 0;
    /* The first octant, four sub-rows per pixel row. */
    while (circ_cont(&cp)) {
        int i;
        for (i = 0; i < 4; i++) {
            circ_next(&cp, &tmp);
            if (!circ_cont(&cp))
                break;
            // Splits the fourfold x into the whole pixel and the quarters by which this sub-row
            // reaches into it.
            x_int[i] = (uint32_t)(cp.x >> 2);
            x_fract[i] = (uint32_t)(cp.x & 0x3);
        }
        // The octant ended within a pixel row; the incomplete row is dropped and the diagonal
        // point below stands in for it.
        if (i != 4)
            break;
        int32_t xi = (int32_t)x_int[0];
        // All four sub-rows end in one pixel, whose samples are added up. For radius 4 the second
        // row has fractions 3, 3, 2, 2, so 10 of 16 and an opacity of 160.
        if (x_int[0] == x_int[3]) {
            circ_put(c, cir_x, cir_y, &size, xi, y_8th, x_fract[0] + x_fract[1] + x_fract[2] + x_fract[3]);
        } else if (x_int[0] != x_int[1]) {
            circ_put(c, cir_x, cir_y, &size, xi, y_8th, x_fract[0]);
            // The first sub-row runs right through this pixel and adds its full 4 samples. The
            // next two cases do the same with two and three sub-rows.
            circ_put(c, cir_x, cir_y, &size, xi - 1, y_8th, 1 * 4 + x_fract[1] + x_fract[2] + x_fract[3]);
        } else if (x_int[0] != x_int[2]) {
            circ_put(c, cir_x, cir_y, &size, xi, y_8th, x_fract[0] + x_fract[1]);
            circ_put(c, cir_x, cir_y, &size, xi - 1, y_8th, 2 * 4 + x_fract[2] + x_fract[3]);
        } else {
            circ_put(c, cir_x, cir_y, &size, xi, y_8th, x_fract[0] + x_fract[1] + x_fract[2]);
            circ_put(c, cir_x, cir_y, &size, xi - 1, y_8th, 3 * 4 + x_fract[3]);
        }
        y_8th++;
    }
    /* The point on the diagonal. */
    int32_t mid = radius * 723, mid_int = mid >> 10;
    // The 45 degree point in 1/1024 pixel, added only if the octant has not already ended on that
    // pixel, which would otherwise appear twice in its row.
    if (size == 0 || cir_x[size - 1] != mid_int || cir_y[size - 1] != mid_int) {
        int32_t t = mid - (mid_int << 10);
        if (t <= 512) {
            // Near its corner the arc is taken as a straight diagonal cut: the triangle covers 2 *
            // t * t, shifted down to sixteenths. Past the middle of the pixel the uncovered corner
            // is subtracted from 15 instead.
            t = (t * t * 2) >> (10 + 6);
        } else {
            t = 1024 - t;
            t = 15 - ((t * t * 2) >> (10 + 6));
        }
        circ_put(c, cir_x, cir_y, &size, mid_int, mid_int, (uint32_t)t);
    }
    /* The second octant mirrors the first. */
    for (int32_t i = size - 2; i >= 0; i--, size++) {
        cir_x[size] = cir_y[i];
        cir_y[size] = cir_x[i];
        c->cir_opa[size] = c->cir_opa[i];
    }
    int32_t y = 0, i = 0;
    while (i < size && y <= radius) {
        c->opa_start_on_y[y] = (uint16_t)i;
        c->x_start_on_y[y] = (uint16_t)cir_x[i];
        // Collects the points of one row and keeps the smallest x as its start.
        for (; i < size && cir_y[i] == y; i++)
            c->x_start_on_y[y] = (uint16_t)LV_MIN(c->x_start_on_y[y], cir_x[i]);
        y++;
    }
    // Fills the rest up to index radius with empty rows, so the last real row finds its end at the
    // following entry.
    for (; y <= radius; y++) {
        c->opa_start_on_y[y] = (uint16_t)size;
        c->x_start_on_y[y] = 0;
    }
    _lv_mem_buf_release(cir_x);
    return true;
}

/* A circle of the radius from the cache, or worked out into a free entry (the least used of those no mask
 * holds) or, with every entry held, into one of its own that the mask frees. */
static _lv_draw_mask_radius_circle_dsc_t *circle_get(lv_coord_t radius)
{
    _lv_draw_mask_radius_circle_dsc_t *cache = mask_state.circles;
    for (int i = 0; i < LV_CIRCLE_CACHE_SIZE; i++) {
        // The buf test matters for emptied entries, which keep no valid table.
        if (cache[i].radius == radius && cache[i].buf != NULL) {
            cache[i].used_cnt++;
            // Every use adds the radius, so larger circles, which take longer to build, stay
            // longer: radius 20 used five times reaches 100 and outlasts radius 50 used once. The
            // cap keeps the sum from overflowing.
            cache[i].life = LV_MIN(cache[i].life + radius, CIRCLE_LIFE_MAX);
            return &cache[i];
        }
    }
    _lv_draw_mask_radius_circle_dsc_t *entry = NULL;
    for (int i = 0; i < LV_CIRCLE_CACHE_SIZE; i++) {
        if (cache[i].used_cnt == 0 && (entry == NULL || cache[i].life < entry->life))
            entry = &cache[i];
    }
    if (entry == NULL) {
        entry = (_lv_draw_mask_radius_circle_dsc_t *)lv_mem_alloc(sizeof(_lv_draw_mask_radius_circle_dsc_t));
        if (entry == NULL)
            return NULL;
        lv_memset_00(entry, sizeof(*entry));
        // A negative life marks an entry outside the cache; circle_put and the failure path below
        // recognise it by that.
        entry->life = -1;
    } else {
        entry->used_cnt++;
        entry->life = radius;
    }
    if (!circ_calc_aa4(entry, radius)) {
        // Undoes the claim: a separate entry is freed, a cached one becomes available again.
        if (entry->life < 0)
            lv_mem_free(entry);
        else
            entry->used_cnt--;
        return NULL;
    }
    return entry;
}

static void circle_put(_lv_draw_mask_radius_circle_dsc_t *c)
{
    if (c == NULL)
        return;
    // Such an entry belongs to one mask alone, so both table and entry go at once.
    if (c->life < 0) {
        lv_mem_free(c->buf);
        lv_mem_free(c);
        return;
    }
    if (c->used_cnt > 0)
        c->used_cnt--;
    /* A circle from the pool goes back as soon as no mask uses it. */
    if (c->used_cnt == 0 && !circle_buf_is_stored(c))
        circle_buf_free(c);
}

// Keeps the inside of the rounded rectangle, or with outer everything but the inside. Rows and
// runs clear of the corners need only the straight edges; the others read their anti-aliased
// pixels from the circle table and mirror them to both sides.
static lv_draw_mask_res_t radius_mask_cb(lv_opa_t *mask_buf, lv_coord_t abs_x, lv_coord_t abs_y, lv_coord_t len,
                                         void *p)
{
    lv_draw_mask_radius_param_t *rp = (lv_draw_mask_radius_param_t *)p;
    bool outer = rp->cfg.outer;
    int32_t radius = rp->cfg.radius;
    const lv_area_t rect = rp->cfg.rect;

    if (abs_y < rect.y1 || abs_y > rect.y2) {
        if (outer)
            return LV_DRAW_MASK_RES_FULL_COVER;
        lv_memset_00(mask_buf, (size_t)len);
        return LV_DRAW_MASK_RES_TRANSP;
    }
    /* Rows and runs away from the corners: only the straight edges count. */
    if ((abs_x >= rect.x1 + radius && abs_x + len <= rect.x2 - radius) ||
        (abs_y >= rect.y1 + radius && abs_y <= rect.y2 - radius) || rp->circle == NULL) {
        if (!outer) {
            // Here last is the number of pixels before the rectangle and first the index just
            // behind it. For x from 10 to 19 and a run of 20 from 5 they are 5 and 15.
            int32_t last = rect.x1 - abs_x;
            if (last > len) {
                lv_memset_00(mask_buf, (size_t)len);
                return LV_DRAW_MASK_RES_TRANSP;
            }
            if (last >= 0)
                lv_memset_00(&mask_buf[0], (size_t)last);
            int32_t first = rect.x2 - abs_x + 1;
            if (first <= 0) {
                lv_memset_00(mask_buf, (size_t)len);
                return LV_DRAW_MASK_RES_TRANSP;
            }
            if (first < len)
                lv_memset_00(&mask_buf[first], (size_t)(len - first));
            if (last == 0 && first == len)
                return LV_DRAW_MASK_RES_FULL_COVER;
            return LV_DRAW_MASK_RES_CHANGED;
        }
        // In the outer case first is where the hole starts and last its length; in the same run
        // pixels 5 to 14 are cleared. A run starting inside the rectangle has a negative first,
        // clamped to 0.
        int32_t first = rect.x1 - abs_x;
        if (first < 0)
            first = 0;
        if (first <= len) {
            int32_t last = rect.x2 - abs_x - first + 1;
            if (first + last > len)
                last = len - first;
            if (last >= 0)
                lv_memset_00(&mask_buf[first], (size_t)last);
        }
        return LV_DRAW_MASK_RES_CHANGED;
    }

    int32_t k = rect.x1 - abs_x; /* where the rectangle starts in the line */
    int32_t w = lv_area_get_width(&rect), h = lv_area_get_height(&rect);
    int32_t ry = abs_y - rect.y1;
    // Maps top and bottom rows to the same circle rows, counted away from the straight part. With
    // height 20 and radius 4, rows 0 and 19 both give 3, rows 3 and 16 both give 0.
    int32_t cir_y = ry < radius ? radius - ry - 1 : ry - (h - radius);
    const _lv_draw_mask_radius_circle_dsc_t *c = rp->circle;
    int32_t aa_len = c->opa_start_on_y[cir_y + 1] - c->opa_start_on_y[cir_y];
    int32_t x_start = c->x_start_on_y[cir_y];
    const lv_opa_t *aa_opa = &c->cir_opa[c->opa_start_on_y[cir_y]];
    // First partly covered pixel on each side; further ones follow outwards. In row 0 of that
    // example with width 20 and k = 0, x_start is 1, so pixels 17 and 2 get 160.
    int32_t cir_x_right = k + w - radius + x_start;
    int32_t cir_x_left = k + radius - x_start - 1;
    int32_t i;
    for (i = 0; i < aa_len; i++) {
        // The table lists a row from the outermost pixel inwards, the loop goes outwards, so it is
        // read backwards.
        lv_opa_t opa = aa_opa[aa_len - i - 1];
        if (outer)
            opa = (lv_opa_t)(255 - opa);
        if (cir_x_right + i >= 0 && cir_x_right + i < len)
            mask_buf[cir_x_right + i] = radius_mix(opa, mask_buf[cir_x_right + i]);
        if (cir_x_left - i >= 0 && cir_x_left - i < len)
            mask_buf[cir_x_left - i] = radius_mix(opa, mask_buf[cir_x_left - i]);
    }
    if (!outer) {
        // Clears what lies beyond the arcs, pixels 0, 1, 18 and 19 in the example; clamping
        // handles arcs outside the run.
        int32_t right = LV_CLAMP(0, cir_x_right + i, len);
        lv_memset_00(&mask_buf[right], (size_t)(len - right));
        int32_t left = LV_CLAMP(0, cir_x_left - aa_len + 1, len);
        lv_memset_00(&mask_buf[0], (size_t)left);
    } else {
        // Clears the span between the arcs, pixels 3 to 16 in the example.
        int32_t clr_start = LV_CLAMP(0, cir_x_left + 1, len);
        int32_t clr_len = LV_CLAMP(0, cir_x_right - clr_start, len - clr_start);
        lv_memset_00(&mask_buf[clr_start], (size_t)clr_len);
    }
    return LV_DRAW_MASK_RES_CHANGED;
}

// Prepares the mask and takes hold of a circle when the radius is above 0, so each init needs a
// matching lv_draw_mask_free_param. Initialising the same block again without it would lose the
// held circle.
void lv_draw_mask_radius_init(lv_draw_mask_radius_param_t *param, const lv_area_t *rect, lv_coord_t radius, bool inv)
{
    lv_memset_00(param, sizeof(*param));
    lv_coord_t w = lv_area_get_width(rect), h = lv_area_get_height(rect);
    int32_t short_side = LV_MIN(w, h);
    // Opposite corners may meet but not overlap: a 100 by 30 rectangle allows at most 15.
    if (radius > short_side >> 1)
        radius = (lv_coord_t)(short_side >> 1);
    if (radius < 0)
        radius = 0;
    lv_area_copy(&param->cfg.rect, rect);
    param->cfg.radius = radius;
    param->cfg.outer = inv ? 1 : 0;
    param->dsc.cb = radius_mask_cb;
    param->dsc.type = LV_DRAW_MASK_TYPE_RADIUS;
    /* Without its circle (no memory) the mask keeps the corners square. */
    param->circle = radius > 0 ? circle_get(radius) : NULL;
}

/* Fade mask: opacity changes linearly from opa_top at y_top to opa_bottom at y_bottom. */

static lv_draw_mask_res_t fade_mask_cb(lv_opa_t *mask_buf, lv_coord_t abs_x, lv_coord_t abs_y, lv_coord_t len, void *p)
{
    lv_draw_mask_fade_param_t *fp = (lv_draw_mask_fade_param_t *)p;
    const lv_area_t *c = &fp->cfg.coords;
    // Outside its area a fade leaves the line as it is, unlike a map mask, which clears there.
    if (abs_y < c->y1 || abs_y > c->y2)
        return LV_DRAW_MASK_RES_FULL_COVER;
    lv_opa_t opa;
    // These two tests come first so that lv_map sees only rows strictly between y_top and
    // y_bottom; the two then differ and the interpolation has a range to divide by.
    if (abs_y <= fp->cfg.y_top)
        opa = fp->cfg.opa_top;
    else if (abs_y >= fp->cfg.y_bottom)
        opa = fp->cfg.opa_bottom;
    else
        opa = (lv_opa_t)lv_map(abs_y, fp->cfg.y_top, fp->cfg.y_bottom, fp->cfg.opa_top, fp->cfg.opa_bottom);
    // Clips the run to the area's columns; pixels beside it keep their value.
    int32_t x1 = LV_MAX(abs_x, c->x1), x2 = LV_MIN(abs_x + len - 1, c->x2);
    if (x1 > x2 || opa >= LV_OPA_MAX)
        return LV_DRAW_MASK_RES_FULL_COVER;
    for (int32_t x = x1; x <= x2; x++)
        mask_buf[x - abs_x] = _lv_draw_mask_mix(mask_buf[x - abs_x], opa);
    return LV_DRAW_MASK_RES_CHANGED;
}

void lv_draw_mask_fade_init(lv_draw_mask_fade_param_t *param, const lv_area_t *coords, lv_opa_t opa_top,
                            lv_coord_t y_top, lv_opa_t opa_bottom, lv_coord_t y_bottom)
{
    lv_memset_00(param, sizeof(*param));
    lv_area_copy(&param->cfg.coords, coords);
    param->cfg.opa_top = opa_top;
    param->cfg.opa_bottom = opa_bottom;
    param->cfg.y_top = y_top;
    param->cfg.y_bottom = y_bottom;
    param->dsc.cb = fade_mask_cb;
    param->dsc.type = LV_DRAW_MASK_TYPE_FADE;
}

/* Map mask: an opacity map over an area; outside the area nothing is kept. */

static lv_draw_mask_res_t map_mask_cb(lv_opa_t *mask_buf, lv_coord_t abs_x, lv_coord_t abs_y, lv_coord_t len, void *p)
{
    lv_draw_mask_map_param_t *mp = (lv_draw_mask_map_param_t *)p;
    const lv_area_t *c = &mp->cfg.coords;
    if (abs_y < c->y1 || abs_y > c->y2 || abs_x + len - 1 < c->x1 || abs_x > c->x2) {
        lv_memset_00(mask_buf, (size_t)len);
        return LV_DRAW_MASK_RES_TRANSP;
    }
    // The map is stored row by row without padding, one byte per pixel: for an area 10 wide, the
    // third row starts at byte 20.
    const lv_opa_t *row = mp->cfg.map + (size_t)(abs_y - c->y1) * lv_area_get_width(c);
    for (int32_t x = abs_x; x < abs_x + len; x++) {
        lv_opa_t m = (x < c->x1 || x > c->x2) ? 0 : row[x - c->x1];
        mask_buf[x - abs_x] = _lv_draw_mask_mix(mask_buf[x - abs_x], m);
    }
    return LV_DRAW_MASK_RES_CHANGED;
}

// Keeps the map by pointer, so it must outlive the mask and hold width times height bytes for
// coords.
void lv_draw_mask_map_init(lv_draw_mask_map_param_t *param, const lv_area_t *coords, const lv_opa_t *map)
{
    lv_memset_00(param, sizeof(*param));
    lv_area_copy(&param->cfg.coords, coords);
    param->cfg.map = map;
    param->dsc.cb = map_mask_cb;
    param->dsc.type = LV_DRAW_MASK_TYPE_MAP;
}

/* Polygon mask: pixels whose centre is inside the polygon (even-odd rule). */

static lv_draw_mask_res_t polygon_mask_cb(lv_opa_t *mask_buf, lv_coord_t abs_x, lv_coord_t abs_y, lv_coord_t len,
                                          void *p)
{
    lv_draw_mask_polygon_param_t *pp = (lv_draw_mask_polygon_param_t *)p;
    const lv_point_t *pt = pp->cfg.points;
    uint16_t n = pp->cfg.point_cnt;
    int32_t py2 = 2 * abs_y + 1;
    for (lv_coord_t i = 0; i < len; i++) {
        int32_t px2 = 2 * (abs_x + i) + 1;
        bool in = false;
        // Counts the edges crossed to the right of the pixel, an odd count meaning inside; j
        // trails k, so the first edge closes the polygon. For the square from 0 to 4, pixel (1, 1)
        // has px2 = 3 and passes only the edge at 8, so it is inside.
        for (uint16_t k = 0, j = (uint16_t)(n - 1); k < n; j = k++) {
            int32_t yi = 2 * pt[k].y, yj = 2 * pt[j].y, xi = 2 * pt[k].x, xj = 2 * pt[j].x;
            // Doubled corners are even and centres odd, so a corner never lies on the tested row.
            // Horizontal edges fail this test, which keeps yj - yi from being zero.
            if ((yi > py2) != (yj > py2)) {
                int64_t xcross = xi + (int64_t)(xj - xi) * (py2 - yi) / (yj - yi);
                if (px2 < xcross)
                    in = !in;
            }
        }
        if (!in)
            mask_buf[i] = 0;
    }
    return LV_DRAW_MASK_RES_CHANGED;
}

// Copies the points, so the caller's array may go away; lv_draw_mask_free_param releases the copy.
// With fewer than three points or no memory the callback stays null and the apply functions skip
// the mask.
void lv_draw_mask_polygon_init(lv_draw_mask_polygon_param_t *param, const lv_point_t *points, uint16_t point_cnt)
{
    lv_memset_00(param, sizeof(*param));
    if (points == NULL || point_cnt < 3)
        return;
    lv_point_t *copy = (lv_point_t *)lv_mem_alloc(sizeof(lv_point_t) * point_cnt);
    if (copy == NULL)
        return;
    lv_memcpy(copy, points, sizeof(lv_point_t) * point_cnt);
    param->cfg.points = copy;
    param->cfg.point_cnt = point_cnt;
    param->dsc.cb = polygon_mask_cb;
    param->dsc.type = LV_DRAW_MASK_TYPE_POLYGON;
}
