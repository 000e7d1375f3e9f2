// The practice scenes' display, turned on request: built into a second scenes program whose display
// registration comes here. HMISIM_SCENES_TURN=1 or 3 keeps the driver at the panel's size (the logical size
// with width and height exchanged), sets LVGL's rotation and the draw-rotated flag, so that LVGL draws
// straight into the turned panel; anything else registers the display as it comes.
#include <cstdlib>
#include <utility>

#include "lvgl.h"

lv_disp_t *ref_scenes_disp_drv_register(lv_disp_drv_t *drv)
{
    static int32_t rotated_flag = 0;
    const char *turn_env = std::getenv("HMISIM_SCENES_TURN");
    const int turn = turn_env != nullptr ? std::atoi(turn_env) : 0;
    if (turn == 1 || turn == 3) {
        std::swap(drv->hor_res, drv->ver_res);
        drv->rotated = (uint32_t)turn;
        rotated_flag = 1;
        drv->user_data = &rotated_flag;
    }
    return lv_disp_drv_register(drv);
}
