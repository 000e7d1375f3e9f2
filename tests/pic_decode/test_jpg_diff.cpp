// The decoder against its frozen reference form: for every stream, scale, pool and input chunking the
// result codes, the pool use, each rectangle and each word (also when written straight into rows) agree.
#include <gtest/gtest.h>

#include "jpg_oracle.h"
#include "support/jpg_ref.h"

#include <random>
#include <string>

using namespace jpg_oracle;

namespace {

using diff_case = stream_case;


const diff_case kStreams[] = {
    {"s444_1x1", 1, 1, pattern::shapes, 1, 1, 90, 0},
    {"s444_noise_9x31_rst2", 9, 31, pattern::noise, 1, 1, 98, 2},
    {"s444_gradient_64x48", 64, 48, pattern::gradient, 1, 1, 75, 0},
    {"s422_shapes_33x17_rst3", 33, 17, pattern::shapes, 2, 1, 75, 3},
    {"s422_gradient_75x3", 75, 3, pattern::gradient, 2, 1, 92, 0},
    {"s422_noise_41x23_q30", 41, 23, pattern::noise, 2, 1, 30, 0},
    {"s420_noise_17x17", 17, 17, pattern::noise, 2, 2, 95, 0},
    {"s420_gradient_127x61_rst5", 127, 61, pattern::gradient, 2, 2, 90, 5},
    {"s420_shapes_200x120_rst1", 200, 120, pattern::shapes, 2, 2, 85, 1},
    {"s420_grey_15x9", 15, 9, pattern::grey, 2, 2, 100, 0},
    {"s444_noise_q100_23x7_rst1", 23, 7, pattern::noise, 1, 1, 100, 1},
};

std::string same_as_reference(const std::vector<uint8_t> &jpeg, int scale, uint32_t chunk = 0xFFFFFFFF,
                              uint32_t pool = JPG_POOL_SIZE)
{
    jpg_ref::diff_setup s;
    s.scale = scale;
    s.chunk = chunk;
    s.pool_size = pool;
    return jpg_ref::compare(jpeg.data(), jpeg.size(), s);
}

class JpgDiff : public testing::TestWithParam<diff_case> {};

TEST_P(JpgDiff, EveryScaleAndInputChunkingAgrees)
{
    std::vector<uint8_t> jpeg = encode_case(GetParam());
    for (int scale = 0; scale <= 3; scale++) {
        for (uint32_t chunk : {0xFFFFFFFFu, 37u, 1u}) {
            EXPECT_EQ(same_as_reference(jpeg, scale, chunk), "") << "scale " << scale << ", chunk " << chunk;
        }
    }
}

TEST_P(JpgDiff, StreamsCutEvery97BytesAgree)
{
    std::vector<uint8_t> jpeg = encode_case(GetParam());
    for (size_t cut = 0; cut < jpeg.size(); cut += 97) {
        std::vector<uint8_t> part(jpeg.begin(), jpeg.begin() + cut);
        for (int scale : {0, 2}) {
            EXPECT_EQ(same_as_reference(part, scale), "") << "cut " << cut << ", scale " << scale;
        }
    }
}

TEST_P(JpgDiff, CorruptEntropyDataAgrees)
{
    std::vector<uint8_t> jpeg = encode_case(GetParam());
    long scan = find_marker(jpeg, 0xDA);
    ASSERT_GT(scan, 0);
    size_t from = (size_t)scan + 14;
    if (from + 2 >= jpeg.size()) {
        GTEST_SKIP() << "no entropy data to damage";
    }
    std::mt19937 rng((unsigned)jpeg.size());
    for (int round = 0; round < 60; round++) {
        std::vector<uint8_t> bad = jpeg;
        for (int k = 0; k < 1 + round % 3; k++) {
            size_t at = from + rng() % (bad.size() - from);
            /* Plain flips, a stuffed 0xFF, markers, restart markers out of turn. */
            static const uint8_t kBytes[] = {0xFF, 0x00, 0xD0, 0xD3, 0xD9};
            bad[at] = round % 4 == 0 ? kBytes[rng() % 5] : (uint8_t)(bad[at] ^ (1u << (rng() % 8)));
        }
        EXPECT_EQ(same_as_reference(bad, round % 4), "") << "round " << round;
    }
}

/* Bytes left between an MCU's last bits and its restart marker (a stuffed 0xFF among them), and streams
 * ending right there: the marker check reads the raw bytes the bit reader already holds. */
TEST_P(JpgDiff, BytesBeforeRestartMarkersAgree)
{
    std::vector<uint8_t> jpeg = encode_case(GetParam());
    long scan = find_marker(jpeg, 0xDA);
    long rst = find_marker(jpeg, 0xD0, scan + 2);
    if (rst < 0) {
        GTEST_SKIP() << "no restart markers";
    }
    const std::vector<uint8_t> kInserts[] = {{}, {0x00}, {0xFF, 0x00}, {0x12, 0x34}, {0xFF, 0x00, 0xFF, 0x00}, {0xFF}};
    for (const std::vector<uint8_t> &ins : kInserts) {
        std::vector<uint8_t> s = jpeg;
        s.insert(s.begin() + rst, ins.begin(), ins.end());
        for (size_t end : {s.size(), (size_t)rst + ins.size(), (size_t)rst + ins.size() + 1}) {
            std::vector<uint8_t> part(s.begin(), s.begin() + end);
            EXPECT_EQ(same_as_reference(part, 0), "") << ins.size() << " bytes inserted, end " << end;
            EXPECT_EQ(same_as_reference(part, 0, 1), "") << ins.size() << " bytes inserted, end " << end;
        }
    }
}

/* The pool shrunk a block at a time: exhaustion gives 3 at the same segment, and a pool that fits
 * decodes the same. */
TEST_P(JpgDiff, EveryPoolSizeAgrees)
{
    std::vector<uint8_t> jpeg = encode_case(GetParam());
    for (uint32_t pool = 0; pool <= JPG_POOL_SIZE; pool += 44) {
        EXPECT_EQ(same_as_reference(jpeg, 0, 0xFFFFFFFF, pool), "") << "pool " << pool;
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, JpgDiff, testing::ValuesIn(kStreams),
                         [](const testing::TestParamInfo<diff_case> &i) { return std::string(i.param.name); });

/* Coefficients at the limits of the syntax wrap the same way in both forms. */
TEST(JpgDiffArithmetic, ExtremeCoefficientsAgree)
{
    for (uint8_t ac : {0x0A, 0x0F, 0x81, 0xF0, 0x11}) {
        for (uint8_t q : {1, 255}) {
            std::vector<uint8_t> jpeg = craft_extreme(24, 17, ac, q);
            for (int scale = 0; scale <= 3; scale++) {
                EXPECT_EQ(same_as_reference(jpeg, scale), "") << (int)ac << " q " << (int)q << " scale " << scale;
            }
        }
    }
}

/* Damage anywhere, headers and tables included (odd Huffman counts, code spaces over-full). */
TEST(JpgDiffArithmetic, DamageAnywhereAgrees)
{
    std::vector<uint8_t> jpeg = encode_case(kStreams[7]);
    std::mt19937 rng(77);
    for (int round = 0; round < 400; round++) {
        std::vector<uint8_t> bad = jpeg;
        size_t at = 2 + rng() % (std::min<size_t>(bad.size(), 700) - 2);
        bad[at] = (uint8_t)rng();
        EXPECT_EQ(same_as_reference(bad, round % 4, round % 3 ? 0xFFFFFFFFu : 61u), "") << "round " << round;
    }
}

} // namespace
