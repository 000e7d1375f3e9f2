// Checksums over byte tables built at compile time.
#include "components/utilities/qel_crc.h"

#include <array>

namespace {

constexpr u32 CRC32_POLY = 0x04C11DB7u;
constexpr u16 CRC16_POLY = 0xA001u;

// Entry i: i in the top byte, run through eight MSB-first shift-and-XOR steps.
constexpr std::array<u32, 256> crc32_table_make()
{
    std::array<u32, 256> t{};
    for (u32 i = 0; i < 256; i++) {
        u32 c = i << 24;
        for (int bit = 0; bit < 8; bit++) {
            c = (c & 0x80000000u) ? (c << 1) ^ CRC32_POLY : (c << 1);
        }
        t[i] = c;
    }
    return t;
}

// Entry i: the reflected CRC-16 of the single byte i.
constexpr std::array<u16, 256> crc16_table_make()
{
    std::array<u16, 256> t{};
    for (u32 i = 0; i < 256; i++) {
        u16 c = (u16)i;
        for (int bit = 0; bit < 8; bit++) {
            c = (c & 1u) ? (u16)((c >> 1) ^ CRC16_POLY) : (u16)(c >> 1);
        }
        t[i] = c;
    }
    return t;
}

constexpr std::array<u32, 256> crc32_table = crc32_table_make();
constexpr std::array<u16, 256> crc16_table = crc16_table_make();

static_assert(crc32_table[1] == CRC32_POLY);
static_assert(crc16_table[1] == 0xC0C1u);

} // namespace

u32 qel_crc32(const void *data, u32 len, u32 crc)
{
    const u8 *p = static_cast<const u8 *>(data);
    for (u32 i = 0; i < len; i++) {
        crc ^= p[i];
        for (int k = 0; k < 4; k++) {
            crc = crc32_table[crc >> 24] ^ (crc << 8);
        }
    }
    return crc;
}

u16 qel_crc16(const void *data, u16 len)
{
    const u8 *p = static_cast<const u8 *>(data);
    u16 crc = 0xFFFFu;
    for (u32 i = 0; i < len; i++) {
        crc = (u16)((crc >> 8) ^ crc16_table[(crc ^ p[i]) & 0xFFu]);
    }
    // The low byte is the one computed first; it goes into the high half.
    return (u16)((crc << 8) | (crc >> 8));
}
