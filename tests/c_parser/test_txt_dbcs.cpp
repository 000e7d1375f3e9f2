// The double-byte text family and its installer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "c_parser/fakes.h"
#include "lv_driver/lvgl_port_txt_enc.h"
#include "lvgl.h"

namespace {

using fake::exact_text;

// Decodes txt from its first byte to the terminator. The loop has no counter of its own: it ends
// because _txt_dbcs_next moves i past the character it returns. An empty text gives an empty
// vector.
std::vector<u32> letters(const char *txt)
{
    std::vector<u32> out;
    u32 i = 0;
    while (txt[i])
        out.push_back(_txt_dbcs_next(txt, &i));
    return out;
}

// Three bytes of UTF-8: EF 80 8C gives 0xF000 + (0x00 << 6) + 0x0C = 0xF00C.
const std::string kCheck = "\xEF\x80\x8C";   // U+F00C, a table symbol
const std::string kNewLine = "\xEF\xA2\xA2"; // U+F8A2, the last table symbol

TEST(TxtDbcs, LettersAndLengths)
{
    // A pair is expected as lead byte times 256 plus second byte, while a table symbol is expected
    // as its Unicode value. The first literal is split before "B" because a \x escape takes in
    // every hex digit that follows it.
    const struct {
        std::string text;
        std::vector<u32> letters;
    } cases[] = {
        {"A\xB0\xA1"
         "B",
         {0x41, 0xB0A1, 0x42}},
        {"\xB0\xA1" + kCheck, {0xB0A1, 0xF00C}},
        {kCheck + "\xB0\xA1", {0xF00C, 0xB0A1}},
        {"a" + kNewLine, {0x61, 0xF8A2}},
        {"\xEF\x80\x80", {0xEF80, 0x80}}, // not a table symbol: a pair, then a character at 0x80
        {"\xB0", {0xB0}},                 // a lone lead byte at the end is one byte
        {"ab\xC8", {0x61, 0x62, 0xC8}},
        {"\xEF\x80", {0xEF80}},
        {"\xEF", {0xEF}},
        {"\xA1\xDF\xA1", {0xA1DF, 0xA1}}, // half-width katakana bytes pair up like any lead byte
        {"", {}},
    };
    for (const auto &c : cases) {
        exact_text t(c.text);
        EXPECT_EQ(letters(t.get()), c.letters) << c.text;
        // The length must agree with the number of steps the decoder takes, so both are checked
        // against the same list.
        EXPECT_EQ(_txt_dbcs_get_length(t.get()), c.letters.size()) << c.text;
    }
}

TEST(TxtDbcs, Sizes)
{
    // The size is that of the first character only. The empty text still counts as 1, and EF 80
    // without a third byte falls back to a pair of 2.
    const struct {
        std::string text;
        u8 size;
    } cases[] = {
        {"A", 1}, {"", 1}, {"\xB0\xA1", 2}, {"\xB0", 1}, {kCheck, 3}, {"\xEF\x80\x80", 2}, {"\xEF\x80", 2},
    };
    for (const auto &c : cases) {
        exact_text t(c.text);
        EXPECT_EQ(_txt_dbcs_size(t.get()), c.size) << c.text;
    }
    EXPECT_TRUE(_txt_dbcs_is_symbol(kCheck.c_str()));
    EXPECT_FALSE(_txt_dbcs_is_symbol("\xEF\x80\x80"));
    // The terminator stands where the third byte of a symbol would be, so the text must not match.
    exact_text lone("\xEF\x80");
    EXPECT_FALSE(_txt_dbcs_is_symbol(lone.get()));
}

TEST(TxtDbcs, ByteAndCharacterIndexes)
{
    // Start bytes: A at 0, the pair at 1, B at 3, the symbol at 4, the lone lead byte at 7 and the
    // terminator at 8, which makes five characters.
    exact_text t("A\xB0\xA1"
                 "B" +
                 kCheck + "\xC8");
    // Character 5 is the terminator at byte 8, and an index beyond it, such as 9, stays there.
    const struct {
        u32 char_id;
        u32 byte_id;
    } cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 7}, {5, 8}, {9, 8}};
    for (const auto &c : cases)
        EXPECT_EQ(_txt_dbcs_get_byte_id(t.get(), c.char_id), c.byte_id) << c.char_id;
    // The result is the number of characters that start before the byte. Byte 2 lies inside the
    // pair, so A and the pair give 2. Byte 100 stops at the five characters of the text.
    const struct {
        u32 byte_id;
        u32 char_id;
    } back[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {7, 4}, {8, 5}, {100, 5}};
    for (const auto &c : back)
        EXPECT_EQ(_txt_dbcs_get_char_id(t.get(), c.byte_id), c.char_id) << c.byte_id;
}

TEST(TxtDbcs, PrevLandsOnTheStartOfThePreviousCharacter)
{
    // Start bytes: A at 0, the pair at 1, the symbol at 3, the lone lead byte at 6 and the
    // terminator at 7. Index 8 is therefore one past the terminator.
    exact_text t("A\xB0\xA1" + kCheck + "\xB0");
    const struct {
        u32 index;
        u32 letter;
        u32 start;
    } cases[] = {
        {1, 0x41, 0},   {3, 0xB0A1, 1},            // just after a pair: the whole pair, not its second byte
        {2, 0xB0A1, 1},                            // inside a pair: the pair
        {6, 0xF00C, 3}, {7, 0xB0, 6},   {8, 0, 7}, // the terminator itself
        {0, 0, 0},
    };
    for (const auto &c : cases) {
        // The call moves the index in place, so each case works on a copy and checks the letter
        // and the new index.
        u32 i = c.index;
        EXPECT_EQ(_txt_dbcs_prev(t.get(), &i), c.letter) << c.index;
        EXPECT_EQ(i, c.start) << c.index;
    }
}

TEST(TxtDbcs, NextWithoutIndexReadsTheFirstCharacter)
{
    EXPECT_EQ(_txt_dbcs_next("\xB0\xA1x", nullptr), 0xB0A1u);
}

TEST(TxtDbcs, Conversions)
{
    // The two bytes are swapped so that a little-endian store puts the lead byte first in memory.
    // Bits above the low 16 are dropped, and from 0x80 up a letter counts as two bytes: 0x0080
    // becomes 0x8000.
    const struct {
        u32 letter;
        u32 encoded;
    } cases[] = {{0x41, 0x41}, {0xB0A1, 0xA1B0}, {0x12B0A1, 0xA1B0}, {0x7F, 0x7F}, {0x80, 0x8000}};
    for (const auto &c : cases)
        EXPECT_EQ(_txt_dbcs_unicode_to_encoded(c.letter), c.encoded) << std::hex << c.letter;
    // The opposite direction reverses as many bytes as the value occupies: 0x8CA0EF becomes
    // 0xEFA08C, while 0x80 is one byte and stays as it is.
    const struct {
        u32 packed;
        u32 letter;
    } conv[] = {{0x41, 0x41}, {0xA1B0, 0xB0A1}, {0x8CA0EF, 0xEFA08C}, {0x80, 0x80}, {0xA1B0A1B0, 0xB0A1B0A1}};
    for (const auto &c : conv)
        EXPECT_EQ(_txt_dbcs_conv_wc(c.packed), c.letter) << std::hex << c.packed;
    u8 dst[4] = {};
    _txt_dbcs_memcpy(dst, "abc", 3);
    EXPECT_EQ(memcmp(dst, "abc", 3), 0);
}

TEST(TxtDbcs, InstallerPointsLvglsTextFunctionsAtTheFamily)
{
    lvgl_port_txt_enc_dbcs_install();
    exact_text t("A\xB0\xA1"
                 "B\xB0");
    EXPECT_EQ(_lv_txt_get_encoded_length(t.get()), 4u);
    EXPECT_EQ(_lv_txt_encoded_get_byte_id(t.get(), 2), 3u);
    EXPECT_EQ(_lv_txt_encoded_get_char_id(t.get(), 3), 2u);
    EXPECT_EQ(_lv_txt_encoded_size(t.get() + 1), 2u);
    // The index goes from 1 to 3 with next and back to 1 with prev, so both calls return the same
    // pair.
    u32 i = 1;
    EXPECT_EQ(_lv_txt_encoded_next(t.get(), &i), 0xB0A1u);
    EXPECT_EQ(_lv_txt_encoded_prev(t.get(), &i), 0xB0A1u);
    EXPECT_EQ(_lv_txt_unicode_to_encoded(0xB0A1), 0xA1B0u);
    EXPECT_EQ(_lv_txt_encoded_conv_wc(0xA1B0), 0xB0A1u);
    // The installed functions outlast this test, so UTF-8 is put back for the tests that run after
    // it. The checks above are EXPECT and not ASSERT, so a failed one doesn't skip this line.
    lv_txt_enc_utf8_install();
    EXPECT_EQ(_lv_txt_get_encoded_length("\xE4\xB8\xAD"), 1u);
}

} // namespace
