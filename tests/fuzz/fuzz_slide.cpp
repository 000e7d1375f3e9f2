// Fuzz target: the page-slide container under scripted touches. The first byte chooses the neighbour tiles
// and the darkening; the owner's callback and its handler of the scroll end and the commit each take a
// byte that says what it rebuilds, as the page display does. Every further four bytes are one touch read:
// pressed, a move in x and in y, and a pause. Once the touch is released and
// everything has settled: at most five tiles, no darkening layer, the scroll on the centre tile, and,
// after the container's deletion, the pool holds as many blocks as before.
#include <cstdint>
#include <cstdlib>

#include "components/utilities/mem/qel_mem.h"
#include "hmi/wid/lv_wid/lv_wid_slide.h"
#include "lvgl.h"
#include "fuzz_reader.h"

namespace {

constexpr lv_coord_t kW = 96, kH = 64;

struct {
    Reader in{nullptr, 0};
    lv_obj_t *slide = nullptr;
    bool pressed = false;
    lv_coord_t x = kW / 2, y = kH / 2;
    uint32_t ms = 0;
} s;

uint32_t tick(void)
{
    return s.ms;
}

void touch_read(lv_indev_drv_t *, lv_indev_data_t *data)
{
    data->state = s.pressed ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
    data->point = {s.x, s.y};
}

void run(uint32_t ms)
{
    for (uint32_t t = 0; t < ms; t += 10) {
        s.ms += 10;
        lv_timer_handler();
    }
}

// As the page display does: told of a drag towards a tile, the owner builds the neighbour's page into it
// (a byte of the input: high bit set, the tile's widgets go and a new one comes, of the size the low bits
// say); when the scroll ends on the centre or a swipe commits, it lays out the neighbours anew (high bit
// set: those of the low bits).
int owner_cb(u8 tile)
{
    const uint8_t b = s.in.next();
    lv_obj_t *t = lv_wid_slide_get_tile(s.slide, tile);
    if ((b & 0x80) != 0 && t != nullptr) {
        lv_obj_clean(t);
        lv_obj_t *w = lv_obj_create(t);
        lv_obj_set_size(w, (lv_coord_t)(b & 0x7F), (lv_coord_t)(b & 0x3F));
    }
    return 0;
}

void owner_event_cb(lv_event_t *e)
{
    const lv_event_code_t code = lv_event_get_code(e);
    if (code != LV_EVENT_VALUE_CHANGED && code != LV_EVENT_SCROLL_END)
        return;
    const uint8_t b = s.in.next();
    if ((b & 0x80) != 0)
        lv_wid_slide_set_tiles(s.slide, (uint8_t)(b & 0x1E));
}

void check_settled(lv_obj_t *slide)
{
    auto *sl = (lv_wid_slide_t *)slide;
    lv_obj_t *scroller = lv_obj_get_child(slide, 0);
    if (scroller == nullptr || sl->tiles[LV_WID_SLIDE_CENTER] == nullptr)
        abort();
    if (lv_obj_get_child_cnt(scroller) > LV_WID_SLIDE_TILE_NUM)
        abort();
    if (sl->mask != nullptr)
        abort();
    lv_obj_t *centre = sl->tiles[LV_WID_SLIDE_CENTER];
    lv_obj_update_layout(slide);
    if (lv_obj_get_scroll_x(scroller) != lv_obj_get_x(centre) || lv_obj_get_scroll_y(scroller) != lv_obj_get_y(centre))
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static lv_disp_draw_buf_t draw_buf;
    static lv_color_t buf[kW * kH];
    static lv_disp_drv_t drv;
    static lv_indev_drv_t indev_drv;
    static bool ready = [] {
        lv_tick_set_source(tick);
        lv_init();
        lv_disp_draw_buf_init(&draw_buf, buf, nullptr, kW * kH);
        lv_disp_drv_init(&drv);
        drv.hor_res = kW;
        drv.ver_res = kH;
        drv.flush_cb = [](lv_disp_drv_t *d, const lv_area_t *, lv_color_t *) { lv_disp_flush_ready(d); };
        drv.draw_buf = &draw_buf;
        lv_disp_t *disp = lv_disp_drv_register(&drv);
        lv_disp_set_theme(disp, nullptr);
        lv_indev_drv_init(&indev_drv);
        indev_drv.type = LV_INDEV_TYPE_POINTER;
        indev_drv.read_cb = touch_read;
        lv_indev_drv_register(&indev_drv);
        // What LVGL makes once (the screen's child list, the refresh buffers) stays out of the figures.
        lv_obj_del(lv_wid_slide_create(lv_scr_act(), 0x1E));
        run(100);
        return true;
    }();
    (void)ready;
    if (size > 4096)
        return 0;
    s.in = Reader{data, size};
    s.pressed = false;
    s.x = kW / 2;
    s.y = kH / 2;
    run(100);
    _lv_mem_buf_free_all();
    const uint32_t blocks = qel_mem_get_block_count();

    const uint8_t flags = s.in.next();
    s.slide = lv_wid_slide_create(lv_scr_act(), flags);
    if (s.slide == nullptr)
        abort();
    lv_wid_slide_set_mask(s.slide, (flags & 0x80) != 0 ? 0 : 1);
    lv_wid_slide_set_cb(s.slide, owner_cb);
    lv_obj_add_event_cb(s.slide, owner_event_cb, LV_EVENT_ALL, nullptr);
    while (s.in.left >= 4) {
        const uint8_t b = s.in.next();
        const int8_t dx = (int8_t)s.in.next();
        const int8_t dy = (int8_t)s.in.next();
        const uint8_t pause = s.in.next();
        s.pressed = (b & 1) != 0;
        if (s.pressed) {
            s.x = (lv_coord_t)LV_CLAMP(-kW, s.x + dx / 4, 2 * kW);
            s.y = (lv_coord_t)LV_CLAMP(-kH, s.y + dy / 4, 2 * kH);
        }
        run(30 + (pause % 8) * 10);
    }
    // Released, the snap and every owner's rebuild done.
    s.pressed = false;
    s.in.left = 0;
    run(1500);
    check_settled(s.slide);
    lv_obj_del(s.slide);
    s.slide = nullptr;
    run(100);
    _lv_mem_buf_free_all();
    if (qel_mem_get_block_count() != blocks)
        abort();
    return 0;
}
