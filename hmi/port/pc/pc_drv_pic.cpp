// The picture-decode binding: hmi_pic_decode reaches the decoder registry.
#include "hmi/port/pc/pc_drv_pic.h"

#include "components/utilities/pic_decode/pic_decode.h"
#include "hmi/port/hmi_pic.h"

static const hmi_pic_ops_t s_pic_ops = {pic_decode_image};
static const hmi_pic_t s_pic = {&s_pic_ops};

int pc_drv_pic_init(void)
{
    return hmi_pic_register(&s_pic);
}
