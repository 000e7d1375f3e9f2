// The picture-decode binding. The decoder registry binds here once it exists; until then nothing is
// registered and hmi_pic_decode reports -1.
#include "hmi/port/pc/pc_drv_pic.h"

int pc_drv_pic_init(void)
{
    return 0;
}
