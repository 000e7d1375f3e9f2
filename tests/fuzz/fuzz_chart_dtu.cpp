// Fuzz target: the chart data transfer against a real chart of 1..4 channels of 10..1024 points. The
// input is decoded into starts of 0..1100 bytes, received bytes, quiet gaps, idle ends, ends, frees,
// target changes, released records and deletions of the target chart. The pool must hold as many blocks
// afterwards as before.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "components/utilities/mem/qel_mem.h"
#include "hmi/core/hmi_uart_chart_dtu.h"
#include "hmi/wid/hmi_wid/wid_chart.h"
#include "lvgl.h"
#include "support/fakes.h"
#include "support/pkg_writer.h"

namespace {

constexpr lv_coord_t W = 64, H = 48;

u32 s_ms = 0;
u32 tick(void)
{
    return s_ms;
}

void flush_cb(lv_disp_drv_t *d, const lv_area_t *, lv_color_t *)
{
    lv_disp_flush_ready(d);
}

void setup()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    fakes::use_pc_bindings();
    lv_tick_set_source(tick);
    lv_init();
    static lv_color_t buf[W * H];
    static lv_disp_draw_buf_t draw_buf;
    static lv_disp_drv_t drv;
    lv_disp_draw_buf_init(&draw_buf, buf, nullptr, W * H);
    lv_disp_drv_init(&drv);
    drv.hor_res = W;
    drv.ver_res = H;
    drv.flush_cb = flush_cb;
    drv.draw_buf = &draw_buf;
    lv_disp_t *disp = lv_disp_drv_register(&drv);
    lv_disp_set_theme(disp, nullptr);
    lv_timer_pause(disp->refr_timer);
    // The screen's child list and the library's first-use records stay: made once before any count.
    lv_obj_del(lv_obj_create(lv_scr_act()));
}

/* The input read byte by byte; zeros once it runs out. */
struct reader {
    const uint8_t *p;
    size_t left;
    uint8_t u8()
    {
        if (left == 0) {
            return 0;
        }
        left--;
        return *p++;
    }
    uint16_t u16()
    {
        const uint16_t lo = u8();
        return (uint16_t)(lo | u8() << 8);
    }
};

/* The chart under test, with its record. */
struct target {
    std::vector<uint8_t> rec;
    lv_obj_t *obj = nullptr;

    void make(reader &in)
    {
        pkgw::chart_rec r;
        r.ch = (uint8_t)(1 + in.u8() % 4);
        r.xnum = (uint16_t)(10 + in.u16() % 1015);
        r.dir = (uint8_t)(in.u8() % 3);
        r.w = (int16_t)(in.u8() % 80);
        r.h = (int16_t)(in.u8() % 60);
        rec = pkgw::chart_record(r).attr;
        obj = wid_chart_create(lv_scr_act(), rec.data());
    }
    void drop()
    {
        if (obj != nullptr) {
            lv_obj_del(obj);
            obj = nullptr;
        }
    }
};

void run(reader &in)
{
    target t;
    t.make(in);
    wid_chart_dtu_set(t.obj, (uint8_t)(in.u8() % 5));
    while (in.left > 0) {
        switch (in.u8() % 10) {
            case 0:
                hmi_uart_chart_dtu_start(in.u16() % 1101);
                break;
            case 1:
            case 2: {
                const uint8_t n = in.u8();
                for (uint8_t i = 0; i < n && in.left > 0; i++) {
                    hmi_uart_chart_dtu_byte(in.u8());
                }
                break;
            }
            case 3:
                hmi_uart_chart_dtu_flush();
                break;
            case 4:
                s_ms += HMI_UART_CHART_IDLE_MS + 10;
                lv_timer_handler();
                break;
            case 5:
                hmi_uart_chart_dtu_end();
                break;
            case 6:
                hmi_uart_chart_dtu_free();
                break;
            case 7:
                t.drop();
                t.make(in);
                break;
            case 8:
                wid_chart_dtu_set(t.obj, (uint8_t)(in.u8() % 5));
                break;
            default:
                // The page released the record: the object stays, inert.
                if (t.obj != nullptr) {
                    lv_obj_set_user_data(t.obj, lv_obj_get_user_data(t.obj) != nullptr ? nullptr : t.rec.data());
                }
                break;
        }
    }
    hmi_uart_chart_dtu_free();
    wid_chart_dtu_set(nullptr, 0);
    t.drop();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    setup();
    const u32 blocks_before = qel_mem_get_block_count();
    reader in{data, size};
    run(in);
    _lv_mem_buf_free_all();
    if (qel_mem_get_block_count() != blocks_before) {
        abort();
    }
    return 0;
}
