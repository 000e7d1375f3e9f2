// The BMP decoder through the registry: bit depths, row order, padding, and refused files.
#include <gtest/gtest.h>

#include "components/utilities/pic_decode/bmp/qel_bmp_decode.h"
#include "components/utilities/pic_decode/pic_decode.h"
#include "hmi/port/hmi_pic.h"
#include "hmi/port/pc/pc_drv_pic.h"
#include "support/log_lines.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

/** A BMP file: header fields at their offsets, then the rows as given (already padded). */
std::vector<uint8_t> make_bmp(int32_t w, int32_t h, uint16_t bits, uint32_t compression,
                              const std::vector<uint8_t> &rows)
{
    // 54 bytes are the 14-byte file header and the 40-byte info header; fields not set below stay
    // zero.
    std::vector<uint8_t> f(54, 0);
    // Copies bytes because offsets such as 2 and 10 are not aligned for a 32-bit store. The file
    // format is little-endian, so this relies on a little-endian host.
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, (uint32_t)(54 + rows.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, (uint32_t)w);
    // A negative height keeps its two's complement bits, which marks the rows as stored top first.
    put32(22, (uint32_t)h);
    f[26] = 1;
    std::memcpy(&f[28], &bits, 2);
    put32(30, compression);
    f.insert(f.end(), rows.begin(), rows.end());
    return f;
}

void register_bmp()
{
    // Each test calls this itself, so it can run alone or in any order.
    qel_bmp_decode_register(); /* a repeat is refused, which is fine here */
}

template <typename T> std::vector<T> decode(const std::vector<uint8_t> &bmp, uint8_t fmt, size_t px, int *result)
{
    // The filler is cut to 0x5A5A for 16-bit pixels. It matches none of the expected pixels, so
    // one that was never written shows up in the comparison. The size handed over below is in
    // bytes: 6 pixels are 12 or 24.
    std::vector<T> out(px, (T)0x5A5A5A5A);
    *result = pic_decode_image(PIC_DECODE_TYPE_BMP, fmt, bmp.data(), (uint32_t)bmp.size(), out.data(),
                               (uint32_t)(px * sizeof(T)));
    return out;
}

/* A 3 x 2 24-bit picture, rows of 9 bytes padded to 12: top row blue, red, white; bottom row green,
 * black, grey (0x80). */
const std::vector<uint8_t> kTop24 = {0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xEE, 0xEE, 0xEE};
const std::vector<uint8_t> kBottom24 = {0, 0xFF, 0, 0, 0, 0, 0x80, 0x80, 0x80, 0xEE, 0xEE, 0xEE};
// The grey 0x80 becomes 16, 32 and 16 in 5, 6 and 5 bits, which is 0x8410.
const std::vector<uint16_t> kWant565 = {0x001F, 0xF800, 0xFFFF, 0x07E0, 0x0000, 0x8410};
// The top byte is alpha; a 24-bit file has none, so 0xFF is expected throughout.
const std::vector<uint32_t> kWant32 = {0xFF0000FF, 0xFFFF0000, 0xFFFFFFFF, 0xFF00FF00, 0xFF000000, 0xFF808080};

// Joins rows in file order, so a bottom-up file passes its bottom row first.
std::vector<uint8_t> rows_of(const std::vector<uint8_t> &first, const std::vector<uint8_t> &second)
{
    std::vector<uint8_t> r = first;
    r.insert(r.end(), second.begin(), second.end());
    return r;
}

// The two files differ in the sign of the height and the order of the rows, and these must cancel
// out. The info call has to report a height of 2 for both.
TEST(Bmp, BottomUpAndTopDownGiveTheSamePicture)
{
    register_bmp();
    struct {
        const char *name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"bottom-up", make_bmp(3, 2, 24, 0, rows_of(kBottom24, kTop24))},
        {"top-down", make_bmp(3, -2, 24, 0, rows_of(kTop24, kBottom24))},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        int r;
        EXPECT_EQ(decode<uint16_t>(c.file, PIC_DECODE_FMT_RGB565, 6, &r), kWant565);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(decode<uint32_t>(c.file, PIC_DECODE_FMT_32BIT, 6, &r), kWant32);
        EXPECT_EQ(r, 0);
        pic_decode_info_t info{};
        EXPECT_EQ(pic_decode_get_info(PIC_DECODE_TYPE_BMP, c.file.data(), (uint32_t)c.file.size(), &info), 0);
        EXPECT_EQ(info.w, 3u);
        EXPECT_EQ(info.h, 2u);
    }
}

// A single pixel in a 4-byte row isolates the conversion from row order and padding.
TEST(Bmp, PixelConversionsByBitCount)
{
    register_bmp();
    struct {
        const char *name;
        uint16_t bits;
        // 3 stands for bit fields. The file carries no colour masks, so this value alone must
        // select 5-6-5.
        uint32_t compression;
        std::vector<uint8_t> px; /* one pixel, padded to 4 bytes */
        // Five-bit green gains a zero low bit, so 31 becomes 62 and white is 0xFFDF rather than
        // 0xFFFF. For the mixed pixel, 0x56, 0x34 and 0x12 are cut to 10, 13 and 2, which pack to
        // 0x51A2.
        uint16_t want565;
        // Narrow channels are shifted up without repeating their high bits: five-bit 31 becomes
        // 0xF8 and six-bit 63 becomes 0xFC.
        uint32_t want32;
    } cases[] = {
        {"16-bit 5-5-5 white", 16, 0, {0xFF, 0x7F, 0, 0}, 0xFFDF, 0xFFF8F8F8},
        {"16-bit 5-5-5 red", 16, 0, {0x00, 0x7C, 0, 0}, 0xF800, 0xFFF80000},
        {"16-bit 5-5-5 green", 16, 0, {0xE0, 0x03, 0, 0}, 0x07C0, 0xFF00F800},
        {"16-bit 5-5-5 top bit dropped", 16, 0, {0x1F, 0x80, 0, 0}, 0x001F, 0xFF0000F8},
        {"16-bit bit fields 5-6-5", 16, 3, {0xE0, 0x07, 0, 0}, 0x07E0, 0xFF00FC00},
        {"24-bit blue", 24, 0, {0xFF, 0x00, 0x00, 0}, 0x001F, 0xFF0000FF},
        {"24-bit mixed", 24, 0, {0x12, 0x34, 0x56, 0}, 0x51A2, 0xFF563412},
        {"32-bit keeps alpha", 32, 0, {0x12, 0x34, 0x56, 0x78}, 0x51A2, 0x78563412},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = make_bmp(1, 1, c.bits, c.compression, c.px);
        int r;
        EXPECT_EQ(decode<uint16_t>(file, PIC_DECODE_FMT_RGB565, 1, &r)[0], c.want565);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(decode<uint32_t>(file, PIC_DECODE_FMT_32BIT, 1, &r)[0], c.want32);
        EXPECT_EQ(r, 0);
    }
}

TEST(Bmp, RowPaddingIsSkipped)
{
    register_bmp();
    /* 5 x 2 16-bit: rows of 10 bytes padded to 12, the padding filled with bytes that must not show. */
    std::vector<uint8_t> rows;
    for (int y = 0; y < 2; y++) {
        for (int x = 0; x < 5; x++) {
            // Values 0 to 9 touch only the blue bits, which sit in the same place in 5-5-5 and
            // 5-6-5, so each output pixel should equal its index.
            uint16_t v = (uint16_t)((y * 5 + x) & 0x1F);
            rows.push_back((uint8_t)v);
            rows.push_back((uint8_t)(v >> 8));
        }
        rows.push_back(0xFF);
        rows.push_back(0xFF);
    }
    std::vector<uint8_t> file = make_bmp(5, -2, 16, 0, rows);
    int r;
    std::vector<uint16_t> out = decode<uint16_t>(file, PIC_DECODE_FMT_RGB565, 10, &r);
    ASSERT_EQ(r, 0);
    for (int i = 0; i < 10; i++) {
        // If the padding were read as a pixel, out[5] would be 0xFFDF instead of 5.
        EXPECT_EQ(out[i], i) << i;
    }
}

TEST(Bmp, RefusedFilesLeaveTheOutputUntouched)
{
    register_bmp();
    std::vector<uint8_t> good = make_bmp(3, 2, 24, 0, rows_of(kBottom24, kTop24));
    // The byte cut off is padding of the last stored row, so the decoder is held to full padded
    // rows.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    std::vector<uint8_t> eight_bit = make_bmp(3, 2, 8, 0, rows_of(kBottom24, kTop24));
    std::vector<uint8_t> not_bm = good;
    not_bm[0] = 'X';
    std::vector<uint8_t> far_offset = good;
    // Bytes 10 to 13 now read 0x7F0000F0, far beyond the 78 bytes of the file.
    far_offset[10] = 0xF0;
    far_offset[13] = 0x7F;
    // The compression field fills bytes 30 to 33, so 33 bytes leave it incomplete.
    std::vector<uint8_t> short_head(good.begin(), good.begin() + 33);
    struct {
        const char *name;
        // A reference, so the vectors above must live as long as the table.
        const std::vector<uint8_t> &file;
        uint8_t fmt;
        // The 3 x 2 picture needs exactly 12 bytes as RGB565 and 24 as 32-bit, so 11 and 23 are
        // each one short.
        uint32_t out_size;
        int want;
    } cases[] = {
        {"truncated rows", truncated, PIC_DECODE_FMT_RGB565, 12, -1},
        {"8-bit", eight_bit, PIC_DECODE_FMT_RGB565, 12, -1},
        {"not BM", not_bm, PIC_DECODE_FMT_RGB565, 12, -2},
        {"format 2", good, 2, 12, -3},
        {"data offset beyond the file", far_offset, PIC_DECODE_FMT_32BIT, 24, -1},
        {"header shorter than 34 bytes", short_head, PIC_DECODE_FMT_RGB565, 12, -1},
        {"output one byte short", good, PIC_DECODE_FMT_RGB565, 11, -4},
        {"32-bit output one byte short", good, PIC_DECODE_FMT_32BIT, 23, -4},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The buffer is larger than any size passed in, so a write past the stated size would be
        // noticed as well.
        std::vector<uint8_t> out(32, 0xA5);
        EXPECT_EQ(pic_decode_image(PIC_DECODE_TYPE_BMP, c.fmt, c.file.data(), (uint32_t)c.file.size(), out.data(),
                                   c.out_size),
                  c.want);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0xA5; }));
    }
}

TEST(Bmp, InfoReportsAbsoluteHeightAndRefusesBadHeaders)
{
    register_bmp();
    // Only a header and no rows: the info call must work without pixel data, and the logged file
    // size is 54.
    std::vector<uint8_t> bottom_up = make_bmp(7, 100, 24, 0, {});
    pic_decode_info_t info{};
    {
        log_lines::capture log;
        EXPECT_EQ(pic_decode_get_info(PIC_DECODE_TYPE_BMP, bottom_up.data(), (uint32_t)bottom_up.size(), &info), 0);
        /* In this order; the log shows the stored height negated. */
        size_t at = 0;
        for (const char *line :
             {"bmp file size        : 54 ", "bmp data bfOffBits   : 54 ", "bmp w                : 7 ",
              "bmp h                : -100 ", "bmp biBit            : 24 ", "bmp biCompression    : 0 "}) {
            // Each search starts where the previous line was found, which enforces the order. The
            // assertion stops at the first missing line, before its failed position is used as a
            // start.
            at = log.text().find(line, at);
            ASSERT_NE(at, std::string::npos) << line << "\n" << log.text();
        }
    }
    EXPECT_EQ(info.w, 7u);
    EXPECT_EQ(info.h, 100u);
    std::vector<uint8_t> top_down = make_bmp(7, -100, 24, 0, {});
    EXPECT_EQ(pic_decode_get_info(PIC_DECODE_TYPE_BMP, top_down.data(), (uint32_t)top_down.size(), &info), 0);
    EXPECT_EQ(info.h, 100u);

    /* No pixels at all: nothing is written and no row is walked, whatever the row count says. */
    std::vector<uint8_t> empty = make_bmp(0x10000, 0x7FFFFFFF, 24, 0, {});
    uint8_t out[4] = {0xA5, 0xA5, 0xA5, 0xA5};
    // The counter runs on across decodes in the process, so the checks compare against this
    // snapshot rather than against zero.
    const uint64_t rows = qel_bmp_decode_rows_walked();
    // The expected result is success, although the file ends right after its header.
    EXPECT_EQ(pic_decode_image(PIC_DECODE_TYPE_BMP, PIC_DECODE_FMT_RGB565, empty.data(), (uint32_t)empty.size(), out,
                               sizeof(out)),
              0);
    EXPECT_EQ(out[0], 0xA5);
    EXPECT_EQ(qel_bmp_decode_rows_walked(), rows);
    /* The figure counts the rows of a picture with pixels. */
    std::vector<uint8_t> two_rows = make_bmp(3, 2, 24, 0, rows_of(kBottom24, kTop24));
    std::vector<uint16_t> px(6);
    EXPECT_EQ(pic_decode_image(PIC_DECODE_TYPE_BMP, PIC_DECODE_FMT_RGB565, two_rows.data(), (uint32_t)two_rows.size(),
                               px.data(), (uint32_t)(px.size() * 2)),
              0);
    EXPECT_EQ(qel_bmp_decode_rows_walked(), rows + 2);

    std::vector<uint8_t> not_bm = bottom_up;
    not_bm[1] = 'N';
    // The info call reports a wrong signature as -3, where pic_decode_image reports -2.
    EXPECT_EQ(pic_decode_get_info(PIC_DECODE_TYPE_BMP, not_bm.data(), (uint32_t)not_bm.size(), &info), -3);
    // The buffer still holds 54 bytes, so it is the stated length that must be respected, down to
    // 0.
    EXPECT_EQ(pic_decode_get_info(PIC_DECODE_TYPE_BMP, bottom_up.data(), 33, &info), -1);
    EXPECT_EQ(pic_decode_get_info(PIC_DECODE_TYPE_BMP, bottom_up.data(), 0, &info), -1);
}

} // namespace

namespace {

// The platform's picture binding hands decodes to this registry: hmi_pic_decode reaches the BMP decoder.
TEST(Bmp, ThePictureBindingReachesTheRegistry)
{
    register_bmp();
    // Asserted because the decode below goes through the binding that this sets up; the BMP
    // decoder has been registered first.
    ASSERT_EQ(pc_drv_pic_init(), 0);
    std::vector<uint8_t> bmp = make_bmp(3, 2, 24, 0, rows_of(kBottom24, kTop24));
    std::vector<uint16_t> out(6, 0x5A5A);
    ASSERT_EQ(hmi_pic_decode(PIC_DECODE_TYPE_BMP, 1, bmp.data(), (uint32_t)bmp.size(), out.data(),
                             (uint32_t)(out.size() * 2)),
              0);
    // The filler 0x5A5A is not among the expected pixels, so a return of 0 without a real decode
    // would fail here.
    EXPECT_EQ(out, kWant565);
}

} // namespace
