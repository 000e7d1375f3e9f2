// Check values of both checksums and the continuation of the CRC-32 over split data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "components/utilities/qel_crc.h"

namespace {

struct crc32_case_t {
    const char *text;
    u32 expected;
};

class Crc32Value : public ::testing::TestWithParam<crc32_case_t> {};

TEST_P(Crc32Value, MatchesTheDeviceValue)
{
    const crc32_case_t &c = GetParam();
    EXPECT_EQ(qel_crc32(c.text, (u32)std::strlen(c.text), 0xFFFFFFFFu), c.expected);
}

INSTANTIATE_TEST_SUITE_P(CheckValues, Crc32Value,
                         ::testing::Values(crc32_case_t{"123456789", 0x1556F485u}, crc32_case_t{"abc", 0x9C518B2Cu},
                                           crc32_case_t{"", 0xFFFFFFFFu}));

// Each byte counts as the word 00 00 00 b: a plain MSB-first CRC over that expanded stream must agree.
u32 reference_word_crc(const std::string &s)
{
    u32 crc = 0xFFFFFFFFu;
    for (unsigned char b : s) {
        const unsigned char word[4] = {0, 0, 0, b};
        for (unsigned char byte : word) {
            crc ^= (u32)byte << 24;
            for (int i = 0; i < 8; i++) {
                crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
            }
        }
    }
    return crc;
}

TEST(Crc32, EqualsBitwiseCrcOverWordExpandedBytes)
{
    std::string all;
    for (int i = 0; i < 256; i++) {
        all.push_back((char)i);
    }
    EXPECT_EQ(qel_crc32(all.data(), (u32)all.size(), 0xFFFFFFFFu), reference_word_crc(all));
}

TEST(Crc32, ZeroLengthKeepsAnyStartValue)
{
    EXPECT_EQ(qel_crc32(nullptr, 0, 0x12345678u), 0x12345678u);
}

TEST(Crc32, SplitCallsEqualOneCall)
{
    const std::string data = "The package header, the section table and every section.";
    const u32 whole = qel_crc32(data.data(), (u32)data.size(), 0xFFFFFFFFu);
    for (size_t cut = 0; cut <= data.size(); cut++) {
        u32 first = qel_crc32(data.data(), (u32)cut, 0xFFFFFFFFu);
        EXPECT_EQ(qel_crc32(data.data() + cut, (u32)(data.size() - cut), first), whole) << "cut at " << cut;
    }
}

TEST(Crc16, ModbusCheckValues)
{
    EXPECT_EQ(qel_crc16("123456789", 9), 0x374Bu);
    EXPECT_EQ(qel_crc16("", 0), 0xFFFFu);
    // A Modbus request frame: address 1, function 3, start 0, count 10 travels with CRC bytes C5 CD.
    const unsigned char frame[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A};
    EXPECT_EQ(qel_crc16(frame, sizeof(frame)), 0xC5CDu);
}

} // namespace
