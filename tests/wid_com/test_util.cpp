// Widget utilities: picture sources, string-attribute buffers, number/text conversions.
#include <cstring>
#include <string>

#include "hmi/port/hmi_mem.h"
#include "hmi/wid/wid_com/wid_com_keyboard.h"
#include "lv_driver/lvgl_port_txt_enc.h"
#include "wid_env.h"

namespace {

using widenv::WidEnv;

// Package fixture with a repeated picture id. The base SetUp calls pictures() while it builds the
// package, so the override is in place before a test body starts.
class WidPicSrc : public WidEnv {
  protected:
    std::vector<pkgw::res> pictures() const override
    {
        std::vector<pkgw::res> out;
        // Id 7 appears at positions 0 and 2, so a lookup has to settle on one of them, and the ids
        // are out of numeric order, so a table sorted by id would give other positions.
        for (i16 id : {7, 3, 7, 200}) {
            out.push_back({.id = id, .type = 0, .width = 2, .height = 2, .data = pkgw::bytes(48, 0)});
        }
        return out;
    }
};

TEST_F(WidPicSrc, OneSourcePerPictureInPackageOrder)
{
    const u32 before = qel_mem_get_remain_size();
    ASSERT_EQ(wid_com_init(), 0);
    EXPECT_LT(qel_mem_get_remain_size(), before);
    // Serves as the origin for the pointer subtraction below, which therefore counts table
    // entries. Id 200 must give 3, because the second 7 still takes up slot 2.
    const wid_pic_src_t *first = wid_com_pic_src(7);
    ASSERT_NE(first, nullptr);
    struct {
        i16 id;
        int index; // -1: none
    } cases[] = {{7, 0}, {3, 1}, {200, 3}, {-1, -1}, {4, -1}, {0, -1}};
    for (const auto &c : cases) {
        const wid_pic_src_t *src = wid_com_pic_src(c.id);
        if (c.index < 0) {
            EXPECT_EQ(src, nullptr) << c.id;
            continue;
        }
        ASSERT_NE(src, nullptr) << c.id;
        EXPECT_EQ(src - first, c.index) << "the first entry with the id, id " << c.id;
        EXPECT_EQ(src->mark, WID_PIC_SRC_MARK);
        EXPECT_EQ(src->id, c.id);
        // LVGL tells image sources apart by their first byte: printable ASCII means a file path,
        // higher values a symbol. The record must therefore begin with a byte below 0x20 to be
        // drawn as a variable.
        EXPECT_EQ(lv_img_src_get_type(src), LV_IMG_SRC_VARIABLE);
    }
    // TearDown calls this again, so a second deinit in a row has to be harmless.
    wid_com_deinit();
    EXPECT_EQ(qel_mem_get_remain_size(), before);
    EXPECT_EQ(wid_com_pic_src(7), nullptr);
}

TEST_F(WidPicSrc, WithoutMemoryTheTableFails)
{
    // Lives until the end of the body, so both calls below run under it and it is gone before
    // TearDown.
    fakes::alloc_failure fail(1);
    EXPECT_EQ(wid_com_pic_src_init(), -1);
    EXPECT_EQ(wid_com_pic_src(7), nullptr);
}

// Runs on the plain WidEnv, whose pictures() returns an empty list. Having no pictures counts as
// success, and no pool memory may be taken for it.
TEST_F(WidEnv, APackageWithoutPicturesHasNoTable)
{
    const u32 before = qel_mem_get_remain_size();
    EXPECT_EQ(wid_com_pic_src_init(), 0);
    EXPECT_EQ(qel_mem_get_remain_size(), before);
    EXPECT_EQ(wid_com_pic_src(0), nullptr);
}

TEST_F(WidEnv, StringBuffersRoundTripThroughTheRecord)
{
    // The record starts with a junk reference, so the put must overwrite it. The size of 10 leaves
    // out the terminator, hence the 11 bytes allocated.
    wid_str_t s{0xDEADBEEF, 4, 10};
    char *buf = static_cast<char *>(hmi_malloc(11));
    ASSERT_NE(buf, nullptr);
    std::strcpy(buf, "abcd");
    EXPECT_EQ(wid_com_str_put(&s, buf), 0);
    EXPECT_EQ(wid_com_str_get(&s), buf);
    EXPECT_STREQ(wid_com_str_get(&s), "abcd");
    EXPECT_EQ(s.len, 4);
    EXPECT_EQ(s.size, 10);
    // The record only refers to the buffer. The test frees it itself, then clears the reference by
    // putting null.
    hmi_free(buf, __FILE__, __LINE__);
    EXPECT_EQ(wid_com_str_put(&s, nullptr), 0);
    EXPECT_EQ(wid_com_str_get(&s), nullptr);
    // A buffer outside the pool (a stack address above 4 GiB) is never truncated into the record.
    char local[4] = "xy";
    // A non-zero value beforehand shows that the refused put also clears the old reference.
    s.str = 0x1234;
    if (reinterpret_cast<uintptr_t>(local) > UINT32_MAX) {
        EXPECT_EQ(wid_com_str_put(&s, local), -1);
        EXPECT_EQ(wid_com_str_get(&s), nullptr);
    }
}

TEST(WidNumToStr, DecimalsWidthAndSign)
{
    struct {
        i32 value;
        // Width is a digit count that excludes the sign: shorter numbers are padded with zeros
        // (-42 at 5 gives -00042), longer ones keep their leading digits (123456 at 3 gives 123),
        // and 0 sets no width. Decimals places the point that many digits from the right.
        u8 width, decimals;
        const char *expect;
    } cases[] = {
        {-7, 0, 0, "-7"},
        {42, 5, 0, "00042"},
        {123456, 3, 0, "123"},
        {-5, 0, 2, "-0.05"},
        {1234, 0, 2, "12.34"},
        {5, 0, 2, "0.05"},
        {0, 0, 2, "0.00"},
        {0, 0, 0, "0"},
        {0, 3, 0, "000"},
        {-42, 5, 0, "-00042"},
        {12, 0, 2, "0.12"},
        {2147483647, 0, 0, "2147483647"},
        {INT32_MIN, 0, 0, "-2147483648"},
        {INT32_MIN, 0, 3, "-2147483.648"},
        {INT32_MIN, 12, 0, "-002147483648"},
        {7, 0, 12, "0.000000000007"},
    };
    for (const auto &c : cases) {
        char out[64];
        // With no zero byte in the buffer beforehand, the terminator has to come from the
        // conversion.
        std::memset(out, 'Z', sizeof(out));
        u32 len = wid_com_num_to_str(c.value, c.width, c.decimals, out, sizeof(out));
        // The casts make the u8 values print as numbers instead of characters.
        EXPECT_STREQ(out, c.expect) << c.value << " w" << (int)c.width << " d" << (int)c.decimals;
        EXPECT_EQ(len, std::strlen(c.expect));
    }
}

// The text is cut to the buffer; nothing is written past it.
TEST(WidNumToStr, NeverWritesPastTheBuffer)
{
    struct {
        // Counts the terminator: size 5 leaves room for the four characters "-214", and 12 is the
        // smallest that holds all eleven of INT32_MIN.
        u32 size;
        const char *expect;
    } cases[] = {{1, ""}, {2, "-"}, {5, "-214"}, {12, "-2147483648"}, {13, "-2147483648"}};
    for (const auto &c : cases) {
        char out[16];
        std::memset(out, 'Z', sizeof(out));
        u32 len = wid_com_num_to_str(INT32_MIN, 0, 0, out, c.size);
        EXPECT_STREQ(out, c.expect) << c.size;
        EXPECT_EQ(len, std::strlen(c.expect));
        EXPECT_EQ(out[c.size], 'Z') << c.size;
    }
    char out[300];
    std::memset(out, 'Z', sizeof(out));
    // Here padding overruns the buffer: 99 characters plus the terminator fill the 100 bytes.
    EXPECT_EQ(wid_com_num_to_str(1, 255, 0, out, 100), 99u);
    EXPECT_EQ(out[100], 'Z');
    // One digit, the point and 255 decimals make 257 characters, so the tail from index 250 is the
    // last seven.
    EXPECT_EQ(wid_com_num_to_str(1, 0, 255, out, sizeof(out)), 257u);
    EXPECT_EQ(std::string(out).substr(250), "0000001");
    EXPECT_EQ(wid_com_num_to_str(1, 0, 0, out, 0), 0u);
}

// The result is the number times ten to the power of decimals, with surplus digits dropped, not
// rounded: 12.345 at 2 gives 1234. A whole part that is too large stops at 2147483647 before the
// sign is applied, so INT32_MIN appears only when scaling reaches it, as 21474836 * 100 + 48 does.
TEST(WidStrToNum, ScaledSaturatedAndSigned)
{
    struct {
        const char *text;
        u8 decimals;
        i32 expect;
    } cases[] = {
        {"12.345", 2, 1234},
        {"-0.5", 1, -5},
        {"abc", 0, 0},
        {"99999999999", 0, 2147483647},
        {"-99999999999", 0, -2147483647},
        {"1.5", 0, 1},
        {"1.5", 3, 1500},
        {" +7", 0, 7},
        {"\t\n-12", 0, -12},
        {"3.", 2, 300},
        {".25", 2, 25},
        {"21474837", 2, 2147483647}, // the scale saturates
        {"-21474836.48", 2, INT32_MIN},
        {"0.123456789123", 9, 12345678}, // at most 8 fraction digits below a scale of 10^8
        {"1.99", 12, 199000000},
        {"", 3, 0},
        {"-", 0, 0},
        {"7x", 0, 7},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(wid_com_str_to_num(c.text, c.decimals), c.expect) << '"' << c.text << "\" d" << (int)c.decimals;
    }
    EXPECT_EQ(wid_com_str_to_num(nullptr, 2), 0);
}

// Bounded copies keep whole characters of the installed encoding, however the text mixes widths.
TEST(WidTxtCopy, KeepsTheLeadingWholeCharactersThatFit)
{
    enum enc { utf8, dbcs, latin1 };
    struct {
        enc e;
        // Counts text bytes without the terminator, so the destination needs one byte more.
        u32 capacity;
        const char *src;
        const char *expect;
    } cases[] = {
        {utf8, 4, "\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD"}, // two 3-byte characters: the first
        {utf8, 6, "\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87"},
        {utf8, 4, "abcdef", "abcd"},
        {utf8, 3, "ab\xE4\xB8\xAD", "ab"},      // mixed widths: no lead byte left behind
        {utf8, 4, "ab\xE4\xB8\xAD" "d", "ab"},
        {utf8, 5, "ab\xE4\xB8\xAD" "d", "ab\xE4\xB8\xAD"},
        {utf8, 0, "abc", ""},
        {utf8, 8, "", ""},
        {dbcs, 3, "\xD6\xD0\xCE\xC4", "\xD6\xD0"}, // GBK: two 2-byte characters
        {dbcs, 3, "a\xD6\xD0" "b", "a\xD6\xD0"},
        {dbcs, 2, "a\xD6\xD0", "a"},
        {latin1, 2, "\xE9\xE9\xE9", "\xE9\xE9"},
    };
    for (const auto &c : cases) {
        // The installed encoding is global LVGL state, and it decides where a character ends: the
        // same capacity can cut at different bytes under another encoding.
        if (c.e == utf8) {
            lv_txt_enc_utf8_install();
        } else if (c.e == dbcs) {
            lvgl_port_txt_enc_dbcs_install();
        } else {
            lv_txt_enc_iso8859_1_install();
        }
        char dst[16];
        memset(dst, 'x', sizeof dst);
        wid_com_kb_text_copy(dst, c.capacity, c.src);
        EXPECT_STREQ(dst, c.expect) << c.src << " cap " << c.capacity;
    }
    // Puts UTF-8 back for later tests in the same process. The loop uses only EXPECT checks, so a
    // failed case cannot skip this.
    lv_txt_enc_utf8_install();
    wid_com_txt_copy(nullptr, 4, "abc"); // no buffer: nothing
    char one[1] = {'x'};
    // Zero capacity with a null source still writes the terminator, so one byte is the least a
    // destination may have.
    wid_com_txt_copy(one, 0, nullptr);
    EXPECT_EQ(one[0], 0);
}

} // namespace
