// The PNG glue: LodePNG's pixels handed over in R, G, B, A order into the caller's checked buffer.
#include <gtest/gtest.h>

#include "components/utilities/pic_decode/pic_decode.h"
#include "components/utilities/pic_decode/png/png_decode.h"

#include <lodepng.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Encodes a small RGBA image in memory with LodePNG and sends the file through the registry's PNG
// decoder, so that the right pixels are known before decoding. One test compares the size and
// bytes of a good file; the other gives bad requests and bad files and checks both the error code
// and the output buffer. Each test registers the decoder itself and so can run alone.
std::vector<uint8_t> encode_png(const std::vector<uint8_t> &rgba, unsigned w, unsigned h)
{
    unsigned char *buf = nullptr;
    size_t size = 0;
    EXPECT_EQ(lodepng_encode32(&buf, &size, rgba.data(), w, h), 0u);
    std::vector<uint8_t> png(buf, buf + size);
    std::free(buf);
    return png;
}

/* 3 x 2 with distinct channels and alphas so that any reordering shows. */
const std::vector<uint8_t> kPixels = {10, 20, 30, 255, 40,  50,  60,  0,   70,  80,  90, 128,
                                      1,  2,  3,  4,   250, 251, 252, 253, 200, 100, 50, 25};

TEST(Png, DecodesToRgbaInRowOrder)
{
    // The result is ignored: another test in the process may have registered PNG already, and a
    // repeat returns -1.
    png_decode_register();
    std::vector<uint8_t> png = encode_png(kPixels, 3, 2);
    pic_decode_info_t info{};
    ASSERT_EQ(pic_decode_get_info(PIC_DECODE_TYPE_PNG, png.data(), (uint32_t)png.size(), &info), 0);
    EXPECT_EQ(info.w, 3u);
    EXPECT_EQ(info.h, 2u);
    std::vector<uint8_t> out(kPixels.size());
    ASSERT_EQ(pic_decode_image(PIC_DECODE_TYPE_PNG, PIC_DECODE_FMT_32BIT, png.data(), (uint32_t)png.size(), out.data(),
                               (uint32_t)out.size()),
              0);
    EXPECT_EQ(out, kPixels);
}

TEST(Png, RefusalsLeaveTheOutputUntouched)
{
    png_decode_register();
    std::vector<uint8_t> png = encode_png(kPixels, 3, 2);
    std::vector<uint8_t> corrupt = png;
    corrupt[20] ^= 0xFF; /* inside the header chunk: its checksum fails */
    // Twenty bytes take the 12-byte IEND chunk and the last 8 bytes of what comes before it.
    std::vector<uint8_t> cut(png.begin(), png.end() - 20);
    struct {
        const char *name;
        const std::vector<uint8_t> &file;
        uint8_t fmt;
        uint32_t out_size;
        int want;
    } cases[] = {
        {"RGB565 not offered", png, PIC_DECODE_FMT_RGB565, 24, -1},
        {"buffer one byte short", png, PIC_DECODE_FMT_32BIT, 23, -2},
        {"corrupt header", corrupt, PIC_DECODE_FMT_32BIT, 24, -1},
        {"truncated", cut, PIC_DECODE_FMT_32BIT, 24, -1},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The buffer is 32 bytes although at most 24 are announced, so a write past the announced
        // size would also break the 0xA5 fill.
        std::vector<uint8_t> out(32, 0xA5);
        EXPECT_EQ(pic_decode_image(PIC_DECODE_TYPE_PNG, c.fmt, c.file.data(), (uint32_t)c.file.size(), out.data(),
                                   c.out_size),
                  c.want);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0xA5; }));
    }
    pic_decode_info_t info{};
    EXPECT_EQ(pic_decode_get_info(PIC_DECODE_TYPE_PNG, corrupt.data(), (uint32_t)corrupt.size(), &info), -1);
}

} // namespace
