// The decoder registry: one decoder per type, repeats refused, look-ups by type.
#include <gtest/gtest.h>

#include "components/utilities/pic_decode/bmp/qel_bmp_decode.h"
#include "components/utilities/pic_decode/jpg/qel_jpg_decode.h"
#include "components/utilities/pic_decode/pic_decode.h"
#include "components/utilities/pic_decode/png/png_decode.h"
#include "jpg_oracle.h"

namespace {

// Checks how the decoder registry accepts nodes and routes requests by type. The fake decoder
// answers 99 for everything, so it would give itself away if its node displaced a real one. A
// registration outlives the test that makes it, so the set-up registrations go unchecked: they may
// be repeats.
int fake_info(const void *, u32, pic_decode_info_t *info)
{
    info->w = info->h = 99;
    return 0;
}
int fake_decode(u8, const void *, u32, void *, u32)
{
    return 99;
}
const pic_decode_ops_t kFakeOps = {fake_info, fake_decode};

TEST(Registry, RepeatedRegistrationsAreRefusedAndTheFirstStays)
{
    qel_bmp_decode_register();
    png_decode_register();
    qel_jpg_decode_register();
    EXPECT_EQ(qel_bmp_decode_register(), -1);
    EXPECT_EQ(png_decode_register(), -1);
    EXPECT_EQ(qel_jpg_decode_register(), -1);

    // Static, so the node would still exist after the test if the registry kept its address.
    static pic_decode_node_t second_jpeg = {&kFakeOps, PIC_DECODE_TYPE_JPEG, nullptr};
    static pic_decode_node_t type4 = {&kFakeOps, 4, nullptr};
    EXPECT_EQ(pic_decode_register(&second_jpeg), -1);
    // No test here registers type 4, so this refusal is about the type itself and not about a
    // repeat.
    EXPECT_EQ(pic_decode_register(&type4), -1);
    EXPECT_EQ(pic_decode_register(nullptr), -1);

    std::vector<uint8_t> jpeg = jpg_oracle::encode(jpg_oracle::make_image(12, 5, jpg_oracle::pattern::noise, 1), {});
    pic_decode_info_t info{};
    // Had the second JPEG node won, the size would read 99 x 99 and not 12 x 5.
    ASSERT_EQ(pic_decode_get_info(PIC_DECODE_TYPE_JPEG, jpeg.data(), (u32)jpeg.size(), &info), 0);
    EXPECT_EQ(info.w, 12u);
    EXPECT_EQ(info.h, 5u);
}

TEST(Registry, TypeThreeIsTheSameJpegDecoder)
{
    std::vector<uint8_t> jpeg = jpg_oracle::encode(jpg_oracle::make_image(9, 4, jpg_oracle::pattern::noise, 2), {});
    pic_decode_info_t info{};
    // Needs type 3 to be free still: a registration earlier in the same process would make this
    // look-up succeed.
    EXPECT_EQ(pic_decode_get_info(3, jpeg.data(), (u32)jpeg.size(), &info), -1) << "nothing under type 3 yet";
    EXPECT_EQ(qel_jpg_decode_register_type3(), 0);
    EXPECT_EQ(qel_jpg_decode_register_type3(), -1);
    ASSERT_EQ(pic_decode_get_info(3, jpeg.data(), (u32)jpeg.size(), &info), 0);
    EXPECT_EQ(info.w, 9u);
    // The same pixels as under type 2, into buffers that start apart.
    qel_jpg_decode_register();
    // The fills differ, so a pixel that both decodes skipped would compare unequal.
    std::vector<uint16_t> out(9 * 4, 0x1111), type2(9 * 4, 0x2222);
    EXPECT_EQ(pic_decode_image(3, PIC_DECODE_FMT_RGB565, jpeg.data(), (u32)jpeg.size(), out.data(), 9 * 4 * 2), 0);
    ASSERT_EQ(pic_decode_image(PIC_DECODE_TYPE_JPEG, PIC_DECODE_FMT_RGB565, jpeg.data(), (u32)jpeg.size(),
                               type2.data(), 9 * 4 * 2),
              0);
    EXPECT_EQ(out, type2);
}

TEST(Registry, BadArgumentsAreRefused)
{
    qel_bmp_decode_register();
    uint8_t data[64] = {'B', 'M'};
    uint8_t out[16];
    pic_decode_info_t info{};
    // Each of the calls that expect -1 has a single bad argument of its own: the unknown type 4 or
    // one null pointer.
    EXPECT_EQ(pic_decode_get_info(4, data, sizeof(data), &info), -1);
    EXPECT_EQ(pic_decode_get_info(PIC_DECODE_TYPE_BMP, nullptr, sizeof(data), &info), -1);
    EXPECT_EQ(pic_decode_get_info(PIC_DECODE_TYPE_BMP, data, sizeof(data), nullptr), -1);
    EXPECT_EQ(pic_decode_image(4, PIC_DECODE_FMT_RGB565, data, sizeof(data), out, sizeof(out)), -1);
    EXPECT_EQ(pic_decode_image(PIC_DECODE_TYPE_BMP, PIC_DECODE_FMT_RGB565, nullptr, sizeof(data), out, sizeof(out)),
              -1);
    EXPECT_EQ(pic_decode_image(PIC_DECODE_TYPE_BMP, PIC_DECODE_FMT_RGB565, data, sizeof(data), nullptr, sizeof(out)),
              -1);
    /* Format 2 reaches the BMP decoder, which names it. */
    EXPECT_EQ(pic_decode_image(PIC_DECODE_TYPE_BMP, 2, data, sizeof(data), out, sizeof(out)), -3);
}

} // namespace
