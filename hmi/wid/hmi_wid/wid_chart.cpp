// The chart widget type: the chart commands' entries, with no chart to draw on yet.
#include "hmi/wid/hmi_wid/wid_chart.h"

void wid_chart_add_value(lv_obj_t *chart, u8 ch, i32 value)
{
    (void)chart;
    (void)ch;
    (void)value;
}

void wid_chart_clear(lv_obj_t *chart, u8 ch)
{
    (void)chart;
    (void)ch;
}

void wid_chart_dtu_set(lv_obj_t *chart, u8 ch)
{
    (void)chart;
    (void)ch;
}

void wid_chart_dtu_write(const u8 *buf, u32 len)
{
    (void)buf;
    (void)len;
}
