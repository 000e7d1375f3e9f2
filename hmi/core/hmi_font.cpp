// Interim project-font module so that modules can be built before the real fonts land.
#include "hmi/core/hmi_font.h"

void hmi_font_set_code(u8 code)
{
    (void)code;
}
