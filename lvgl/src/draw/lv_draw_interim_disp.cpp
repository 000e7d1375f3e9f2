// Interim display accessors so that the renderer can be built and tested before the real display and refresh
// land: weak definitions that the display and refresh modules replace.
#include <stddef.h>

#include "../core/lv_refr.h"
#include "../hal/lv_hal_disp.h"

static lv_disp_t *interim_refreshing;

__attribute__((weak)) lv_disp_t *_lv_refr_get_disp_refreshing(void)
{
    return interim_refreshing;
}

__attribute__((weak)) void _lv_refr_set_disp_refreshing(lv_disp_t *disp)
{
    interim_refreshing = disp;
}

__attribute__((weak)) lv_disp_draw_buf_t *lv_disp_get_draw_buf(lv_disp_t *disp)
{
    return disp && disp->driver ? disp->driver->draw_buf : NULL;
}

__attribute__((weak)) lv_disp_t *lv_disp_get_default(void)
{
    return interim_refreshing;
}

__attribute__((weak)) lv_coord_t lv_disp_get_hor_res(lv_disp_t *disp)
{
    if (disp == NULL)
        disp = lv_disp_get_default();
    return disp && disp->driver ? disp->driver->hor_res : 0;
}

__attribute__((weak)) lv_coord_t lv_disp_get_ver_res(lv_disp_t *disp)
{
    if (disp == NULL)
        disp = lv_disp_get_default();
    return disp && disp->driver ? disp->driver->ver_res : 0;
}

__attribute__((weak)) bool lv_disp_get_antialiasing(lv_disp_t *disp)
{
    if (disp == NULL)
        disp = lv_disp_get_default();
    return disp && disp->driver ? disp->driver->antialiasing : false;
}
