// Fuzz target: the BMP decoder through the registry, in both output formats, with an output buffer of
// exactly the size the header asks for and with one that is too small.
#include "components/utilities/pic_decode/bmp/qel_bmp_decode.h"
#include "components/utilities/pic_decode/pic_decode.h"
#include "log/elog.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = [] {
        elog_set_output_enabled(false); /* the header's debug lines, on every input */
        qel_bmp_decode_register();
        return true;
    }();
    (void)ready;
    pic_decode_info_t info{};
    if (pic_decode_get_info(PIC_DECODE_TYPE_BMP, data, (u32)size, &info) != 0) {
        return 0;
    }
    /* The conversion takes the width's low 16 bits. */
    uint64_t px = (uint64_t)(info.w & 0xFFFF) * info.h;
    if (px > (1u << 18)) {
        return 0;
    }
    /* One buffer for every run; the output ends where the heap block ends, so any write past the
     * given size is caught. */
    static std::vector<uint8_t> buf(((size_t)1 << 18) * 4 + 1);
    for (u8 fmt : {(u8)PIC_DECODE_FMT_RGB565, (u8)PIC_DECODE_FMT_32BIT}) {
        uint32_t bytes = (uint32_t)px * (fmt == PIC_DECODE_FMT_RGB565 ? 2 : 4);
        pic_decode_image(PIC_DECODE_TYPE_BMP, fmt, data, (u32)size, buf.data() + buf.size() - bytes, bytes);
        if (bytes) {
            pic_decode_image(PIC_DECODE_TYPE_BMP, fmt, data, (u32)size, buf.data() + buf.size() - (bytes - 1),
                             bytes - 1);
        }
    }
    return 0;
}
